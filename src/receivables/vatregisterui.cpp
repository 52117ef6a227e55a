#include "receivables/vatregisterui.h"

#include "data/database.h"
#include "diagnostics/trap.h"
#include "platform/appstate.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/programfolder.h"
#include "receivables/csvfile.h"
#include "receivables/vatregister.h"
#include "ui/waitcursor.h"

#include <QDir>

namespace receivables {

void saveVatRegister() {
    diagnostics::Trap trap{QStringLiteral("mnuRegistroIvaVendite_Click")};
    const QString title = platform::appState().TitoloApplicazione;
    const QDate today = platform::clock().today();
    const std::optional<QString> typed = platform::dialogs().input(
        QStringLiteral(
            "Periodo del registro IVA vendite: un mese (06/2005), un trimestre (T2/2005) o un anno "
            "(2005)"),
        title, today.toString(QStringLiteral("MM/yyyy")));
    if (!typed) return;
    const std::optional<Period> period = parsePeriod(*typed);
    if (!period) {
        platform::dialogs().message(QStringLiteral("Periodo non valido: \"%1\".").arg(*typed), title,
                                    platform::Icon::Warning);
        return;
    }
    const std::optional<QString> path = platform::dialogs().saveFile(
        QStringLiteral("Salva il registro IVA vendite"),
        QDir(platform::programFolder())
            .filePath(
                QStringLiteral("registro_iva_vendite_%1.csv").arg(QString(period->name).replace(u'/', u'_'))),
        QStringLiteral("File CSV (*.csv)"));
    if (!path) return;
    trap.step([&] {
        ui::WaitCursor wait;
        const std::unique_ptr<data::Database> database = data::openMainDatabase();
        const VatRegister r = vatRegister(*database, period->from, period->to);
        if (!writeCsv(*path, vatRegisterRows(r))) {
            platform::dialogs().message(QStringLiteral("Impossibile scrivere il file %1.").arg(*path), title,
                                        platform::Icon::Warning);
            return;
        }
        platform::dialogs().message(
            QStringLiteral("Registro IVA vendite %1 salvato in %2.\nImponibile: € %3   "
                           "Imposta: € %4")
                .arg(period->name, *path, r.taxable.toString(), r.tax.toString()),
            title, platform::Icon::Information);
    });
}

}  // namespace receivables
