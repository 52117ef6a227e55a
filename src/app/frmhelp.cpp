#include "app/frmhelp.h"

#include "app/picklistquery.h"
#include "data/database.h"
#include "data/recordset.h"
#include "ui/resultlistmodel.h"
#include "ui/waitcursor.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QListView>
#include <QScreen>

namespace app {

namespace {

// The window and its list as designed, in twips (15 to a pixel): the list at the top-left corner,
// the window as high as designed and as wide as the list and its border.
constexpr int kTwipsPerPixel = 15;
constexpr int kListWidthTwips = 3855;
constexpr int kListHeightTwips = 5520;
constexpr int kWindowWidthTwips = kListWidthTwips + 120;
constexpr int kWindowHeightTwips = 6120;

constexpr int pixels(int twips) {
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

const QString kCode = QStringLiteral("CODICE");
const QString kText = QStringLiteral("DESCRIZIONE");

}  // namespace

frmHelp::frmHelp(const ui::PickRequest& request, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_request(request),
      m_model(new ui::ResultListModel({QString()}, this)),
      m_list(new QListView(this)) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QString());
    setModal(true);

    m_list->setObjectName(QStringLiteral("pickList"));
    m_list->setModel(m_model);
    m_list->setUniformItemSizes(true);
    m_list->setStyleSheet(QStringLiteral("QListView::item { padding: 2px 3px; }"));
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setGeometry(0, 0, pixels(kListWidthTwips), pixels(kListHeightTwips));
    m_list->installEventFilter(this);
    connect(m_list, &QListView::doubleClicked, this, &frmHelp::choose);

    setFixedSize(pixels(kWindowWidthTwips), pixels(kWindowHeightTwips));
}

void frmHelp::load() {
    ui::WaitCursor wait;
    placeOnScreen();
    m_result = {};
    const QString sql = pickListStatement(m_request);
    // The list only shows: one statement, its records read as it steps them, in its order (the
    // engine orders text as the program compares it, accented letters beside their letter).
    const auto records = data::openMainDatabase()->openReadOnlyRecordset(sql);
    std::vector<ui::ResultListModel::Row> rows;
    rows.reserve(size_t(records->recordCount()));
    for (int i = 0; i < records->recordCount(); ++i)
        rows.push_back({records->valueAt(i, kCode).toString(), {records->valueAt(i, kText).toString()}});
    m_model->setRows(std::move(rows));
}

void frmHelp::placeOnScreen() {
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    move(area.x() + area.width() / 2, area.y() + std::max(0, (area.height() - height()) / 2));
}

bool frmHelp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (m_list->currentIndex().isValid()) choose(m_list->currentIndex());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmHelp::choose(const QModelIndex& index) {
    if (!index.isValid()) return;
    m_result.QrySelected = index.data(ui::ResultListModel::KeyRole);
    m_result.QryText = index.data(Qt::DisplayRole).toString();
    accept();
}

}  // namespace app
