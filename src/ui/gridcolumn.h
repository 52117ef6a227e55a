#pragma once

#include "ui/displayformat.h"
#include "ui/valuelist.h"

#include <QString>
#include <Qt>
#include <utility>

namespace ui {

// One column of a DataGrid, in the order the grid shows them, declared as
// GridColumn("art_Tariffa_Euro", "Tariffa Euro").withFormat(DisplayFormat::number("Standard")).
struct GridColumn {
    explicit GridColumn(QString columnName = {}, QString columnHeading = {})
        : name(std::move(columnName)), heading(std::move(columnHeading)) {}

    GridColumn withFormat(const DisplayFormat& value) const { return with(&GridColumn::format, value); }
    GridColumn withWidth(int value) const { return with(&GridColumn::width, value); }
    GridColumn withAlignment(Qt::Alignment value) const { return with(&GridColumn::alignment, value); }
    GridColumn withMaxLength(int value) const { return with(&GridColumn::maxLength, value); }
    GridColumn withValueList(const ValueList& value) const { return with(&GridColumn::valueList, value); }
    GridColumn withButton() const { return with(&GridColumn::button, true); }
    GridColumn asLocked() const { return with(&GridColumn::locked, true); }
    GridColumn asHidden() const { return with(&GridColumn::visible, false); }

    QString name;                  // the column of the record set
    QString heading;               // empty: the column name
    DisplayFormat format;          // numbers and dates in the user's locale
    int width = 0;                 // pixels; 0 leaves the view's default
    Qt::Alignment alignment = {};  // none given: numbers to the right, the rest to the left
    bool locked = false;           // shown but not editable by the user
    bool visible = true;
    bool button = false;  // a "..." button in the cell; DataGrid::buttonClicked reports it
    int maxLength = 0;    // characters the editor accepts; 0 for no limit
    ValueList valueList;  // when not empty, the cell stores a code and shows its text

private:
    template <typename Member, typename Value>
    GridColumn with(Member GridColumn::*member, const Value& value) const {
        GridColumn changed = *this;
        changed.*member = value;
        return changed;
    }
};

}  // namespace ui
