#include "einvoice/schemavalidator.h"

#include "platform/programfolder.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

namespace einvoice {

namespace {

void collect(void* context, xmlErrorPtr error) {
    auto* lines = static_cast<QStringList*>(context);
    QString message = QString::fromUtf8(error->message).trimmed();
    if (error->line > 0) message = QStringLiteral("riga %1: ").arg(error->line) + message;
    lines->append(message);
}

}  // namespace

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
        xmlSchemaSetParserStructuredErrors(parser, collect, &errors);
        xmlSchemaPtr schema = xmlSchemaParse(parser);
        xmlSchemaFreeParserCtxt(parser);
        if (schema) {
            m_schema = std::make_unique<Schema>();
            m_schema->schema = schema;
            return;
        }
    }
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
    if (!m_schema) return {m_loadError};
    QStringList errors;
    xmlResetLastError();
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "fattura.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        const xmlErrorPtr error = xmlGetLastError();
        errors.append(error && error->message ? QString::fromUtf8(error->message).trimmed()
                                              : QStringLiteral("XML non leggibile"));
        return errors;
    }
    xmlSchemaValidCtxtPtr validation = xmlSchemaNewValidCtxt(m_schema->schema);
    xmlSchemaSetValidStructuredErrors(validation, collect, &errors);
    const int result = xmlSchemaValidateDoc(validation, doc);
    xmlSchemaFreeValidCtxt(validation);
    xmlFreeDoc(doc);
    if (result != 0 && errors.isEmpty()) errors.append(QStringLiteral("il file non è conforme allo schema"));
    return errors;
}

QString shippedSchemaPath() {
    return platform::resourcePath(QStringLiteral("xsd/FatturaPA_v1.2.2.xsd"));
}

}  // namespace einvoice
