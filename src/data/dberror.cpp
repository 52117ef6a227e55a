#include "data/dberror.h"

namespace data {

DbError::DbError(Kind kind, int number, const QString& description, int sqliteCode)
    : platform::Error(number, description), m_kind(kind), m_sqliteCode(sqliteCode) {}

}  // namespace data
