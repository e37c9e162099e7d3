/*
 * Checks the link as a whole, then splits, decodes and checks each segment; one bad segment
 * rejects the entire link. A bare "/" is accepted and has no segments.
 */
#include "features/message/domain/message_link.h"

#include "core/text.h"

#include <QUrl>
#include <QUrlQuery>

namespace quillory::message {

std::optional<MessageLink> MessageLink::parse(const QString& link) {
    const QString reference = text::trimmed(link);
    // A leading "//" would make the next part a host rather than a path.
    if (!reference.startsWith(u'/') || reference.startsWith(u"//")) return std::nullopt;
    const QUrl url(reference, QUrl::StrictMode);
    if (!url.isValid() || !url.scheme().isEmpty() || !url.authority().isEmpty()) return std::nullopt;
    MessageLink parsed;
    // Split before decoding, so an encoded "/" cannot make a segment of its own.
    const QStringList encoded = url.path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts);
    for (const QString& segment : encoded) {
        const QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
        // "/a%2Fb" is one segment when split and decodes to "a/b", which is refused here.
        if (!isSingleSegment(decoded)) return std::nullopt;
        parsed.segments.append(decoded);
    }
    const QUrlQuery query(url);
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) parsed.query.insert(name, value);
    return parsed;
}

bool MessageLink::isSingleSegment(const QString& segment) {
    return !segment.isEmpty() && segment != u"." && segment != u".." && !segment.contains(u'/') &&
           !segment.contains(u'\\');
}

}  // namespace quillory::message
