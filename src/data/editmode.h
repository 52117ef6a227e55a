#pragma once

namespace data {

// Whether the current record of a record set has changes that update() would write.
enum class EditMode { None, Editing, Adding };

}  // namespace data
