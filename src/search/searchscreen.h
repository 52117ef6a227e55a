#pragma once

#include "skin/skinnedscreen.h"

#include <QPointer>
#include <QStringList>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QMdiSubWindow;
class QTreeView;

namespace skin {
class SkinableButton;
}

namespace ui {
class ResultListModel;
}

namespace search {

// The parts every search screen shares: the blue band of criteria with white labels and the
// skinned buttons stacked at its right, the result list below it, the focus on the first criterion
// whenever the screen becomes active, the list following the window's size, hiding after a pick,
// and the print of the listed records.
class SearchScreen : public skin::SkinnedScreen {
    Q_OBJECT
public:
    ui::ResultListModel& results() const { return *m_results; }
    QTreeView* list() const { return m_list; }

protected:
    // How the list follows the window: below minWidth (twips) nothing moves; otherwise the list is
    // 200 twips narrower than the window and listMargin twips lower than it, and the buttons keep
    // 200 twips from the right edge. size is the window's designed size in twips.
    struct Geometry {
        QSize size;
        int listMargin = 0;
        int minWidth = 0;
    };

    SearchScreen(const QString& name, const QString& caption, bool maximizeButton, const QString& listName,
                 const QStringList& headers, const Geometry& geometry, QWidget* parent = nullptr);

    // The grid of the band; fields are added with the helpers below.
    QGridLayout* criteria() const { return m_criteria; }
    QLineEdit* addField(const QString& name, const QString& label, int maxLength, int row, int column,
                        int span = 1);
    QComboBox* addChoice(const QString& name, const QString& label, const QStringList& items, int row,
                         int column);
    // A white label for a control placed in the grid by the screen itself.
    void addLabel(const QString& text, QWidget* buddy, int row, int column);
    // The buttons, top to bottom, in the order added.
    skin::SkinableButton* addButton(const QString& name, const QString& caption);
    // A date field: on leaving, its text becomes the whole date or nothing.
    void checkDateOnLeaving(QLineEdit* field);
    // A field whose whole text is selected whenever it is entered.
    void selectAllOnEntering(QLineEdit* field);
    // The field that takes the focus whenever the screen becomes active.
    void setFirstField(QWidget* field) { m_firstField = field; }

    // Hides the screen's window; criteria and results stay for the next opening.
    void hideScreen();
    // Shows the listed records through the report request: the template of the program folder, the
    // preview window's title and the selection formula.
    void printList(const QString& routineLabel, const QString& templateName, const QString& title,
                   const QString& formula);

    // The search with the criteria shown; Enter in a criterion runs it too.
    virtual void runSearch() = 0;
    // A double-click on a row of the list.
    virtual void pick(int row) = 0;

    void load() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();

    Geometry m_geometry;
    QWidget* m_band;
    QGridLayout* m_criteria;
    QTreeView* m_list;
    ui::ResultListModel* m_results;
    QList<skin::SkinableButton*> m_buttons;
    QList<QLineEdit*> m_dateFields;
    QList<QLineEdit*> m_selectingFields;
    QPointer<QWidget> m_firstField;
    QPointer<QMdiSubWindow> m_window;
};

}  // namespace search
