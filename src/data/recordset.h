#pragma once

#include "data/editmode.h"
#include "data/values.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace data {

class Connection;

// The records of a select statement, in the statement's order, with a current record.
//
// Positions: 0 is the first record; BOF lies before the first, EOF after the last (both at once
// in an empty set), and absolutePosition() is -1 there. A new set stands on its first record.
// moveFirst()/moveLast() on an empty set stay at BOF/EOF; moveNext() at EOF and movePrevious() at
// BOF fail with NoCurrentRecord; moveNext() from the last record reaches EOF.
//
// Values: dates come back as QDate (QDateTime when a time is stored), booleans as int -1/0, numbers
// as double, counters and integers as qlonglong, text as QString, NULL as a null QVariant.
//
// Editing: edit() and addNew() open a buffer that setValue() fills and update() writes;
// cancelUpdate() drops it. Any move, findFirst() and requery() drop a pending buffer as well (a
// bound DataSource writes its fields before it moves). A failing update() keeps the buffer and the
// edit mode, so the caller may correct and retry or cancel. After update() of an addition the new
// record is current and counted, at the end of the set. After deleteCurrent() the current record is
// the one that followed the deleted one, or EOF when it was the last.
//
// An updatable set keeps only the identities of its rows and reads a row when it is shown, so it
// sees changes made elsewhere to its rows; a row deleted elsewhere reads as nulls and refuses edit()
// (RecordDeleted), also when another record has since taken its place. requery() runs the statement
// again (membership and order) and stands on the first record. A read-only set holds its rows as read.
class Recordset {
public:
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    int recordCount() const;
    bool bof() const;
    bool eof() const;
    bool isEmpty() const { return recordCount() == 0; }
    int absolutePosition() const;

    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    // Makes the record at position current; -1 is BOF and recordCount() is EOF.
    void moveTo(int position);
    // Makes the first record (in set order) that matches the criteria current and returns true;
    // returns false and leaves the current record as it was when none matches. The criteria is an
    // expression in the dialect over the set's columns ("anag_Contatore = 5", "fat_Numero = ?").
    bool findFirst(const QString& criteria, const QVariantList& params = {});

    QStringList columnNames() const;
    bool hasColumn(const QString& name) const;
    // The type a column stores, from its declaration; Expression for a computed column.
    ColumnType columnType(const QString& column) const;
    // The current record's value (the buffer's while editing or adding). Column names are matched
    // without regard to case; an unknown one throws UnknownColumn, no current record NoCurrentRecord.
    QVariant value(const QString& column) const;
    // Any record's value without moving, for grids; null for a row deleted elsewhere.
    QVariant valueAt(int position, const QString& column) const;
    // Only while editing or adding. A QDate/QDateTime is stored as ISO text, a bool as -1/0, an empty
    // text in a number or date column as NULL; a value that does not fit throws ConversionError.
    void setValue(const QString& column, const QVariant& v);

    void addNew();
    void edit();
    void update();
    // Drops a pending edit or addition; harmless when nothing is pending.
    void cancelUpdate();
    // Deletes the current record. While adding, drops the pending addition instead (the new record
    // is not in the file yet); while editing, drops the edit and deletes.
    void deleteCurrent();
    EditMode editMode() const { return m_mode; }
    // Whether setValue() changed anything since edit() or addNew().
    bool hasChanges() const;
    bool isUpdatable() const { return m_updatable; }
    // The row identity (the counter, for tables with one) of the record last added through this set.
    QVariant lastInsertedKey() const;

    void requery();
    void close();
    bool isOpen() const { return m_open; }
    // The table of an updatable set; empty for a read-only set.
    const QString& table() const { return m_table; }

private:
    friend class Database;
    Recordset(std::shared_ptr<Connection> connection, const QString& sql, const QVariantList& params);

    void load();
    QStringList keyColumns() const;
    void describe(sqlite3_stmt* statement, int hiddenColumns);
    bool sameRecord(const std::vector<QVariant>& shown, const std::vector<QVariant>& now) const;
    void checkOpen() const;
    void checkCurrent() const;
    void checkWritable() const;
    void dropBuffer();
    void setPosition(int position);
    int columnIndex(const QString& column) const;
    const std::vector<QVariant>& row(int position) const;
    std::vector<QVariant> readRow(sqlite3_stmt* statement) const;
    std::vector<QVariant> fetchRow(qint64 rowid) const;

    std::shared_ptr<Connection> m_connection;
    QString m_sql;
    QVariantList m_params;
    bool m_open = true;
    bool m_updatable = false;
    QString m_table;
    QString m_tableText;       // the table (with its alias) as the engine text names it
    QString m_rowReference;    // what qualifies rowid in the engine text
    QString m_selectList;      // the engine text's select list
    QString m_fetchSql;        // updatable sets: one row by its identity, its key columns last
    QStringList m_keyColumns;  // the table's key, when it is not the row identity
    std::vector<ColumnInfo> m_columns;
    QHash<QString, int> m_columnIndex;          // folded name -> column
    std::vector<qint64> m_rowids;               // updatable sets: the rows' identities, in statement order
    std::vector<std::vector<QVariant>> m_rows;  // read-only sets: the rows as read
    int m_position = -1;
    mutable QHash<qint64, std::vector<QVariant>> m_rowCache;  // updatable sets: rows read lately
    std::vector<QVariant> m_nullRow;                          // what a row deleted elsewhere reads as
    EditMode m_mode = EditMode::None;
    std::vector<QVariant> m_buffer;
    std::vector<bool> m_changed;
    QVariant m_lastInserted;
};

}  // namespace data
