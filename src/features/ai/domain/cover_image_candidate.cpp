#include "features/ai/domain/cover_image_candidate.h"

#include "core/text.h"
#include "core/thread_pool_future.h"
#include "features/ai/domain/ai_domain_errors.h"

#include <QSet>

#include <cmath>
#include <utility>

namespace quillory::ai {

namespace {

QString coverText(const json::Json& object, const char* key, const QString& fallback = {}) {
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr) return fallback;
    if (!value->is_string()) throw AiValueTypeError(QString::fromLatin1(key));
    // Read in place and kept whole when there is nothing to trim: a data URI
    // is tens of megabytes.
    QString text = json::toQString(value->get_ref<const std::string&>());
    const QStringView trimmed = text::trimmedView(text);
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

int coverPixels(const json::Json& object, const char* key) {
    const json::Json* value = json::presentMember(object, key);
    if (value == nullptr) return 0;
    if (value->is_number_integer()) return int(value->get<qint64>());
    if (value->is_number()) {
        const double number = value->get<double>();
        return std::isfinite(number) ? int(std::trunc(number)) : 0;
    }
    if (value->is_string()) {
        bool ok = false;
        const int parsed = text::trimmed(json::toQString(value->get<std::string>())).toInt(&ok);
        return ok ? parsed : 0;
    }
    return 0;
}

}  // namespace

CoverImageCandidate CoverImageCandidate::fromJson(const json::Json& object) {
    CoverImageCandidate candidate;
    candidate.candidateId = coverText(object, "candidateId");
    candidate.prompt = coverText(object, "prompt");
    candidate.revisedPrompt = coverText(object, "revisedPrompt");
    candidate.assetUri = coverText(object, "assetUri");
    // The gateway sends the same data URI twice; one copy is shared.
    const json::Json* asset = json::presentMember(object, "assetUri");
    const json::Json* thumbnail = json::presentMember(object, "thumbnailUri");
    candidate.thumbnailUri = asset != nullptr && thumbnail != nullptr && *asset == *thumbnail
                                 ? candidate.assetUri
                                 : coverText(object, "thumbnailUri");
    candidate.mimeType = coverText(object, "mimeType", candidate.mimeType);
    candidate.width = coverPixels(object, "width");
    candidate.height = coverPixels(object, "height");
    candidate.applicationMode = coverText(object, "applicationMode", candidate.applicationMode);
    return candidate;
}

json::Json CoverImageCandidate::toJson() const {
    json::Json object = json::Json::object();
    object["candidateId"] = json::toUtf8(candidateId);
    object["prompt"] = json::toUtf8(prompt);
    object["revisedPrompt"] = json::toUtf8(revisedPrompt);
    object["assetUri"] = json::toUtf8(assetUri);
    object["thumbnailUri"] = json::toUtf8(thumbnailUri);
    object["mimeType"] = json::toUtf8(mimeType);
    object["width"] = width;
    object["height"] = height;
    object["applicationMode"] = json::toUtf8(applicationMode);
    return object;
}

QFuture<std::optional<QByteArray>> CoverImageCandidate::assetBytes() const { return decodeCoverDataUri(assetUri); }

QFuture<std::optional<QByteArray>> CoverImageCandidate::previewBytes() const {
    return decodeCoverDataUri(thumbnailUri.isEmpty() ? assetUri : thumbnailUri);
}

std::optional<QByteArray> decodeCoverDataUriNow(const QString& uri) {
    if (!uri.startsWith(u"data:"_qs)) return std::nullopt;
    const qsizetype comma = uri.indexOf(u',');
    if (comma <= 0 || comma + 1 >= uri.size()) return std::nullopt;
    const QStringView payload = QStringView(uri).mid(comma + 1);
    if (payload.size() > kMaxCoverDataUriPayload) return std::nullopt;
    // Latin-1 turns any other character into '?', which the strict decoding refuses.
    const QByteArray encoded = payload.toLatin1();
    QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(encoded, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return std::move(decoded.decoded);
}

QFuture<std::optional<QByteArray>> decodeCoverDataUri(QString uri) {
    return runOnThreadPool<std::optional<QByteArray>>([uri = std::move(uri)] { return decodeCoverDataUriNow(uri); });
}

std::vector<CoverImageCandidate> CoverImageCandidateParser::parse(const json::Json& reply) {
    std::vector<CoverImageCandidate> candidates;
    const json::Json* images = reply.is_object() ? json::presentMember(reply, "images") : nullptr;
    if (images == nullptr || !images->is_array()) return candidates;
    // The texts are shared, not joined: an asset URI is tens of megabytes.
    QSet<std::pair<QString, QString>> seen;
    for (const json::Json& element : *images) {
        if (!element.is_object()) continue;
        CoverImageCandidate candidate = CoverImageCandidate::fromJson(element);
        if (candidate.candidateId.isEmpty() || candidate.assetUri.isEmpty()) continue;
        std::pair<QString, QString> key{candidate.candidateId, candidate.assetUri};
        if (seen.contains(key)) continue;
        seen.insert(std::move(key));
        candidates.push_back(std::move(candidate));
    }
    return candidates;
}

}  // namespace quillory::ai
