#pragma once

#include <QHash>
#include <QMdiArea>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace ui {

// Where a screen is placed when it opens: where the area chooses, at the top edge, or in the
// top-left corner of the main window's client area.
enum class Placement { Default, Top, TopLeft };

// The screens of the main window. Each screen (identified by its object name, "frmFattura")
// exists at most once: opening it again brings the open one forward. Screens open each other by
// name through the factories the program registers at start-up, so no screen links another.
class Screens : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<QWidget*()>;

    explicit Screens(QMdiArea* area, QObject* parent = nullptr);
    ~Screens() override;

    // The registry of the running main window (null before it exists).
    static Screens* instance();

    void registerScreen(const QString& name, Factory make, Placement placement = Placement::Default);
    bool isRegistered(const QString& name) const;

    // Brings the open screen forward (shown again when it was hidden), or creates, places and shows
    // it. Null for an unknown name.
    QWidget* open(const QString& name);
    // Shows a screen created by the caller as a borderless child, unless one of the same name is
    // open already: then the new one is discarded and the open one comes forward.
    QWidget* show(QWidget* screen, Placement placement = Placement::Default);
    QWidget* find(const QString& name) const;
    QList<QWidget*> openScreens() const;
    // Closes a screen as its window's close control would (its closing handler runs).
    static void close(QWidget* screen);

    QMdiArea* area() const { return m_area; }

Q_SIGNALS:
    void screenOpened(QWidget* screen);

private:
    QMdiSubWindow* subWindowOf(const QString& name) const;

    struct Entry {
        Factory make;
        Placement placement;
    };
    QPointer<QMdiArea> m_area;
    QHash<QString, Entry> m_factories;
};

}  // namespace ui
