/*
 * Copies a record set's CODICE and DESCRIZIONE into memory and then serves them to a list view.
 * The display role gives the text and CodeRole gives the code.
 */
#include "app/picklistmodel.h"

#include "data/recordset.h"
#include "data/textfold.h"

#include <algorithm>

namespace app {

namespace {
const QString kCode = QStringLiteral("CODICE");
const QString kText = QStringLiteral("DESCRIZIONE");
}  // namespace

PickListModel::PickListModel(QObject* parent) : QAbstractListModel(parent) {}

void PickListModel::load(const data::Recordset& records, bool byText) {
    // The reset bracket makes attached views drop their old indexes before the rows change under
    // them.
    beginResetModel();
    m_rows.clear();
    const int count = records.recordCount();
    m_rows.reserve(count);
    for (int i = 0; i < count; ++i)
        m_rows.push_back({records.valueAt(i, kCode), records.valueAt(i, kText).toString()});
    if (byText)
        std::stable_sort(m_rows.begin(), m_rows.end(), [](const Row& a, const Row& b) {
            return data::textfold::compare(a.text, b.text) < 0;
        });
    endResetModel();
}

int PickListModel::rowCount(const QModelIndex& parent) const {
    // A flat list, so a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant PickListModel::data(const QModelIndex& index, int role) const {
    // Rejects foreign or out-of-range indexes before the vector is indexed.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Row& row = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return row.text;
        case CodeRole:
            return row.code;
        default:
            return {};
    }
}

}  // namespace app
