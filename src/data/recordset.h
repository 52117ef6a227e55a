#pragma once

#include "data/dialect.h"
#include "data/editmode.h"
#include "data/values.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace data {

class Connection;
class Statement;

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
// An updatable set identifies its rows by the table's key and reads them a window at a time in the
// statement's order, so opening, moving and finding cost the same in a small file and a large one.
// It reads a row afresh when it becomes current, so it sees changes made elsewhere to its rows; a
// row deleted elsewhere reads as nulls and refuses edit() (RecordDeleted). The set's membership and
// order are the file's as the windows are read (the count is taken once); requery() starts again
// and stands on the first record. A read-only set holds its rows as read.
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
    // The key of the record last added through this set.
    QVariant lastInsertedKey() const;

    void requery();
    void close();
    bool isOpen() const { return m_open; }
    // The table of an updatable set; empty for a read-only set.
    const QString& table() const { return m_table; }

private:
    friend class Database;
    // Updatable: updatable where the statement allows it.
    enum class Access { Updatable, ReadOnly };
    Recordset(std::shared_ptr<Connection> connection, const QString& sql, const QVariantList& params,
              Access access);

    using Row = std::vector<QVariant>;
    // A record of the set: its key (a counter for read-only sets), the values it is ordered by and,
    // in a read-only set, its values.
    struct Entry {
        QVariant key;
        Row sort;
        Row row;
    };
    // A run of consecutive records of the set, with its place when known.
    struct Window {
        std::vector<Entry> entries;
        int start = -1;        // position of the first entry, -1 while unknown
        bool atStart = false;  // the first entry is the set's first record
        bool atEnd = false;    // the last entry is the last record read by the statement
    };
    enum class Place { Bof, Read, Added, Eof };

    void open();
    void reset();
    void describe(const Statement& statement);
    void checkOpen() const;
    void checkCurrent() const;
    void checkWritable() const;
    void dropBuffer();
    int columnIndex(const QString& column) const;

    // Queries of an updatable set.
    QString keyText() const;
    QVariantList exclusion(QString& condition) const;
    std::vector<Entry> readEntries(const QString& bound, const QVariantList& boundParameters, bool reversed,
                                   int limit, int offset = 0) const;
    std::pair<QString, QVariantList> beyond(const Entry& entry, bool reversed) const;
    int countRead(const Entry* before) const;
    Row fetchRow(const QVariant& key) const;
    const Row& rowOf(const Entry& entry) const;

    // Windows.
    void loadEdge(Window& window, bool fromEnd) const;
    void loadAt(Window& window, int position) const;
    bool extend(Window& window, bool forward) const;
    void trim(Window& window, bool keepEnd);
    int readCount() const;
    bool isEmptySet() const;
    const Entry& current() const;
    QVariant keyInBuffer() const;
    void requireFreeKey(const QVariant& key, const QVariant& oldKey) const;
    void standOn(Place place, int cursor = 0);
    void standOnLastRead();
    void stepForward();
    void stepBack();

    std::shared_ptr<Connection> m_connection;
    QString m_sql;
    QVariantList m_params;
    Access m_access;
    bool m_open = true;
    bool m_updatable = false;
    QString m_table;
    QString m_key;  // the table's key column
    std::shared_ptr<const Translation> m_translation;
    QList<OrderTerm> m_order;  // the statement's order, the key last
    QString m_fetchSql;        // one row by its key
    std::vector<ColumnInfo> m_columns;
    QHash<QString, int> m_columnIndex;            // folded name -> column
    mutable QHash<QString, int> m_namePositions;  // name as callers write it -> column

    bool m_windowed = false;             // read a window at a time; otherwise read whole at the start
    mutable Window m_window;             // holds the current record while it is one the statement read
    mutable Window m_peek;               // what valueAt() last read
    std::vector<Entry> m_added;          // records added through this set, after the ones read
    mutable std::optional<int> m_count;  // records the statement reads, once counted
    Place m_place = Place::Bof;
    int m_cursor = 0;                        // the current record's index in m_window or m_added
    mutable QHash<QString, Row> m_rowCache;  // updatable sets: rows read lately, by key
    Row m_nullRow;                           // what a row deleted elsewhere reads as
    EditMode m_mode = EditMode::None;
    Row m_buffer;
    std::vector<bool> m_changed;
    QVariant m_lastInserted;
};

}  // namespace data
