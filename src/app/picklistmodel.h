#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QVariant>
#include <vector>

namespace data {
class Recordset;
}

namespace app {

// The rows of the pick-list: each record's shown text (DESCRIZIONE) and its code (CODICE). Read
// once when the list loads, so that scrolling and typing to search never go back to the database.
class PickListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // The role that gives a row's code; the display role gives its shown text.
    static constexpr int CodeRole = Qt::UserRole + 1;

    explicit PickListModel(QObject* parent = nullptr);

    // Takes the records of a set with the columns CODICE and DESCRIZIONE, in the set's order, or
    // ordered by their text as the program compares it (accented letters beside their letter,
    // case ignored), equal texts keeping the set's order.
    void load(const data::Recordset& records, bool byText);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        QVariant code;
        QString text;
    };
    std::vector<Row> m_rows;
};

}  // namespace app
