/*
 * Implements the frame shared by the search screens. The constructor builds the blue band with its
 * criteria grid and a read-only, single-selection result list. Subclasses then fill the band
 * through addField, addChoice, addLabel and addButton. Layout is done by hand in relayout, which
 * runs on every resize and every added button and converts the Geometry's twips to pixels. An
 * event filter installed on chosen fields normalises dates when the focus leaves and selects all
 * text when it enters. load ties the focus on the first field to the screen's MDI window becoming
 * active. A double-click on a row reaches the subclass's pick, and Enter in a field reaches its
 * runSearch.
 */
#include "search/searchscreen.h"

#include "common/generalfunc.h"
#include "diagnostics/trap.h"
#include "platform/programfolder.h"
#include "reports/reportrequest.h"
#include "skin/colours.h"
#include "skin/skinablebutton.h"
#include "skin/twips.h"
#include "ui/background.h"
#include "ui/resultlistmodel.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace search {

namespace {

using skin::twipsToPixels;

// The list's left edge and the gap between band and list, in twips of the window.
constexpr int kListLeft = 100;
// Buttons keep this many twips from the window's right edge. kButtonGap, unlike the others, is
// used directly as pixels.
constexpr int kButtonRight = 200;
// The list's top lies this many twips above listMargin, and so does its bottom above the window's
// bottom.
constexpr int kListTopGap = 300;
constexpr int kButtonGap = 5;

}  // namespace

SearchScreen::SearchScreen(const QString& name, const QString& caption, bool maximizeButton,
                           const QString& listName, const QStringList& headers, const Geometry& geometry,
                           QWidget* parent)
    : skin::SkinnedScreen(name, caption, maximizeButton, parent),
      m_geometry(geometry),
      m_band(new QWidget(body())),
      m_criteria(new QGridLayout),
      m_list(new QTreeView(body())),
      m_results(new ui::ResultListModel(headers, this)) {
    m_band->setObjectName(QStringLiteral("blueBand"));
    ui::paintBackground(m_band, skin::kAccentColor);
    auto* bandLayout = new QHBoxLayout(m_band);
    bandLayout->setContentsMargins(10, 6, 10, 6);
    // The trailing stretch keeps the grid at the band's left. The buttons are children of the band
    // but not of this layout; relayout places them.
    bandLayout->addLayout(m_criteria);
    bandLayout->addStretch(1);
    m_criteria->setHorizontalSpacing(8);
    m_criteria->setVerticalSpacing(6);

    m_list->setObjectName(listName);
    m_list->setModel(m_results);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setItemsExpandable(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->header()->setSectionsMovable(false);
    m_list->header()->setSectionsClickable(false);
    m_list->header()->setStretchLastSection(false);
    // A double-click outside any row gives an invalid index and is ignored.
    connect(m_list, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) pick(index.row());
    });
    resize(twipsToPixels(geometry.size.width()), twipsToPixels(geometry.size.height()));
}

QLineEdit* SearchScreen::addField(const QString& name, const QString& label, int maxLength, int row,
                                  int column, int span) {
    auto* field = new QLineEdit(m_band);
    field->setObjectName(name);
    field->setMaxLength(maxLength);
    // The label takes the given column and the field the next one, so the field spans column+1
    // through column+span.
    m_criteria->addWidget(field, row, column + 1, 1, span);
    addLabel(label, field, row, column);
    // Enter in any field added here runs the subclass's search.
    connect(field, &QLineEdit::returnPressed, this, &SearchScreen::runSearch);
    return field;
}

QComboBox* SearchScreen::addChoice(const QString& name, const QString& label, const QStringList& items,
                                   int row, int column) {
    auto* choice = new QComboBox(m_band);
    choice->setObjectName(name);
    choice->addItems(items);
    // Index -1 starts the combo with no item chosen, so its current text is empty until the user
    // picks one.
    choice->setCurrentIndex(-1);
    m_criteria->addWidget(choice, row, column + 1);
    addLabel(label, choice, row, column);
    return choice;
}

void SearchScreen::addLabel(const QString& text, QWidget* buddy, int row, int column) {
    // An empty text adds no label, for a control placed without one.
    if (text.isEmpty()) return;
    auto* label = new QLabel(text, m_band);
    // The label's name is derived from the buddy's, so the buddy must be named before this call.
    label->setObjectName(QStringLiteral("lbl") + buddy->objectName());
    QPalette white = label->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(white);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setBuddy(buddy);
    m_criteria->addWidget(label, row, column);
}

