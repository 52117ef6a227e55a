/*
 * Keeps a bound multi-line box bold by setting its font bold at construction and again after every
 * loss of focus.
 */
#include "registry/namefield.h"

namespace registry {

NameField::NameField(QWidget* parent) : ui::BoundTextEdit(parent) {
    makeBold();
}

void NameField::focusOutEvent(QFocusEvent* event) {
    ui::BoundTextEdit::focusOutEvent(event);
    makeBold();
}

void NameField::makeBold() {
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
}

}  // namespace registry
