#include "data/datasource.h"

#include "data/database.h"
#include "data/fieldbinding.h"
#include "data/recordset.h"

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

// Leaves the current record (writing what is pending), takes the step and shows where it led.
template <typename Step>
void DataSource::move(Step step) {
    run([&] {
        leaveRecord();
        step(openRecordset());
        showCurrent();
    });
}

void DataSource::emitModeIfChanged(EditMode before) {
    const EditMode now = editMode();
    if (now != before) Q_EMIT editModeChanged(now);
}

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
    if (changed.empty() && recordset.editMode() == EditMode::None) return;
    if (recordset.editMode() == EditMode::None) recordset.edit();
    for (FieldBinding* binding : changed) recordset.setValue(binding->column(), binding->editedValue());
    recordset.update();
    for (FieldBinding* binding : changed) binding->clearChanged();
}

void DataSource::leaveRecord() {
    if (!m_recordset) return;
    Q_EMIT aboutToLeaveRecord();
    const bool untouchedAddition = m_recordset->editMode() == EditMode::Adding &&
                                   !m_recordset->hasChanges() &&
                                   std::none_of(m_bindings.begin(), m_bindings.end(),
                                                [](FieldBinding* binding) { return binding->isChanged(); });
    // A new record nobody filled in is not worth a row.
    if (untouchedAddition) {
        m_recordset->cancelUpdate();
        return;
    }
    writeBindings();
}

void DataSource::showCurrent() {
    const bool hasRecord = m_recordset && (m_recordset->editMode() != EditMode::None ||
                                           (!m_recordset->bof() && !m_recordset->eof()));
    for (FieldBinding* binding : m_bindings) {
        binding->showValue(hasRecord ? m_recordset->value(binding->column()) : QVariant());
        binding->clearChanged();
    }
    Q_EMIT currentChanged();
}

void DataSource::refresh() {
    run([&] {
        leaveRecord();
        m_recordset.reset();
        m_database.reset();
        m_database =
            m_databaseName.isEmpty() ? openMainDatabase() : Database::open(m_databaseName, m_connect);
        m_recordset = m_database->openRecordset(m_recordSource, m_parameters);
        showCurrent();
    });
}

void DataSource::close() {
    run([&] {
        leaveRecord();
        m_recordset.reset();
        m_database.reset();
        showCurrent();
    });
}

void DataSource::addBinding(FieldBinding* binding) {
    if (std::find(m_bindings.begin(), m_bindings.end(), binding) != m_bindings.end()) return;
    m_bindings.push_back(binding);
}

void DataSource::removeBinding(FieldBinding* binding) {
    m_bindings.erase(std::remove(m_bindings.begin(), m_bindings.end(), binding), m_bindings.end());
}

void DataSource::updateRecord() {
    run([&] {
        openRecordset();
        writeBindings();
        showCurrent();
    });
}

void DataSource::moveFirst() {
    move([](Recordset& recordset) { recordset.moveFirst(); });
}

void DataSource::moveLast() {
    move([](Recordset& recordset) { recordset.moveLast(); });
}

void DataSource::moveNext() {
    move([](Recordset& recordset) { recordset.moveNext(); });
}

void DataSource::movePrevious() {
    move([](Recordset& recordset) { recordset.movePrevious(); });
}

void DataSource::moveTo(int position) {
    move([position](Recordset& recordset) { recordset.moveTo(position); });
}

bool DataSource::findFirst(const QString& criteria, const QVariantList& params) {
    bool found = false;
    run([&] {
        leaveRecord();
        found = openRecordset().findFirst(criteria, params);
        if (found) showCurrent();
    });
    return found;
}

void DataSource::addNew() {
    move([](Recordset& recordset) { recordset.addNew(); });
}

void DataSource::edit() {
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
