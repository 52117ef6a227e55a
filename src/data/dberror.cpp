/*
 * Builds database failures on the platform error and splits their kinds into failures of the
 * archive and the rest.
 */
#include "data/dberror.h"

namespace data {

DbError::DbError(Kind kind, int number, const QString& description)
    : platform::Error(number, description), m_kind(kind) {}

bool DbError::concernsTheArchive() const {
    switch (m_kind) {
        case Kind::Locked:
        case Kind::ReadOnly:
        case Kind::Damaged:
        case Kind::InUse:
        case Kind::Replaced:
        case Kind::DiskFull:
        case Kind::Vanished:
        case Kind::DiskError:
            return true;
        // Other and every kind not listed concern the value or record at hand.
        default:
            return false;
    }
}

}  // namespace data
