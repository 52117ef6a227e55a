/*
 * Checks an invoice file against the FatturaPA XSD with libxml2 and reports each refusal as an
 * Italian sentence. The constructor parses the schema once, and validate parses each document and
 * runs it through the schema. Both route the library's structured errors through collect into a
 * QStringList. italian matches the English message against a list of rules and fills in the
 * element's name and its place in the file. An empty list from validate means the file conforms.
 */
#include "einvoice/schemavalidator.h"

#include "platform/programfolder.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <functional>
#include <vector>

namespace einvoice {

namespace {

Q_LOGGING_CATEGORY(lcSchema, "tessaro.einvoice.schema")

// "{namespace}Name" or "Name" as the file spells it: the name alone.
QString localName(QString name) {
    // "{urn}Name" becomes "Name"; a name without braces stays as it is.
    name = name.trimmed();
    if (name.startsWith(u'{')) name = name.mid(name.indexOf(u'}') + 1);
    return name;
}

// "( {ns}A, {ns}B )" as "A, B" ("A o B" for a choice).
QString nameList(const QString& list, bool choice) {
    QStringList names;
    // The "##other" wildcard is dropped. With a choice, "{ns}A, {ns}B, {ns}C" becomes "A, B o C".
    for (const QString& name : list.split(u',', Qt::SkipEmptyParts)) names << localName(name);
    names.removeAll(QStringLiteral("##other"));
    if (choice && names.size() > 1)
        return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" o ") +
               names.last();
    return names.join(QStringLiteral(", "));
}

// Where the element lies in the file: its ancestors below the document's root, "A/B/C".
QString placeOf(const xmlError* error) {
    const auto* node = static_cast<const xmlNode*>(error->node);
    if (!node) return {};
    // For an attribute the place is worked out from its element.
    if (node->type == XML_ATTRIBUTE_NODE) node = node->parent;
    QStringList names;
    // The walk starts at the node's parent and stops below the document's root element, whose
    // parent is the document node. For an error on C in R/A/B/C the result is "A/B", without R and
    // without C, which the sentence names itself.
    for (const xmlNode* n = node ? node->parent : nullptr;
         n && n->type == XML_ELEMENT_NODE && n->parent && n->parent->type == XML_ELEMENT_NODE; n = n->parent)
        names.prepend(QString::fromUtf8(reinterpret_cast<const char*>(n->name)));
    return names.join(u'/');
}

// What a value of a schema type must look like, for the types of the invoice's amounts and dates.
QString expectedForm(const QString& type) {
    // Drops "{ns}" and any prefix such as "xs:"; an unrecognised type adds no hint.
    const QString name = localName(type).section(u':', -1);
    if (name == u"decimal" || name.startsWith(QStringLiteral("Amount")) ||
        name.startsWith(QStringLiteral("Rate")) || name.startsWith(QStringLiteral("Quantita")))
        return QStringLiteral(": è atteso un numero con il punto come separatore dei decimali");
    if (name == u"date" || name.startsWith(QStringLiteral("Date")))
        return QStringLiteral(": è attesa una data nella forma AAAA-MM-GG");
    if (name == u"integer" || name.startsWith(QStringLiteral("Integer")) || name == u"int")
        return QStringLiteral(": è atteso un numero intero");
    return {};
}

// The refusal of the schema in Italian, naming the element (where it lies in the file) and the
// value. The library's English sentence goes to the log.
QString italian(const xmlError* error) {
    const QString english = QString::fromUtf8(error->message).trimmed();
    qCInfo(lcSchema) << "schema refusal:" << english;
    static const QRegularExpression subject(
        QStringLiteral(R"(^Element '([^']+)'(?:, attribute '([^']+)')?: (.*)$)"),
        QRegularExpression::DotMatchesEverythingOption);
    // Messages about an element begin "Element 'name'", with an optional attribute. Any other
    // message gets a generic sentence that names no element.
    const QRegularExpressionMatch about = subject.match(english);
    if (!about.hasMatch())
        return QStringLiteral("il file non è conforme allo schema della fattura elettronica");
    const QString element = localName(about.captured(1));
    const QString place = placeOf(error);
    // The element as the subject of a sentence, after "di" and after "in".
    const QString where = place.isEmpty() ? QString() : QStringLiteral(" (in %1)").arg(place);
    const QString attribute = localName(about.captured(2));
    // One phrase for each grammatical position: as subject, after "di" and after "in", each
    // followed by the place when known.
    const QString who =
        (attribute.isEmpty() ? QStringLiteral("l'elemento %1").arg(element)
                             : QStringLiteral("l'attributo %1 dell'elemento %2").arg(attribute, element)) +
        where;
    const QString whose =
        (attribute.isEmpty() ? QStringLiteral("dell'elemento %1").arg(element)
                             : QStringLiteral("dell'attributo %1 dell'elemento %2").arg(attribute, element)) +
        where;
    const QString within = QStringLiteral("nell'elemento %1").arg(element) + where;
    const QString rest = about.captured(3);

    struct Rule {
        QRegularExpression pattern;
        std::function<QString(const QRegularExpressionMatch&)> say;
    };
    // The rules are built once, on the first call, and the first match wins. That is why each
    // "Expected is" rule comes before its bare "not expected" one.
    static const std::vector<Rule> rules = [] {
        const auto re = [](const char* text) {
            return QRegularExpression(QString::fromLatin1(text),
                                      QRegularExpression::DotMatchesEverythingOption);
        };
        std::vector<Rule> list;
        list.push_back(
            {re(R"(^\[facet 'pattern'\] The value '(.*)' is not accepted by the pattern '(.*)'\.$)"),
             [](const QRegularExpressionMatch& m) -> QString {
                 // Most texts of the invoice are "any of these characters, from a to b of them".
                 static const QRegularExpression span(
                     QStringLiteral(R"(^(\[[^\]]*\]|\\p\{[^}]*\})\{(\d+),(\d+)\}$)"));
                 const QString value = m.captured(1);
                 if (const QRegularExpressionMatch bounds = span.match(m.captured(2)); bounds.hasMatch()) {
                     const qsizetype length = value.size();
                     // A length outside the bounds is reported as length. Otherwise the length
                     // fits, so the fault must lie in the characters.
                     if (length < bounds.captured(2).toInt() || length > bounds.captured(3).toInt()) {
                         // The multi-argument arg fills %1 to %5 at once. Passing "%2" as the
                         // second argument keeps the element's marker for later.
                         return QStringLiteral(
                                    "il valore \"%1\" di %2 è lungo %3 caratteri: ne sono ammessi da %4 a %5")
                             .arg(value, QStringLiteral("%2"), QString::number(length), bounds.captured(2),
                                  bounds.captured(3));
                     }
                     // The single-argument arg replaces only the lowest marker, %1, so %2
                     // survives.
                     return QStringLiteral("il valore \"%1\" di %2 contiene caratteri non ammessi")
                         .arg(value);
                 }
                 return QStringLiteral("il valore \"%1\" di %2 non ha la forma richiesta").arg(value);
             }});
        list.push_back(
            {re(R"(^\[facet 'maxLength'\] The value '(.*)' has a length of '(\d+)'; this exceeds the allowed maximum length of '(\d+)'\.$)"),
             [](const QRegularExpressionMatch& m) -> QString {
                 return QStringLiteral("il valore \"%1\" di %2 è lungo %3 caratteri, più dei %4 ammessi")
                     .arg(m.captured(1), QStringLiteral("%2"), m.captured(2), m.captured(3));
             }});
        list.push_back(
            {re(R"(^\[facet 'minLength'\] The value '(.*)' has a length of '(\d+)'; this underruns the allowed minimum length of '(\d+)'\.$)"),
             [](const QRegularExpressionMatch& m) -> QString {
                 // A length of 0 is worded as an empty element, without quoting the empty value.
                 if (m.captured(2) == u"0") return QStringLiteral("%2 è vuoto, ma deve avere un valore");
                 return QStringLiteral("il valore \"%1\" di %2 è lungo %3 caratteri, meno dei %4 richiesti")
                     .arg(m.captured(1), QStringLiteral("%2"), m.captured(2), m.captured(3));
             }});
        list.push_back(
            {re(R"(^\[facet 'length'\] The value '(.*)' has a length of '(\d+)'; this differs from the allowed length of '(\d+)'\.$)"),
             [](const QRegularExpressionMatch& m) -> QString {
                 return QStringLiteral("il valore \"%1\" di %2 deve essere lungo %4 caratteri, non %3")
                     .arg(m.captured(1), QStringLiteral("%2"), m.captured(2), m.captured(3));
             }});
        list.push_back(
            {re(R"(^\[facet 'enumeration'\] The value '(.*)' is not an element of the set \{(.*)\}\.$)"),
             [](const QRegularExpressionMatch& m) -> QString {
                 QString set = m.captured(2);
                 // Quotes are stripped from the allowed set: "'A', 'B'" becomes "A, B".
                 set.remove(u'\'');
                 return QStringLiteral("il valore \"%1\" di %2 non è tra quelli ammessi (%3)")
                     .arg(m.captured(1), QStringLiteral("%2"), set);
             }});
        list.push_back(
            {re(R"(^\[facet 'totalDigits'\] The value '(.*)' has more digits than are allowed \('(\d+)'\)\.$)"),
             [](const QRegularExpressionMatch& m) -> QString {
                 return QStringLiteral("il valore \"%1\" di %2 ha più cifre delle %3 ammesse")
                     .arg(m.captured(1), QStringLiteral("%2"), m.captured(2));
             }});
        list.push_back(
            {re(R"(^\[facet 'fractionDigits'\] The value '(.*)' has more fractional digits than are allowed \('(\d+)'\)\.$)"),
             [](const QRegularExpressionMatch& m) -> QString {
                 return QStringLiteral("il valore \"%1\" di %2 ha più decimali dei %3 ammessi")
                     .arg(m.captured(1), QStringLiteral("%2"), m.captured(2));
             }});
        list.push_back(
            {re(R"(^\[facet '(?:minInclusive|minExclusive)'\] The value '(.*)' is (?:less than|less than or equal to) the minimum value allowed \('(.*)'\)\.$)"),
             [](const QRegularExpressionMatch& m) -> QString {
                 return QStringLiteral("il valore \"%1\" di %2 è minore del minimo ammesso (%3)")
                     .arg(m.captured(1), QStringLiteral("%2"), m.captured(2));
             }});
        list.push_back(
            {re(R"(^\[facet '(?:maxInclusive|maxExclusive)'\] The value '(.*)' is (?:greater than|greater than or equal to) the maximum value allowed \('(.*)'\)\.$)"),
             [](const QRegularExpressionMatch& m) -> QString {
                 return QStringLiteral("il valore \"%1\" di %2 è maggiore del massimo ammesso (%3)")
                     .arg(m.captured(1), QStringLiteral("%2"), m.captured(2));
             }});
        list.push_back(
            {re(R"(^'(.*)' is not a valid value of the (?:local )?(?:atomic|union|list) type '(.*)'\.$)"),
             [](const QRegularExpressionMatch& m) -> QString {
                 return QStringLiteral("il valore \"%1\" di %2 non è valido")
                            .arg(m.captured(1), QStringLiteral("%2")) +
                        expectedForm(m.captured(2));
             }});
        list.push_back({re(R"(^'(.*)' is not a valid value of the (?:local )?(?:atomic|union|list) type\.$)"),
                        [](const QRegularExpressionMatch& m) -> QString {
                            return QStringLiteral("il valore \"%1\" di %2 non è valido")
                                .arg(m.captured(1), QStringLiteral("%2"));
                        }});
        list.push_back({re(R"(^This element is not expected\. Expected is (one of )?\( (.*) \)\.$)"),
                        [](const QRegularExpressionMatch& m) -> QString {
                            return QStringLiteral(
                                       "%2 non è previsto in questo punto; al suo posto è atteso %1")
                                .arg(nameList(m.captured(2), !m.captured(1).isEmpty()));
                        }});
        list.push_back(
            {re(R"(^This element is not expected\.$)"), [](const QRegularExpressionMatch&) -> QString {
                 return QStringLiteral("%2 non è previsto in questo punto");
             }});
        list.push_back({re(R"(^Missing child element\(s\)\. Expected is (one of )?\( (.*) \)\.$)"),
                        [](const QRegularExpressionMatch& m) -> QString {
                            return QStringLiteral("in %2 manca l'elemento obbligatorio %1")
                                .arg(nameList(m.captured(2), !m.captured(1).isEmpty()));
                        }});
        list.push_back({re(R"(^The attribute '(.*)' is required but missing\.$)"),
                        [](const QRegularExpressionMatch& m) -> QString {
                            return QStringLiteral("in %2 manca l'attributo obbligatorio %1")
                                .arg(localName(m.captured(1)));
                        }});
        list.push_back(
            {re(R"(^The attribute '(.*)' is not allowed\.$)"),
             [](const QRegularExpressionMatch&) -> QString { return QStringLiteral("%2 non è ammesso"); }});
        list.push_back({re(R"(^No matching global declaration available for the validation root\.$)"),
                        [](const QRegularExpressionMatch&) -> QString {
                            return QStringLiteral("%2 non è l'elemento iniziale di una fattura elettronica");
                        }});
        list.push_back({re(R"(^Character content other than whitespace is not allowed.*$)"),
                        [](const QRegularExpressionMatch&) -> QString {
                            return QStringLiteral(
                                "%2 contiene del testo, ma può contenere solo altri elementi");
                        }});
        list.push_back(
            {re(R"(^Element content is not allowed, because the content type is a simple type.*$)"),
             [](const QRegularExpressionMatch&) -> QString {
                 return QStringLiteral("%2 contiene altri elementi, ma può contenere solo un valore");
             }});
        return list;
    }();
    for (const Rule& rule : rules) {
        if (const QRegularExpressionMatch m = rule.pattern.match(rest); m.hasMatch()) {
            // "%2" in each sentence stands for the element, filled in here so values never meet it.
            QString sentence = rule.say(m);
            // The prepositional forms are replaced before the bare marker, or the subject form
            // would follow "di" and "in". "in %2 manca l'elemento obbligatorio X" becomes
            // "nell'elemento Y (in A/B) manca l'elemento obbligatorio X".
            sentence.replace(QStringLiteral("di %2"), whose).replace(QStringLiteral("in %2"), within);
            sentence.replace(QStringLiteral("%2"), who);
            return sentence;
        }
    }
    return QStringLiteral("%1 non è conforme allo schema della fattura elettronica").arg(who);
}

// Serves as libxml's structured error handler for both the schema parser and the validator;
// context is the QStringList the caller registered. A message gets a "riga N: " prefix when the
// library knows the line.
void collect(void* context, xmlErrorPtr error) {
    auto* lines = static_cast<QStringList*>(context);
    QString message = italian(error);
    if (error->line > 0) message = QStringLiteral("riga %1: ").arg(error->line) + message;
    lines->append(message);
}

}  // namespace

