#include "documents/documentstore.h"

#include "data/database.h"
#include "data/typedinput.h"
#include "documents/numbertext.h"

namespace documents {

QVariant storedNumber(const DocumentKind& kind, const QVariant& number) {
    if (kind.numberType == NumberType::Integer)
        return static_cast<qlonglong>(leadingNumber(number.toString()));
    return number.toString();
}

void CancellaDettagli(data::Database& database, const DocumentKind& kind, const QVariant& number) {
    database.execute(QStringLiteral("delete from [") + kind.lineTable + QStringLiteral("] where ") +
                         kind.lineNumberField + QStringLiteral(" = ?"),
                     {storedNumber(kind, number)});
}

}  // namespace documents
