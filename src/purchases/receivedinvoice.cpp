/*
 * Turns the bytes of a received FatturaPA file into ReceivedInvoice values, one for each body.
 * readInvoiceFile runs its checks in a fixed order: size cap, then unwrapping of a CAdES envelope
 * (looksSigned, unwrapSigned), refusal of DOCTYPE and entities, parsing with libxml2, then root
 * name, namespace and version, then the schema. Only a file that passes them all is mapped:
 * partyOf reads the two header parties and invoiceOf reads each body. The tree helpers match
 * elements by local name and accept null parents, so an absent element yields an empty string, 0
 * or a default Money instead of an error.
 */
#include "purchases/receivedinvoice.h"

#include "einvoice/schemavalidator.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <QLocale>

#include <memory>

namespace purchases {

namespace {

// The namespace the root element must be in; other FatturaPA versions are refused by
// readInvoiceFile.
const char* const kNamespace = "http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2";

// Compares only the local name, not the namespace or prefix; a null node is never an element.
bool isElement(const xmlNode* node, const char* name) {
    return node && node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST name) == 0;
}

// First direct child with that name; returns nullptr for a null parent, so lookups can be chained
// without checks.
const xmlNode* child(const xmlNode* parent, const char* name) {
    if (!parent) return nullptr;
    for (const xmlNode* node = parent->children; node; node = node->next)
        if (isElement(node, name)) return node;
    return nullptr;
}

// Every direct child with that name, in document order; empty for a null parent.
QList<const xmlNode*> children(const xmlNode* parent, const char* name) {
    QList<const xmlNode*> found;
    if (!parent) return found;
    for (const xmlNode* node = parent->children; node; node = node->next)
        if (isElement(node, name)) found.append(node);
    return found;
}

// The element at a path of names below parent ("DatiAnagrafici/Anagrafica/Denominazione").
const xmlNode* at(const xmlNode* parent, const char* path) {
    const xmlNode* node = parent;
    // An empty path names the parent itself, which is how invoiceOf reads the text of each Causale
    // element.
    if (!*path) return node;
    const QList<QByteArray> names = QByteArray(path).split('/');
    // Each step takes the first match only; once a step misses, child keeps returning nullptr, so
    // "Anagrafica/Denominazione" without Anagrafica gives nullptr.
    for (const QByteArray& name : names) node = child(node, name.constData());
    return node;
}

QString text(const xmlNode* parent, const char* path) {
    const xmlNode* node = at(parent, path);
    if (!node) return {};
    // xmlNodeGetContent joins the text of all descendants and allocates the result, which must be
    // released with xmlFree.
    xmlChar* content = xmlNodeGetContent(node);
    const QString value = QString::fromUtf8(reinterpret_cast<const char*>(content)).trimmed();
    xmlFree(content);
    return value;
}

double number(const xmlNode* parent, const char* path) {
    return text(parent, path).toDouble();
}

common::Money money(const xmlNode* parent, const char* path) {
    // When fromDouble yields no value, a default Money is used instead of failing the file.
    return common::Money::fromDouble(number(parent, path)).value_or(common::Money());
}

Supplier partyOf(const xmlNode* seller) {
    Supplier supplier;
    const xmlNode* personal = child(seller, "DatiAnagrafici");
    supplier.vatCountry = text(personal, "IdFiscaleIVA/IdPaese");
    supplier.vatNumber = text(personal, "IdFiscaleIVA/IdCodice");
    supplier.taxCode = text(personal, "CodiceFiscale");
    supplier.name = text(personal, "Anagrafica/Denominazione");
    // Falls back to a person's Nome and Cognome; trimmed so that a missing half leaves no stray
    // space.
    if (supplier.name.isEmpty())
        supplier.name =
            QString(text(personal, "Anagrafica/Nome") + u' ' + text(personal, "Anagrafica/Cognome"))
                .trimmed();
    const xmlNode* seat = child(seller, "Sede");
    supplier.address = text(seat, "Indirizzo");
    const QString civic = text(seat, "NumeroCivico");
    // The civic number is appended after a space only when present, e.g. Indirizzo "Via Roma" and
    // NumeroCivico "5" give "Via Roma 5".
    if (!civic.isEmpty()) supplier.address += u' ' + civic;
    supplier.postCode = text(seat, "CAP");
    supplier.town = text(seat, "Comune");
    supplier.province = text(seat, "Provincia");
    supplier.country = text(seat, "Nazione");
    return supplier;
}

// The same supplier and customer are copied into every body of the file; index is the body's
// place, counted from 1.
ReceivedInvoice invoiceOf(const Supplier& supplier, const Supplier& customer, const xmlNode* body,
                          int index) {
    ReceivedInvoice invoice;
    invoice.supplier = supplier;
    invoice.customer = customer;
    invoice.body = index;
    const xmlNode* general = at(body, "DatiGenerali/DatiGeneraliDocumento");
    invoice.type = text(general, "TipoDocumento");
    invoice.currency = text(general, "Divisa");
    invoice.date = QDate::fromString(text(general, "Data"), Qt::ISODate);
    invoice.number = text(general, "Numero");
    QStringList causale;
    for (const xmlNode* line : children(general, "Causale")) causale.append(text(line, ""));
    // Several Causale elements become one line joined by spaces.
    invoice.causale = causale.join(u' ');
    const xmlNode* goods = child(body, "DatiBeniServizi");
    for (const xmlNode* node : children(goods, "DettaglioLinee")) {
        ReceivedLine line;
        line.number = text(node, "NumeroLinea").toInt();
        line.code = text(node, "CodiceArticolo/CodiceValore");
        line.description = text(node, "Descrizione");
        line.quantity = number(node, "Quantita");
        line.unit = text(node, "UnitaMisura");
        line.unitPrice = number(node, "PrezzoUnitario");
        line.amount = money(node, "PrezzoTotale");
        line.vatRate = number(node, "AliquotaIVA");
        line.nature = text(node, "Natura");
        invoice.lines.append(line);
    }
    for (const xmlNode* node : children(goods, "DatiRiepilogo")) {
        VatSummary summary;
        summary.rate = number(node, "AliquotaIVA");
        summary.nature = text(node, "Natura");
        summary.taxable = money(node, "ImponibileImporto");
        summary.tax = money(node, "Imposta");
        summary.chargeability = text(node, "EsigibilitaIVA");
        invoice.summary.append(summary);
        // Taxable and VAT are sums over the VAT summaries; when plus yields no value, the sum so
        // far is kept.
        invoice.taxable = invoice.taxable.plus(summary.taxable).value_or(invoice.taxable);
        invoice.vat = invoice.vat.plus(summary.tax).value_or(invoice.vat);
    }
    // Presence is judged by the text: an empty ImportoTotaleDocumento falls back to taxable plus
    // VAT, e.g. summaries of 100.00 and 22.00 give a total of 122.00.
    const QString total = text(general, "ImportoTotaleDocumento");
    invoice.total = total.isEmpty() ? invoice.taxable.plus(invoice.vat).value_or(common::Money())
                                    : money(general, "ImportoTotaleDocumento");
    for (const xmlNode* payment : children(body, "DatiPagamento")) {
        // The first non-empty CondizioniPagamento wins; instalments are gathered from every
        // DatiPagamento.
        if (invoice.paymentTerms.isEmpty()) invoice.paymentTerms = text(payment, "CondizioniPagamento");
        for (const xmlNode* node : children(payment, "DettaglioPagamento")) {
            Instalment instalment;
            instalment.method = text(node, "ModalitaPagamento");
            instalment.due = QDate::fromString(text(node, "DataScadenzaPagamento"), Qt::ISODate);
            instalment.amount = money(node, "ImportoPagamento");
            instalment.iban = text(node, "IBAN");
            invoice.instalments.append(instalment);
        }
    }
    if (!invoice.instalments.isEmpty()) invoice.paymentMethod = invoice.instalments.first().method;
    for (const xmlNode* node : children(body, "Allegati")) {
        Attachment attachment;
        attachment.name = text(node, "NomeAttachment");
        attachment.format = text(node, "FormatoAttachment");
        attachment.description = text(node, "DescrizioneAttachment");
        // Qt's default base64 mode skips characters that are not base64 instead of failing.
        attachment.data = QByteArray::fromBase64(text(node, "Attachment").toLatin1());
        invoice.attachments.append(attachment);
    }
    return invoice;
}

// Deleter for unique_ptr so the parsed document is freed on every return path of readInvoiceFile.
struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

// The first bytes after a byte-order mark and blanks.
QByteArray opening(const QByteArray& bytes) {
    // Only the first 256 bytes are looked at, so deciding what a file is never scans it whole.
    QByteArray start = bytes.left(256);
    // A UTF-8 byte-order mark and leading blanks are dropped so that XML starting with them still
    // opens with '<'.
    if (start.startsWith("\xEF\xBB\xBF")) start.remove(0, 3);
    return start.trimmed();
}

// The DER bytes of an envelope given as they are or in base64 (perhaps between PEM's lines); empty
// when the bytes are neither.
QByteArray envelopeBytes(const QByteArray& bytes) {
    // Bytes already starting with this byte are taken as DER unchanged; any other bytes go through
    // the base64 path.
    if (bytes.startsWith('\x30')) return bytes;
    QByteArray text;
    for (const QByteArray& line : bytes.split('\n'))
        if (!line.trimmed().startsWith("-----")) text += line.trimmed();
    // Decoding aborts on any invalid character, so ordinary text is not turned into bytes by
    // accident.
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || !decoded.decoded.startsWith('\x30')) return {};
    return decoded.decoded;
}

}  // namespace

