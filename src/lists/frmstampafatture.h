#pragma once

#include "skin/skinnedscreen.h"

#include <QList>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QStackedLayout;

namespace skin {
class SkinableButton;
}

namespace lists {

struct BatchRequest;

// Batch printing of the current year's invoices by serial number: one invoice, an interval of at
// most 101 serials or up to ten chosen serials, each in the same number of copies, on the printer
// or each in its own preview window. A run of several invoices shows its progress and can be
// stopped between two invoices; without a printer the whole run is one PDF.
class frmStampaFatture : public skin::SkinnedScreen {
    Q_OBJECT
public:
    explicit frmStampaFatture(QWidget* parent = nullptr);

    void optStampa_Click(int index);
    void cmdStampa_Click();
    void cmdChiudi_Click();

protected:
    void activated() override;

private:
    BatchRequest request() const;

    QList<QRadioButton*> m_optStampa;
    QCheckBox* m_chkAnteprima;
    QLineEdit* m_txtNumCopie;
    QStackedLayout* m_frames;
    QLineEdit* m_txtFattura;
    QLineEdit* m_txtIntInizio;
    QLineEdit* m_txtIntFine;
    QList<QLineEdit*> m_TxtNumFattura;
    skin::SkinableButton* m_cmdStampa;
    skin::SkinableButton* m_cmdChiudi;
};

}  // namespace lists
