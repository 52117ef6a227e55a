/*
 * Runs the two menu actions that produce the sales VAT register and turnover by customer. Each
 * asks for its period or year, checks it, and asks whether the output goes on paper or into a CSV
 * file. Then, inside the trap's step, it opens the main database under a wait cursor, builds the
 * report, and either shows it with the matching column layout or asks for a file and writes the
 * CSV rows. A cancelled prompt at any stage ends the action without doing anything.
 */
#include "receivables/vatregisterui.h"

#include "common/csvfile.h"
#include "data/database.h"
#include "diagnostics/trap.h"
#include "platform/appstate.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/programfolder.h"
#include "receivables/listreport.h"
#include "receivables/turnover.h"
#include "receivables/vatregister.h"
#include "ui/waitcursor.h"

#include <QDir>

namespace receivables {

namespace {

// None stands for a cancelled choice.
enum class Way { Paper, Csv, None };

// On paper or into a CSV file.
Way askWay(const QString& what) {
    const platform::Answer answer = platform::dialogs().message(
        QStringLiteral("%1: vedere l'anteprima di stampa, da cui stampare o salvare in PDF (Sì), oppure "
                       "salvare un file CSV per il foglio di calcolo (No)?")
            .arg(what),
        platform::appState().TitoloApplicazione, platform::Icon::Question, platform::Buttons::YesNoCancel);
    // Yes means the preview, No means a CSV file, and any other answer, Cancel included, means
    // nothing is done.
    if (answer == platform::Answer::Yes) return Way::Paper;
    if (answer == platform::Answer::No) return Way::Csv;
    return Way::None;
}

// Asks for the file and writes the rows; false when nothing was written.
bool saveRows(const QString& title, const QString& suggested, const QList<QStringList>& rows) {
    // The suggested name is placed in the program folder. A cancelled dialog gives nullopt and so
    // false; otherwise the result is saveCsv's.
    const std::optional<QString> path = platform::dialogs().saveFile(
        title, QDir(platform::programFolder()).filePath(suggested), QStringLiteral("File CSV (*.csv)"));
    if (!path) return false;
    return common::saveCsv(*path, rows);
}

// Nine columns with relative widths, matching vatRegisterRows' fields in order; the third value is
// set only on the amount columns.
const QList<ListColumn> kVatColumns = {
    {QStringLiteral("Tipo"), 1.4},
    {QStringLiteral("Numero"), 1.1},
    {QStringLiteral("Data"), 1},
    {QStringLiteral("Cliente"), 2.6},
    {QStringLiteral("Aliquota"), 0.8},
    {QStringLiteral("Natura"), 0.7},
    {QStringLiteral("Descrizione IVA"), 2.2},
    {QStringLiteral("Imponibile"), 1.2, true},
    {QStringLiteral("Imposta"), 1.2, true},
};

// Six columns matching turnoverRows' fields in order.
const QList<ListColumn> kTurnoverColumns = {
    {QStringLiteral("Cliente"), 4},
    {QStringLiteral("Fatture"), 1, true},
    {QStringLiteral("Note di credito"), 1.3, true},
    {QStringLiteral("Imponibile"), 1.5, true},
    {QStringLiteral("Imposta"), 1.5, true},
    {QStringLiteral("Totale"), 1.5, true},
};

}  // namespace

void saveVatRegister() {
    // The trap is named after the menu handler; the report work runs inside trap.step.
    diagnostics::Trap trap{QStringLiteral("mnuRegistroIvaVendite_Click")};
    const QString title = platform::appState().TitoloApplicazione;
    const QDate today = platform::clock().today();
    // The suggested period is the current month.
    const std::optional<QString> typed = platform::dialogs().input(
        QStringLiteral(
            "Periodo del registro IVA vendite: un mese (06/2005), un trimestre (T2/2005) o un anno "
            "(2005)"),
        title, today.toString(QStringLiteral("MM/yyyy")));
    if (!typed) return;
    const std::optional<Period> period = parsePeriod(*typed);
    if (!period) {
        platform::dialogs().message(QStringLiteral("Periodo non valido: \"%1\".").arg(*typed), title,
                                    platform::Icon::Warning);
        return;
    }
    const Way way = askWay(QStringLiteral("Registro IVA vendite %1").arg(period->name));
    if (way == Way::None) return;
    // The inner block closes the database and restores the cursor before the preview or the file
    // dialog opens.
    trap.step([&] {
        VatRegister r;
        {
            ui::WaitCursor wait;
            const std::unique_ptr<data::Database> database = data::openMainDatabase();
            r = vatRegister(*database, period->from, period->to);
        }
        if (way == Way::Paper) {
            showList(QStringLiteral("Registro IVA vendite"),
                     QStringLiteral("Periodo %1: dal %2 al %3")
                         .arg(period->name, period->from.toString(QStringLiteral("dd/MM/yyyy")),
                              period->to.toString(QStringLiteral("dd/MM/yyyy"))),
                     kVatColumns, vatRegisterRows(r, false).mid(1));
            return;
        }
        const QString file =
            QStringLiteral("registro_iva_vendite_%1.csv").arg(QString(period->name).replace(u'/', u'_'));
        // A cancelled dialog or a failed write ends the action without the totals message.
        if (!saveRows(QStringLiteral("Salva il registro IVA vendite"), file, vatRegisterRows(r))) return;
        platform::dialogs().message(
            QStringLiteral("Registro IVA vendite %1 salvato.\nImponibile: € %2   Imposta: € %3")
                .arg(period->name, r.taxable.toString(), r.tax.toString()),
            title, platform::Icon::Information);
    });
}

void showTurnover() {
    diagnostics::Trap trap{QStringLiteral("mnuFatturatoClienti_Click")};
    const QString title = platform::appState().TitoloApplicazione;
    const QDate today = platform::clock().today();
    const std::optional<QString> typed =
        platform::dialogs().input(QStringLiteral("Anno del fatturato per cliente (es. %1)").arg(today.year()),
                                  title, QString::number(today.year()));
    if (!typed) return;
    bool read = false;
    const int year = typed->trimmed().toInt(&read);
    // Text that is not a whole number, or a year outside 1900–9999 such as "1800", is rejected
    // with a warning; surrounding spaces are ignored.
    if (!read || year < 1900 || year > 9999) {
        platform::dialogs().message(QStringLiteral("Anno non valido: \"%1\".").arg(*typed), title,
                                    platform::Icon::Warning);
        return;
    }
    const Way way = askWay(QStringLiteral("Fatturato per cliente %1").arg(year));
    if (way == Way::None) return;
    trap.step([&] {
        Turnover t;
        {
            ui::WaitCursor wait;
            const std::unique_ptr<data::Database> database = data::openMainDatabase();
            t = turnover(*database, year);
        }
        // Unlike the VAT register, saving a turnover file shows no confirmation message.
        if (way == Way::Paper)
            showList(QStringLiteral("Fatturato per cliente"),
                     QStringLiteral("Anno %1: fatture meno note di credito").arg(year), kTurnoverColumns,
                     turnoverRows(t, false).mid(1));
        else
            saveRows(QStringLiteral("Salva il fatturato per cliente"),
                     QStringLiteral("fatturato_clienti_%1.csv").arg(year), turnoverRows(t, true));
    });
}

}  // namespace receivables
