/*
 * Runs a screen's bound data source. Each public operation runs its step inside run(), which
 * reports a change of edit mode and emits error() before it rethrows a DbError. Every step that
 * leaves the record first passes the leaveRecord() gate, which asks the leave guard and then
 * writes or drops what is pending. After a step, showCurrent() puts the current record's values
 * into every bound field and clears their change marks. refresh() must come before any record-set
 * operation, because openRecordset() throws until a record set exists.
 */
#include "data/datasource.h"

#include "data/database.h"
#include "data/fieldbinding.h"
#include "data/recordset.h"

#include <QScopedValueRollback>
#include <algorithm>

namespace data {

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::~DataSource() = default;

void DataSource::setDatabaseName(const QString& path) {
    m_databaseName = path;
}

void DataSource::setRecordSource(const QString& sql, const QVariantList& params) {
    m_recordSource = sql;
    m_parameters = params;
}

void DataSource::setConnect(const QString& connect) {
    m_connect = connect;
}

EditMode DataSource::editMode() const {
    return m_recordset ? m_recordset->editMode() : EditMode::None;
}

// The mode is compared on both paths, so a step that changed the mode before it failed still
// reports the new mode, ahead of error() and the rethrow.
template <typename Step>
void DataSource::run(Step step) {
    const EditMode before = editMode();
    try {
        step();
    } catch (const DbError& failure) {
        emitModeIfChanged(before);
        Q_EMIT error(failure);
        throw;
    }
    emitModeIfChanged(before);
}

// Leaves the current record through the gate, takes the step and shows where it led.
template <typename Step>
bool DataSource::move(Step step) {
    // moved stays false only when the gate keeps the record; a failing step throws through run()
    // and never returns false.
    bool moved = false;
    run([&] {
        if (!leaveRecord()) return;
        step(openRecordset());
        showCurrent();
        moved = true;
    });
    return moved;
}

void DataSource::emitModeIfChanged(EditMode before) {
    const EditMode now = editMode();
    if (now != before) Q_EMIT editModeChanged(now);
}

// Every record-set operation goes through here, so calling one before refresh() or after close()
// fails with NoCurrentRecord instead of reaching a null record set.
Recordset& DataSource::openRecordset() const {
    if (!m_recordset) {
        throw DbError(DbError::Kind::Other, DbError::NoCurrentRecord,
                      QStringLiteral("L'origine dati non è aperta: manca il Refresh."));
    }
    return *m_recordset;
}

// Writes what the bound fields changed, and the pending edit or addition with it.
void DataSource::writeBindings() {
    if (!m_recordset) return;
    std::vector<FieldBinding*> changed;
    std::copy_if(m_bindings.begin(), m_bindings.end(), std::back_inserter(changed),
                 [](FieldBinding* binding) { return binding->isChanged(); });
    Recordset& recordset = *m_recordset;
    // Nothing changed and nothing pending means no write at all, so a plain move never calls
    // update().
    if (changed.empty() && recordset.editMode() == EditMode::None) return;
    // An edit or addition already open is written as it stands; only a record at rest needs edit()
    // first.
    if (recordset.editMode() == EditMode::None) recordset.edit();
    for (FieldBinding* binding : changed) recordset.setValue(binding->column(), binding->editedValue());
    recordset.update();
    // Marks are cleared only after update() returned; when it throws, the fields stay marked and
    // the record set keeps its edit, so the source stays on the record.
    for (FieldBinding* binding : changed) binding->clearChanged();
}

// True only for an addition with no value set, either in the record set or in any bound field;
// such a record is cancelled instead of written.
bool DataSource::untouchedAddition() const {
    return m_recordset && m_recordset->editMode() == EditMode::Adding && !m_recordset->hasChanges() &&
           std::none_of(m_bindings.begin(), m_bindings.end(),
                        [](FieldBinding* binding) { return binding->isChanged(); });
}

bool DataSource::hasPendingChanges() const {
    if (!m_recordset) return false;
    if (m_recordset->editMode() != EditMode::None) return true;
    return std::any_of(m_bindings.begin(), m_bindings.end(),
                       [](FieldBinding* binding) { return binding->isChanged(); });
}

void DataSource::setLeaveGuard(LeaveGuard guard) {
    m_leaveGuard = std::move(guard);
}

// The gate: true when the record may be left, with what was pending written or dropped.
bool DataSource::leaveRecord() {
    // Without a record set nothing can be pending, so leaving is always allowed.
    if (!m_recordset) return true;
    Q_EMIT aboutToLeaveRecord();
    // A new record nobody filled in is not worth a row, nor a question.
    if (untouchedAddition()) {
        m_recordset->cancelUpdate();
        return true;
    }
    // A guard that moves the source itself has given its answer already.
    LeaveAnswer answer = LeaveAnswer::Proceed;
    // m_askingGuard is set only while the guard runs and is restored on return or throw. A move
    // the guard makes itself re-enters here, skips both the guard and the pending check, and goes
    // on as Proceed.
    if (m_leaveGuard && !m_askingGuard) {
        const QScopedValueRollback asking(m_askingGuard, true);
        answer = m_leaveGuard();
    } else if (!m_askingGuard && hasPendingChanges()) {
        throw DbError(DbError::Kind::Other, PendingNotAnswered,
                      QStringLiteral("Il record corrente ha modifiche non salvate: nessuno ha deciso se "
                                     "salvarle o annullarle."));
    }
    // The guard may have closed the source; with no record set left, the step stops here.
    if (!m_recordset) return false;
    switch (answer) {
        case LeaveAnswer::Stay:
            return false;
        case LeaveAnswer::Discard:
            if (m_recordset->editMode() != EditMode::None) m_recordset->cancelUpdate();
            for (FieldBinding* binding : m_bindings) binding->clearChanged();
            return true;
        case LeaveAnswer::Proceed:
            // Checked again because the guard may have changed the record before it answered.
            if (untouchedAddition())
                m_recordset->cancelUpdate();
            else
                writeBindings();
            return true;
    }
    return true;
}

bool DataSource::leaveCurrentRecord() {
    bool left = false;
    run([&] {
        left = leaveRecord();
        // What was written or dropped shows as it now stands.
        if (left) showCurrent();
    });
    return left;
}

void DataSource::showCurrent() {
    // A record being edited or added is shown even at BOF/EOF; otherwise a position past either
    // end shows empty values in every field.
    const bool hasRecord = m_recordset && (m_recordset->editMode() != EditMode::None ||
                                           (!m_recordset->bof() && !m_recordset->eof()));
    for (FieldBinding* binding : m_bindings) {
        binding->showValue(hasRecord ? m_recordset->value(binding->column()) : QVariant());
        binding->clearChanged();
    }
    Q_EMIT currentChanged();
}

bool DataSource::refresh() {
    bool done = false;
    run([&] {
        if (!leaveRecord()) return;
        // The record set is dropped before the database it was opened on. If opening fails, the
        // source is left without a record set, and later operations fail in openRecordset().
        m_recordset.reset();
        m_database.reset();
        m_database =
            m_databaseName.isEmpty() ? openMainDatabase() : Database::open(m_databaseName, m_connect);
        m_recordset = m_database->openRecordset(m_recordSource, m_parameters);
        showCurrent();
        done = true;
    });
    return done;
}

bool DataSource::close() {
    bool done = false;
    run([&] {
        if (!leaveRecord()) return;
        m_recordset.reset();
        m_database.reset();
        showCurrent();
        done = true;
    });
    return done;
}

void DataSource::addBinding(FieldBinding* binding) {
    // Adding the same binding twice keeps one entry, so it is shown and written once.
    if (std::find(m_bindings.begin(), m_bindings.end(), binding) != m_bindings.end()) return;
    m_bindings.push_back(binding);
}

void DataSource::removeBinding(FieldBinding* binding) {
    m_bindings.erase(std::remove(m_bindings.begin(), m_bindings.end(), binding), m_bindings.end());
}

void DataSource::updateRecord() {
    run([&] {
        // Called only for its throw: without a record set, updateRecord fails with NoCurrentRecord
        // instead of doing nothing, as writeBindings alone would.
        openRecordset();
        writeBindings();
        showCurrent();
    });
}

bool DataSource::moveFirst() {
    return move([](Recordset& recordset) { recordset.moveFirst(); });
}

bool DataSource::moveLast() {
    return move([](Recordset& recordset) { recordset.moveLast(); });
}

bool DataSource::moveNext() {
    return move([](Recordset& recordset) { recordset.moveNext(); });
}

bool DataSource::movePrevious() {
    return move([](Recordset& recordset) { recordset.movePrevious(); });
}

bool DataSource::moveTo(int position) {
    return move([position](Recordset& recordset) { recordset.moveTo(position); });
}

bool DataSource::findFirst(const QString& criteria, const QVariantList& params) {
    bool found = false;
    run([&] {
        if (!leaveRecord()) return;
        // Unlike a move, nothing is shown when no record matches, so the fields keep the values of
        // the record that stays current.
        found = openRecordset().findFirst(criteria, params);
        if (found) showCurrent();
    });
    return found;
}

// An addition passes the gate like a move, so the pending changes of the current record are
// settled before the new record starts.
bool DataSource::addNew() {
    return move([](Recordset& recordset) { recordset.addNew(); });
}

void DataSource::edit() {
    // edit(), cancel() and deleteCurrent() do not pass the gate: they act on the current record
    // rather than leave it.
    run([&] { openRecordset().edit(); });
}

void DataSource::cancel() {
    run([&] {
        openRecordset().cancelUpdate();
        showCurrent();
    });
}

void DataSource::deleteCurrent() {
    run([&] {
        openRecordset().deleteCurrent();
        showCurrent();
    });
}

}  // namespace data
