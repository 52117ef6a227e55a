/*
 * Routes each change of the current cell through the leaveRow callback, which can refuse a move to
 * another row.
 */
#include "ui/gridselectionmodel.h"

namespace ui {

GridSelectionModel::GridSelectionModel(QAbstractItemModel* model, LeaveRow leaveRow, QObject* parent)
    : QItemSelectionModel(model, parent), m_leaveRow(std::move(leaveRow)) {}

void GridSelectionModel::setCurrentIndex(const QModelIndex& index,
                                         QItemSelectionModel::SelectionFlags command) {
    // Moves within the same row are not asked about; a refusal leaves the current index and the
    // selection unchanged.
    if (index.row() != currentIndex().row() && !m_leaveRow(index.row())) return;
    QItemSelectionModel::setCurrentIndex(index, command);
}

}  // namespace ui
