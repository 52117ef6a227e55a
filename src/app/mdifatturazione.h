#pragma once

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QKeySequence;
class QMdiArea;

namespace ui {
class QtDialogs;
class Screens;
}  // namespace ui

namespace reports {
class QtOutput;
class ReportRequest;
}  // namespace reports

namespace app {

struct MenuEntry;

// The main window: a multiple-document frame on a background picture whose menu bar opens every
// other screen. It owns the screens' one-instance registry and the dialogs service.
class MDIFatturazione : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIFatturazione(QWidget* parent = nullptr);
    ~MDIFatturazione() override;

    // Gives a menu entry its action; entries that only open a registered screen have one already.
    void setHandler(const QString& entryName, std::function<void()> handler);
    QAction* entry(const QString& name) const { return m_actions.value(name); }
    ui::Screens& screens() const { return *m_screens; }
    QMdiArea* area() const { return m_area; }
    reports::ReportRequest& Report() const { return *m_report; }

    // "&Esci": the program ends as through the window's close control: each open screen closes by
    // its own rules first, and one that refuses keeps the program running.
    void mnuEsciItem_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isMenuShortcut(const QKeySequence& keys) const;
    void buildMenus();
    void trigger(const MenuEntry& entry);

    QMdiArea* m_area;
    std::unique_ptr<ui::Screens> m_screens;
    std::unique_ptr<ui::QtDialogs> m_dialogs;
    // `Report`, the one report request every print goes through, and where its pages go.
    std::unique_ptr<reports::ReportRequest> m_report;
    std::unique_ptr<reports::QtOutput> m_reportOutput;
    QHash<QString, QAction*> m_actions;
    QHash<QString, std::function<void()>> m_handlers;
};

}  // namespace app
