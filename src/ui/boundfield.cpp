/*
 * Keeps the tie between a field and its data source in step on both sides. bind and the destructor
 * add the field to the source's bindings and remove it again. markChanged sets the changed mark
 * and may put the source's current record into editing.
 */
#include "ui/boundfield.h"

#include "data/dberror.h"
#include "data/recordset.h"
#include "ui/uilog.h"

namespace ui {

BoundField::~BoundField() {
    if (m_source) m_source->removeBinding(this);
}

void BoundField::bind(data::DataSource* source, const QString& column) {
    if (m_source) m_source->removeBinding(this);
    m_source = source;
    m_column = column;
    if (m_source) m_source->addBinding(this);
}

void BoundField::markChanged(StartEditing start) {
    m_changed = true;
    if (start == StartEditing::No || !m_source || m_source->editMode() != data::EditMode::None) return;
    const data::Recordset* recordset = m_source->recordset();
    // At bof or eof there is no current record to put into editing, so the field is only marked.
    if (!recordset || recordset->bof() || recordset->eof()) return;
    try {
        m_source->edit();
    } catch (const data::DbError& error) {
        // The source has reported it through error(); the value stays marked and is written later.
        qCWarning(lcUi) << "field" << m_column << "cannot start editing:" << error.number()
                        << error.description();
    }
}

}  // namespace ui
