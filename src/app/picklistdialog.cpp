/*
 * Opens a fresh frmHelp for each request, modal over the parent, and returns its choice once it
 * has closed.
 */
#include "app/picklistdialog.h"

#include "app/frmhelp.h"

namespace app {

PickListDialog::PickListDialog(QWidget* parent) : m_parent(parent) {}

ui::PickResult PickListDialog::choose(const ui::PickRequest& request) {
    frmHelp dialog(request, m_parent);
    dialog.load();
    dialog.exec();
    return dialog.choice();
}

}  // namespace app
