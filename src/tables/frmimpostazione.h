#pragma once

#include "skin/skinnedscreen.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace skin {
class SkinableButton;
}

namespace tables {

// The settings screen: the company's name, address, tax numbers and bank data printed on the
// documents, the two printing switches and, in their own frame, the data of the electronic
// invoice, all in the one settings record. A VAT number or tax code failing its check is warned
// about when left, and saved all the same. "Registra" saves and
// asks for a restart (the switches are read at start-up); "Chiudi" closes without saving.
class frmImpostazione : public skin::SkinnedScreen {
    Q_OBJECT
public:
    explicit frmImpostazione(QWidget* parent = nullptr);

    void cmdRegistra_Click();
    void Command1_Click();

protected:
    void load() override;

private:
    void buildFields();

    QHash<QString, QLineEdit*> m_texts;       // by column
    QHash<QString, QPlainTextEdit*> m_notes;  // by column
    QHash<QString, QCheckBox*> m_checks;      // by column
    QHash<QString, QComboBox*> m_choices;     // by column
    skin::SkinableButton* m_cmdRegistra;
    skin::SkinableButton* m_command1;
};

}  // namespace tables
