/*
 * Gives text boxes a focus look. On focus the text is selected, the font turns bold and the
 * background takes the highlight colour. On leaving, the bold goes and the background returns to
 * the application palette's base colour for that widget. highlightOnFocus attaches a FocusLook
 * filter that calls the same pair of functions on focus in and focus out.
 */
#include "ui/fieldhighlight.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>

namespace ui {

namespace {
// Red 192, green 192, blue 255: the program's focus colour.
const QColor kHighlight(192, 192, 255);

void setHighlighted(QWidget* field, bool highlighted) {
    QFont f = field->font();
    f.setBold(highlighted);
    field->setFont(f);
    QPalette p = field->palette();
    // The restored colour is the application's default for this widget, not any palette the field
    // had before.
    p.setColor(QPalette::Base, highlighted ? kHighlight : QApplication::palette(field).color(QPalette::Base));
    field->setPalette(p);
}

// Watches one text box's focus for its look; goes with the box.
class FocusLook final : public QObject {
public:
    // Parented to the field, the filter is destroyed together with it.
    explicit FocusLook(QLineEdit* field) : QObject(field), m_field(field) { field->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) EvidenziaCampo(m_field);
        if (event->type() == QEvent::FocusOut) RipristinaCampo(m_field);
        // Passing the event on lets the field still handle its own focus change.
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* m_field;
};

}  // namespace

void highlightOnFocus(QLineEdit* field) {
    new FocusLook(field);
}

void EvidenziaCampo(QLineEdit* field) {
    field->setSelection(0, field->text().length());
    setHighlighted(field, true);
}

void RipristinaCampo(QLineEdit* field) {
    setHighlighted(field, false);
}

void EvidenziaCampo(QPlainTextEdit* field) {
    field->selectAll();
    setHighlighted(field, true);
}

void RipristinaCampo(QPlainTextEdit* field) {
    setHighlighted(field, false);
}

}  // namespace ui
