/*
 * Builds the printable documents for one received invoice and for the purchase book. Each public
 * function fills a table of rows named "Riga" and a hash of named values whose keys are all stored
 * lowercased; repeated groups (VAT rates, instalments, attachments, totals) get numbered keys such
 * as Aliquota_1. laidOut then loads the named template from the program's resources and lays it
 * out through a shared PagedReport. Amounts are passed as doubles, and codes are turned into
 * Italian captions before they reach the template.
 */
#include "purchases/receivedprint.h"

#include "common/codelists.h"
#include "platform/programfolder.h"
#include "reports/pagedreport.h"
#include "reports/reportdata.h"
#include "reports/templateparser.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QVariant>
#include <cmath>
#include <memory>

namespace purchases {

namespace {

// Reports of up to this many pages are laid out at once, longer ones as their pages are shown.
constexpr size_t kPagesLaidOutAtOnce = 40;

QString dateText(const QDate& date) {
    // An invalid date prints as empty text rather than as a placeholder.
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// "22%", "5,5%": the decimals a rate has, no more.
QString rateText(double rate) {
    // Rates within 0.005 of a whole number print with no decimals, e.g. 22 and 22.004 both give
    // "22%"; any other rate gets two decimals with the Italian comma.
    const bool whole = std::abs(rate - std::round(rate)) < 0.005;
    return QLocale(QLocale::Italian).toString(rate, 'f', whole ? 0 : 2) + u'%';
}

QString natureText(const QString& nature) {
    // An empty nature stays empty instead of being looked up in the code list.
    return nature.isEmpty() ? QString() : common::codeCaption(common::vatNatures(), nature);
}

QString chargeabilityText(const QString& code) {
    if (code == u"I") return QStringLiteral("immediata");
    if (code == u"D") return QStringLiteral("differita");
    if (code == u"S") return QStringLiteral("scissione dei pagamenti");
    // Codes other than I, D and S, including an empty one, are printed as they are.
    return code;
}

QString paymentTermsText(const QString& code) {
    if (code == u"TP01") return QStringLiteral("pagamento a rate");
    if (code == u"TP02") return QStringLiteral("pagamento completo");
    if (code == u"TP03") return QStringLiteral("anticipo");
    // Unknown payment-term codes, including an empty one, are printed unchanged.
    return code;
}

QString joinedNonEmpty(const QStringList& parts, const QString& separator) {
    QStringList kept;
    for (const QString& part : parts)
        if (!part.trimmed().isEmpty()) kept << part.trimmed();
    return kept.join(separator);
}

// The formulas of one party under a prefix: name, address, place, VAT number and tax code.
void putParty(QHash<QString, QVariant>& values, const QString& prefix, const Supplier& party) {
    // Province is wrapped in parentheses and country omitted when it is "IT", e.g. "20100 Milano
    // (MI)", while a foreign seat ends with its country code.
    const QString place =
        joinedNonEmpty({party.postCode, party.town,
                        party.province.isEmpty() ? QString() : QStringLiteral("(%1)").arg(party.province),
                        party.country == u"IT" ? QString() : party.country},
                       QStringLiteral(" "));
    // Keys are lowercased here as put does elsewhere, so prefix "Fornitore" yields keys such as
    // "fornitorepartitaiva".
    values.insert(prefix.toLower(), party.name);
    values.insert((prefix + QStringLiteral("Indirizzo")).toLower(), party.address);
    values.insert((prefix + QStringLiteral("Localita")).toLower(), place);
    values.insert((prefix + QStringLiteral("PartitaIva")).toLower(),
                  party.vatNumber.isEmpty() ? QString() : party.vatCountry + party.vatNumber);
    values.insert((prefix + QStringLiteral("CodiceFiscale")).toLower(), party.taxCode);
}

QVariant amount(const common::Money& money) {
    return money.toDouble();
}

reports::ReportDocument laidOut(const QString& templateName, reports::ReportData data,
                                QHash<QString, QVariant> values, const reports::TextMeasurer& measurer,
                                const QDate& printDate) {
    // The template is loaded again on every call from the program's resource folder.
    reports::ReportTemplate report = reports::TemplateParser::load(platform::resourcePath(templateName));
    // The PagedReport is shared because the document keeps using it to lay out the pages of
    // reports longer than kPagesLaidOutAtOnce.
    const auto paged = std::make_shared<reports::PagedReport>(std::move(report), 0, std::move(data),
                                                              std::move(values), measurer, printDate);
    return reports::PagedReport::document(paged, kPagesLaidOutAtOnce);
}

// The columns of a report's rows, all under one table name.
reports::ReportData columns(const QString& table, const QStringList& names) {
    reports::ReportData data;
    // Each column's position is its index in names, so every row pushed later must list its values
    // in this same order.
    for (int i = 0; i < names.size(); ++i) data.addColumn(table, table, names[i], i);
    return data;
}

}  // namespace

QString importTimeText(const QString& stored) {
    const QDateTime time = QDateTime::fromString(stored, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Seconds are dropped for display; a stored text that does not parse is shown unchanged.
    return time.isValid() ? time.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : stored;
}

QString paymentMethodName(const QString& code) {
    return common::codeName(common::paymentMethods(), code);
}

reports::ReportDocument receivedInvoiceDocument(const ReceivedInvoice& invoice, const RegisterEntry& entry,
                                                const reports::TextMeasurer& measurer,
                                                const QDate& printDate) {
    reports::ReportData data =
        columns(QStringLiteral("Riga"),
                {QStringLiteral("Numero"), QStringLiteral("Codice"), QStringLiteral("Descrizione"),
                 QStringLiteral("Quantita"), QStringLiteral("UM"), QStringLiteral("Prezzo"),
                 QStringLiteral("Importo"), QStringLiteral("IVA")});
    // One row for each line of the invoice, in the column order given above.
    for (const ReceivedLine& line : invoice.lines)
        data.rows.push_back({line.number, line.code, line.description,
                             line.quantity == 0 ? QVariant() : QVariant(line.quantity), line.unit,
                             line.unitPrice, amount(line.amount),
                             line.nature.isEmpty() ? rateText(line.vatRate) : line.nature});

    QHash<QString, QVariant> values;
    // Every key is lowercased on insertion, matching the keys putParty writes.
    const auto put = [&](const QString& name, const QVariant& value) {
        values.insert(name.toLower(), value);
    };
    put(QStringLiteral("TipoDocumento"), documentTypeName(invoice.type));
    put(QStringLiteral("CodiceTipo"), invoice.type);
    put(QStringLiteral("Numero"), invoice.number);
    put(QStringLiteral("Data"), invoice.date);
    put(QStringLiteral("Divisa"), invoice.currency);
    put(QStringLiteral("Causale"), invoice.causale);
    putParty(values, QStringLiteral("Fornitore"), invoice.supplier);
    putParty(values, QStringLiteral("Cliente"), invoice.customer);
    put(QStringLiteral("Imponibile"), amount(invoice.taxable));
    put(QStringLiteral("IVA"), amount(invoice.vat));
    put(QStringLiteral("Totale"), amount(invoice.total));
    // Summaries are numbered from 1, so the first rate fills Aliquota_1, Natura_1 and the rest.
    for (int i = 0; i < invoice.summary.size(); ++i) {
        const VatSummary& s = invoice.summary[i];
        const QString n = QString::number(i + 1);
        put(QStringLiteral("Aliquota_") + n, rateText(s.rate));
        put(QStringLiteral("Natura_") + n, natureText(s.nature));
        put(QStringLiteral("Imponibile_") + n, amount(s.taxable));
        put(QStringLiteral("Imposta_") + n, amount(s.tax));
        put(QStringLiteral("Esigibilita_") + n, chargeabilityText(s.chargeability));
    }
    put(QStringLiteral("Condizioni"), paymentTermsText(invoice.paymentTerms));
    for (int i = 0; i < invoice.instalments.size(); ++i) {
        const Instalment& instalment = invoice.instalments[i];
        const QString n = QString::number(i + 1);
        // Prints the method's name followed by its code in parentheses, or "-" when the instalment
        // gives no method.
        put(QStringLiteral("Modalita_") + n,
            instalment.method.isEmpty()
                ? QStringLiteral("-")
                : QStringLiteral("%1 (%2)").arg(paymentMethodName(instalment.method), instalment.method));
        put(QStringLiteral("Scadenza_") + n,
            instalment.due.isValid() ? QVariant(instalment.due) : QVariant());
        put(QStringLiteral("Rata_") + n, amount(instalment.amount));
        put(QStringLiteral("IBAN_") + n, instalment.iban);
    }
    for (int i = 0; i < invoice.attachments.size(); ++i) {
        const Attachment& attachment = invoice.attachments[i];
        const QString n = QString::number(i + 1);
        put(QStringLiteral("Allegato_") + n,
            attachment.name.isEmpty() ? QStringLiteral("(senza nome)") : attachment.name);
        // Joins format, description and size with " - ", skipping blanks; the size uses Italian
        // digit grouping, e.g. "1.234 byte".
        put(QStringLiteral("AllegatoInfo_") + n,
            joinedNonEmpty({attachment.format, attachment.description,
                            QStringLiteral("%1 byte").arg(
                                QLocale(QLocale::Italian).toString(qlonglong(attachment.data.size())))},
                           QStringLiteral(" - ")));
    }
    put(QStringLiteral("File"), entry.fileName);
    // Joins the signature note, the import time and the payment state with "; ", leaving out
    // whichever parts are empty.
    put(QStringLiteral("Provenienza"),
        joinedNonEmpty(
            {entry.isSigned ? QStringLiteral("firmato digitalmente (certificato non verificato)") : QString(),
             entry.imported.isEmpty() ? QString()
                                      : QStringLiteral("importato il %1").arg(importTimeText(entry.imported)),
             entry.paid ? QStringLiteral("PAGATA il %1").arg(dateText(entry.paidOn))
                        : QStringLiteral("da pagare")},
            QStringLiteral("; ")));
    return laidOut(QStringLiteral("fatturaricevuta.rpt"), std::move(data), std::move(values), measurer,
                   printDate);
}

reports::ReportDocument purchaseBookDocument(const PurchaseBook& book, const reports::TextMeasurer& measurer,
                                             const QDate& printDate) {
    reports::ReportData data =
        columns(QStringLiteral("Riga"),
                {QStringLiteral("Data"), QStringLiteral("Numero"), QStringLiteral("Tipo"),
                 QStringLiteral("Fornitore"), QStringLiteral("PartitaIva"), QStringLiteral("Aliquota"),
                 QStringLiteral("Natura"), QStringLiteral("Imponibile"), QStringLiteral("Imposta")});
    // One row for each BookLine; a document with several rates contributes several rows.
    for (const BookLine& line : book.lines)
        data.rows.push_back({line.date, line.number, documentTypeName(line.type), line.supplier,
                             line.supplierVat, rateText(line.rate), line.nature, amount(line.taxable),
                             amount(line.tax)});

    QHash<QString, QVariant> values;
    const auto put = [&](const QString& name, const QVariant& value) {
        values.insert(name.toLower(), value);
    };
    put(QStringLiteral("Periodo"),
        QStringLiteral("%1 (dal %2 al %3)")
            .arg(book.period.title, dateText(book.period.from), dateText(book.period.to)));
    put(QStringLiteral("Imponibile"), amount(book.taxable));
    put(QStringLiteral("Imposta"), amount(book.tax));
    // Documents are counted by distinct id, because one document can fill several rows of the
    // book.
    QSet<qlonglong> documents;
    for (const BookLine& line : book.lines) documents.insert(line.id);
    // One document takes the singular wording; any other count, zero included, takes the plural.
    put(QStringLiteral("Documenti"), documents.size() == 1
                                         ? QStringLiteral("1 documento")
                                         : QStringLiteral("%1 documenti").arg(documents.size()));
    // Totals for each rate are numbered from 1, in the order book.totals holds them.
    for (int i = 0; i < book.totals.size(); ++i) {
        const BookTotal& total = book.totals[i];
        const QString n = QString::number(i + 1);
        put(QStringLiteral("Aliquota_") + n, rateText(total.rate));
        put(QStringLiteral("Natura_") + n, natureText(total.nature));
        put(QStringLiteral("Imponibile_") + n, amount(total.taxable));
        put(QStringLiteral("Imposta_") + n, amount(total.tax));
    }
    return laidOut(QStringLiteral("registroacquisti.rpt"), std::move(data), std::move(values), measurer,
                   printDate);
}

}  // namespace purchases
