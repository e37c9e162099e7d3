#pragma once
// The writer's level and experience points as the server's growth API
// answers them. The client only reads them: it never computes XP or levels.
// Unlike the rest of the system these readers are strict: a wrong type or a
// missing required value fails the whole read with GrowthFormatError, whose
// message names the key, and nothing is defaulted.
//
//     std::optional<GrowthSummary> summary = GrowthSummary::tryParse(reply);  // none: growth is off

#include "core/app_error.h"
#include "core/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillory::invite {

class GrowthFormatError : public AppError {
public:
    explicit GrowthFormatError(QString message) : AppError(QStringLiteral("growth_format_error"), std::move(message)) {}
};

inline constexpr int kGrowthTopLevel = 20;

struct GrowthSummary {
    int level = 1;  // 1 to 20
    QString levelTitleKey;  // a localisation key
    qint64 xpTotal = 0;
    qint64 currentLevelXpTotal = 0;  // where the current level begins
    std::optional<qint64> nextLevelXpTotal;  // none at the top level
    qint64 xpIntoLevel = 0;
    std::optional<qint64> xpToNextLevel;  // none at the top level
    qint64 recentSevenDaysXp = 0;  // may be negative
    QString updatedAt;

    // None unless "enabled" is the JSON value true; otherwise the checks run
    // in the server contract's order and the first failing one decides.
    static std::optional<GrowthSummary> tryParse(const json::Json& object);

    bool atTopLevel() const { return !xpToNextLevel.has_value(); }
    // From 0 to 1: 1 without a next level, 0 for an empty span.
    double levelProgress() const;

    friend bool operator==(const GrowthSummary&, const GrowthSummary&) = default;
};

struct GrowthLedgerEntry {
    QString id;
    QString eventType;
    qint64 xpDelta = 0;  // negative for a reversal
    QString occurredAt;  // ISO-8601, parsed only for display
    QString descriptionKey;
    bool reversed = false;
    std::optional<QString> reversalOf;

    static GrowthLedgerEntry fromJson(const json::Json& object);

    friend bool operator==(const GrowthLedgerEntry&, const GrowthLedgerEntry&) = default;
};

struct GrowthLedgerPage {
    QList<GrowthLedgerEntry> items;  // in the server's order
    // None: no more pages. An empty text is kept as it came.
    std::optional<QString> nextCursor;

    static GrowthLedgerPage fromJson(const json::Json& object);

    friend bool operator==(const GrowthLedgerPage&, const GrowthLedgerPage&) = default;
};

struct GrowthRule {
    QString ruleId;
    QString descriptionKey;
    qint64 xp = 0;
    std::optional<qint64> maxPerUtcDay;  // awards per day, days counted in UTC
    bool enabled = false;

    static GrowthRule fromJson(const json::Json& object);
    // The reply of the rules read: none unless "enabled" is true.
    static std::optional<QList<GrowthRule>> listFromReply(const json::Json& reply);

    friend bool operator==(const GrowthRule&, const GrowthRule&) = default;
};

// Another user's public level.
struct GrowthPublicSummary {
    int level = 1;
    QString userId;
    QString levelTitleKey;

    static std::optional<GrowthPublicSummary> tryParse(const json::Json& object);

    friend bool operator==(const GrowthPublicSummary&, const GrowthPublicSummary&) = default;
};

// "+n XP" for 1 or more, else "n XP" (0 XP, -15 XP).
QString growthSignedXp(qint64 xp);

}  // namespace quillory::invite
