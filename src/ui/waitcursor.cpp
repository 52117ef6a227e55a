/*
 * Drives the application's override cursor as a single level. Asking for the wait pointer replaces
 * the top cursor instead of pushing another, and restoring pops every level, including ones set
 * elsewhere.
 */
#include "ui/waitcursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace ui {

void CursoreAttesa() {
    // Replacing rather than pushing keeps repeated calls from stacking.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void CursoreNormale() {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

bool isWaitCursorShown() {
    const QCursor* c = QGuiApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor;
}

}  // namespace ui
