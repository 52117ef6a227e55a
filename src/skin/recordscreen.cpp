#include "skin/recordscreen.h"

#include "data/database.h"
#include "data/datasource.h"
#include "data/dberror.h"
#include "data/recordset.h"
#include "diagnostics/trap.h"
#include "platform/appstate.h"
#include "platform/dialogs.h"
#include "skin/colours.h"
#include "skin/imagebutton.h"
#include "skin/imagetoolbar.h"
#include "ui/screens.h"
#include "ui/waitcursor.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopedValueRollback>
#include <QTimer>

namespace skin {

namespace {

const QString kDiscardQuestion = QStringLiteral("Annullare le modifiche e proseguire?");
const QString kCloseUnsaved =
    QStringLiteral("Le modifiche non sono state salvate. Chiudere comunque la finestra annullandole?");

// Tooltips and keys of the nine actions; Delete keeps to the mouse, and asks first.
struct ActionKey {
    const char* tooltip;
    QKeySequence keys;
};

const ActionKey kActionKeys[] = {
    {"Nuovo (Ctrl+N)", QKeySequence(Qt::CTRL | Qt::Key_N)},
    {"Cerca (Ctrl+F)", QKeySequence(Qt::CTRL | Qt::Key_F)},
    {"Salva (Ctrl+S)", QKeySequence(Qt::CTRL | Qt::Key_S)},
    {"Elimina", QKeySequence()},
    {"Stampa (Ctrl+P)", QKeySequence(Qt::CTRL | Qt::Key_P)},
    {"Primo (Ctrl+Home)", QKeySequence(Qt::CTRL | Qt::Key_Home)},
    {"Precedente (Ctrl+PgUp)", QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
    {"Successivo (Ctrl+PgDown)", QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
    {"Ultimo (Ctrl+End)", QKeySequence(Qt::CTRL | Qt::Key_End)},
};

// Which action a key runs: 0 for none.
int actionOfKey(const QKeyEvent& key) {
    const QKeySequence typed(key.keyCombination());
    for (int i = RecordScreen::New; i <= RecordScreen::Last; ++i)
        if (!kActionKeys[i - RecordScreen::New].keys.isEmpty() &&
            kActionKeys[i - RecordScreen::New].keys == typed)
            return i;
    return 0;
}

}  // namespace

// The actions' keys belong to the screen while one of its widgets has the focus: before a text
// field (which keeps Ctrl+Home for itself) and before the menu, whose entries use some of the same
// keys (Ctrl+N, Ctrl+P) and would otherwise make both ambiguous, so that neither ran. It watches
// the whole application, since it must see the key before the main window's own claim on it.
class RecordScreen::ActionKeys : public QObject {
public:
    explicit ActionKeys(RecordScreen* screen) : QObject(screen), m_screen(screen) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !m_screen->isAncestorOf(widget)) return false;
        const int action = actionOfKey(*static_cast<QKeyEvent*>(event));
        if (action == 0) return false;
        // Claiming the override turns the key into a key press, which runs the action here.
        event->accept();
        if (event->type() == QEvent::KeyPress) m_screen->runAction(action);
        return true;
    }

private:
    RecordScreen* m_screen;
};

RecordScreen::RecordScreen(const QString& name, const QString& caption, const Texts& texts, QWidget* parent)
    : SkinnedScreen(name, caption, false, parent),
      m_texts(texts),
      m_datPrimaryRs(new data::DataSource(this)) {
    m_datPrimaryRs->setObjectName(QStringLiteral("datPrimaryRs"));
    connect(m_datPrimaryRs, &data::DataSource::currentChanged, this, &RecordScreen::showPosition);
    connect(m_datPrimaryRs, &data::DataSource::editModeChanged, this, &RecordScreen::showPosition);
    // Whoever moves the source, this screen decides what becomes of the record it leaves.
    m_datPrimaryRs->setLeaveGuard([this] { return answerLeave(); });
    new ActionKeys(this);
}

RecordScreen::~RecordScreen() = default;

data::EditMode RecordScreen::editMode() const {
    return m_datPrimaryRs->editMode();
}

ImageToolbar* RecordScreen::buildToolbar(const QStringList& pictures, int positionWidth) {
    m_toolbar = new ImageToolbar(body());
    m_toolbar->setProperty("pictures", pictures);
    m_txtToolBar = m_toolbar->addPositionBox(positionWidth);
    connect(m_toolbar, &ImageToolbar::clicked, this, &RecordScreen::runAction);
    return m_toolbar;
}

void RecordScreen::PopolaToolBar(QPoint firstButtonTwips) {
    m_toolbar->loadPictures(m_toolbar->property("pictures").toStringList(), QLatin1String(kSkinFolder));
    m_toolbar->setFirstButtonPosition(firstButtonTwips.x(), firstButtonTwips.y());
    m_toolbar->PopolaToolBar();
    for (int i = New; i <= Last && i <= m_toolbar->count(); ++i)
        m_toolbar->button(i)->setToolTip(QString::fromUtf8(kActionKeys[i - New].tooltip));
}

bool RecordScreen::openRecords(const QString& statement) {
    bool opened = false;
    try {
        m_datPrimaryRs->setRecordSource(statement);
        m_datPrimaryRs->refresh();
        opened = m_datPrimaryRs->recordset() != nullptr;
    } catch (const data::DbError&) {
        opened = false;
    }
    if (!opened) {
        // A missing table, a damaged page, a file locked or gone: nothing to show or keep.
        m_unreadable = true;
        platform::dialogs().message(
            QStringLiteral("Impossibile leggere i dati dall'archivio: il file potrebbe essere danneggiato, "
                           "bloccato da un altro programma o non più presente.\r\nLa finestra \"%1\" viene "
                           "chiusa.")
                .arg(windowTitle()),
            platform::appState().TitoloApplicazione, platform::Icon::Critical);
        closeLater();
        return false;
    }
    diagnostics::Trap trap{m_texts.toolbarRoutine};
    trap.step([&] {
        if (m_datPrimaryRs->recordset()->isEmpty()) {
            startFirstRecord();
        } else {
            // Where the records open: their first, without a visit to the last on the way.
            m_datPrimaryRs->moveFirst();
        }
    });
    watchActivation();
    return true;
}

void RecordScreen::closeLater() {
    // After the loading that is under way, so that the screen is not destroyed beneath it.
    QTimer::singleShot(0, this, [this] { ui::Screens::close(this); });
}

void RecordScreen::watchActivation() {
    m_window = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!m_window || !m_window->mdiArea()) return;
    connect(m_window->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        if (window && window == m_window) activated();
    });
}

