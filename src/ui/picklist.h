#pragma once

#include <QString>
#include <QVariant>

namespace ui {

// What a caller asks of the pick-list dialog: the table to list, the column holding each record's
// code, the column shown, and the order ("" for none). The names are the program's own constants.
struct PickRequest {
    QString QryTable;
    QString QryBoundColumn;
    QString QryListField;
    QString QryOrder;
    bool ButtonNew = false;
};

// The choice: the chosen record's code and shown text, both empty when nothing was chosen.
struct PickResult {
    QVariant QrySelected = QString();
    QString QryText;
};

// The pick-list dialog as screens reach it; the program installs the real dialog, tests a scripted
// one.
class PickList {
public:
    virtual ~PickList() = default;
    virtual PickResult choose(const PickRequest& request) = 0;
};

// The service in force; without one installed nothing is ever chosen.
PickList& pickList();
void setPickList(PickList* pickList);

// The two lists the program offers.
PickRequest customerPick();
PickRequest articlePick();

}  // namespace ui
