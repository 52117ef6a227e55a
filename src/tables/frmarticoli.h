#pragma once

#include "skin/skinnedscreen.h"

namespace skin {
class SkinableButton;
}

namespace ui {
class DataGrid;
}

namespace tables {

// The price list: the articles edited directly in a grid, one row per article, with a price in lire
// and one in euro that fill each other in and a VAT code chosen among the codes of table IVA. A row
// is checked and written when the user leaves it; a click on a heading sorts by that column.
class frmArticoli : public skin::SkinnedScreen {
    Q_OBJECT
public:
    explicit frmArticoli(QWidget* parent = nullptr);

    ui::DataGrid* grid() const { return m_TDBGrid1; }

    void cmdChiudi_Click();
    void cmdStampa_Click();
    void TDBG1_HeadClick(int column);

protected:
    void load() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void tdbg_BeforeUpdate(bool& cancel);
    void relayout();

    ui::DataGrid* m_TDBGrid1;
    skin::SkinableButton* m_cmdChiudi;
    skin::SkinableButton* m_cmdStampa;
};

}  // namespace tables
