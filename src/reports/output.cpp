/*
 * Keeps the installed Output behind one global pointer and ties beginBatch/endBatch to an object's
 * lifetime, so each batch is ended once.
 */
#include "reports/output.h"

#include "reports/reporterror.h"

#include <utility>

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

OutputBatch::OutputBatch(const QString& title) : m_output(&output()) {
    m_output->beginBatch(title);
}

OutputBatch::~OutputBatch() {
    if (!m_output) return;
    try {
        m_output->endBatch();
    } catch (...) {
    }
}

void OutputBatch::finish() {
    // Clearing the pointer first stops the destructor from ending the batch again, even when
    // endBatch throws.
    Output* out = std::exchange(m_output, nullptr);
    if (out) out->endBatch();
}

}  // namespace reports
