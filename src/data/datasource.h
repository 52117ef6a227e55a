#pragma once

#include "data/dberror.h"
#include "data/editmode.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace data {

class Database;
class FieldBinding;
class Recordset;

// The bound data source of a screen: a connection, a record set on its statement and the fields
// tied to its columns.
//
// Leaving a record (any move, findFirst, addNew, refresh, close) goes through one gate: when the
// source has a leave guard it asks it first, whatever is pending, and does what it answers: write
// what is still pending (Proceed), drop it (Discard), or stay on the record and do nothing (Stay).
// The guard belongs to the screen that owns the source and may write or drop things itself before
// it answers. Without a guard a record with pending changes is never left: the step throws
// DbError (PendingNotAnswered) and nothing is written. A new record left without any value set is
// dropped without asking.
//
// updateRecord() writes the changed bound values: edit() when nothing is pending, setValue() for
// each changed field, update(). When that write fails the source stays on the record with the edit
// pending, and the failure propagates. Failures of every operation throw DbError; error() is
// emitted with it just before.
class DataSource : public QObject {
    Q_OBJECT
public:
    // The screen's answer when the source is about to leave its record.
    enum class LeaveAnswer {
        Proceed,  // what is still pending is written, then the source moves
        Discard,  // what is pending is dropped, then the source moves
        Stay      // the source stays on the record and the step does nothing
    };
    using LeaveGuard = std::function<LeaveAnswer()>;
    // The number of the failure of a leave with pending changes and no guard to answer.
    static constexpr int PendingNotAnswered = 3426;

    explicit DataSource(QObject* parent = nullptr);
    ~DataSource() override;

    // The file to open; without one, the source opens the program's main database.
    void setDatabaseName(const QString& path);
    QString databaseName() const { return m_databaseName; }
    void setRecordSource(const QString& sql, const QVariantList& params = {});
    QString recordSource() const { return m_recordSource; }
    void setConnect(const QString& connect);
    // Leaves the record through the gate, then (re)opens the connection and the record set on the
    // statement and stands on its first record (BOF/EOF when empty). False when the guard kept
    // the record (nothing was read again).
    bool refresh();
    // Leaves the record through the gate, then closes the record set and the connection; false
    // when the guard kept the record. Destroying the source writes nothing.
    bool close();

    // The guard every leave asks; an empty one removes it.
    void setLeaveGuard(LeaveGuard guard);
    // Whether the current record has changes that leaving it would write or drop.
    bool hasPendingChanges() const;
    // Runs the gate now, without moving: true when the record may be left (what was pending has
    // been written or dropped), false when the guard kept it.
    bool leaveCurrentRecord();

    Recordset* recordset() const { return m_recordset.get(); }
    Database* database() const { return m_database.get(); }
    EditMode editMode() const;

    void addBinding(FieldBinding* binding);
    void removeBinding(FieldBinding* binding);
    // Writes the pending bound changes and any pending edit or addition now.
    void updateRecord();

    // The moves answer false when the guard kept the record (and nothing moved).
    bool moveFirst();
    bool moveLast();
    bool moveNext();
    bool movePrevious();
    bool moveTo(int position);
    // False when nothing matches (the record stays) or the guard kept the record.
    bool findFirst(const QString& criteria, const QVariantList& params = {});
    bool addNew();
    void edit();
    // Drops the pending edit or addition and shows the current record again.
    void cancel();
    void deleteCurrent();

Q_SIGNALS:
    void currentChanged();
    void editModeChanged(data::EditMode mode);
    void aboutToLeaveRecord();
    void error(const data::DbError& error);

private:
    Recordset& openRecordset() const;
    template <typename Step>
    void run(Step step);
    template <typename Step>
    bool move(Step step);
    bool leaveRecord();
    bool untouchedAddition() const;
    void writeBindings();
    void showCurrent();
    void emitModeIfChanged(EditMode before);

    QString m_databaseName;
    QString m_recordSource;
    QVariantList m_parameters;
    QString m_connect = QStringLiteral(";PWD=");
    std::unique_ptr<Database> m_database;
    std::unique_ptr<Recordset> m_recordset;
    std::vector<FieldBinding*> m_bindings;
    LeaveGuard m_leaveGuard;
    bool m_askingGuard = false;
};

}  // namespace data
