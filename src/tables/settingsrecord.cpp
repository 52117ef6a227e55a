/*
 * Moves values between the settings record and SettingsValues keyed by column, following the field
 * list of settingsFields(). readSettings reads through common::Settings and normalises each value
 * by the field's kind. saveSettings opens the impostazione table, edits its first record or adds
 * one when it is empty, writes each field that is not read-only, and then updates.
 */
#include "tables/settingsrecord.h"

#include "common/settings.h"
#include "data/database.h"
#include "data/recordset.h"
#include "tables/settingsfields.h"

namespace tables {

namespace {

const QString kStatement = QStringLiteral("select * from impostazione");

// A stored code the list does not offer (none stored yet, a VAT code deleted since) reads as the
// list's first, its default.
QString choiceOf(const SettingsChoices& choices, const QVariant& stored) {
    // The comparison is done as text, so a code stored as a number still matches its entry. A null
    // stored value compares as empty text and so matches the empty first entry of the VAT list.
    for (const auto& [code, caption] : choices)
        if (code == stored.toString()) return code;
    return choices.isEmpty() ? QString() : choices.first().first;
}

}  // namespace

SettingsValues readSettings(data::Database& database) {
    const common::Settings settings = common::Settings::read(database);
    SettingsValues values;
    for (const SettingsField& field : settingsFields()) {
        const QVariant stored = settings.value(field.column);
        // A switch reads true only when the column is not null and not zero, so a null column
        // reads false.
        if (field.kind == SettingsField::Kind::Check)
            values.insert(field.column, !stored.isNull() && stored.toLongLong() != 0);
        else if (field.kind == SettingsField::Kind::Choice)
            values.insert(field.column, choiceOf(choicesOf(field, database), stored));
        else
            values.insert(field.column, stored.isNull() ? QString() : stored.toString());
    }
    return values;
}

void saveSettings(data::Database& database, const SettingsValues& values) {
    const auto rs = database.openRecordset(kStatement);
    if (rs->isEmpty())
        rs->addNew();
    else
        rs->edit();
    for (const SettingsField& field : settingsFields()) {
        // Read-only fields, such as the sending progressive, keep the value they have in the
        // record, so saving this screen cannot overwrite a value the program keeps by itself.
        if (field.readOnly) continue;
        const QVariant value = values.value(field.column);
        if (field.kind == SettingsField::Kind::Check)
            rs->setValue(field.column, value.toBool());
        else if (field.kind == SettingsField::Kind::Choice && value.toString().isEmpty())
            rs->setValue(field.column, QVariant());  // no choice: a code column holds no empty text
        else
            rs->setValue(field.column, value.toString());
    }
    // Nothing is written until update, so all fields of the record are stored by one call.
    rs->update();
}

}  // namespace tables
