#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace lists {

// One list printed straight from the "Stampe" menu: the menu entry, the template in the program's
// folder, the preview window's title, the selection formula ("" prints every record) and the
// routine label its failures are logged under.
struct ListReport {
    QString menuEntry;
    QString templateName;
    QString title;
    bool appTitleFirst;  // the title follows TitoloApplicazione + " - "
    QString selection;
    QString logLabel;

    QString windowTitle() const;
};

// The lists of the menu, hidden "Banche" included.
const QList<ListReport>& listReports();
// The list of a menu entry; nullptr for an entry that is not a list.
const ListReport* listReport(const QString& menuEntry);

// Fills the program's report request with the list and runs it. Destination and copies are left
// as the previous request set them. A failing step is reported under the list's label and the
// next step still runs.
void StampaLista(const ListReport& list);

// frmReportCliente's two uses.
enum class ReportCliente { Cliente = 1, PerData = 2 };

// The period a date field gives: its date, or for an empty or unreadable field the open bound
// (01/01/1900 at the start, 01/01/2100 at the end), so that a period open on one side still prints.
QDate periodStart(const QString& text);
QDate periodEnd(const QString& text);

// The selection formula of frmReportCliente: the invoices dated start to end, and of one customer
// when customer is not empty.
QString periodSelection(const QDate& start, const QDate& end, const QString& customer = {});

}  // namespace lists
