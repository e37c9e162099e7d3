/*
 * Turns gateway image replies into cover candidates, writes candidates back to JSON and decodes
 * their data URIs. Both fromJson and parse go through readCoverCandidate; parse also hands it the
 * element for writing, so the large addresses can be freed while they are being read. Decoding is
 * a separate, later step: assetBytes and previewBytes pass an address to decodeCoverDataUri, which
 * runs decodeCoverDataUriNow on the thread pool. A web address passes through parsing unchanged
 * and simply decodes to nothing.
 */
#include "features/ai/domain/cover_image_candidate.h"

#include "core/text.h"
#include "core/thread_pool_future.h"
#include "core/utf8_trim.h"
#include "features/ai/domain/ai_domain_errors.h"

#include <QSet>

#include <cmath>
#include <utility>

namespace quillory::ai {

namespace {

// The member when it is text; nothing when absent; AiValueTypeError otherwise.
const json::Json* coverTextMember(const json::Json& object, const char* key) {
    const json::Json* value = json::presentMember(object, key);
    if (value != nullptr && !value->is_string()) throw AiValueTypeError(QString::fromLatin1(key));
    return value;
}

// The fallback stands in only for an absent member; a text that is present but empty or blank
// gives an empty string.
QString coverText(const json::Json& object, const char* key, const QString& fallback = {}) {
    const json::Json* value = coverTextMember(object, key);
    if (value == nullptr) return fallback;
    // Kept whole when there is nothing to trim.
    QString text = json::toQString(value->get_ref<const std::string&>());
    const QStringView trimmed = text::trimmedView(text);
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

// An address as its UTF-8 bytes, trimmed like the other texts.
QByteArray coverAddress(const json::Json* value) {
    if (value == nullptr) return {};
    const std::string& text = value->get_ref<const std::string&>();
    return text::trimmedUtf8View(QByteArrayView(text.data(), qsizetype(text.size()))).toByteArray();
}

// Sizes are read leniently, unlike the text members, so an odd one never throws. 1024.9 gives 1024
// and " 1024 " gives 1024, while "1024px", true or a list gives 0, the same as an absent member.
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

// owned, when given, is object itself: each address leaves it once read, so
// a data URI of tens of megabytes is never held twice over.
CoverImageCandidate readCoverCandidate(const json::Json& object, json::Json* owned) {
    // Overwrites the value with null instead of erasing the key, so the asset and thumbnail
    // pointers into the object stay valid. Without owned it does nothing, which is how fromJson
    // leaves its input untouched.
    const auto release = [owned](const char* key) {
        if (owned != nullptr) (*owned)[key] = json::Json();
    };
    CoverImageCandidate candidate;
    candidate.candidateId = coverText(object, "candidateId");
    candidate.prompt = coverText(object, "prompt");
    candidate.revisedPrompt = coverText(object, "revisedPrompt");
    const json::Json* asset = coverTextMember(object, "assetUri");
    const json::Json* thumbnail = coverTextMember(object, "thumbnailUri");
    // The gateway sends the same data URI twice; one copy is shared.
    const bool same = asset != nullptr && thumbnail != nullptr && *asset == *thumbnail;
    // The comparison has to come before any release. Freeing the duplicate before assetUri is
    // copied keeps two copies of the text in memory at that moment instead of three.
    if (same) release("thumbnailUri");
    candidate.assetUri = coverAddress(asset);
    if (asset != nullptr) release("assetUri");
    if (same) {
        candidate.thumbnailUri = candidate.assetUri;
    } else if (thumbnail != nullptr) {
        candidate.thumbnailUri = coverAddress(thumbnail);
        release("thumbnailUri");
    }
    // The struct's own initial value is the fallback, so a reply without the member keeps
    // "image/png"; applicationMode works the same way below.
    candidate.mimeType = coverText(object, "mimeType", candidate.mimeType);
    candidate.width = coverPixels(object, "width");
    candidate.height = coverPixels(object, "height");
    candidate.applicationMode = coverText(object, "applicationMode", candidate.applicationMode);
    return candidate;
}

}  // namespace

CoverImageCandidate CoverImageCandidate::fromJson(const json::Json& object) {
    return readCoverCandidate(object, nullptr);
}

json::Json CoverImageCandidate::toJson() const {
    json::Json object = json::Json::object();
    object["candidateId"] = json::toUtf8(candidateId);
    object["prompt"] = json::toUtf8(prompt);
    object["revisedPrompt"] = json::toUtf8(revisedPrompt);
    object["assetUri"] = assetUri.toStdString();
    object["thumbnailUri"] = thumbnailUri.toStdString();
    object["mimeType"] = json::toUtf8(mimeType);
    object["width"] = width;
    object["height"] = height;
    object["applicationMode"] = json::toUtf8(applicationMode);
    return object;
}

QFuture<std::optional<QByteArray>> CoverImageCandidate::assetBytes() const { return decodeCoverDataUri(assetUri); }

QFuture<std::optional<QByteArray>> CoverImageCandidate::previewBytes() const {
    // Only an empty thumbnail falls back to the asset; a thumbnail that is a web address gives
    // nothing.
    return decodeCoverDataUri(thumbnailUri.isEmpty() ? assetUri : thumbnailUri);
}

// For "data:image/png;base64,QUJD" the comma is at 21 and the size is 26, so the payload is the
// last 4 bytes and decodes to "ABC". What stands before the comma is not examined beyond "data:".
std::optional<QByteArray> decodeCoverDataUriNow(const QByteArray& uri) {
    if (!uri.startsWith("data:")) return std::nullopt;
    const qsizetype comma = uri.indexOf(',');
    if (comma <= 0 || comma + 1 >= uri.size()) return std::nullopt;
    const qsizetype length = uri.size() - comma - 1;
    // Checked before decoding, so an oversized payload costs no output buffer.
    if (length > kMaxCoverDataUriPayload) return std::nullopt;
    // Read in place. A byte outside the alphabet, any of a non-ASCII
    // character's among them, fails the strict decoding.
    const QByteArray payload = QByteArray::fromRawData(uri.constData() + comma + 1, length);
    QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(payload, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return std::move(decoded.decoded);
}

QFuture<std::optional<QByteArray>> decodeCoverDataUri(QByteArray uri) {
    // The task holds its own reference to the implicitly shared bytes, so the candidate may be
    // gone before the task runs, and no picture is copied for it.
    return runOnThreadPool<std::optional<QByteArray>>([uri = std::move(uri)] { return decodeCoverDataUriNow(uri); });
}

// Takes the reply by value because reading empties its addresses; a caller that passes a copy
// keeps its own texts. An AiValueTypeError from one element is not caught here and ends the whole
// parse.
std::vector<CoverImageCandidate> CoverImageCandidateParser::parse(json::Json reply) {
    std::vector<CoverImageCandidate> candidates;
    if (!reply.is_object()) return candidates;
    const auto images = reply.find("images");
    if (images == reply.end() || !images->is_array()) return candidates;
    // The addresses are shared, not joined: one runs to tens of megabytes.
    QSet<std::pair<QString, QByteArray>> seen;
    for (json::Json& element : *images) {
        if (!element.is_object()) continue;
        CoverImageCandidate candidate = readCoverCandidate(element, &element);
        // Tested after trimming, so a blank id or address counts as missing.
        if (candidate.candidateId.isEmpty() || candidate.assetUri.isEmpty()) continue;
        // The same id with two different addresses gives two candidates; only a repeat of both is
        // skipped, and the first one stays.
        std::pair<QString, QByteArray> key{candidate.candidateId, candidate.assetUri};
        if (seen.contains(key)) continue;
        seen.insert(std::move(key));
        candidates.push_back(std::move(candidate));
    }
    return candidates;
}

}  // namespace quillory::ai
