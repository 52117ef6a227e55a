/*
 * Builds the settings screen from the list that settingsFields returns, and moves the one settings
 * record in and out of it. buildFields makes a widget for each field according to its kind, places
 * it in the main grid or in a frame for its group caption, and files it by column in one of four
 * hashes. load fills those widgets from readSettings, and cmdRegistra_Click gathers them back into
 * one set of values for saveSettings.
 */
#include "tables/frmimpostazione.h"

#include "data/database.h"
#include "diagnostics/trap.h"
#include "platform/appstate.h"
#include "platform/dialogs.h"
#include "skin/colours.h"
#include "skin/skinablebutton.h"
#include "tables/settingsfields.h"
#include "tables/settingsrecord.h"
#include "ui/fieldhighlight.h"
#include "ui/screens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <map>

namespace tables {

namespace {

using data::openMainDatabase;

// A field that holds a few characters is drawn about as wide as they are.
int fieldWidth(const QLineEdit* field, int maxLength) {
    // With maxLength 5 the text is seven Ws. If a W is 12 pixels wide that makes 84 pixels, and
    // three quarters of it is 63.
    return field->fontMetrics().horizontalAdvance(QString(maxLength + 2, QLatin1Char('W'))) * 3 / 4;
}

}  // namespace

// The buttons are created without a parent and must exist before buildFields runs, since it puts
// them into its layout and so onto the body.
frmImpostazione::frmImpostazione(QWidget* parent)
    : SkinnedScreen(QStringLiteral("frmImpostazione"), QStringLiteral("Impostazioni"), false, parent),
      m_cmdRegistra(new skin::SkinableButton(QStringLiteral("Registra"))),
      m_command1(new skin::SkinableButton(QStringLiteral("Chiudi"))) {
    buildFields();
    m_cmdRegistra->setObjectName(QStringLiteral("cmdRegistra"));
    m_command1->setObjectName(QStringLiteral("Command1"));
    connect(m_cmdRegistra, &skin::SkinableButton::Click, this, &frmImpostazione::cmdRegistra_Click);
    connect(m_command1, &skin::SkinableButton::Click, this, &frmImpostazione::Command1_Click);
    resize(600, 660);
}

namespace {

// The rows of one frame of fields: a label on the left, the row's fields on the right.
struct FieldRows {
    // The grid is left without a parent. The main grid is added to the outer layout and a group's
    // grid is given to its frame, and each of these takes it over.
    QGridLayout* grid = new QGridLayout;
    // Starts at -1 so that the first row taken with ++row is row 0.
    int row = -1;
    // The row that unlabelled fields join; only a labelled field sets it.
    QHBoxLayout* line = nullptr;

    FieldRows() {
        grid->setHorizontalSpacing(10);
        grid->setVerticalSpacing(8);
        grid->setColumnStretch(1, 1);
    }

