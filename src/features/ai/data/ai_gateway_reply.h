#pragma once
// Reading the AI gateway's replies: whether an answer arrived at all, and
// the error code of a failed one.

#include <QByteArrayView>
#include <QString>

#include <optional>

class QNetworkReply;

namespace quillory::ai {

// The HTTP status of a finished reply; nothing when no whole answer arrived
// (refused, reset, broken off, aborted, a broken transfer encoding).
std::optional<int> aiAnsweredStatus(const QNetworkReply& reply);

// The body's "code" when it is a JSON object with a text code, whatever the
// status; else "insufficient_credits" for 402 and "ai_request_failed".
QString aiResponseErrorCode(QByteArrayView body, int status);

// The diagnostics line of a failed AI call, without any text or token:
// "ai failure action=<action> code=<code> status=<HTTP status, or none>".
QString aiFailureLogLine(const QString& action, const QString& code, std::optional<int> status);

}  // namespace quillory::ai
