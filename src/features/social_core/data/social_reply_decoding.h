#pragma once
// Turning a social reply's body into its JSON object.

#include "core/json.h"

#include <QByteArray>

namespace quillory::social {

// The body's text by the Content-Type's charset: "application/json" without
// one is strict UTF-8, a charset Qt knows is decoded as named, anything else
// is Latin-1. Empty text is the empty object; an object is itself; any other
// JSON value v is {"raw": v}. Bad bytes or text that is not JSON fail with
// SocialFormatError.
json::Json decodeSocialBody(const QByteArray& body, const QByteArray& contentType);

}  // namespace quillory::social
