#pragma once

class QLineEdit;
class QPlainTextEdit;

namespace ui {

// Focus look of the editors' text boxes: the whole text selected, bold, light blue background.
void EvidenziaCampo(QLineEdit* field);
// Back to the normal look when the field loses the focus.
void RipristinaCampo(QLineEdit* field);
// The same for the text boxes of several lines.
void EvidenziaCampo(QPlainTextEdit* field);
void RipristinaCampo(QPlainTextEdit* field);
// Gives a text box of a screen that does not bind it the same look whenever it has the focus.
void highlightOnFocus(QLineEdit* field);

}  // namespace ui
