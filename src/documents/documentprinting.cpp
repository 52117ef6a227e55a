/*
 * Turns a document into a run of the shared report request. printDocument sets the template,
 * window and destination, then fills numbered formula slots one after another: the VAT groups, the
 * totals, the letterhead, the printed number and, for invoices and credit notes, the instalments
 * and stamp duty that invoicePayment works out. Only then does it set the selection formula and
 * run the report. The number-keyed overload loads the document through DocumentStore on a
 * connection of its own and hands it on, and the four Stampa routines only choose the kind.
 * LeggiIntestazione reads the company settings, and fmt gives every figure the two-decimal text
 * the formulas take.
 */
#include "documents/documentprinting.h"

#include "common/paymentterms.h"
#include "common/settings.h"
#include "data/database.h"
#include "data/recordset.h"
#include "documents/document.h"
#include "documents/documentkind.h"
#include "documents/documentstore.h"
#include "documents/vatbreakdown.h"
#include "platform/appstate.h"
#include "platform/programfolder.h"
#include "reports/reportrequest.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace documents {

namespace {

// A text value of a formula slot: between single quotes, as it stands (the slot takes everything
// between the first and the last quote).
QString quoted(const QString& value) {
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

}  // namespace

// Kinds are compared by address, so only the invoiceKind and creditNoteKind objects themselves
// match; any other kind returns an empty payment with stampDuty false. Instalments are worked out
// only for an invoice, from its payment description, its date and its total in cents. The
// stamp-duty base adds up the amounts of zero-rate lines whose natura counts towards the duty,
// leaving out the line that charges the duty itself, and owesStampDuty decides from that sum.
InvoicePayment invoicePayment(data::Database& database, const Document& document) {
    InvoicePayment payment;
    const bool invoice = &document.kind() == &invoiceKind();
    if (!invoice && &document.kind() != &creditNoteKind()) return payment;
    const QDate date = document.date().toDate();
    if (invoice)
        payment.instalments = common::documentInstalments(
            common::readPaymentTerms(database),
            document.value(QStringLiteral("fat_Descrizione_Pagamento")).toString(), date,
            document.figures().total().cents());
    // The natura of each VAT code is read once, so each line needs only a hash lookup; a code
    // missing from IVA gives an empty natura.
    QHash<qlonglong, QString> natures;
    const auto rates =
        database.openReadOnlyRecordset(QStringLiteral("select IVA_Codice, IVA_Natura from IVA"));
    for (rates->moveFirst(); !rates->eof(); rates->moveNext())
        natures.insert(rates->value(QStringLiteral("IVA_Codice")).toLongLong(),
                       rates->value(QStringLiteral("IVA_Natura")).toString());
    qint64 taxed = 0;
    const VatTable vat = VatTable::read(database);
    for (int row = 0; row < document.lineCount(); ++row) {
        const QVariant code = document.lineValue(row, LineColumn::Vat);
        // A line without a VAT code, or whose code has a rate other than 0, never counts toward
        // the threshold.
        if (code.isNull() || vat.rate(code).rate != 0) continue;
        const QString natura = natures.value(code.toLongLong());
        if (!common::stampDutyNatura(natura) || isStampDutyLine(document, row, natura)) continue;
        taxed += document.lineAmount(row).cents();
    }
    payment.stampDuty = common::owesStampDuty(taxed);
    return payment;
}

// Both tests ignore outer blanks and case: a natura of " n1 " matches, and the description must
// equal kStampDutyLine apart from case and outer blanks.
bool isStampDutyLine(const Document& document, int row, const QString& natura) {
    return natura.trimmed().toUpper() == QLatin1StringView("N1") &&
           document.lineValue(row, LineColumn::Description)
                   .toString()
                   .trimmed()
                   .compare(common::kStampDutyLine, Qt::CaseInsensitive) == 0;
}

// copies is a reference so that the caller sees 1 when it passed 0. The report request is shared,
// so its formulas are cleared before anything else is set.
void printDocument(const Document& document, int preview, int& copies, int draft) {
    if (copies == 0) copies = 1;
    const DocumentKind& kind = document.kind();
    const QVariant key = storedNumber(kind, document.number());
    const QString numero = key.toString();
    const bool text = kind.numberType == NumberType::Text;
    // For a text number N'1 the selection reads {T.fat_Numero} ='N''1'; for a whole number 42 it
    // reads {T.fat_Numero} = 42, where T is the kind's selection table.
    const QString selection =
        QLatin1Char('{') + kind.print.selectionTable + QStringLiteral(".fat_Numero} =") +
        // A quote inside the number is doubled, so the number stays one text of the formula.
        (text ? quoted(QString(numero).replace(QLatin1Char('\''), QStringLiteral("''")))
              : QLatin1Char(' ') + numero);

    reports::ReportRequest& report = reports::Report();
    report.PulisciFormule();
    report.setTemplatePath(
        platform::resourcePath(draft == -1 ? QStringLiteral("bozza.rpt") : kind.print.templateName));
    report.setWindowState(2);
    report.setWindowLeft(0);
    report.setWindowTop(0);
    report.setCopies(copies);
    report.setDestination(preview == 0 ? reports::Destination::Printer : reports::Destination::Preview);
    report.setWindowTitle(kind.print.windowTitle + numero);

    // A document without lines stops after the template and window are set, and run is never
    // reached.
    if (document.lineCount() == 0) return;
    const VatBreakdown& figures = document.figures();

    // slot starts at 1 and each put takes the next one, so the order of the puts below fixes where
    // each formula lands. For example, two VAT groups fill slots 1 to 8, and IVA, Imponibile and
    // Totale then take 9, 10 and 11.
    int slot = 1;
    const auto put = [&](const QString& formula) { report.setFormula(slot++, formula); };
    // One line per VAT group, in order of rate (codes in order within a rate): description, taxable
    // amount, rate and tax.
    QVector<VatBreakdown::Group> groups = figures.groups();
    std::stable_sort(
        groups.begin(), groups.end(),
        [](const VatBreakdown::Group& a, const VatBreakdown::Group& b) { return a.rate < b.rate; });
    int group = 1;
    for (const VatBreakdown::Group& g : groups) {
        put(QStringLiteral("Descrizione_Iva_%1=").arg(group) + quoted(g.description));
        put(QStringLiteral("Imponibile_IVA_%1=%2").arg(group).arg(fmt(g.taxable)));
        put(QStringLiteral("Aliquota_IVA_%1=%2").arg(group).arg(fmt(g.rate)));
        put(QStringLiteral("Importo_IVA_%1=%2").arg(group).arg(fmt(g.tax)));
        ++group;
    }
    put(QStringLiteral("IVA = ") + fmt(figures.taxTotal()));
    put(QStringLiteral("Imponibile = ") + fmt(figures.taxableTotal()));
    put(QStringLiteral("Totale = ") + fmt(figures.total()));

    const platform::AppState& state = platform::appState();
    // The bank line is printed on its own when the letterhead is off but the settings ask for the
    // bank and the kind allows it.
    const bool bankAlone = !state.StampaIntestazione && state.StampaBanca && kind.print.bankWithoutLetterhead;
    if (state.StampaIntestazione || bankAlone) {
        QString denominazione, indirizzo, localita, cap, partitaIva, codiceFiscale, datiBonifico,
            cameraCommercio;
        LeggiIntestazione(denominazione, indirizzo, localita, cap, partitaIva, codiceFiscale, datiBonifico,
                          cameraCommercio);
        // The order matters: letterheadFormulas takes the first n entries, and entry 6 is the bank
        // text that bankAlone prints alone.
        const std::pair<const char*, QString> letterhead[] = {
            {"Denominazione", denominazione},
            {"Indirizzo", indirizzo},
            {"CAP", cap},
            {"Localita", localita},
            {"PartitaIva", partitaIva},
            {"CodiceFiscale", codiceFiscale},
            {"DatiBonifico", datiBonifico},
            {"CameraCommercio", cameraCommercio},
        };
        const auto formula = [](const std::pair<const char*, QString>& f) -> QString {
            return QLatin1String(f.first) + QLatin1Char('=') + quoted(f.second);
        };
        if (bankAlone)
            put(formula(letterhead[6]));
        else
            for (int i = 0; i < kind.print.letterheadFormulas; ++i) put(formula(letterhead[i]));
    }

    if (!kind.print.numberFormula.isEmpty())
        put(kind.print.numberFormula + QLatin1Char('=') + quoted(numero));

    // An invoice shows its due dates and the stamp duty (a credit note the stamp duty) as its
    // electronic invoice states them.
    if (&kind == &invoiceKind() || &kind == &creditNoteKind()) {
        InvoicePayment payment;
        {
            // The connection lives only for this block and is released before the slots are
            // filled.
            const std::unique_ptr<data::Database> database = openMainDatabase();
            payment = invoicePayment(*database, document);
        }
        int instalment = 1;
        for (const common::Instalment& part : payment.instalments) {
            // Each instalment fills a numbered pair: due date as dd/MM/yyyy, then the amount from
            // its cents. Two instalments give Scadenza_Data_1, Scadenza_Importo_1, Scadenza_Data_2
            // and Scadenza_Importo_2.
            put(QStringLiteral("Scadenza_Data_%1=").arg(instalment) +
                quoted(part.due.toString(QStringLiteral("dd/MM/yyyy"))));
            put(QStringLiteral("Scadenza_Importo_%1=%2")
                    .arg(instalment)
                    .arg(fmt(*common::Money::fromCents(part.cents))));
            ++instalment;
        }
        if (payment.stampDuty) put(QStringLiteral("Bollo=") + quoted(common::kStampDutyNote));
    }

    report.setSelectionFormula(selection);
    report.run();
}

// The database connection is closed before printing begins. copies is set to 1 here too, so a
// number without a stored document still hands back 1.
void printDocument(const DocumentKind& kind, const QVariant& number, int preview, int& copies, int draft) {
    std::optional<Document> document;
    {
        const std::unique_ptr<data::Database> database = openMainDatabase();
        document = DocumentStore(*database).load(kind, number);
    }
    if (copies == 0) copies = 1;
    if (document) printDocument(*document, preview, copies, draft);
}

QString fmt(common::Money value) {
    return value.toPlainString();
}

// For example, -0.004 rounds to 0 cents and is set to 0, so it prints as 0.00 rather than -0.00.
QString fmt(double value) {
    // Never "-0.00": a VAT amount that rounds to nothing is nothing.
    if (std::round(value * 100) == 0) value = 0;
    return QString::number(value, 'f', 2);
}

void LeggiIntestazione(QString& denominazione, QString& indirizzo, QString& localita, QString& cap,
                       QString& partitaIva, QString& codiceFiscale, QString& datiBonifico,
                       QString& cameraCommercio) {
    // The settings record is read on a connection opened for this call only.
    const common::Settings settings = common::Settings::read(*openMainDatabase());
    if (!settings.exists()) return;
    const auto text = [&](const char* column) { return settings.text(QLatin1String(column)); };
    denominazione = text("imp_Denominazione");
    indirizzo = text("imp_Indirizzo");
    localita = text("imp_Localita");
    cap = text("imp_CAP");
    // The labels are added even to an empty column, so an empty VAT number gives "P.IVA ".
    partitaIva = QStringLiteral("P.IVA ") + text("imp_Partita_Iva");
    codiceFiscale = QStringLiteral("Cod. Fis. ") + text("imp_Codice_Fiscale");
    cameraCommercio = QStringLiteral("C.C. ") + text("imp_Camera_Commercio");
    // Once a record exists the bank text is cleared, so a caller's previous text never survives
    // when the bank flag is off.
    datiBonifico.clear();
    if (settings.flag(QStringLiteral("imp_Stampa_Banca")))
        datiBonifico = QStringLiteral("Per pagamenti tramite bonifico bancario: ") + text("imp_Banca") +
                       QStringLiteral(" - C/C: ") + text("imp_Conto") + QStringLiteral(" - Abi: ") +
                       text("imp_ABI") + QStringLiteral(" - Cab: ") + text("imp_CAB") +
                       QStringLiteral(" - CIN: ") + text("imp_CIN") + QStringLiteral(" - IBAN: ") +
                       text("imp_Path_Acroread");
}

// Each Stampa routine only chooses the kind. The preventivo number is passed as a whole number,
// the others as text.
void StampaFattura(const QString& numero, int preview, int& copies, int draft) {
    printDocument(invoiceKind(), numero, preview, copies, draft);
}

void StampaDDT(const QString& numero, int preview, int& copies, int draft) {
    printDocument(deliveryNoteKind(), numero, preview, copies, draft);
}

void StampaNotaCredito(const QString& numero, int preview, int& copies, int draft) {
    printDocument(creditNoteKind(), numero, preview, copies, draft);
}

void StampaPreventivo(qint32 numero, int preview, int& copies, int draft) {
    printDocument(quoteKind(), qlonglong(numero), preview, copies, draft);
}

}  // namespace documents
