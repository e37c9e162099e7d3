/*
 * Stands in for the growth backend by answering reads from plain fields that a test sets directly.
 * Each read first records that it was made, and a read of the level or of a chosen ledger page can
 * then suspend until release() resumes it. Failures are thrown as AppError, and an unset optional
 * is returned as an absent answer. The free functions after the class build summaries, ledger
 * entries and rules with fixed values that the tests can compute with.
 */
#pragma once
// A growth repository for the growth screens' tests: each read answers what
// the test set, fails when told, or waits until released.

#include "features/invite/data/growth_repository.h"
#include "core/app_error.h"

#include <QHash>
#include <QList>
#include <QString>

#include <coroutine>
#include <deque>
#include <functional>
#include <optional>

namespace quillory::invite::growth_fakes {

class FakeGrowthRepository final : public GrowthRepository {
public:
    std::optional<GrowthSummary> me;
    bool meFails = false;
    // The next reads of the level wait until release().
    bool holdMe = false;
    // Starts as an empty list, which is an answer; set it to nullopt to make the rules absent.
    std::optional<QList<GrowthRule>> rules = QList<GrowthRule>{};
    bool rulesFail = false;
    // The ledger page by cursor ("" for the first page); none: absent.
    QHash<QString, std::optional<GrowthLedgerPage>> pages{{QString(), GrowthLedgerPage{}}};
    QList<QString> failingCursors;
    // A cursor whose read waits until release().
    std::optional<QString> heldCursor;
    std::optional<GrowthPublicSummary> publicSummary;
    bool publicFails = false;

    // The counters and lists below are updated on entry, so held and failing reads are counted
    // too.
    int meReads = 0;
    int ruleReads = 0;
    QStringList ledgerReads;
    QStringList publicReads;

    QCoro::Task<std::optional<GrowthSummary>> fetchMe() override {
        ++meReads;
        if (holdMe) {
            HeldRead held{this};
            co_await held;
        }
        // Read after the wait, so what a test sets while the read is held is what the read answers
        // or throws.
        const bool fails = meFails;
        const std::optional<GrowthSummary> value = me;
        if (fails) throw AppError(QStringLiteral("down"), QStringLiteral("me failed"));
        co_return value;
    }

    QCoro::Task<std::optional<GrowthLedgerPage>> fetchLedger(std::optional<QString> cursor) override {
        const QString key = cursor.value_or(QString());
        ledgerReads << key;
        if (heldCursor && *heldCursor == key) {
            HeldRead held{this};
            co_await held;
        }
        // Also checked after the wait: a held cursor can be made to fail before it is released.
        if (failingCursors.contains(key)) throw AppError(QStringLiteral("down"), QStringLiteral("ledger failed"));
        co_return pages.value(key);
    }

    QCoro::Task<std::optional<QList<GrowthRule>>> fetchRules() override {
        ++ruleReads;
        const bool fails = rulesFail;
        const std::optional<QList<GrowthRule>> value = rules;
        if (fails) throw AppError(QStringLiteral("down"), QStringLiteral("rules failed"));
        co_return value;
    }

    QCoro::Task<std::optional<GrowthPublicSummary>> fetchPublicSummary(QString userId) override {
        publicReads << userId;
        const bool fails = publicFails;
        const std::optional<GrowthPublicSummary> value = publicSummary;
        if (fails) throw AppError(QStringLiteral("down"), QStringLiteral("public failed"));
        co_return value;
    }

    // Lets the held read go on.
    void release() {
        // The holds are cleared first, so a read started by a resumed caller does not wait again.
        heldCursor.reset();
        holdMe = false;
        std::deque<std::coroutine_handle<>> waiting;
        // The handles move to a local deque because a resumed coroutine may start another read; a
        // push into waiting_ during the loop would otherwise invalidate its iterators.
        waiting.swap(waiting_);
        for (std::coroutine_handle<> handle : waiting) handle.resume();
    }
    bool isHolding() const { return !waiting_.empty(); }

private:
    struct HeldRead {
        FakeGrowthRepository* owner;
        // False makes the read suspend whenever it is awaited, so the caller gets control back
        // with the read still pending.
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { owner->waiting_.push_back(handle); }
        void await_resume() const noexcept {}
    };

    std::deque<std::coroutine_handle<>> waiting_;
};

// The numbers agree with each other whatever the level: 1200 + 80 = 1280 in total, and 1280 + 120
// = 1400 for the next level, so the progress is 80 of 200, or 40%. With top set, the two fields
// about the next level stay unset.
inline GrowthSummary growthSummaryAt(int level, bool top = false) {
    GrowthSummary summary;
    summary.level = level;
    summary.levelTitleKey = QStringLiteral("Storyteller");
    summary.xpTotal = 1280;
    summary.currentLevelXpTotal = 1200;
    summary.xpIntoLevel = 80;
    if (!top) {
        summary.nextLevelXpTotal = 1400;
        summary.xpToNextLevel = 120;
    }
    summary.recentSevenDaysXp = 45;
    summary.updatedAt = QStringLiteral("2026-07-01T12:00:00Z");
    return summary;
}

inline GrowthLedgerEntry growthEntry(const QString& id, qint64 xp, const QString& description = QStringLiteral("Published a chapter"),
                                     bool reversed = false) {
    GrowthLedgerEntry entry;
    entry.id = id;
    entry.eventType = QStringLiteral("chapter_published");
    entry.xpDelta = xp;
    entry.occurredAt = QStringLiteral("2026-07-01T09:30:00Z");
    entry.descriptionKey = description;
    entry.reversed = reversed;
    return entry;
}

// A cap of nullopt leaves the rule without a daily limit.
inline GrowthRule growthRule(const QString& id, qint64 xp, std::optional<qint64> cap, bool enabled = true,
                             const QString& description = QStringLiteral("Publish a chapter")) {
    GrowthRule rule;
    rule.ruleId = id;
    rule.descriptionKey = description;
    rule.xp = xp;
    rule.maxPerUtcDay = cap;
    rule.enabled = enabled;
    return rule;
}

}  // namespace quillory::invite::growth_fakes
