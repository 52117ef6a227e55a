#pragma once

#include "receivables/receivables.h"
#include "skin/skinnedscreen.h"

class QLabel;
class QTableWidget;

namespace receivables {

// "Scadenzario": the instalments still owed by due date, the overdue ones in red with their days
// overdue, and the totals per customer and per month; an instalment can be marked paid (a date and
// an amount, all of it or part); the list can be printed and saved as a CSV file.
class frmScadenzario : public skin::SkinnedScreen {
    Q_OBJECT
public:
    explicit frmScadenzario(QWidget* parent = nullptr);

    // Reads the instalments again.
    void cmdAggiorna_Click();
    // Asks for a file and saves the list into it.
    void cmdEsportaCsv_Click();
    // Asks the date and the amount paid of the chosen instalment (today, what it still owes) and
    // records them.
    void cmdSegnaPagata_Click();
    // Forgets the payments recorded of the chosen instalment, after a question.
    void cmdAnnullaPagamento_Click();
    // The list on paper: the preview, where it can be printed or saved as PDF.
    void cmdStampa_Click();
    // The e-mail of the chosen instalment's invoice, as from its editor.
    void cmdInviaEmail_Click();
    QTableWidget* instalments() const { return m_grdScadenze; }
    QTableWidget* customers() const { return m_grdClienti; }
    QTableWidget* months() const { return m_grdMesi; }

protected:
    void load() override;

private:
    // The instalment of the list's current row; the user is told when none is chosen.
    const OpenInstalment* chosen();

    QTableWidget* m_grdScadenze;
    QTableWidget* m_grdClienti;
    QTableWidget* m_grdMesi;
    QLabel* m_lblTotale;
    QList<OpenInstalment> m_open;
};

}  // namespace receivables
