/*
 * Prints a document through the routine its kind names in printRoutine, passing number, preview,
 * copies and draft unchanged.
 */
#include "documents/printroutine.h"

#include "reports/documentprinting.h"

#include <QHash>
#include <stdexcept>

namespace documents {

void printDocument(const DocumentKind& kind, const QString& number, int preview, int& copies, int draft) {
    using Routine = void (*)(const QString&, int, int&, int);
    // Built once on the first call; a name missing from this table yields null and throws.
    static const QHash<QString, Routine> routines = {
        {QStringLiteral("StampaFattura"), &reports::StampaFattura},
    };
    const Routine routine = routines.value(kind.printRoutine);
    if (!routine) throw std::logic_error("document kind with an unknown print routine");
    routine(number, preview, copies, draft);
}

}  // namespace documents
