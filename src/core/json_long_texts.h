#pragma once
// Parses a JSON document that may hold texts of tens of megabytes (data URIs
// of pictures) without running them through the tokenizer byte by byte,
// which holds each such text two or three times over while it reads. A long
// text of printable ASCII alone ("\/" its only escape) is cut out of the
// document before parsing and put back as it stands; everything else is
// read by the one JSON parser.
//
//     std::optional<json::Json> reply = json::parseWithLongTexts(body);

#include "core/json.h"

#include <QByteArrayView>

#include <optional>

namespace quillory::json {

// The value parseOutside gives (a reply from outside: nesting is limited),
// or nothing when the text is not JSON.
std::optional<Json> parseWithLongTexts(QByteArrayView utf8);

}  // namespace quillory::json
