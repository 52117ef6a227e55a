#pragma once

#include <QStringList>

namespace data {
class Database;
}

namespace maintenance {

// After damaged pages were left behind by a repair, the documents that came back incomplete, one
// text each naming kind and number: lines whose header is gone, and headers whose lines no longer
// add up to the taxable amount stored with them (some or all of their lines are gone).
QStringList damagedDocuments(data::Database& database);

}  // namespace maintenance
