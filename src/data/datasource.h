#pragma once

#include "data/dberror.h"
#include "data/editmode.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace data {

class Database;
class FieldBinding;
class Recordset;

// The bound data source of a screen: a connection, a record set on its statement and the fields
// tied to its columns. Before the source leaves the current record (any move, findFirst, addNew,
// refresh, close) and on updateRecord(), the changed bound values are written: edit() when nothing
// is pending, setValue() for each changed field, update(). When that write fails the source stays on
// the record with the edit pending, and the failure propagates.
// A new record left without any value set is dropped rather than written when the source leaves it.
// Failures of every operation throw DbError; error() is emitted with it just before.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);
    ~DataSource() override;

    // The file to open; without one, the source opens the program's main database.
    void setDatabaseName(const QString& path);
    QString databaseName() const { return m_databaseName; }
    void setRecordSource(const QString& sql, const QVariantList& params = {});
    QString recordSource() const { return m_recordSource; }
    void setConnect(const QString& connect);
    // Writes pending bound changes, then (re)opens the connection and the record set on the
    // statement and stands on its first record (BOF/EOF when empty).
    void refresh();
    // Writes pending bound changes, then closes the record set and the connection. Destroying the
    // source writes nothing: a screen that closes saves (or drops) its changes first.
    void close();

    Recordset* recordset() const { return m_recordset.get(); }
    Database* database() const { return m_database.get(); }
    EditMode editMode() const;

    void addBinding(FieldBinding* binding);
    void removeBinding(FieldBinding* binding);
    // Writes the pending bound changes and any pending edit or addition now.
    void updateRecord();

    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    void moveTo(int position);
    bool findFirst(const QString& criteria, const QVariantList& params = {});
    void addNew();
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
    void move(Step step);
    void leaveRecord();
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
};

}  // namespace data
