#pragma once
// Router locations as text: a path with an optional query. Reading is literal:
// segments are never folded ("." and ".." stay what they are, "%2F" stays
// inside its segment), and in the query "+" reads as a blank.

#include "core/query_component.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace quillory::app {

using AppQueryParameters = QList<std::pair<QString, QString>>;

struct AppLocation {
    QString text;          // as given
    QString path;          // before the first "?" (a "#" part is dropped)
    QString query;         // after the first "?", still encoded
    QStringList segments;  // the path's raw segments, split on "/" only

    static AppLocation parse(const QString& location);

    // Decoded query parameters in order; a repeated key keeps its first value.
    AppQueryParameters queryItems() const;
    // True when a segment decodes to "." or "..".
    bool hasDotSegment() const;
};

// Decodes one path segment; nothing when it holds bytes that are not UTF-8.
std::optional<QString> decodePathSegment(const QString& segment);
// Decodes one query key or value: "+" is a blank, then percent-decoding.
using quillory::decodeQueryComponent;

// Percent-encodes everything but A-Z a-z 0-9 and - _ . ! ~ * ' ( ).
using quillory::encodeUriComponent;
// As encodeUriComponent, with a blank written as "+".
QString encodeQueryComponent(const QString& text);

// Appends parameters in their order as key=value, each side query-encoded.
QString appendQuery(const QString& location, const AppQueryParameters& parameters);

// Where the guards send a signed-out user: "/login?from=" + the encoded location.
QString loginRedirectLocation(const QString& requestedLocation);

}  // namespace quillory::app
