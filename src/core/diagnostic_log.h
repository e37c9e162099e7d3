#pragma once
// Lines for the application's diagnostics log from code below the
// composition root, which installs the sink at start-up. Without a sink
// (tests, tools) a line is dropped. Lines never carry texts or credentials.

#include <QString>

#include <functional>

namespace quillory {

using DiagnosticLogSink = std::function<void(const QString& line)>;

// An empty function removes the sink.
void installDiagnosticLogSink(DiagnosticLogSink sink);
void writeDiagnosticLine(const QString& line);

}  // namespace quillory