skin::SkinableButton* SearchScreen::addButton(const QString& name, const QString& caption) {
    auto* button = new skin::SkinableButton(caption, m_band);
    button->setObjectName(name);
    // All as wide as the widest, so that they share one left edge.
    m_buttons << button;
    // Every addition re-measures all buttons, so earlier buttons widen when a wider caption
    // arrives.
    int width = 0;
    for (auto* b : m_buttons) width = std::max(width, b->sizeHint().width());
    for (auto* b : m_buttons) b->resize(width, b->sizeHint().height());
    relayout();
    return button;
}

void SearchScreen::checkDateOnLeaving(QLineEdit* field) {
    m_dateFields << field;
    field->installEventFilter(this);
}

void SearchScreen::selectAllOnEntering(QLineEdit* field) {
    m_selectingFields << field;
    field->installEventFilter(this);
}

bool SearchScreen::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    // The check runs on every focus loss, whether or not the text changed, and its result replaces
    // the text.
    if (field && event->type() == QEvent::FocusOut && m_dateFields.contains(field))
        field->setText(common::ControllaData(field->text()));
    // After the click that gave the focus, which would otherwise place the cursor.
    if (field && event->type() == QEvent::FocusIn && m_selectingFields.contains(field))
        QTimer::singleShot(0, field, [field] { field->selectAll(); });
    // Both cases pass the event on to the base filter, so neither consumes it.
    return skin::SkinnedScreen::eventFilter(watched, event);
}

void SearchScreen::load() {
    // The parent is an MDI subwindow only when the screen is shown inside the MDI area; otherwise
    // m_window stays null and hideScreen hides the screen itself.
    m_window = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (m_window && m_window->mdiArea()) {
        // Each activation of this screen's own window puts the focus back on the first field;
        // QPointer makes a deleted field read as null.
        connect(m_window->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
            if (window && window == m_window && m_firstField) m_firstField->setFocus(Qt::OtherFocusReason);
        });
    }
    if (m_firstField) m_firstField->setFocus(Qt::OtherFocusReason);
}

void SearchScreen::hideScreen() {
    if (m_window)
        m_window->hide();
    else
        hide();
}

void SearchScreen::printList(const QString& routineLabel, const QString& templateName, const QString& title,
                             const QString& formula) {
    // The whole report set-up runs as one step of the Trap named after the calling routine.
    diagnostics::Trap trap{routineLabel};
    trap.step([&] {
        reports::ReportRequest& report = reports::Report();
        // Report() returns a reference, so the same request serves every print; formulas left from
        // an earlier print are cleared before this one's are set.
        report.PulisciFormule();
        report.setTemplatePath(platform::resourcePath(templateName));
        report.setWindowState(2);
        report.setWindowLeft(0);
        report.setWindowTop(0);
        report.setWindowTitle(title);
        report.setDestination(reports::Destination::Preview);
        report.setSelectionFormula(formula);
        // The report runs last, after every property has been set.
        report.run();
    });
}

void SearchScreen::resizeEvent(QResizeEvent* event) {
    skin::SkinnedScreen::resizeEvent(event);
    relayout();
}

// The measures are the window's; the band and the list lie in the body, hence the shift by its
// origin. A window too small for the list leaves it empty-sized rather than failing.
void SearchScreen::relayout() {
    const QPoint origin = body()->pos();
    // Example: listMargin 1500 puts the list's top at 1200 twips from the window's top, and the
    // band ends 6 pixels above it.
    const int listTop = twipsToPixels(m_geometry.listMargin - kListTopGap);
    m_band->setGeometry(0, 0, body()->width(), std::max(0, listTop - origin.y() - 6));
    // Below minWidth the list and buttons keep their last place, but the band has already followed
    // the new width.
    if (width() < twipsToPixels(m_geometry.minWidth)) return;
    // The list starts kListLeft twips from the left and is 2·kListLeft twips narrower than the
    // window, which leaves equal margins on both sides.
    m_list->setGeometry(twipsToPixels(kListLeft) - origin.x(), listTop - origin.y(),
                        std::max(0, width() - twipsToPixels(2 * kListLeft)),
                        std::max(0, height() - twipsToPixels(m_geometry.listMargin)));
    if (m_buttons.isEmpty()) return;
    // All buttons share one width through addButton, so the first button's width gives the common
    // left edge.
    const int left = width() - m_buttons.first()->width() - twipsToPixels(kButtonRight) - origin.x();
    // This centres the stack in the band using the first button's height. Example: with a 100 px
    // band and three 24 px buttons, (100 − 3·29 + 5)/2 = 9, so the buttons land at 9, 38 and 67.
    int top =
        (m_band->height() - int(m_buttons.size()) * (m_buttons.first()->height() + kButtonGap) + kButtonGap) /
        2;
    for (auto* button : m_buttons) {
        button->move(left, std::max(0, top));
        top += button->height() + kButtonGap;
    }
}

}  // namespace search
