/*
 * Registers and shows the program's screens as children of one MDI area, reachable through a
 * process-wide pointer. That pointer is set by the most recently built registry and cleared only
 * by that one's destructor. Screens are found by the object name of the widget inside each
 * subwindow. open() brings an existing one forward; otherwise it calls the registered factory and
 * passes the result to show(). show() wraps the screen in a frameless subwindow, fits it to the
 * area, places it and announces it. Closing either the screen or its window deletes both.
 */
#include "ui/screens.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace ui {

namespace {
Screens* g_instance = nullptr;
}

Screens::Screens(QMdiArea* area, QObject* parent) : QObject(parent), m_area(area) {
    // The most recently built registry wins.
    g_instance = this;
}

Screens::~Screens() {
    if (g_instance == this) g_instance = nullptr;
}

Screens* Screens::instance() {
    return g_instance;
}

void Screens::registerScreen(const QString& name, Factory make, Placement placement) {
    m_factories.insert(name, Entry{std::move(make), placement});
}

bool Screens::isRegistered(const QString& name) const {
    return m_factories.contains(name);
}

QMdiSubWindow* Screens::subWindowOf(const QString& name) const {
    // m_area is a QPointer, so once the area is destroyed every lookup finds nothing.
    if (!m_area) return nullptr;
    for (QMdiSubWindow* sub : m_area->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == name) return sub;
    return nullptr;
}

QWidget* Screens::find(const QString& name) const {
    QMdiSubWindow* sub = subWindowOf(name);
    return sub ? sub->widget() : nullptr;
}

QList<QWidget*> Screens::openScreens() const {
    QList<QWidget*> out;
    if (!m_area) return out;
    for (QMdiSubWindow* sub : m_area->subWindowList())
        if (sub->widget()) out << sub->widget();
    return out;
}

QWidget* Screens::open(const QString& name) {
    if (QMdiSubWindow* sub = subWindowOf(name)) {
        // A screen hidden after a pick comes back as it was left.
        if (sub->isHidden()) sub->show();
        if (sub->isMinimized()) sub->showNormal();
        m_area->setActiveSubWindow(sub);
        sub->raise();
        return sub->widget();
    }
    const auto it = m_factories.constFind(name);
    // An unknown name, or a factory returning null, opens nothing.
    if (it == m_factories.constEnd()) return nullptr;
    QWidget* screen = it->make();
    if (!screen) return nullptr;
    // A screen the factory left unnamed takes the registered name, so the next open() finds it.
    if (screen->objectName().isEmpty()) screen->setObjectName(name);
    return show(screen, it->placement);
}

QWidget* Screens::show(QWidget* screen, Placement placement) {
    // When another widget is already open under this name, the new one is deleted without ever
    // being shown.
    if (QWidget* open = find(screen->objectName()); open && open != screen) {
        delete screen;
        QMdiSubWindow* sub = subWindowOf(open->objectName());
        m_area->setActiveSubWindow(sub);
        return open;
    }
    screen->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = m_area->addSubWindow(screen, Qt::FramelessWindowHint | Qt::SubWindow);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setObjectName(screen->objectName() + QStringLiteral("_window"));
    // A screen that closes itself takes its window along; queued, so that a window being
    // destroyed together with its screen is never called back.
    connect(
        screen, &QObject::destroyed, sub, [sub] { sub->close(); }, Qt::QueuedConnection);
    sub->adjustSize();
    // A screen larger than the document area is made to fit it, so that none of it is out of reach.
    const QSize room = m_area->viewport()->size();
    // Example: a 1000x500 window in an 800x600 viewport becomes 800x500. An empty viewport, as in
    // an area not laid out yet, skips the fitting.
    if (!room.isEmpty() && (sub->width() > room.width() || sub->height() > room.height()))
        sub->resize(sub->size().boundedTo(room));
    switch (placement) {
        case Placement::Default:
            break;
        case Placement::Top:
            // Top keeps the position the area chose across and moves the window only up.
            sub->move(sub->x(), 0);
            break;
        case Placement::TopLeft:
            sub->move(0, 0);
            break;
    }
    sub->show();
    m_area->setActiveSubWindow(sub);
    Q_EMIT screenOpened(screen);
    return screen;
}

void Screens::close(QWidget* screen) {
    if (!screen) return;
    // A screen shown through show() sits in a subwindow, which is closed; any other screen is
    // closed directly.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget()))
        sub->close();
    else
        screen->close();
}

}  // namespace ui
