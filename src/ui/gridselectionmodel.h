#pragma once

#include <QItemSelectionModel>
#include <functional>

namespace ui {

// The selection of a DataGrid, which asks before the current cell moves to another row: that is
// where the grid writes the row being left, and a row that cannot be written keeps the user on it.
class GridSelectionModel : public QItemSelectionModel {
    Q_OBJECT
public:
    // Answers whether the current row may change to row (-1: no row).
    using LeaveRow = std::function<bool(int row)>;

    GridSelectionModel(QAbstractItemModel* model, LeaveRow leaveRow, QObject* parent = nullptr);

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;

private:
    LeaveRow m_leaveRow;
};

}  // namespace ui
