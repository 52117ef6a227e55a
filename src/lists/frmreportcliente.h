#pragma once

#include "lists/listreports.h"
#include "skin/skinnedscreen.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace skin {
class SkinableButton;
}

namespace lists {

// The invoice list of a period, of one customer (p_Funzione 1) or of every customer (2), always
// in the preview window. The caption and the customer controls are set when the screen loads;
// "Visualizza" reads p_Funzione each time, so the other menu entry changes what it prints.
class frmReportCliente : public skin::SkinnedScreen {
    Q_OBJECT
public:
    // p_Funzione and p_str_Titolo as the menu sets them before the screen loads.
    frmReportCliente(ReportCliente funzione, const QString& titolo, QWidget* parent = nullptr);

    int p_Funzione;
    QString p_str_Titolo;

    void cmdHelp_Click();
    void cmdVisualizza_Click();
    void cmdChiudi_Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_lblCliente;
    QToolButton* m_cmdHelp;
    QLineEdit* m_txtCodiceCliente;
    QLineEdit* m_txtCliente;
    QLineEdit* m_txtDataInizio;
    QLineEdit* m_txtDataFine;
    skin::SkinableButton* m_cmdChiudi;
    skin::SkinableButton* m_cmdVisualizza;
};

// Opens frmReportCliente for a use of the menu, or brings the open one forward with the new use.
void openReportCliente(ReportCliente funzione, const QString& titolo);

}  // namespace lists
