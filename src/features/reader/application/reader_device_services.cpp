#include "features/reader/application/reader_device_services.h"

#include <QDebug>

namespace quillory::reader {

std::optional<ReaderTtsFailure> ReaderTtsService::inspectFailure() const {
    return ReaderTtsFailure{ReaderTtsFailureKind::unsupported};
}

std::vector<QVariantMap> ReaderTtsService::getVoicesForPicker() const { return {}; }

QVariantMap ReaderTtsService::collectDiagnostics() const {
    return {{QStringLiteral("platform"), QStringLiteral("windows")}, {QStringLiteral("supported"), false}};
}

void ReaderTtsService::debugPrintDiagnostics(const QString& reason) const {
    const QVariantMap diagnostics = collectDiagnostics();
    QStringList pairs;
    for (auto it = diagnostics.cbegin(); it != diagnostics.cend(); ++it) {
        pairs << it.key() + QStringLiteral(": ") + it.value().toString();
    }
    qDebug().noquote() << QStringLiteral("[ReaderTtsDebug] reason=") + reason + QStringLiteral(" diagnostics={") +
                              pairs.join(QStringLiteral(", ")) + u'}';
}

void ReaderTtsService::stop() {
    speaking_ = false;
    paused_ = false;
    chunks_.clear();
    if (progressListener_) progressListener_(std::nullopt);
}

}  // namespace quillory::reader