// Owns the parsed schema and frees it once, when the SchemaValidator destroys it through m_schema.
struct SchemaValidator::Schema {
    xmlSchemaPtr schema = nullptr;
    ~Schema() {
        if (schema) xmlSchemaFree(schema);
    }
};

SchemaValidator::SchemaValidator(const QString& schemaPath) {
    QStringList errors;
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(schemaPath.toLocal8Bit().constData());
    if (parser) {
        // Parser errors are collected into the local list, which outlives the parse.
        xmlSchemaSetParserStructuredErrors(parser, collect, &errors);
        xmlSchemaPtr schema = xmlSchemaParse(parser);
        // The parser context is freed whether or not parsing worked; a parsed schema remains
        // usable without it.
        xmlSchemaFreeParserCtxt(parser);
        if (schema) {
            m_schema = std::make_unique<Schema>();
            m_schema->schema = schema;
            return;
        }
    }
    // Reached when no parser context could be made or the schema failed to parse. The first
    // collected error, if any, is appended.
    m_loadError =
        QStringLiteral("Impossibile leggere lo schema della fattura elettronica \"%1\".").arg(schemaPath);
    if (!errors.isEmpty()) m_loadError += QStringLiteral(" ") + errors.first();
}

SchemaValidator::~SchemaValidator() = default;

