/*
 * Turns a finished network reply into what error handling needs: a status only when the answer
 * arrived whole, an error code taken from the body or else chosen by status, and a log line
 * joining both with the action. The functions share no state.
 */
#include "features/ai/data/ai_gateway_reply.h"

#include "core/json.h"

#include <QNetworkReply>
#include <QVariant>

namespace quillory::ai {

std::optional<int> aiAnsweredStatus(const QNetworkReply& reply) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An invalid attribute would convert to 0 below and pass for a real status.
    if (!status.isValid()) {
        return std::nullopt;
    }
    // Content and server errors are Qt's names for HTTP statuses; connection,
    // proxy and protocol errors mean the answer did not arrive whole.
    const QNetworkReply::NetworkError error = reply.error();
    // A 404 reply carries ContentNotFoundError, which lies in the first range, so 404 is returned.
    const bool statusError = (error >= QNetworkReply::ContentAccessDenied &&
                              error <= QNetworkReply::UnknownContentError) ||
                             (error >= QNetworkReply::InternalServerError &&
                              error <= QNetworkReply::UnknownServerError);
    // The attribute can be set although the body broke off: headers with 200 followed by
    // RemoteHostClosedError end here.
    if (error != QNetworkReply::NoError && !statusError) {
        return std::nullopt;
    }
    return status.toInt();
}

QString aiResponseErrorCode(QByteArrayView body, int status) {
    if (const std::optional<json::Json> parsed = json::parseOutside(body)) {
        if (const std::optional<QString> code = json::readString(*parsed, "code")) {
            return *code;
        }
    }
    return status == 402 ? QStringLiteral("insufficient_credits") : QStringLiteral("ai_request_failed");
}

QString aiFailureLogLine(const QString& action, const QString& code, std::optional<int> status) {
    return QStringLiteral("ai failure action=") + (action.isEmpty() ? QStringLiteral("unknown") : action) +
           QStringLiteral(" code=") + code + QStringLiteral(" status=") +
           (status ? QString::number(*status) : QStringLiteral("none"));
}

}  // namespace quillory::ai
