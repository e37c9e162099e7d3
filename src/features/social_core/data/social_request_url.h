#pragma once
// How the social client turns a path and query parameters into a URL.
//
//     socialRequestUrl("https://x.org/api/quillory", "community//a%2Fb",
//                      {{"search", " "}, {"take", 20}, {"tag", nullptr}})
//     // https://x.org/api/quillory/community/a%2Fb?take=20

#include "core/json.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace quillory::social {

struct SocialQueryParameter {
    QString name;
    // Null drops the parameter; text, numbers and booleans are sent as their
    // text form, which is dropped when blank and otherwise kept untrimmed.
    json::Json value;
};
using SocialQueryParameters = QList<SocialQueryParameter>;

// A text value for a query parameter; none stays null and is dropped.
json::Json socialQueryText(const std::optional<QString>& value);

// The base followed by the path ("/" put in front when missing, every "//"
// collapsed), with the kept parameters as the query: UTF-8, percent-encoded,
// a space written "+", so a literal "+", "&", "=" or "#" is encoded. The
// "%XX" sequences a caller wrote in the path are kept; every other character
// a path does not allow is encoded.
QUrl socialRequestUrl(const QString& base, const QString& path, const SocialQueryParameters& query = {});

// One id as one path segment: every character but A-Z a-z 0-9 - _ . ~ encoded.
QString encodeSocialPathSegment(const QString& segment);

}  // namespace quillory::social
