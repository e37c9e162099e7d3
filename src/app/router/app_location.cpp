/*
 * Splits a location into path, query and segments without decoding, and leaves decoding to the
 * functions that read single parts. The other direction encodes keys, values and whole locations
 * so that their own separators cannot be mistaken for those of the result.
 */
#include "app/router/app_location.h"

#include "core/text.h"


#include <algorithm>

namespace quillory::app {

AppLocation AppLocation::parse(const QString& location) {
    AppLocation parsed;
    parsed.text = location;
    QString rest = location;
    // The "#" part is cut first, so a "?" inside it never starts a query: "/a/b?x=1#top" gives
    // path "/a/b" and query "x=1".
    const qsizetype hash = rest.indexOf(u'#');
    if (hash >= 0) {
        rest.truncate(hash);
    }
    const qsizetype question = rest.indexOf(u'?');
    if (question >= 0) {
        parsed.path = rest.left(question);
        parsed.query = rest.mid(question + 1);
    } else {
        parsed.path = rest;
    }
    // The bare "/" has no segments, while "/a/" has two, "a" and an empty one.
    if (parsed.path.startsWith(u'/') && parsed.path.size() > 1) {
        parsed.segments = parsed.path.mid(1).split(u'/');
    }
    return parsed;
}

AppQueryParameters AppLocation::queryItems() const {
    AppQueryParameters items;
    if (query.isEmpty()) {
        return items;
    }
    for (const QString& pair : query.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(u'=');
        const QString key = decodeQueryComponent(equals >= 0 ? pair.left(equals) : pair);
        const QString value = equals >= 0 ? decodeQueryComponent(pair.mid(equals + 1)) : QString();
        // Keys are compared after decoding, so in "a=1&%61=2&b" the second pair is a repeat and is
        // dropped, and "b" gets an empty value.
        const bool seen = std::any_of(items.cbegin(), items.cend(), [&](const auto& item) { return item.first == key; });
        if (!seen) {
            items.append({key, value});
        }
    }
    return items;
}

bool AppLocation::hasDotSegment() const {
    return std::any_of(segments.cbegin(), segments.cend(), [](const QString& segment) {
        // Decoding comes first, so "%2e%2e" counts as ".."; a segment that cannot be decoded does
        // not count.
        const std::optional<QString> decoded = decodePathSegment(segment);
        return decoded && (*decoded == u"." || *decoded == u"..");
    });
}

std::optional<QString> decodePathSegment(const QString& segment) {
    if (!segment.contains(u'%')) {
        return segment;
    }
    return text::decodeUtf8Strict(QByteArray::fromPercentEncoding(segment.toUtf8()));
}

QString encodeQueryComponent(const QString& text) {
    QString encoded = encodeUriComponent(text);
    // A "%" in the text is already "%25" here, so a typed "%20" stands as "%2520" and is not
    // touched.
    encoded.replace(QStringLiteral("%20"), QStringLiteral("+"));
    return encoded;
}

QString appendQuery(const QString& location, const AppQueryParameters& parameters) {
    if (parameters.isEmpty()) {
        return location;
    }
    QString result = location;
    result += location.contains(u'?') ? u'&' : u'?';
    // The separator before the first parameter is already written: "/a" with q="x y" and p="1"
    // becomes "/a?q=x+y&p=1".
    bool first = true;
    for (const auto& [key, value] : parameters) {
        if (!first) {
            result += u'&';
        }
        first = false;
        result += encodeQueryComponent(key) + u'=' + encodeQueryComponent(value);
    }
    return result;
}

// The whole location becomes one value: "/wallet?tab=1" gives "/login?from=%2Fwallet%3Ftab%3D1".
QString loginRedirectLocation(const QString& requestedLocation) {
    return QStringLiteral("/login?from=") + encodeUriComponent(requestedLocation);
}

}  // namespace quillory::app
