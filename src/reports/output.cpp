#include "reports/output.h"

#include "reports/reporterror.h"

namespace reports {

namespace {
Output* g_output = nullptr;
}

Output& output() {
    if (!g_output)
        throw ReportError(ReportError::OutputFailed, QStringLiteral("Nessuna uscita di stampa disponibile."));
    return *g_output;
}

void setOutput(Output* output) {
    g_output = output;
}

}  // namespace reports
