#pragma once

#include "receivables/receivables.h"
#include "skin/skinnedscreen.h"

class QLabel;
class QTableWidget;

namespace receivables {

// "Scadenzario": the instalments still owed by due date, the overdue ones in red with their days
// overdue, and the totals per customer and per month; the list can be saved as a CSV file.
class frmScadenzario : public skin::SkinnedScreen {
    Q_OBJECT
public:
    explicit frmScadenzario(QWidget* parent = nullptr);

    // Reads the instalments again.
    void cmdAggiorna_Click();
    // Asks for a file and saves the list into it.
    void cmdEsportaCsv_Click();
    QTableWidget* instalments() const { return m_grdScadenze; }
    QTableWidget* customers() const { return m_grdClienti; }
    QTableWidget* months() const { return m_grdMesi; }

protected:
    void load() override;

private:
    QTableWidget* m_grdScadenze;
    QTableWidget* m_grdClienti;
    QTableWidget* m_grdMesi;
    QLabel* m_lblTotale;
    QList<OpenInstalment> m_open;
};

}  // namespace receivables
