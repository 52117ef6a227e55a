/*
 * Keeps the fixed table of lists printed from the menu, runs one of them through the program's
 * shared report request, and builds the date-period selection formula. listReport searches the
 * table that listReports builds once. StampaLista clears the request's formulas, sets the list's
 * template, window and title, then sets the selection and runs it, each in its own trap step.
 * periodStart and periodEnd read a date field through fieldDate, and periodSelection writes both
 * dates in the formula's date(yyyy,MM,dd) form.
 */
#include "lists/listreports.h"

#include "common/generalfunc.h"
#include "diagnostics/trap.h"
#include "platform/appstate.h"
#include "platform/programfolder.h"
#include "reports/reportrequest.h"

namespace lists {

namespace {

// The text is trimmed and passed through common::ControllaData, then read as dd/MM/yyyy; anything
// QDate cannot read gives openBound, so an empty end field becomes 01/01/2100.
QDate fieldDate(const QString& text, const QDate& openBound) {
    const QDate date = QDate::fromString(common::ControllaData(text.trimmed()), QStringLiteral("dd/MM/yyyy"));
    return date.isValid() ? date : openBound;
}

// The formula's date literal takes year, month and day, comma-separated: 01/01/1900 becomes
// "1900,01,01".
QString formulaDate(const QDate& date) {
    return date.toString(QStringLiteral("yyyy,MM,dd"));
}

}  // namespace

QString ListReport::windowTitle() const {
    return appTitleFirst ? platform::appState().TitoloApplicazione + QStringLiteral(" - ") + title : title;
}

// Built once on first use and never changed, so listReport can hand out pointers into it; one
// template serves several entries that differ only in selection and title.
const QList<ListReport>& listReports() {
    static const QList<ListReport> lists = {
        {"mnuStampaBanche", "banche.rpt", "Tipologie Clienti", false, "", "mdiFatturazione.stampabanche"},
        {"mnuStampaCodiciIVA", "iva.rpt", "IVA", false, "", "mdiFatturazione.stampaIVA"},
        {"mnuListaClienti", "lstclienti.rpt", "Lista Clienti", true, "{anagrafica.anag_Fornitore} = false",
         "mdiFatturazione.mnulistacliente"},
        {"mnuStampaListaFornitoriItem", "lstclienti.rpt", "Lista Fornitori", true,
         "{anagrafica.anag_Fornitore} = true", "mdiFatturazione.mnuStampaListaFornitoriItem_Click"},
        {"mnuStampaListaAnagrafica", "lstclienti.rpt", "Lista Anagrafiche", true, "",
         "mdiFatturazione.mnuStampaListaAnagrafica_Click"},
        {"mnuStampaPagamento", "pagamenti.rpt", "Tipi di Pagamento", false, "",
         "mdiFatturazione.mnuStampaPagamento_Click"},
        {"mnuStampaListaTutte", "listafat.rpt", "Lista fatture", false, "",
         "mdiFatturazione.mnulistafatture"},
        {"mnuStampaListaNonPagate", "listafat.rpt", "Lista fatture non pagate", false,
         "{fattura.fat_pagato} = false", "mdiFatturazione.mnulistafatture"},
    };
    return lists;
}

const ListReport* listReport(const QString& menuEntry) {
    // Returns the first entry whose menuEntry matches exactly.
    for (const ListReport& list : listReports())
        if (list.menuEntry == menuEntry) return &list;
    return nullptr;
}

void StampaLista(const ListReport& list) {
    // Failures in any step are logged under the list's label.
    diagnostics::Trap trap{list.logLabel};
    reports::ReportRequest& report = reports::Report();
    trap.step([&] {
        report.PulisciFormule();
        report.setTemplatePath(platform::resourcePath(list.templateName));
        report.setWindowState(2);
        report.setWindowLeft(0);
        report.setWindowTop(0);
        report.setWindowTitle(list.windowTitle());
    });
    trap.step([&] { report.setSelectionFormula(list.selection); });
    trap.step([&] { report.run(); });
}

QDate periodStart(const QString& text) {
    return fieldDate(text, QDate(1900, 1, 1));
}

QDate periodEnd(const QString& text) {
    return fieldDate(text, QDate(2100, 1, 1));
}

// With open bounds and customer " 12 " this gives "{fattura.fat_data} >= date(1900,01,01) and
// {fattura.fat_data} <=  date(2100,01,01) and {fattura.fat_codice_cliente} = 12"; a blank customer
// adds nothing.
QString periodSelection(const QDate& start, const QDate& end, const QString& customer) {
    QString selection = QStringLiteral("{fattura.fat_data} >= date(") + formulaDate(start) +
                        QStringLiteral(") and {fattura.fat_data} <=  date(") + formulaDate(end) +
                        QLatin1Char(')');
    if (!customer.trimmed().isEmpty())
        selection += QStringLiteral(" and {fattura.fat_codice_cliente} = ") + customer.trimmed();
    return selection;
}

}  // namespace lists
