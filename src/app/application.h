#pragma once

class QApplication;

namespace app {

class MDIFatturazione;

// Start-up: title, database path and print options, the splash, then the main window; returns the
// program's exit code.
int Main(QApplication& application);

// Ties the menu entries of the main window to their screens and actions.
void registerScreens(MDIFatturazione& window);

}  // namespace app
