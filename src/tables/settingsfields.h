#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace tables {

// One field of the settings screen and the column of the settings record it shows and saves.
struct SettingsField {
    enum class Kind { Text, Check, Choice };
    Kind kind;
    QString
        label;  // the label before a text field, the text of a check box; empty: same row as the field before
    QString objectName;
    QString column;
    int maxLength = 0;         // text fields only
    bool highlighted = false;  // takes the focus look while it has the focus
    QString group;             // the frame the field stands in; empty for the company's main fields
    QList<QPair<QString, QString>>
        choices;  // Choice: the stored codes and their captions, the first the default
    bool digitsOnly = false;
    // A warning shown when the user leaves the field changed (a number failing its check digit);
    // empty text for none. The value is saved all the same.
    QString (*entryWarning)(const QString&) = nullptr;
};

// The frame of the fields the electronic invoice needs.
inline const QString kElectronicInvoiceGroup = QStringLiteral("Fatturazione elettronica");

// The fields of the settings screen, top to bottom.
const QList<SettingsField>& settingsFields();

}  // namespace tables
