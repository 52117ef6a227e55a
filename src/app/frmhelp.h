#pragma once

#include "ui/picklist.h"

#include <QDialog>

class QListView;
class QModelIndex;

namespace ui {
class ResultListModel;
}

namespace app {

// The pick-list: a small modal tool window listing one table's records by a descriptive column.
// A double-click or Enter on a row chooses it and closes the window; closing it otherwise chooses
// nothing. Each use is a fresh instance, so both results start empty.
class frmHelp : public QDialog {
    Q_OBJECT
public:
    explicit frmHelp(const ui::PickRequest& request, QWidget* parent = nullptr);

    // Places the window and lists the records. A name that is not a plain table or column name, or a
    // statement the engine refuses, throws here and so reaches the caller's failure trap.
    void load();

    // QrySelected and QryText: the chosen row's code and text, both empty until a row is chosen.
    const ui::PickResult& choice() const { return m_result; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(const QModelIndex& index);
    void placeOnScreen();

    ui::PickRequest m_request;
    ui::PickResult m_result;
    ui::ResultListModel* m_model;
    QListView* m_list;
};

}  // namespace app
