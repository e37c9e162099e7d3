#pragma once
// What the administrators' console reads: the sources that gather outside
// calls, their runs, and the extracted candidates waiting for moderation.
// Read leniently: an odd field takes its default instead of failing.

#include "core/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillory::calls {

struct CallSourceAdmin {
    QString id;
    QString name;
    QString instructionPrompt;
    QString trustLevel = QStringLiteral("needs_review");
    qint64 pollIntervalMinutes = 360;
    bool enabled = false;
    qint64 consecutiveFailureCount = 0;
    std::optional<QDateTime> lastRunAt;
    std::optional<QString> lastErrorMessage;

    static CallSourceAdmin fromJson(const json::Json& object);
};

struct CallSourceRunAdmin {
    QString id;
    QString sourceId;
    QString status = QStringLiteral("failed");
    qint64 candidatesReturned = 0;
    qint64 itemsCreated = 0;
    qint64 itemsSkipped = 0;
    std::optional<QString> errorMessage;
    // The epoch instant when absent or unreadable.
    QDateTime startedAt;

    static CallSourceRunAdmin fromJson(const json::Json& object);
};

struct CallQueueItem {
    QString id;
    QString title;
    QString summary;
    std::optional<QString> sourceName;
    std::optional<QString> publisherName;
    // From an unreviewed candidate: shown as text, never opened.
    std::optional<QString> sourceUrl;
    QStringList genres;
    std::optional<qint64> minWordCount;
    std::optional<qint64> maxWordCount;
    std::optional<QString> compensationKind;
    std::optional<QString> contractKind;
    std::optional<QDateTime> deadline;
    // A fraction; the console shows it as a percentage.
    std::optional<double> aiConfidence;
    // Any flag marks the candidate as risky.
    QStringList aiRiskFlags;
    std::optional<QString> aiAuthorityNote;

    bool isRisky() const { return !aiRiskFlags.isEmpty(); }
    static CallQueueItem fromJson(const json::Json& object);
};

}  // namespace quillory::calls
