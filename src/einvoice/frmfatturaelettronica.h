#pragma once

#include "skin/skinnedscreen.h"

class QLabel;
class QLineEdit;
class QProgressBar;

namespace skin {
class SkinableButton;
}

namespace einvoice {

// The electronic invoices of a period: every invoice and credit note dated from one day to
// another, written into the folder "fatture elettroniche" beside the database.
class frmFatturaElettronica : public skin::SkinnedScreen {
    Q_OBJECT
public:
    explicit frmFatturaElettronica(QWidget* parent = nullptr);

    void cmdEsporta_Click();
    void Command1_Click();

protected:
    void load() override;

private:
    QLineEdit* m_txtDataInizio;
    QLineEdit* m_txtDataFine;
    QLabel* m_lblCartella;
    QProgressBar* m_prgEsportazione;
    skin::SkinableButton* m_cmdEsporta;
    skin::SkinableButton* m_command1;
};

}  // namespace einvoice
