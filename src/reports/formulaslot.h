#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace reports {

// One formula slot of a request: "Name='text'" or "Name=12.50" (blanks around "=" allowed, as in
// "IVA = 17.00"). A text value is everything between the first quote after "=" and the last quote,
// so a value holding a quote ("dell'IVA") is kept whole and cannot end the slot early.
struct FormulaSlot {
    QString name;
    QVariant value;  // QString or double

    // nullopt for an empty slot; ReportError for a slot that is neither form.
    static std::optional<FormulaSlot> parse(const QString& text);
};

}  // namespace reports
