#pragma once

#include "ui/boundtextedit.h"

namespace registry {

// The name box of the registry editor: several lines, bold by design. The focus look takes the bold
// away again when the box is left; this box keeps it.
class NameField : public ui::BoundTextEdit {
    Q_OBJECT
public:
    explicit NameField(QWidget* parent = nullptr);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void makeBold();
};

}  // namespace registry
