/*
 * Sends a database refusal of a row to one of two places. A duplicate key goes to
 * common::FiltraErroreDati. Any other refusal goes to a warning box that shows the error's
 * description under the application title.
 */
#include "tables/refusedrow.h"

#include "common/generalfunc.h"
#include "data/dberror.h"
#include "platform/appstate.h"
#include "platform/dialogs.h"

namespace tables {

void reportRefusedRow(const data::DbError& error) {
    if (error.isDuplicateKey()) {
        common::FiltraErroreDati(error);
        return;
    }
    platform::dialogs().message(
        QStringLiteral("Il dato inserito non può essere salvato.\r\n") + error.description(),
        platform::appState().TitoloApplicazione, platform::Icon::Warning);
}

}  // namespace tables