QString attachmentFileName(const Attachment& attachment, int number) {
    QString name = attachment.name;
    // The last part of a path, with either separator: nothing is written outside the folder chosen.
    name = name.mid(qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    QString clean;
    for (const QChar c : name)
        clean += (c.unicode() < 32 || QStringLiteral("<>:\"|?*").contains(c)) ? QChar(u'_') : c;
    while (clean.startsWith(u'.') || clean.startsWith(u' ')) clean.remove(0, 1);
    clean = clean.trimmed().left(120);
    // With nothing left, the name becomes e.g. "allegato3"; a format of "PDF" adds ".pdf", while
    // one longer than 10 characters or not starting with a letter or digit adds nothing.
    if (clean.isEmpty()) {
        clean = QStringLiteral("allegato%1").arg(number);
        const QString format = attachment.format.trimmed().toLower();
        if (!format.isEmpty() && format.size() <= 10 && format.front().isLetterOrNumber())
            clean += u'.' + format;
    }
    return clean;
}

bool looksSigned(const QByteArray& bytes) {
    // Anything that opens with '<' is treated as XML even if it would also decode as an envelope.
    return !opening(bytes).startsWith('<') && !envelopeBytes(bytes).isEmpty();
}

Unwrapped unwrapSigned(const QByteArray& bytes) {
    const QString unreadable = QStringLiteral("la busta della firma (.p7m) non è leggibile");
    const QByteArray der = envelopeBytes(bytes);
    if (der.isEmpty()) return {{}, unreadable};
    // The memory BIO reads der without copying it, so der must outlive bio, which its earlier
    // declaration guarantees.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(der.constData(), int(der.size())),
                                                  BIO_free);
    if (!bio) return {{}, unreadable};
    std::unique_ptr<CMS_ContentInfo, decltype(&CMS_ContentInfo_free)> cms(d2i_CMS_bio(bio.get(), nullptr),
                                                                          CMS_ContentInfo_free);
    // Clears OpenSSL's error queue for this thread so a failed parse leaves no stale errors for
    // later OpenSSL calls.
    ERR_clear_error();
    if (!cms) return {{}, unreadable};
    // Only signed-data envelopes are accepted; other CMS content types get their own message.
    if (OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed)
        return {{}, QStringLiteral("la busta .p7m non è una firma CAdES")};
    ASN1_OCTET_STRING** content = CMS_get0_content(cms.get());
    // A detached signature has no embedded content, so there is no invoice to return.
    if (!content || !*content)
        return {{}, QStringLiteral("la busta della firma non contiene la fattura (firma separata)")};
    // The content is copied into a QByteArray before cms is freed at the end of the function.
    return {QByteArray(reinterpret_cast<const char*>(ASN1_STRING_get0_data(*content)),
                       ASN1_STRING_length(*content)),
            {}};
}

