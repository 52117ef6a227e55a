#pragma once

#include "skin/skinnedscreen.h"

#include <QDate>

class QComboBox;
class QLabel;
class QPushButton;

namespace skin {
class SkinableButton;
}

namespace ui {
class DataGrid;
}

namespace journal {

// The cash journal of a month: the user picks month and year, "Aggiorna" loads the month's entries
// into an editable grid where entries are typed and changed (each row written when left), the
// month's euro income and expense stand under the grid, and "Stampa" prints the chosen month.
class frmPrimaNota : public skin::SkinnedScreen {
    Q_OBJECT
public:
    explicit frmPrimaNota(QWidget* parent = nullptr);

    ui::DataGrid* grid() const { return m_TDBGrid1; }

    void cmdAggiorna_Click();
    void cmdStampa_Click();
    void cmdChiudi_Click();

protected:
    void load() override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The month and year chosen in the lists; false, after the fill-in message, when one is missing.
    bool chosenMonth(int& month, int& year) const;
    void TDBGrid1_AfterColUpdate(int column);
    void TDBGrid1_BeforeUpdate(bool& cancel);
    void TDBGrid1_BeforeColUpdate(int column, bool& cancel);
    void TDBGrid1_AfterUpdate();
    void refuseCell(int column, const QString& message);
    void showTotals();
    QWidget* navigationBar();
    void moveTo(int row);
    void relayout();

    QLabel* m_lblMese;
    QComboBox* m_cboMese;
    QLabel* m_lblAnno;
    QComboBox* m_cboAnno;
    QPushButton* m_cmdAggiorna;
    ui::DataGrid* m_TDBGrid1;
    QLabel* m_lblTotaleEntrate;
    QLabel* m_lblTotaleUscite;
    QWidget* m_datPrimaNota;
    skin::SkinableButton* m_cmdChiudi;
    skin::SkinableButton* m_cmdStampa;
    int m_shownMonth = 0;  // the month in the grid, 0 before "Aggiorna"
    int m_shownYear = 0;
    QDate m_writtenDate;  // the date of the movement being written, from BeforeUpdate to AfterUpdate
};

}  // namespace journal
