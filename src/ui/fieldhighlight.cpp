#include "ui/fieldhighlight.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>

namespace ui {

namespace {
// Red 192, green 192, blue 255: the program's focus colour.
const QColor kHighlight(192, 192, 255);
}

void EvidenziaCampo(QLineEdit* field) {
    field->setSelection(0, field->text().length());
    QFont f = field->font();
    f.setBold(true);
    field->setFont(f);
    QPalette p = field->palette();
    p.setColor(QPalette::Base, kHighlight);
    field->setPalette(p);
}

void RipristinaCampo(QLineEdit* field) {
    QFont f = field->font();
    f.setBold(false);
    field->setFont(f);
    QPalette p = field->palette();
    p.setColor(QPalette::Base, QApplication::palette(field).color(QPalette::Base));
    field->setPalette(p);
}

}  // namespace ui
