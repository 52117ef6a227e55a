#pragma once

#include "reports/reportdocument.h"
#include "reports/reportjob.h"

#include <QString>
#include <QStringList>

namespace reports {

class TextMeasurer;

// The one report request of the program, through which every document and list is printed. Its
// settings keep their values from one request to the next; a caller sets what it needs and runs.
// Run reads the template, the records its selection formula picks from the main database, gives
// each formula of the template the value of the slot that names it, lays the pages out and hands
// them to the output (preview window or printer).
class ReportRequest {
public:
    // Empties every formula slot and the selection formula; nothing else is reset.
    void PulisciFormule();

    void setTemplatePath(const QString& path) { m_templatePath = path; }
    const QString& templatePath() const { return m_templatePath; }
    void setWindowState(int state) { m_windowState = state; }
    int windowState() const { return m_windowState; }
    void setWindowLeft(int left) { m_windowLeft = left; }
    void setWindowTop(int top) { m_windowTop = top; }
    void setCopies(int copies) { m_copies = copies; }
    int copies() const { return m_copies; }
    void setDestination(Destination destination) { m_destination = destination; }
    Destination destination() const { return m_destination; }
    void setWindowTitle(const QString& title) { m_windowTitle = title; }
    const QString& windowTitle() const { return m_windowTitle; }
    void setSelectionFormula(const QString& formula) { m_selectionFormula = formula; }
    const QString& selectionFormula() const { return m_selectionFormula; }
    // Slot texts such as "Denominazione='Rossi srl'" or "IVA = 17.00"; slots start at 0.
    void setFormula(int slot, const QString& text);
    QString formula(int slot) const { return m_formulas.value(slot); }
    // The slots that hold text, in slot order.
    QStringList formulas() const;
    // The connect string of the database ("" for the program's own).
    void setLogon(const QString& connect) { m_logon = connect; }

    // Lays the report out without showing it. ReportError for a missing or invalid template or
    // formula; data::DbError when the database refuses the statement.
    ReportDocument render(const TextMeasurer& measurer) const;
    // Renders and hands the pages to the output in force.
    void run();

private:
    QString m_templatePath;
    int m_windowState = 2;
    int m_windowLeft = 0;
    int m_windowTop = 0;
    int m_copies = 1;
    Destination m_destination = Destination::Preview;
    QString m_windowTitle;
    QString m_selectionFormula;
    QStringList m_formulas;
    QString m_logon;
};

// The request the main window installed, or the program's default one before that.
ReportRequest& Report();
// Installs the main window's request (not owned); nullptr goes back to the default one.
void setReport(ReportRequest* request);

}  // namespace reports