void RecordScreen::startFirstRecord() {
    m_datPrimaryRs->addNew();
}

void RecordScreen::deleteRecord(data::Database&) {
    m_datPrimaryRs->deleteCurrent();
}

void RecordScreen::extraAction(int, diagnostics::Trap&) {}

void RecordScreen::tell(const QString& text) const {
    platform::dialogs().message(text, platform::appState().TitoloApplicazione, platform::Icon::Information);
}

void RecordScreen::showPosition() {
    const data::Recordset* records = m_datPrimaryRs->recordset();
    if (!records || !m_txtToolBar) return;
    const int position = editMode() == data::EditMode::Adding ? 0 : records->absolutePosition() + 1;
    m_txtToolBar->setText(positionText(position, records->recordCount()));
    recordShown();
}

bool RecordScreen::VerificaCampiObbligatori() {
    if (requiredFieldsFilled()) return true;
    tell(requiredFieldsMessage());
    return false;
}

data::DataSource::LeaveAnswer RecordScreen::answerLeave() {
    using Answer = data::DataSource::LeaveAnswer;
    if (m_unreadable || m_dropping || !m_datPrimaryRs->recordset()) return Answer::Discard;
    const data::EditMode mode = editMode();
    const bool adding = mode == data::EditMode::Adding;
    if (adding && !worthKeeping() && !hasPendingBeside()) {
        discardNewRecord();
        return Answer::Discard;
    }
    if (mode != data::EditMode::None && !requiredFieldsFilled()) {
        const platform::Answer answer = platform::dialogs().message(
            requiredFieldsMessage() + QStringLiteral("\r\n") + kDiscardQuestion,
            platform::appState().TitoloApplicazione, platform::Icon::Warning, platform::Buttons::YesNo);
        if (answer != platform::Answer::Yes) return Answer::Stay;
        discardPending();
        if (adding) discardNewRecord();
        return Answer::Discard;
    }
    // The record may be stored: a new one first, as Save writes it, then what belongs to it.
    diagnostics::Trap trap{m_texts.toolbarRoutine};
    m_leaveFailed = true;
    if (adding && !writeNewRecord(trap)) return Answer::Stay;
    if (!commitPending()) return Answer::Stay;
    m_leaveFailed = false;
    return Answer::Proceed;
}

bool RecordScreen::mayLeaveRecord() {
    bool left = false;
    diagnostics::Trap trap{m_texts.toolbarRoutine};
    trap.step([&] { left = m_datPrimaryRs->leaveCurrentRecord(); });
    return left;
}

void RecordScreen::runAction(int index) {
    ui::WaitCursor wait;
    diagnostics::Trap trap{m_texts.toolbarRoutine};
    if (!m_datPrimaryRs->recordset()) return;
    // What is typed beside the record belongs to it, whatever the action does next; a line that
    // could not be written stops the action, so that nothing is confirmed over it. The moves leave
    // the record through the guard, which asks about the line together with the record.
    const bool leaves = index >= First && index <= Last;
    if (!leaves && !commitPending()) return;
    switch (index) {
        case New:
            newRecord(trap);
            break;
        case Search:
            search();
            break;
        case Save:
            save(trap);
            break;
        case Delete:
            deleteCurrent(trap);
            break;
        case Print:
            if (printable()) print(trap);
            break;
        case First:
        case Previous:
        case Next:
        case Last:
            move(trap, index);
            break;
        default:
            extraAction(index, trap);
            break;
    }
}

void RecordScreen::newRecord(diagnostics::Trap& trap) {
    if (editMode() != data::EditMode::None) {
        tell(m_texts.newRefused);
        return;
    }
    startNewRecord(trap);
}

