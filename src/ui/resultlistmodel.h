#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace ui {

// The rows of a result list (a search's findings, a log's entries, a pick-list's records):
// read-only, one row per record with a key and one value per column. Dates show as "dd/mm/yyyy",
// other values as their text; a column sorts by its values (numbers as numbers, dates as dates,
// text without regard to case with accented letters beside their letter), equal values keeping
// their order. A sort, once asked for, applies again to every later set of rows.
class ResultListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The role that gives a row's key.
    static constexpr int KeyRole = Qt::UserRole + 1;

    struct Row {
        QString key;
        QVariantList values;
    };

    explicit ResultListModel(QStringList headers, QObject* parent = nullptr);

    // The small picture of every row, shown before the first column; none by default.
    void setRowIcon(const QIcon& icon);
    void setRows(std::vector<Row> rows);
    void clear();

    QString key(int row) const;
    // The text a cell shows.
    QString text(int row, int column) const;
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void sortRows();

    QStringList m_headers;
    QIcon m_icon;
    std::vector<Row> m_rows;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

}  // namespace ui
