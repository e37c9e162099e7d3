#include "features/cloud_backup/data/quillory_upload_repository.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/text.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QUrlQuery>

#include <cmath>

namespace quillory::cloud_backup {

namespace {

using json::Json;

bool isAsciiAlnum(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

// An empty body is an empty object, any other non-object {"raw": value}.
Json decodeUploadReply(const QByteArray& body) {
    if (body.isEmpty()) return Json::object();
    const std::optional<QString> text = text::decodeUtf8Strict(body);
    if (!text) throw AppError(QStringLiteral("format_error"), QStringLiteral("The upload reply is not UTF-8."));
    std::optional<Json> decoded = json::parseOutside(QByteArrayView(body));
    if (!decoded) throw AppError(QStringLiteral("format_error"), QStringLiteral("The upload reply is not JSON."));
    if (decoded->is_object()) return *decoded;
    Json wrapped = Json::object();
    wrapped["raw"] = std::move(*decoded);
    return wrapped;
}

// An integer as is, another number cut, decimal integer text; else none.
std::optional<qint64> uploadedSize(const Json& item) {
    const Json* value = json::presentMember(item, "size");
    if (value == nullptr) return std::nullopt;
    if (value->is_number_integer()) {
        return value->is_number_unsigned() ? static_cast<qint64>(value->get<std::uint64_t>()) : value->get<qint64>();
    }
    if (value->is_number()) {
        const double number = value->get<double>();
        if (!std::isfinite(number) || std::abs(number) >= 9.2e18) return std::nullopt;
        return static_cast<qint64>(std::trunc(number));
    }
    if (value->is_string()) {
        bool ok = false;
        const qint64 number = json::toQString(value->get<std::string>()).toLongLong(&ok, 10);
        if (ok) return number;
    }
    return std::nullopt;
}

QString withoutTrailingSlashes(QString text) {
    while (text.endsWith(u'/')) text.chop(1);
    return text;
}

QString withoutLeadingSlashes(QString text) {
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == u'/') ++start;
    return text.mid(start);
}

}  // namespace

QuilloryUploadRepository::QuilloryUploadRepository(QuilloryUploadRepositoryServices services)
    : services_(std::move(services)), network_(std::make_unique<QNetworkAccessManager>()) {}

QuilloryUploadRepository::~QuilloryUploadRepository() = default;

QString QuilloryUploadRepository::asciiSafeFileName(const QString& name, qint64 nowMs) {
    const QString trimmedName = text::trimmed(name);
    const qsizetype dot = trimmedName.lastIndexOf(u'.');
    QString base = trimmedName;
    QString extensionSource;
    if (dot > 0) {
        base = trimmedName.left(dot);
        extensionSource = trimmedName.mid(dot + 1);
    }
    QString extension;
    for (const QChar c : extensionSource) {
        if (isAsciiAlnum(c)) extension.append(c.toLower());
    }
    QString safeBase;
    for (const QChar c : base) {
        const bool kept = isAsciiAlnum(c) || c == u'.' || c == u'_' || c == u'-';
        const QChar next = kept ? c : QChar(u'-');
        if (next == u'-' && safeBase.endsWith(u'-')) continue;
        safeBase.append(next);
    }
    if (safeBase.startsWith(u'-')) safeBase.remove(0, 1);
    if (safeBase.endsWith(u'-')) safeBase.chop(1);
    if (safeBase.isEmpty()) safeBase = QStringLiteral("upload-%1").arg(nowMs);
    return extension.isEmpty() ? safeBase : safeBase + u'.' + extension;
}

UploadTicket QuilloryUploadRepository::createUploadTicket(const QString& fileName, UploadScene scene) const {
    QUrl url(services_.apiBaseUrl ? services_.apiBaseUrl() : QString());
    QString path = url.path() + QStringLiteral("/upload/file");
    while (path.contains(QStringLiteral("//"))) path.replace(QStringLiteral("//"), QStringLiteral("/"));
    url.setPath(path);
    const qint64 now = services_.clock ? services_.clock->nowMs() : SystemClock::instance().nowMs();
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("scene"), uploadSceneName(scene));
    query.addQueryItem(QStringLiteral("fileName"), asciiSafeFileName(fileName, now));
    url.setQuery(query);
    return UploadTicket{url.toString(QUrl::FullyEncoded)};
}

QCoro::Task<RemoteObjectDescriptor> QuilloryUploadRepository::uploadFile(QByteArray bytes, QString contentType,
                                                                         UploadTicket ticket) {
    const std::optional<QString> token = services_.accessToken ? services_.accessToken() : std::nullopt;
    if (!token || token->isEmpty()) throw StateError(QStringLiteral("当前未登录，无法上传文件。"));
    if (ticket.uploadUrl.isEmpty()) throw StateError(QStringLiteral("上传票据缺少 uploadUrl。"));
    if (closed_) throw StateError(QStringLiteral("The upload client is closed."));
    // Read before the first wait: the base may change while the bytes travel.
    const QString baseUrl = services_.apiBaseUrl ? services_.apiBaseUrl() : QString();

    QNetworkRequest request{QUrl(ticket.uploadUrl)};
    // No redirect may carry the bearer token elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Authorization", QByteArrayLiteral("Bearer ") + token->toUtf8());
    request.setRawHeader("Content-Type", contentType.toUtf8());
    const std::unique_ptr<QNetworkReply> reply(network_->post(request, bytes));
    co_await reply.get();
    const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusValue.isValid()) throw StateError(reply->errorString());
    const int status = statusValue.toInt();
    const Json decoded = decodeUploadReply(reply->readAll());

    if (status < 200 || status > 299) {
        const std::optional<QString> error = json::readTrimmedString(decoded, "error");
        if (StorageQuotaExceededException::isQuotaReply(status, error.value_or(QString()))) {
            throw StorageQuotaExceededException();
        }
        if (error) throw StateError(*error);
        if (const std::optional<QString> message = json::readString(decoded, "message"); message && !message->isEmpty()) {
            throw StateError(*message);
        }
        throw StateError(QStringLiteral("上传失败（HTTP %1）").arg(status));
    }
    const Json* item = json::presentMember(decoded, "item");
    if (item == nullptr || !item->is_object()) throw StateError(QStringLiteral("上传响应缺少 item。"));
    const std::optional<QString> url = json::readTrimmedString(*item, "url");
    const std::optional<QString> objectKey = json::readTrimmedString(*item, "objectKey");
    if (!url || !objectKey) throw StateError(QStringLiteral("上传响应缺少 url 或 objectKey。"));

    RemoteObjectDescriptor descriptor;
    descriptor.url = *url;
    descriptor.objectKey = *objectKey;
    if (json::readTrimmedString(*item, "provider") == QStringLiteral("local")) {
        descriptor.url = withoutTrailingSlashes(baseUrl) + QStringLiteral("/upload/files/") +
                         withoutLeadingSlashes(*objectKey);
    }
    descriptor.size = uploadedSize(*item);
    descriptor.mimeType = json::readTrimmedString(*item, "mimeType");
    co_return descriptor;
}

void QuilloryUploadRepository::close() {
    closed_ = true;
}

}  // namespace quillory::cloud_backup
