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

}  // namespace ui
