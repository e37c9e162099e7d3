/*
 * Accepts a reference only as a strictly valid http or https URL with a host, and gives nothing
 * for others, such as a data URI or a bare file name.
 */
#include "features/migration/data/legacy_remote_image_reference.h"

#include "core/text.h"

#include <QUrl>

namespace quillory::migration {

std::optional<QString> legacyRemoteImageReference(const QString& reference) {
    const QString trimmed = text::trimmed(reference);
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if ((scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) || url.host().isEmpty()) {
        return std::nullopt;
    }
    // Returns the trimmed text, not QUrl's normalised form.
    return trimmed;
}

}  // namespace quillory::migration
