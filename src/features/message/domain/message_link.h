#pragma once
// A message's link read as an in-app path. The link is outside input: only
// a path beginning with "/", with neither a scheme nor an authority, is a
// route; each path segment is decoded on its own and must stay one segment.
//
//     const auto link = MessageLink::parse(QStringLiteral("/community/7?tab=works"));
//     // link->segments == {"community", "7"}, link->query == {{"tab", "works"}}

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillory::message {

struct MessageLink {
    // Decoded, empty ones skipped.
    QStringList segments;
    // Decoded query parameters; a repeated name keeps its last value.
    QHash<QString, QString> query;

    // The trimmed link as an in-app path, or none: not beginning with "/",
    // not a URI, with a scheme or an authority ("//host/..."), or with a
    // segment that decodes to "." or "..", or holds "/" or "\".
    static std::optional<MessageLink> parse(const QString& link);
    // Whether a decoded text can stand as one path parameter: not empty, not
    // "." or "..", without "/" or "\".
    static bool isSingleSegment(const QString& segment);
};

}  // namespace quillory::message