    // A field with a label starts a row; one without joins the row before.
    void add(QWidget* field, const QString& label, const QPalette& labels, bool stretch) {
        if (!label.isEmpty()) {
            auto* caption = new QLabel(label);
            caption->setPalette(labels);
            // As the buddy, the label hands focus to its field when its shortcut key is used.
            caption->setBuddy(field);
            line = new QHBoxLayout;
            line->setSpacing(6);
            grid->addWidget(caption, ++row, 0);
            grid->addLayout(line, row, 1);
            // Takes the room only of a row of short fields: a long field's stretch wins over it.
            line->addStretch(0);
        }
        // Inserting before the last item keeps the stretch at the end. A row therefore reads
        // [field][field][stretch], and short fields stay on the left.
        line->insertWidget(line->count() - 1, field, stretch ? 1 : 0);
    }
};

}  // namespace

void frmImpostazione::buildFields() {
    QPalette labels = palette();
    labels.setColor(QPalette::WindowText, skin::kCaptionColor);

    FieldRows main;
    // A std::map keeps its elements in place as others are added, so the pointer kept in rows
    // stays valid. The frames appear on screen in the order of their first field, not in the map's
    // order.
    std::map<QString, FieldRows> groups;  // the frames, by caption
    auto* outer = new QVBoxLayout(body());
    outer->setContentsMargins(16, 14, 16, 12);
    outer->addLayout(main.grid);
    for (const SettingsField& field : settingsFields()) {
        FieldRows* rows = &main;
        if (!field.group.isEmpty()) {
            // try_emplace builds a new FieldRows only for a caption not yet seen.
            const auto [group, added] = groups.try_emplace(field.group);
            if (added) {
                auto* frame = new QGroupBox(field.group);
                // The mail group's frame is named fraEmail; every other group's frame is named
                // fraFatturazioneElettronica.
                frame->setObjectName(field.group == kMailGroup
                                         ? QStringLiteral("fraEmail")
                                         : QStringLiteral("fraFatturazioneElettronica"));
                frame->setPalette(labels);
                frame->setLayout(group->second.grid);
                outer->addSpacing(6);
                outer->addWidget(frame);
            }
            rows = &group->second;
        }
        // A check box carries its own text, so it takes column 1 of a row of its own, with no
        // caption on the left.
        if (field.kind == SettingsField::Kind::Check) {
            auto* box = new QCheckBox(field.label);
            box->setObjectName(field.objectName);
            box->setPalette(labels);
            rows->grid->addWidget(box, ++rows->row, 1);
            m_checks.insert(field.column, box);
            continue;
        }
        if (field.kind == SettingsField::Kind::Choice) {
            auto* list = new QComboBox;
            list->setObjectName(field.objectName);
            list->setToolTip(field.toolTip);
            m_choices.insert(field.column, list);
            rows->add(list, field.label, labels, true);
            continue;
        }
        if (field.kind == SettingsField::Kind::Note) {
            auto* note = new QPlainTextEdit;
            note->setObjectName(field.objectName);
            note->setToolTip(field.toolTip);
            note->setTabChangesFocus(true);
            // Five lines of text tall.
            note->setFixedHeight(note->fontMetrics().lineSpacing() * 5 + 12);
            m_notes.insert(field.column, note);
            rows->add(note, field.label, labels, true);
            continue;
        }
        auto* edit = new QLineEdit;
        edit->setObjectName(field.objectName);
        edit->setMaxLength(field.maxLength);
        edit->setReadOnly(field.readOnly);
        if (!field.toolTip.isEmpty()) edit->setToolTip(field.toolTip);
        // Fields of up to 8 characters get a fixed width and no stretch; longer ones stretch
        // across the row.
        if (field.maxLength <= 8) edit->setFixedWidth(fieldWidth(edit, field.maxLength));
        if (field.highlighted) ui::highlightOnFocus(edit);
        if (field.digitsOnly)
            edit->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        if (field.entryWarning) {
            const auto warning = field.entryWarning;
            // The warning function returns the message for the text left in the field, or empty
            // text when there is nothing to warn about. The value is kept either way.
            connect(edit, &QLineEdit::editingFinished, this, [edit, warning] {
                const QString text = warning(edit->text());
                if (!text.isEmpty())
                    platform::dialogs().message(text, platform::appState().TitoloApplicazione,
                                                platform::Icon::Information);
            });
        }
        m_texts.insert(field.column, edit);
        rows->add(edit, field.label, labels, field.maxLength > 8);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdRegistra);
    buttons->addStretch(1);
    buttons->addWidget(m_command1);
    for (auto* b : {m_cmdRegistra, m_command1}) b->setFixedWidth(110);

    // The stretch pushes the buttons to the bottom of the body.
    outer->addStretch(1);
    outer->addLayout(buttons);
}

void frmImpostazione::load() {
    diagnostics::Trap trap{QStringLiteral("frmImpostazione.Load")};
    trap.step([&] {
        const auto db = openMainDatabase();
        const SettingsValues values = readSettings(*db);
        // A column missing from the record gives an empty QVariant, which shows as empty text in a
        // field and an unticked box.
        for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it)
            it.value()->setText(values.value(it.key()).toString());
        for (auto it = m_notes.cbegin(); it != m_notes.cend(); ++it)
            it.value()->setPlainText(values.value(it.key()).toString());
        for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it)
            it.value()->setChecked(values.value(it.key()).toBool());
        for (const SettingsField& field : settingsFields()) {
            QComboBox* list = m_choices.value(field.column);
            if (!list) continue;
            // A list read from the archive offers what it holds now.
            list->clear();
            for (const auto& [code, caption] : choicesOf(field, *db)) list->addItem(caption, code);
            // findData gives -1 when the stored code is not among the choices, and qMax then
            // selects the first entry instead.
            list->setCurrentIndex(qMax(0, list->findData(values.value(field.column))));
        }
    });
}

void frmImpostazione::cmdRegistra_Click() {
    diagnostics::Trap trap{QStringLiteral("frmImpostazione.cmdRegistra_Click")};
    // Every widget is collected. Each choice is taken by the code held in its item data, read as
    // text.
    const bool saved = trap.step([&] {
        SettingsValues values;
        for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it)
            values.insert(it.key(), it.value()->text());
        for (auto it = m_notes.cbegin(); it != m_notes.cend(); ++it)
            values.insert(it.key(), it.value()->toPlainText());
        for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it)
            values.insert(it.key(), it.value()->isChecked());
        for (auto it = m_choices.cbegin(); it != m_choices.cend(); ++it)
            values.insert(it.key(), it.value()->currentData().toString());
        const auto db = openMainDatabase();
        saveSettings(*db, values);
    });
    // A failed save has been reported by the trap; asking for a restart then would claim success.
    if (saved)
        platform::dialogs().message(
            QStringLiteral("Riavviare il programma per rendere effettive le modifiche."),
            platform::appState().TitoloApplicazione, platform::Icon::Information);
}

void frmImpostazione::Command1_Click() {
    // Closes at once, without saving or asking.
    ui::Screens::close(this);
}

}  // namespace tables
