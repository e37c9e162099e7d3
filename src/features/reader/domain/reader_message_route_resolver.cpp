#include "features/reader/domain/reader_message_route_resolver.h"

#include "core/text.h"

#include <QUrl>
#include <QUrlQuery>

namespace quillory::reader {

std::optional<message::MessageRouteTarget> ReaderMessageRouteResolver::resolve(
    const message::MessageItem& message) const {
    const QString reference = text::trimmed(message.referId);
    if (!reference.startsWith(u'/')) return std::nullopt;
    const QUrl url(reference, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    const QStringList segments = url.path().split(u'/', Qt::SkipEmptyParts);
    if (segments.size() < 5 || segments[0] != u"reader" || segments[1] != u"online" || segments[3] != u"revision") {
        return std::nullopt;
    }
    message::MessageRouteTarget target;
    target.routeName = QStringLiteral("reader-online-revision");
    target.pathParameters.insert(QStringLiteral("storeItemId"), segments[2]);
    target.pathParameters.insert(QStringLiteral("revisionId"), segments[4]);
    const QUrlQuery query(url);
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) target.queryParameters.insert(key, value);
    return target;
}

}  // namespace quillory::reader
