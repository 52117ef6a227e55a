/*
 * Prints invoices, transport documents, credit notes and quotes through the shared report request.
 * Each Stampa function hands its DocumentPrintKind row to printDocument. printDocument builds the
 * selection formula and sets up the request. It reads the document's lines to produce one
 * description formula and one VAT formula per VAT code, plus the total. It then adds the
 * letterhead formulas read by LeggiIntestazione when the application state asks for them, adds the
 * printed-number formula, and runs the request. Formula slots are numbered from 1 in the order put
 * is called.
 */
#include "reports/documentprinting.h"

#include "common/generalfunc.h"
#include "data/database.h"
#include "data/recordset.h"
#include "platform/appstate.h"
#include "platform/programfolder.h"
#include "reports/documentprintkind.h"
#include "reports/reportrequest.h"

#include <cmath>

namespace reports {

namespace {

std::unique_ptr<data::Database> openMainDatabase() {
    const platform::AppState& state = platform::appState();
    return data::Database::open(state.PathDatabase, state.connectString());
}

QString text(const data::Recordset& records, const char* column) {
    return common::ValoreNonNullo(records.value(QLatin1String(column))).toString();
}

// The number printed on the document: what follows "yy-", without leading zeros (05-00012 → 12).
QString printedNumber(const QString& numero) {
    // The first three characters are skipped and reading stops at the first non-digit. So
    // "05-12/A" gives "12", and a number with no digits there gives "0".
    const QString rest = numero.mid(3).trimmed();
    qsizetype digits = 0;
    while (digits < rest.size() && rest.at(digits).isDigit()) ++digits;
    return QString::number(rest.left(digits).toLongLong());
}

void printDocument(const DocumentPrintKind& kind, const QString& numero, const QVariant& key, int preview,
                   int& copies, int draft) {
    // copies is a reference: a 0 is written back to the caller as 1, and a negative value is kept.
    if (copies == 0) copies = 1;
    // A quote inside the number is doubled, so the number stays one text of the formula.
    const QString selection =
        kind.selectionStart +
        (kind.quotedNumber
             ? QLatin1Char('\'') + QString(numero).replace(QLatin1Char('\''), QStringLiteral("''")) +
                   QLatin1Char('\'')
             : numero);

    ReportRequest& report = Report();
    report.PulisciFormule();
    report.setTemplatePath(
        platform::programPath(draft == -1 ? QStringLiteral("bozza.rpt") : kind.templateName));
    report.setWindowState(2);
    report.setWindowLeft(0);
    report.setWindowTop(0);
    report.setCopies(copies);
    // Only preview 0 prints directly; every other value opens the preview.
    report.setDestination(preview == 0 ? Destination::Printer : Destination::Preview);
    report.setWindowTitle(kind.windowTitle + numero);

    const std::unique_ptr<data::Database> database = openMainDatabase();
    // Ordering by df_IVA keeps lines of the same VAT code next to each other. The grouping loop
    // below relies on that, because it closes a group whenever the code changes. The document key
    // is passed as a bound parameter.
    const std::unique_ptr<data::Recordset> lines =
        database->openRecordset(QStringLiteral("select * from [%1] where %2 = ? order by df_IVA")
                                    .arg(kind.linesTable, kind.linesNumberColumn),
                                {key});
    // A document without lines prints nothing. The request's template, window and copies have
    // already been set by then, but no formula has.
    if (lines->recordCount() == 0) return;

    int slot = 1;
    const auto put = [&](const QString& formula) { report.setFormula(slot++, formula); };

    // One pair of formulas per VAT code, in code order: the code's description and the VAT on its
    // lines; the total is the sum of the unrounded group amounts.
    QString previous;
    int group = 1;
    double groupVat = 0;
    double totalVat = 0;
    const auto writeGroup = [&] {
        put(QStringLiteral("Descrizione_Iva_%1='%2'")
                .arg(group)
                .arg(common::CercaValore(QStringLiteral("IVA"), QStringLiteral("IVA_Codice"),
                                         QStringLiteral("IVA_Descrizione"), previous, true)));
        put(QStringLiteral("Importo_IVA_%1=%2").arg(group).arg(fmt(groupVat)));
    };
    for (lines->moveFirst(); !lines->eof(); lines->moveNext()) {
        const QVariant code = lines->value(QStringLiteral("df_IVA"));
        const QString codeText = common::ValoreNonNullo(code).toString();
        // A group is written only when the code changes from a non-empty previous code. With codes
        // 10, 10, 22, group 1 (code 10) is written on reaching 22, and group 2 is written after
        // the loop.
        if (!previous.isEmpty() && codeText != previous) {
            writeGroup();
            totalVat += groupVat;
            groupVat = 0;
            ++group;
        }
        previous = codeText;
        const double rate = common::CercaValore(QStringLiteral("IVA"), QStringLiteral("IVA_Codice"),
                                                QStringLiteral("IVA_Aliquota"), code, true)
                                .toDouble();
        // The VAT of a line is rate times amount over 100: rate 22 on 150.00 adds 33.00 to the
        // group.
        groupVat += rate * lines->value(QStringLiteral("df_Importo")).toDouble() / 100;
    }
    // The last group is never closed inside the loop, so it is written here. Because lines is not
    // empty, there is always at least one group.
    writeGroup();
    totalVat += groupVat;
    lines->close();
    database->close();
    // The total adds the unrounded group amounts. Two groups of 0.004 each print as 0.00, yet the
    // total is 0.008 and prints as 0.01.
    put(QStringLiteral("IVA = ") + fmt(totalVat));

    const platform::AppState& state = platform::appState();
    // The bank line alone is possible only when the letterhead is off, the bank is on, and the
    // kind allows it. Among the four kinds, only the invoice allows it.
    const bool bankAlone = !state.StampaIntestazione && state.StampaBanca && kind.bankWithoutLetterhead;
    if (state.StampaIntestazione || bankAlone) {
        QString denominazione, indirizzo, localita, cap, partitaIva, codiceFiscale, datiBonifico,
            cameraCommercio;
        LeggiIntestazione(denominazione, indirizzo, localita, cap, partitaIva, codiceFiscale, datiBonifico,
                          cameraCommercio);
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
        const auto quoted = [](const std::pair<const char*, QString>& f) -> QString {
            return QLatin1String(f.first) + QStringLiteral("='") + f.second + QLatin1Char('\'');
        };
        // Index 6 is DatiBonifico. Otherwise the kind's count takes entries from the start of the
        // list: 7 for DDT stops before CameraCommercio, and 6 for quotes stops after
        // CodiceFiscale.
        if (bankAlone)
            put(quoted(letterhead[6]));
        else
            for (int i = 0; i < kind.letterheadFormulas; ++i) put(quoted(letterhead[i]));
    }

    if (!kind.numberFormula.isEmpty())
        put(kind.numberFormula + QStringLiteral("='") + printedNumber(numero) + QLatin1Char('\''));

    // The selection formula is set after all the formula slots, just before the request runs.
    report.setSelectionFormula(selection);
    report.run();
}

}  // namespace

QString fmt(double value) {
    // Never "-0.00": a VAT amount that rounds to nothing is nothing.
    if (std::round(value * 100) == 0) value = 0;
    // QString::number always writes a dot and exactly two decimals, whatever the locale. For
    // example, -0.004 times 100 rounds to zero, so it is printed as "0.00".
    return QString::number(value, 'f', 2);
}

void LeggiIntestazione(QString& denominazione, QString& indirizzo, QString& localita, QString& cap,
                       QString& partitaIva, QString& codiceFiscale, QString& datiBonifico,
                       QString& cameraCommercio) {
    const std::unique_ptr<data::Database> database = openMainDatabase();
    const std::unique_ptr<data::Recordset> settings =
        database->openRecordset(QStringLiteral("select * from impostazione"));
    // When the settings table has no row, every output keeps the value the caller passed in.
    if (settings->recordCount() == 0) return;
    denominazione = text(*settings, "imp_Denominazione");
    indirizzo = text(*settings, "imp_Indirizzo");
    localita = text(*settings, "imp_Localita");
    cap = text(*settings, "imp_CAP");
    // The prefixes are added even when the column is empty, so an empty VAT number still yields
    // "P.IVA ".
    partitaIva = QStringLiteral("P.IVA ") + text(*settings, "imp_Partita_Iva");
    codiceFiscale = QStringLiteral("Cod. Fis. ") + text(*settings, "imp_Codice_Fiscale");
    cameraCommercio = QStringLiteral("C.C. ") + text(*settings, "imp_Camera_Commercio");
    // The bank text is cleared first, so it stays empty when imp_Stampa_Banca is 0, even if the
    // caller passed something in.
    datiBonifico.clear();
    if (settings->value(QStringLiteral("imp_Stampa_Banca")).toInt() != 0)
        datiBonifico = QStringLiteral("Per pagamenti tramite bonifico bancario: ") +
                       text(*settings, "imp_Banca") + QStringLiteral(" - C/C: ") +
                       text(*settings, "imp_Conto") + QStringLiteral(" - Abi: ") +
                       text(*settings, "imp_ABI") + QStringLiteral(" - Cab: ") + text(*settings, "imp_CAB") +
                       QStringLiteral(" - CIN: ") + text(*settings, "imp_CIN") + QStringLiteral(" - IBAN: ") +
                       text(*settings, "imp_Path_Acroread");
}

void StampaFattura(const QString& numero, int preview, int& copies, int draft) {
    // For these three kinds the number is both the text put in the quoted selection and the key
    // that finds the lines.
    printDocument(DocumentPrintKind::fattura(), numero, numero, preview, copies, draft);
}

void StampaDDT(const QString& numero, int preview, int& copies, int draft) {
    printDocument(DocumentPrintKind::ddt(), numero, numero, preview, copies, draft);
}

void StampaNotaCredito(const QString& numero, int preview, int& copies, int draft) {
    printDocument(DocumentPrintKind::notaCredito(), numero, numero, preview, copies, draft);
}

void StampaPreventivo(qint32 numero, int preview, int& copies, int draft) {
    // A quote number is whole: its text goes unquoted into the selection, and its value is the
    // line key.
    printDocument(DocumentPrintKind::preventivo(), QString::number(numero), qlonglong(numero), preview,
                  copies, draft);
}

}  // namespace reports
