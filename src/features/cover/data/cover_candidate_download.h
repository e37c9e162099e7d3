#pragma once
// The full picture of an AI cover candidate: its data URI decoded, or its
// https address downloaded with a client of its own, within 20 MiB and with
// 45 s allowed to the first byte and between two chunks.
//
//     const QByteArray picture = co_await downloadCoverCandidate(candidate, timers);

#include "features/ai/domain/cover_image_candidate.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <chrono>

namespace quillory {
class SingleShotTimer;
}

namespace quillory::cover {

inline constexpr qint64 kMaxCoverPictureBytes = 20'971'520;
inline constexpr std::chrono::seconds kCoverDownloadStallLimit{45};

inline const QString kCoverTooLarge = QStringLiteral("Cover image exceeds 20 MB");
inline const QString kCoverUnsupportedUri = QStringLiteral("Unsupported cover image URI");
inline const QString kCoverDownloadFailed = QStringLiteral("Cover image download failed");
inline const QString kCoverEmptyImage = QStringLiteral("Empty cover image");

// CoverPictureError with one of the texts above; a stall fails with
// TimeLimitError. timers runs the stall limit and must outlive the call.
QCoro::Task<QByteArray> downloadCoverCandidate(ai::CoverImageCandidate candidate, SingleShotTimer& timers);

}  // namespace quillory::cover