bool SchemaValidator::isLoaded() const {
    return m_schema != nullptr;
}

QString SchemaValidator::loadError() const {
    return m_loadError;
}

QStringList SchemaValidator::validate(const QByteArray& xml) const {
    // An unloaded validator always returns a non-empty list, so it is never taken for a valid
    // file.
    if (!m_schema) return {m_loadError};
    QStringList errors;
    // Clears the last error so that a failure to parse this document never reports an older error.
    xmlResetLastError();
    // XML_PARSE_NONET stops network fetches. The two other flags keep libxml from printing its own
    // messages; the error is still read below. "fattura.xml" is only the name given to the
    // document.
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "fattura.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        const xmlErrorPtr error = xmlGetLastError();
        if (error && error->message) qCInfo(lcSchema) << "unreadable XML:" << error->message;
        errors.append(error && error->line > 0
                          ? QStringLiteral("riga %1: il file XML non è leggibile (testo non ben formato)")
                                .arg(error->line)
                          : QStringLiteral("il file XML non è leggibile (testo non ben formato)"));
        return errors;
    }
    xmlSchemaValidCtxtPtr validation = xmlSchemaNewValidCtxt(m_schema->schema);
    // errors must live until xmlSchemaValidateDoc returns, since collect appends to it during
    // validation.
    xmlSchemaSetValidStructuredErrors(validation, collect, &errors);
    const int result = xmlSchemaValidateDoc(validation, doc);
    // The validation context is freed before the document it read, and both are freed before
    // returning.
    xmlSchemaFreeValidCtxt(validation);
    xmlFreeDoc(doc);
    // A nonzero result with no collected message still yields one sentence, so an empty list
    // always means the file conforms.
    if (result != 0 && errors.isEmpty()) errors.append(QStringLiteral("il file non è conforme allo schema"));
    return errors;
}

// The XSD shipped in the program's resource folder.
QString shippedSchemaPath() {
    return platform::resourcePath(QStringLiteral("xsd/FatturaPA_v1.2.2.xsd"));
}

}  // namespace einvoice
