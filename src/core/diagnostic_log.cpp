/*
 * Stores one process-wide sink in a function-local static, constructed on first use, so either
 * function may be called during static initialisation.
 */
#include "core/diagnostic_log.h"

#include <utility>

namespace quillory {
namespace {

DiagnosticLogSink& installedDiagnosticLogSink() {
    static DiagnosticLogSink sink;
    return sink;
}

}  // namespace

void installDiagnosticLogSink(DiagnosticLogSink sink) { installedDiagnosticLogSink() = std::move(sink); }

void writeDiagnosticLine(const QString& line) {
    if (const DiagnosticLogSink& sink = installedDiagnosticLogSink()) sink(line);
}

}  // namespace quillory
