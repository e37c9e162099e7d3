/*
 * Answers for read-aloud with fixed values: an unsupported failure, no voices and matching
 * diagnostics.
 */
#include "features/reader/application/reader_device_services.h"

namespace quillory::reader {

std::optional<ReaderTtsFailure> ReaderTtsService::inspectFailure() const {
    return ReaderTtsFailure{ReaderTtsFailureKind::unsupported};
}

std::vector<QVariantMap> ReaderTtsService::getVoicesForPicker() const { return {}; }

QVariantMap ReaderTtsService::collectDiagnostics() const {
    return {{QStringLiteral("platform"), QStringLiteral("windows")}, {QStringLiteral("supported"), false}};
}

void ReaderTtsService::stop() {
    // The listener is optional, and calling an empty std::function would throw.
    if (progressListener_) progressListener_(std::nullopt);
}

}  // namespace quillory::reader
