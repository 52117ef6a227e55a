#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace data {
class Database;
}

namespace tables {

// The entries of a list field: the stored codes and their captions, the first the default.
using SettingsChoices = QList<QPair<QString, QString>>;

// One field of the settings screen and the column of the settings record it shows and saves.
struct SettingsField {
    enum class Kind { Text, Check, Choice, Note };  // Note: text of several lines
    Kind kind;
    QString
        label;  // the label before a text field, the text of a check box; empty: same row as the field before
    QString objectName;
    QString column;
    int maxLength = 0;         // text fields only
    bool highlighted = false;  // takes the focus look while it has the focus
    QString group;             // the frame the field stands in; empty for the company's main fields
    SettingsChoices choices;   // Choice: its entries when they are fixed
    // Choice: its entries when they come from a table of the archive, read whenever the screen opens.
    SettingsChoices (*choicesFrom)(data::Database&) = nullptr;
    bool digitsOnly = false;
    // A warning shown when the user leaves the field changed (a number failing its check digit);
    // empty text for none. The value is saved all the same.
    QString (*entryWarning)(const QString&) = nullptr;
    QString toolTip{};
    // Shown, never saved: a value the program keeps by itself.
    bool readOnly = false;
};

// The frame of the fields the electronic invoice needs.
inline const QString kElectronicInvoiceGroup = QStringLiteral("Fatturazione elettronica");
// The frame of the templates of the e-mail that carries a document.
inline const QString kMailGroup = QStringLiteral("E-mail dei documenti");

// The fields of the settings screen, top to bottom.
const QList<SettingsField>& settingsFields();

// The entries a list field offers now.
SettingsChoices choicesOf(const SettingsField& field, data::Database& database);

}  // namespace tables