void RecordScreen::search() {
    if (editMode() != data::EditMode::None) {
        tell(m_texts.searchRefused);
        return;
    }
    openSearch();
}

bool RecordScreen::writeRecord(diagnostics::Trap& trap) {
    data::DataSource& rs = *m_datPrimaryRs;
    return trap.step([&] {
        if (rs.editMode() == data::EditMode::None) rs.edit();
        rs.updateRecord();
    });
}

bool RecordScreen::writeNewRecord(diagnostics::Trap& trap) {
    return trap.step([&] { m_datPrimaryRs->updateRecord(); });
}

void RecordScreen::save(diagnostics::Trap& trap) {
    if (!VerificaCampiObbligatori()) return;
    data::DataSource& rs = *m_datPrimaryRs;
    if (rs.editMode() == data::EditMode::Adding) {
        // A record that could not be written is not confirmed: it stays on screen to retry.
        if (writeNewRecord(trap)) newRecordWritten(trap);
        return;
    }
    if (writeRecord(trap)) tell(m_texts.saved);
}

void RecordScreen::newRecordWritten(diagnostics::Trap& trap) {
    data::DataSource& rs = *m_datPrimaryRs;
    if (rs.recordset()->recordCount() <= 1) {
        tell(m_texts.savedFirst);
        firstRecordSaved();
        ui::Screens::close(this);
        return;
    }
    if (standOnNewRecord(trap) && writeRecord(trap)) tell(m_texts.saved);
}

bool RecordScreen::standOnNewRecord(diagnostics::Trap& trap) {
    // A new record has the greatest key: after reading the table again it is the last.
    return trap.step([&] {
        m_datPrimaryRs->refresh();
        m_datPrimaryRs->moveLast();
    });
}

void RecordScreen::deleteCurrent(diagnostics::Trap& trap) {
    if (editMode() != data::EditMode::None) {
        tell(m_texts.deleteRefused);
        return;
    }
    if (platform::dialogs().message(m_texts.deleteQuestion, platform::appState().TitoloApplicazione,
                                    platform::Icon::Warning,
                                    platform::Buttons::YesNo) != platform::Answer::Yes)
        return;
    // Whatever belongs to the record goes with it or not at all.
    trap.step([&] {
        data::Database& database = *m_datPrimaryRs->database();
        data::Database::Transaction transaction(database);
        deleteRecord(database);
        transaction.commit();
    });
    trap.step([&] {
        // With the last record gone the table is empty: a new record waits, as on opening.
        if (m_datPrimaryRs->recordset()->isEmpty())
            startFirstRecord();
        else
            m_datPrimaryRs->moveFirst();
    });
}

void RecordScreen::print(diagnostics::Trap& trap) {
    if (editMode() == data::EditMode::Adding) {
        tell(m_texts.printRefused);
        return;
    }
    // What is printed is what is stored: pending changes are written first, checked as by Save.
    if (editMode() != data::EditMode::None && !VerificaCampiObbligatori()) return;
    if (!writeRecord(trap)) return;
    printRecord(trap);
}

void RecordScreen::move(diagnostics::Trap& trap, int button) {
    // The record is left through the guard first, so that the move starts from what is stored.
    if (!mayLeaveRecord()) return;
    trap.step([&] {
        data::DataSource& rs = *m_datPrimaryRs;
        const int position = rs.recordset()->absolutePosition();
        const int count = rs.recordset()->recordCount();
        switch (button) {
            case First:
                rs.moveFirst();
                break;
            case Previous:
                if (position > 0) rs.movePrevious();
                break;
            case Next:
                if (position < count - 1) rs.moveNext();
                break;
            case Last:
                rs.moveLast();
                break;
            default:
                break;
        }
    });
}

void RecordScreen::closeEvent(QCloseEvent* event) {
    if (!m_unreadable) {
        diagnostics::Trap trap{m_texts.unloadRoutine};
        // The record is left through the guard, as on any move; a write that failed or a user who
        // stays keeps the screen open.
        bool closed = false;
        m_leaveFailed = false;
        if (!trap.step([&] { closed = m_datPrimaryRs->close(); })) m_leaveFailed = true;
        // What cannot be written (a full disk, a read-only archive) must not keep the screen, and
        // the program, open for ever: the user may close it and drop the changes.
        if (!closed && m_leaveFailed &&
            platform::dialogs().message(kCloseUnsaved, platform::appState().TitoloApplicazione,
                                        platform::Icon::Warning,
                                        platform::Buttons::YesNo) == platform::Answer::Yes) {
            discardPending();
            if (editMode() == data::EditMode::Adding) trap.step([&] { discardNewRecord(); });
            // Nothing is written on the way out: the guard drops whatever is still pending.
            const QScopedValueRollback dropping(m_dropping, true);
            trap.step([&] { closed = m_datPrimaryRs->close(); });
        }
        if (!closed) {
            event->ignore();
            return;
        }
    }
    ui::CursoreNormale();
    SkinnedScreen::closeEvent(event);
}

}  // namespace skin
