#include "tables/refusedrow.h"

#include "app/generalfunc.h"
#include "data/dberror.h"
#include "platform/appstate.h"
#include "platform/dialogs.h"

namespace tables {

void reportRefusedRow(const data::DbError& error) {
    if (error.isDuplicateKey()) {
        app::FiltraErroreDati(error);
        return;
    }
    platform::dialogs().message(
        QStringLiteral("Il dato inserito non può essere salvato.\r\n") + error.description(),
        platform::appState().TitoloApplicazione, platform::Icon::Warning);
}

}  // namespace tables
