/*
 * Builds the program's main window. Its central area is an MDI area with the background picture,
 * and each screen opens as a sub-window there. For as long as the window lives, the constructor
 * installs its dialogs and report objects as the ones the rest of the program reaches through
 * platform and reports. The menu bar is built from menuTable. A menu entry runs its named handler
 * if it has one, or else opens its registered screen. An application-wide event filter lets menu
 * shortcuts win over keys claimed by fields. Closing succeeds only when every open screen agrees
 * to close.
 */
#include "app/mdifatturazione.h"

#include "ui/shortcutpriority.h"

#include "app/menutable.h"
#include "platform/dialogs.h"
#include "platform/programfolder.h"
#include "reports/output.h"
#include "reports/qtoutput.h"
#include "reports/reportrequest.h"
#include "ui/qtdialogs.h"
#include "ui/screens.h"
#include "ui/shortcutpriority.h"
#include "ui/waitcursor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

namespace app {

namespace {

// The client area of the main window, painted with the program's background picture scaled to
// fill it; a plain colour when the picture is missing.
class BackgroundArea : public QMdiArea {
public:
    // This colour shows only when the picture did not load, because paintEvent then falls back to
    // the area's own painting.
    explicit BackgroundArea(QWidget* parent) : QMdiArea(parent) {
        m_picture.load(platform::resourcePath(QStringLiteral("sfondo.png")));
        setBackground(QColor(0x8C, 0xA6, 0xC4));
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (m_picture.isNull()) return QMdiArea::paintEvent(event);
        QPainter p(viewport());
        // The picture is scaled to cover the viewport and centred, so any overflow is cut equally
        // from both sides. For example, an 800x600 picture in a 1000x500 viewport becomes
        // 1000x750, drawn at (0,-125).
        const QSize target = m_picture.size().scaled(viewport()->size(), Qt::KeepAspectRatioByExpanding);
        const QRect r(
            QPoint((viewport()->width() - target.width()) / 2, (viewport()->height() - target.height()) / 2),
            target);
        p.drawPixmap(r, m_picture);
    }

private:
    QPixmap m_picture;
};

}  // namespace

MDIFatturazione::MDIFatturazione(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MDIFatturazione"));
    setWindowTitle(QStringLiteral("Tessaro - Corvanet"));
    m_area = new BackgroundArea(this);
    m_area->setObjectName(QStringLiteral("mdiArea"));
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Each screen opens at its own size and state, whatever state the active one is in.
    m_area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    setCentralWidget(m_area);
    m_screens = std::make_unique<ui::Screens>(m_area);
    m_dialogs = std::make_unique<ui::QtDialogs>(this);
    // These stay installed until the destructor, which removes each one only if it still belongs
    // to this window.
    platform::setDialogs(m_dialogs.get());
    m_report = std::make_unique<reports::ReportRequest>();
    m_reportOutput = std::make_unique<reports::QtOutput>(this);
    reports::setReport(m_report.get());
    reports::setOutput(m_reportOutput.get());
    buildMenus();
    // Registered after the menus are built. A handler for an entry name takes precedence over the
    // entry's screen in trigger.
    setHandler(QStringLiteral("mnuEsciItem"), [this] { mnuEsciItem_Click(); });
    // Installed on the application, so a ShortcutOverride sent to any child widget passes through
    // eventFilter.
    qApp->installEventFilter(this);
}

MDIFatturazione::~MDIFatturazione() {
    // The dialogs and the report are cleared only while they are still this window's; the output
    // is cleared in every case.
    if (&platform::dialogs() == m_dialogs.get()) platform::setDialogs(nullptr);
    if (&reports::Report() == m_report.get()) reports::setReport(nullptr);
    reports::setOutput(nullptr);
}

void MDIFatturazione::buildMenus() {
    // open[i] holds the menu at level i: a top menu is level 0, and an entry of level L goes into
    // open[L-1].
    QList<QMenu*> open;  // the menu of each nesting level being filled
    for (const MenuEntry& e : menuTable()) {
        if (e.kind == EntryKind::TopMenu) {
            QMenu* menu = menuBar()->addMenu(e.caption);
            menu->setObjectName(e.name);
            menu->menuAction()->setObjectName(e.name);
            m_actions.insert(e.name, menu->menuAction());
            open = {menu};
            continue;
        }
        // value() gives null for a missing level, so the entry is skipped. That happens before any
        // top menu, or for an entry of level 3 when only a top menu and one submenu are open.
        QMenu* parentMenu = open.value(e.level - 1);
        if (!parentMenu) continue;
        while (open.size() > e.level) open.removeLast();
        QAction* action = nullptr;
        if (e.kind == EntryKind::SubMenu) {
            QMenu* menu = parentMenu->addMenu(e.caption);
            menu->setObjectName(e.name);
            action = menu->menuAction();
            open.append(menu);
        } else if (e.kind == EntryKind::Separator) {
            action = parentMenu->addSeparator();
        } else {
            action = parentMenu->addAction(e.caption);
            if (!e.shortcut.isEmpty()) action->setShortcut(e.shortcut);
            // The lambda keeps its own copy of the entry, which trigger receives each time the
            // action fires.
            const MenuEntry entry = e;
            connect(action, &QAction::triggered, this, [this, entry] { trigger(entry); });
        }
        action->setObjectName(e.name);
        action->setVisible(e.shown);
        // A hidden entry must not answer its shortcut either.
        action->setEnabled(e.shown);
        m_actions.insert(e.name, action);
    }
}

void MDIFatturazione::setHandler(const QString& entryName, std::function<void()> handler) {
    m_handlers.insert(entryName, std::move(handler));
}

void MDIFatturazione::trigger(const MenuEntry& entry) {
    if (const auto handler = m_handlers.constFind(entry.name); handler != m_handlers.constEnd()) {
        (*handler)();
        return;
    }
    // An entry with no screen, or with a screen not registered, does nothing.
    if (entry.screen.isEmpty() || !m_screens->isRegistered(entry.screen)) return;
    const bool alreadyOpen = m_screens->find(entry.screen) != nullptr;
    // The wait cursor is set only when a screen is really opened. After opening, it is restored
    // for WaitAndRestore entries or for a screen that was already open. Other rules leave it as
    // the screen leaves it.
    if (entry.pointer != PointerRule::Untouched && !alreadyOpen) ui::CursoreAttesa();
    m_screens->open(entry.screen);
    if (entry.pointer == PointerRule::WaitAndRestore || alreadyOpen) ui::CursoreNormale();
}

void MDIFatturazione::mnuEsciItem_Click() {
    // close() returns false when a screen refuses, and then the program keeps running.
    if (close()) QCoreApplication::exit(0);
}

// A text field or a grid cell claims keys such as Ctrl+E for itself; the menu's shortcuts come
// first, except the field's editing keys (Ctrl+A selects all there, Ctrl+C copies...).
bool MDIFatturazione::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        // Only widgets of this window are affected; keys in other top-level windows are left
        // alone.
        if (widget && widget->window() == this && isMenuShortcut(pressed) &&
            !ui::isEditingKey(widget, pressed)) {
            // Ignoring the override and consuming it keeps the widget from accepting it, so the
            // key goes to the menu's shortcut instead.
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MDIFatturazione::isMenuShortcut(const QKeySequence& keys) const {
    // Hidden entries are disabled, so they never count; only an exact match of the whole sequence
    // does.
    for (const QAction* action : m_actions)
        if (action->isEnabled() && !action->shortcut().isEmpty() &&
            action->shortcut().matches(keys) == QKeySequence::ExactMatch)
            return true;
    return false;
}

void MDIFatturazione::closeEvent(QCloseEvent* event) {
    // Each open screen runs its own closing handler; one that refuses keeps the program running.
    m_area->closeAllSubWindows();
    // Sub-windows that refused to close remain in the list; any that remain cancel the close.
    if (!m_area->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace app
