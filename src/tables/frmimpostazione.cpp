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
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tables {

namespace {

std::unique_ptr<data::Database> openMainDatabase() {
    const platform::AppState& state = platform::appState();
    return data::Database::open(state.PathDatabase, state.connectString());
}

// A field that holds a few characters is drawn about as wide as they are.
int fieldWidth(const QLineEdit* field, int maxLength) {
    return field->fontMetrics().horizontalAdvance(QString(maxLength + 2, QLatin1Char('W'))) * 3 / 4;
}

}  // namespace

frmImpostazione::frmImpostazione(QWidget* parent)
    : SkinnedScreen(QStringLiteral("frmImpostazione"), QStringLiteral("Impostazioni"), false, parent),
      m_cmdRegistra(new skin::SkinableButton(QStringLiteral("Registra"))),
      m_command1(new skin::SkinableButton(QStringLiteral("Chiudi"))) {
    buildFields();
    m_cmdRegistra->setObjectName(QStringLiteral("cmdRegistra"));
    m_command1->setObjectName(QStringLiteral("Command1"));
    connect(m_cmdRegistra, &skin::SkinableButton::Click, this, &frmImpostazione::cmdRegistra_Click);
    connect(m_command1, &skin::SkinableButton::Click, this, &frmImpostazione::Command1_Click);
    resize(600, 490);
}

void frmImpostazione::buildFields() {
    QPalette labels = palette();
    labels.setColor(QPalette::WindowText, skin::kCaptionColor);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);
    int row = -1;
    QHBoxLayout* line = nullptr;
    for (const SettingsField& field : settingsFields()) {
        if (field.kind == SettingsField::Kind::Check) {
            auto* box = new QCheckBox(field.label);
            box->setObjectName(field.objectName);
            box->setPalette(labels);
            grid->addWidget(box, ++row, 1);
            m_checks.insert(field.column, box);
            continue;
        }
        auto* edit = new QLineEdit;
        edit->setObjectName(field.objectName);
        edit->setMaxLength(field.maxLength);
        if (field.maxLength <= 8) edit->setFixedWidth(fieldWidth(edit, field.maxLength));
        if (field.highlighted) edit->installEventFilter(this);
        m_texts.insert(field.column, edit);
        if (!field.label.isEmpty()) {
            auto* label = new QLabel(field.label);
            label->setPalette(labels);
            label->setBuddy(edit);
            line = new QHBoxLayout;
            line->setSpacing(6);
            grid->addWidget(label, ++row, 0);
            grid->addLayout(line, row, 1);
            // Takes the room only of a row of short fields: a long field's stretch wins over it.
            line->addStretch(0);
        }
        line->insertWidget(line->count() - 1, edit, field.maxLength <= 8 ? 0 : 1);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdRegistra);
    buttons->addStretch(1);
    buttons->addWidget(m_command1);
    for (auto* b : {m_cmdRegistra, m_command1}) b->setFixedWidth(110);

    auto* outer = new QVBoxLayout(body());
    outer->setContentsMargins(16, 14, 16, 12);
    outer->addLayout(grid);
    outer->addStretch(1);
    outer->addLayout(buttons);
}

void frmImpostazione::load() {
    diagnostics::Trap trap{QStringLiteral("frmImpostazione.Load")};
    trap.step([&] {
        const auto db = openMainDatabase();
        const SettingsValues values = readSettings(*db);
        for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it)
            it.value()->setText(values.value(it.key()).toString());
        for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it)
            it.value()->setChecked(values.value(it.key()).toBool());
    });
}

void frmImpostazione::cmdRegistra_Click() {
    diagnostics::Trap trap{QStringLiteral("frmImpostazione.cmdRegistra_Click")};
    const bool saved = trap.step([&] {
        SettingsValues values;
        for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it)
            values.insert(it.key(), it.value()->text());
        for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it)
            values.insert(it.key(), it.value()->isChecked());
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
    ui::Screens::close(this);
}

bool frmImpostazione::eventFilter(QObject* watched, QEvent* event) {
    if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
        if (event->type() == QEvent::FocusIn) ui::EvidenziaCampo(edit);
        if (event->type() == QEvent::FocusOut) ui::RipristinaCampo(edit);
    }
    return SkinnedScreen::eventFilter(watched, event);
}

}  // namespace tables
