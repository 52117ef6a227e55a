#pragma once

#include "skin/skinnedscreen.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTableWidget;

namespace skin {
class SkinableButton;
}

namespace einvoice {

// The electronic invoices of a period: every invoice and credit note dated from one day to
// another, written into the folder "fatture elettroniche" beside the database; below, the files
// written for the documents of the period with their state, which the user marks sent.
class frmFatturaElettronica : public skin::SkinnedScreen {
    Q_OBJECT
public:
    explicit frmFatturaElettronica(QWidget* parent = nullptr);

    void cmdEsporta_Click();
    void Command1_Click();
    // Marks the selected files "Inviata" (only those still to send).
    void cmdInviata_Click();
    // "Importa ricevute...": the receipt chosen and every other receipt of its folder set the
    // state of the files they answer.
    void cmdRicevute_Click();
    // Lists the files of the period's documents in the state chosen.
    void refreshList();

protected:
    void load() override;

private:
    QLineEdit* m_txtDataInizio;
    QLineEdit* m_txtDataFine;
    QLabel* m_lblCartella;
    QProgressBar* m_prgEsportazione;
    skin::SkinableButton* m_cmdEsporta;
    skin::SkinableButton* m_command1;
    QComboBox* m_cboStato;
    QTableWidget* m_lstFile;
    skin::SkinableButton* m_cmdInviata;
    skin::SkinableButton* m_cmdRicevute;
};

}  // namespace einvoice
