#pragma once

class QWidget;

namespace ui {
class Screens;
}

namespace maintenance {

// Compacts the main database ("Compatta Database"): only with no screen open, after the user's OK,
// with the main window disabled and the wait pointer. True when the compacted file has replaced
// the database.
bool CompattaDatabase(QWidget& mainWindow, const ui::Screens& screens);

// Repairs the main database ("Ripristina Database") under the same conditions and tells the user
// what the repair found.
void mnuUtiRiparaItem_Click(QWidget& mainWindow, const ui::Screens& screens);

}  // namespace maintenance
