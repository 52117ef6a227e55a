/*
 * Builds the backup screen, where the user picks a place from a list and starts a copy of the main
 * database there. The list is filled from the place source when the screen loads and again each
 * time it drops down, keeping the chosen entry while it is still offered. A backup shows the wait
 * pointer and, for a long copy, a progress bar. It then reports either the folder made or a
 * failure.
 */
#include "maintenance/frmbackup.h"

#include "maintenance/backup.h"
#include "platform/appstate.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "skin/colours.h"
#include "skin/skinablebutton.h"
#include "ui/screens.h"
#include "ui/waitcursor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QVBoxLayout>

namespace maintenance {

namespace {

// A list that asks for the places again each time it opens: a stick plugged in meanwhile shows.
class PlaceList : public QComboBox {
public:
    explicit PlaceList(std::function<void()> refresh) : m_refresh(std::move(refresh)) {}

protected:
    // The refresh runs before the list opens, so the entries shown are what the source gives at
    // that moment.
    void showPopup() override {
        m_refresh();
        QComboBox::showPopup();
    }

private:
    std::function<void()> m_refresh;
};

// The copy of a large file takes long enough to need a bar; a small one finishes before it shows.
class BackupProgress {
public:
    // There is no cancel button, so the copy cannot be stopped from here. The dialog waits 400 ms
    // before it may show, and it neither closes nor resets at the maximum, so it stays until
    // destroyed.
    explicit BackupProgress(QWidget* parent)
        : m_dialog(QStringLiteral("Backup in corso..."), QString(), 0, 0, parent) {
        m_dialog.setWindowTitle(platform::appState().TitoloApplicazione);
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setCancelButton(nullptr);
        m_dialog.setMinimumDuration(400);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
    }

    void operator()(qint64 done, qint64 total) {
        // In thousandths, since a file's bytes do not fit the bar's int; the bar (and the events it
        // lets through) moves only when the figure does.
        const int maximum = total > 0 ? kSteps : 0;
        const int value = total > 0 ? static_cast<int>(done * kSteps / total) : 0;
        if (maximum == m_dialog.maximum() && value == m_dialog.value()) return;
        m_dialog.setMaximum(maximum);
        m_dialog.setValue(value);
    }

private:
    static constexpr int kSteps = 1000;
    QProgressDialog m_dialog;
};

}  // namespace

frmBackup::frmBackup(PlaceSource places, QWidget* parent)
    : SkinnedScreen(QStringLiteral("frmBackup"), QStringLiteral("Backup"), false, parent),
      m_placeSource(std::move(places)),
      m_label1(new QLabel(QStringLiteral("Specificare l'unità di destinazione per il backup"))),
      m_drive1(new PlaceList([this] { fillPlaces(); })),
      m_cmdEsegui(new skin::SkinableButton(QStringLiteral("Esegui"))),
      m_cmdChiudi(new skin::SkinableButton(QStringLiteral("Chiudi"))) {
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_drive1->setObjectName(QStringLiteral("Drive1"));
    m_cmdEsegui->setObjectName(QStringLiteral("cmdEsegui"));
    m_cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    QPalette labels = m_label1->palette();
    labels.setColor(QPalette::WindowText, skin::kCaptionColor);
    m_label1->setPalette(labels);
    m_label1->setBuddy(m_drive1);
    m_drive1->setMinimumWidth(380);
    for (auto* b : {m_cmdEsegui, m_cmdChiudi}) b->setFixedWidth(110);
    connect(m_cmdEsegui, &skin::SkinableButton::Click, this, &frmBackup::cmdEsegui_Click);
    connect(m_cmdChiudi, &skin::SkinableButton::Click, this, &frmBackup::cmdChiudi_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdEsegui);
    buttons->addWidget(m_cmdChiudi);
    // The layout set on body() reparents the widgets created without a parent in the initializer
    // list.
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(10);
    layout->addWidget(m_label1);
    layout->addWidget(m_drive1);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(460, 190);
}

void frmBackup::load() {
    fillPlaces();
}

void frmBackup::fillPlaces() {
    // The choice is remembered by its path, kept as item data, because clearing the list loses the
    // selection.
    const QString chosen = m_drive1->currentData().toString();
    m_places = m_placeSource();
    m_drive1->clear();
    for (const Place& place : std::as_const(m_places)) m_drive1->addItem(place.name, place.path);
    // The home folder comes first, so a new list starts there.
    m_drive1->setCurrentIndex(std::max(0, m_drive1->findData(chosen)));
}

void frmBackup::cmdEsegui_Click() {
    const int index = m_drive1->currentIndex();
    const platform::AppState& state = platform::appState();
    try {
        // An index outside the list, such as -1 when the list is empty, is thrown so it ends in
        // the same failure message as a failed backup.
        if (index < 0 || index >= m_places.size())
            throw platform::Error(68, QStringLiteral("Nessuna unità selezionata."));
        QString folder;
        {
            ui::WaitCursor wait;
            BackupProgress progress(this);
            folder = runBackup(m_places.at(index), state.PathDatabase, platform::clock().now(),
                               [&progress](qint64 done, qint64 total) { progress(done, total); });
        }
        platform::dialogs().message(
            QStringLiteral("Il backup è stato eseguito correttamente nella cartella ") + folder,
            QStringLiteral("Applicazioni........"), platform::Icon::Information);
    } catch (const platform::Error&) {
        platform::dialogs().message(QStringLiteral("Il backup non è andato a buon fine. Verificare lo spazio "
                                                   "disponibile sull'unità selezionata."),
                                    state.TitoloApplicazione, platform::Icon::Critical);
    }
}

void frmBackup::cmdChiudi_Click() {
    ui::Screens::close(this);
}

}  // namespace maintenance
