#pragma once

#include <QList>
#include <QString>

namespace tables {

// One field of the settings screen and the column of the settings record it shows and saves.
struct SettingsField {
    enum class Kind { Text, Check };
    Kind kind;
    QString
        label;  // the label before a text field, the text of a check box; empty: same row as the field before
    QString objectName;
    QString column;
    int maxLength = 0;         // text fields only
    bool highlighted = false;  // takes the focus look while it has the focus
};

// The fields of the settings screen, top to bottom.
const QList<SettingsField>& settingsFields();

}  // namespace tables
