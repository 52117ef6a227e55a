#pragma once

#include "data/datasource.h"
#include "data/fieldbinding.h"

#include <QPointer>
#include <QString>

namespace ui {

// Whether a value a screen sets in code puts the source's record into editing, as typing does.
enum class StartEditing { Yes, No };

// What the bound fields of a screen share: the data source and column they are tied to, and the
// changed mark. A change by the user, or one a screen makes through setValueByCode(), marks the
// field; the source writes marked fields when it leaves the record or on updateRecord().
class BoundField : public data::FieldBinding {
public:
    BoundField() = default;
    BoundField(const BoundField&) = delete;
    BoundField& operator=(const BoundField&) = delete;
    // Leaves the source, so that it never writes through a field that is gone.
    ~BoundField() override;

    // Ties the field to a column of the source's current record (replacing an earlier tie).
    void bind(data::DataSource* source, const QString& column);
    data::DataSource* dataSource() const { return m_source; }

    QString column() const override { return m_column; }
    bool isChanged() const override { return m_changed; }
    void clearChanged() override { m_changed = false; }

protected:
    // Marks the field changed and, when asked, puts the source's current record into editing if it
    // exists and nothing is pending yet. A refusal of the source reaches its error() signal.
    void markChanged(StartEditing start);

private:
    QPointer<data::DataSource> m_source;
    QString m_column;
    bool m_changed = false;
};

}  // namespace ui