ReadFile readInvoiceFile(const QByteArray& bytes, const einvoice::SchemaValidator& schema) {
    ReadFile result;
    // Checked before any parsing; the message uses integer division, so a file of 25.5 MB is
    // reported as 25 MB.
    if (bytes.size() > kMaxFileSize) {
        result.error =
            QStringLiteral("il file è troppo grande (%1 MB; una fattura elettronica non supera i %2 MB)")
                .arg(bytes.size() / (1024 * 1024))
                .arg(kMaxFileSize / (1024 * 1024));
        return result;
    }
    QByteArray xml = bytes;
    if (looksSigned(bytes)) {
        // Set before unwrapping so the caller knows the file was an envelope even when unwrapping
        // fails.
        result.isSigned = true;
        const Unwrapped unwrapped = unwrapSigned(bytes);
        if (!unwrapped.error.isEmpty()) {
            result.error = unwrapped.error;
            return result;
        }
        result.signedContentRead = true;
        xml = unwrapped.content;
        // An envelope inside an envelope is not unwrapped again but refused.
        if (looksSigned(xml)) {
            result.error = QStringLiteral("il contenuto della busta firmata non è un file XML");
            return result;
        }
    }
    // A NUL byte anywhere is taken to mean the file is not XML text.
    if (xml.isEmpty() || xml.contains('\0')) {
        result.error = QStringLiteral("il file non è un file XML");
        return result;
    }
    // A FatturaPA has no document type definition: one is refused with every entity it might
    // declare, before the parser sees it.
    if (xml.contains("<!DOCTYPE") || xml.contains("<!ENTITY")) {
        result.error = QStringLiteral(
            "il file contiene una dichiarazione DOCTYPE o di entità, che una fattura elettronica non ha");
        return result;
    }
    std::unique_ptr<xmlDoc, DocFree> doc(
        xmlReadMemory(xml.constData(), int(xml.size()), "fattura.xml", nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    // A document with any internal or external subset is refused even though the byte check above
    // should already have caught it.
    if (!doc || doc->intSubset || doc->extSubset) {
        result.error = QStringLiteral("il file non è un file XML leggibile");
        return result;
    }
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    QString version;
    if (root) {
        xmlChar* attribute = xmlGetProp(root, BAD_CAST "versione");
        // With no "versione" attribute xmlGetProp returns null, which becomes an empty version and
        // so a refusal below.
        version = QString::fromUtf8(reinterpret_cast<const char*>(attribute));
        xmlFree(attribute);
    }
    if (!isElement(root, "FatturaElettronica") || !root->ns ||
        xmlStrcmp(root->ns->href, BAD_CAST kNamespace) != 0 || (version != u"FPR12" && version != u"FPA12")) {
        // The message names the first condition that failed, in the same order as the test above.
        if (!isElement(root, "FatturaElettronica"))
            result.error = QStringLiteral("il file non è una fattura elettronica FatturaPA");
        else if (!root->ns || xmlStrcmp(root->ns->href, BAD_CAST kNamespace) != 0)
            result.error =
                QStringLiteral("la fattura non è nel formato FatturaPA 1.2 (spazio dei nomi \"%1\")")
                    .arg(root->ns ? QString::fromUtf8(reinterpret_cast<const char*>(root->ns->href))
                                  : QString());
        else
            result.error = QStringLiteral(
                               "la fattura è in una versione che il programma non legge "
                               "(\"%1\"; si leggono FPR12 e FPA12 del formato 1.2)")
                               .arg(version);
        return result;
    }
    // The unwrapped XML is validated; only the first problem is reported.
    const QStringList problems = schema.validate(xml);
    if (!problems.isEmpty()) {
        result.error =
            QStringLiteral("la fattura non è conforme allo schema FatturaPA 1.2: ") + problems.first();
        return result;
    }
    const Supplier supplier = partyOf(at(root, "FatturaElettronicaHeader/CedentePrestatore"));
    const Supplier customer = partyOf(at(root, "FatturaElettronicaHeader/CessionarioCommittente"));
    int index = 0;
    // Pre-increment numbers the bodies from 1, matching ReceivedInvoice::body.
    for (const xmlNode* body : children(root, "FatturaElettronicaBody"))
        result.invoices.append(invoiceOf(supplier, customer, body, ++index));
    return result;
}

}  // namespace purchases
