#pragma once
// The server addresses the application talks to: https only, with plain http
// allowed on this machine's loopback (the local servers of the tests).

class QUrl;

namespace quillory {

bool isSecureEndpoint(const QUrl& url);

}  // namespace quillory
