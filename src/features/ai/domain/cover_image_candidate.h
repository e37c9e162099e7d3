#pragma once
// One finished cover the image gateway returned, as a data URI or a web
// address, and the reading of a gateway image reply into such candidates.
// The addresses are kept as their UTF-8 bytes and data URIs are decoded
// from them on the thread pool: a 20 MiB picture is 28 MB of Base64, too
// much for the event loop or for a copy in another encoding.
//
//     for (const CoverImageCandidate& image : CoverImageCandidateParser::parse(reply)) {
//         const std::optional<QByteArray> bytes = co_await image.previewBytes();
//     }

#include "core/json.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <optional>
#include <vector>

namespace quillory::ai {

struct CoverImageCandidate {
    QString candidateId;
    QString prompt;
    QString revisedPrompt;
    QByteArray assetUri;
    QByteArray thumbnailUri;
    QString mimeType = QStringLiteral("image/png");
    int width = 0;
    int height = 0;
    QString applicationMode = QStringLiteral("background_replace");

    // A text member of another JSON type: AiValueTypeError naming it.
    static CoverImageCandidate fromJson(const json::Json& object);
    json::Json toJson() const;

    // The asset decoded, or nothing when it is no data URI.
    QFuture<std::optional<QByteArray>> assetBytes() const;
    // The thumbnail decoded, or the asset when there is no thumbnail.
    QFuture<std::optional<QByteArray>> previewBytes() const;

    friend bool operator==(const CoverImageCandidate&, const CoverImageCandidate&) = default;
};

// The Base64 length of 20 MiB.
inline constexpr qsizetype kMaxCoverDataUriPayload = 27'962'028;

// "data:<anything>,<Base64>" decoded strictly; nothing for any other form,
// a payload above kMaxCoverDataUriPayload or a character outside the alphabet.
std::optional<QByteArray> decodeCoverDataUriNow(const QByteArray& uri);
// The same on the thread pool.
QFuture<std::optional<QByteArray>> decodeCoverDataUri(QByteArray uri);

namespace CoverImageCandidateParser {
// The reply's "images" objects with an id and an address, each id and
// address pair once, in reply order; none when "images" is not a list.
// Each address's text is released from the reply as it is read, so a
// moved-in reply is never held beside its candidates.
std::vector<CoverImageCandidate> parse(json::Json reply);
}  // namespace CoverImageCandidateParser

}  // namespace quillory::ai
