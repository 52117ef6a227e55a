#pragma once

#include "ui/boundtextedit.h"

namespace registry {

// A box of several lines on the registry editor (the name, the note). When the user leaves it, its
// selection goes, so that only the box with the focus looks highlighted; the name box is bold by
// design and stays bold after the focus look has gone.
class MultiLineField : public ui::BoundTextEdit {
    Q_OBJECT
public:
    explicit MultiLineField(bool bold, QWidget* parent = nullptr);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void applyWeight();

    bool m_bold;
};

}  // namespace registry
