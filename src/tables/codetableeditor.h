#pragma once

#include "skin/skinnedscreen.h"
#include "tables/codetablekind.h"
#include "tables/codetableparameters.h"

namespace ui {
class DataGrid;
class Screens;
}  // namespace ui

namespace tables {

// The editor of a small table of codes and descriptions (VAT codes, payment types, banks) in a
// two-column grid. One class serves every such table: the screen's name and frame caption come from
// its kind, the table and columns from the parameters, which the editor reads once, while it loads.
// A row is checked and written when the user leaves it; changing an existing row asks first, since
// other tables may refer to it.
class CodeTableEditor : public skin::SkinnedScreen {
    Q_OBJECT
public:
    explicit CodeTableEditor(const CodeTableKind& kind, QWidget* parent = nullptr);

    // The launcher's parameters; an editor that has loaded keeps the table it loaded with.
    void setParameters(const CodeTableParameters& parameters) { m_parameters = parameters; }
    const CodeTableParameters& parameters() const { return m_parameters; }
    ui::DataGrid* grid() const { return m_TDBGrid1; }

    // Lays the skinned frame out again, which also gives the screen the frame's caption.
    void AttivaSkin();

protected:
    void load() override;

private:
    void TDBGrid1_BeforeUpdate(bool& cancel);
    void TDBGrid1_BeforeColUpdate(int column, const QVariant& oldValue, bool& cancel);
    void addVatCode(const QVariant& rate);
    // A row that documents use stays; any other is deleted only when the user confirms.
    void TDBGrid1_BeforeDelete(bool& cancel);

    CodeTableParameters m_parameters;
    CodeUsage m_usage;
    ui::DataGrid* m_TDBGrid1;
};

// What the menu entries of the main window do with the editor: "Codici IVA" and "Tipi di Pagamento"
// open their one editor, or bring it forward when it is open; "Banche" opens a further, separate
// copy every time, placed where the main window chooses.
QWidget* openCodeTable(ui::Screens& screens, const CodeTableKind& kind);

}  // namespace tables
