#include "registry/richiamaanagrafica.h"

#include "data/typedinput.h"
#include "diagnostics/trap.h"
#include "platform/error.h"
#include "registry/frmanagrafica.h"
#include "ui/screens.h"

#include <cmath>

namespace registry {

namespace {

// The number the desktop platform gave a form it could not load.
constexpr int kCannotLoad = 364;

// The code as the number it is written as; a text that is not one counts as 0, which no counter has.
qlonglong numericCode(const QString& code) {
    const std::optional<double> value = data::readNumber(code);
    return value ? static_cast<qlonglong>(std::nearbyint(*value)) : 0;
}

}  // namespace

void RichiamaAnagrafica(const QString& code) {
    diagnostics::Trap trap{QStringLiteral("modPrincipale.RichiamaAnagrafica")};
    frmAnagrafica* editor = nullptr;
    trap.step([&] {
        ui::Screens* screens = ui::Screens::instance();
        editor =
            screens ? qobject_cast<frmAnagrafica*>(screens->open(QStringLiteral("frmAnagrafica"))) : nullptr;
        if (!editor) throw platform::Error(kCannotLoad, QStringLiteral("Impossibile aprire l'anagrafica."));
    });
    if (editor) trap.step([&] { editor->showCustomer(numericCode(code)); });
}

}  // namespace registry
