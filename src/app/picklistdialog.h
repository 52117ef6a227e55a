#pragma once

#include "ui/picklist.h"

#include <QPointer>

class QWidget;

namespace app {

// The pick-list service of the running program: every request gets a fresh frmHelp, shown modally
// over the main window; the choice is read from the closed dialog.
class PickListDialog final : public ui::PickList {
public:
    explicit PickListDialog(QWidget* parent = nullptr);

    ui::PickResult choose(const ui::PickRequest& request) override;

private:
    QPointer<QWidget> m_parent;
};

}  // namespace app
