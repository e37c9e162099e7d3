/*
 * Collects findings in four passes: entries against the chapter numbers, the model's unresolved
 * texts, its resolved texts, and planted entries that share a thread. The two model passes use one
 * vector of prepared match texts that runs parallel to the entries. A final stable sort groups the
 * findings by kind. The inputs are only read, so acting on a finding is left to the caller.
 */
#include "features/story/domain/foreshadowing_audit.h"

#include "features/story/domain/foreshadowing_matching.h"
#include "core/text.h"

#include <algorithm>
#include <array>

namespace quillory::story {
namespace {

// Indexed by the enumerator's value, so the order must follow ForeshadowingAuditKind. The length
// also serves sortRank as the rank after all others.
constexpr std::array<QStringView, 5> kKindNames = {u"overdue", u"chapterDeleted", u"modelUnresolvedMissing",
                                                   u"modelResolvedButPlanted", u"duplicateThread"};

// ModelUnresolvedMissing has the value 2 but gets rank 5, which puts it behind DuplicateThread at
// 4.
int sortRank(ForeshadowingAuditKind kind) {
    return kind == ForeshadowingAuditKind::ModelUnresolvedMissing ? static_cast<int>(kKindNames.size())
                                                                  : static_cast<int>(kind);
}

// texts[i] must belong to entries[i]. On equal scores the earlier entry wins, a score of exactly
// 0.5 still counts as a match, and without entries the result is null.
const ForeshadowingEntry* bestMatch(const std::vector<ForeshadowingEntry>& entries,
                                    const std::vector<SimilarityText>& texts, QStringView modelText) {
    const SimilarityText model(modelText);
    const ForeshadowingEntry* best = nullptr;
    double bestScore = -1.0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const double score = texts[i].similarity(model);
        if (score > bestScore) {
            best = &entries[i];
            bestScore = score;
        }
    }
    return bestScore >= kAuditMatchMinimumScore ? best : nullptr;
}

}  // namespace

QString textForm(ForeshadowingAuditKind kind) {
    return QStringLiteral("ForeshadowingAuditKind.") + kKindNames[static_cast<std::size_t>(kind)].toString();
}

std::vector<ForeshadowingAuditItem> auditForeshadowings(const QHash<QString, qint64>& chapterNumbers,
                                                        const std::vector<ForeshadowingEntry>& entries,
                                                        const QStringList& modelResolved,
                                                        const QStringList& modelUnresolved) {
    qint64 latest = 0;
    for (const qint64 number : chapterNumbers) {
        latest = std::max(latest, number);
    }
    std::vector<ForeshadowingAuditItem> findings;
    for (const ForeshadowingEntry& entry : entries) {
        if (!entry.plant) {
            continue;
        }
        // With the latest chapter at 40, a planted entry in chapter 10 is 30 behind and is
        // reported with count 30, while one in chapter 11 is 29 behind and is not. A missing
        // chapter is reported whatever the entry's status.
        const auto number = chapterNumbers.constFind(entry.plant->chapterId);
        if (number == chapterNumbers.cend()) {
            findings.push_back({.kind = ForeshadowingAuditKind::ChapterDeleted, .title = entry.title});
        } else if (entry.status == ForeshadowingStatus::Planted &&
                   latest - *number >= kForeshadowingOverdueChapters) {
            findings.push_back(
                {.kind = ForeshadowingAuditKind::Overdue, .title = entry.title, .count = latest - *number});
        }
    }

    // Prepared once for all entries, including those without a plant or no longer planted, so that
    // the indexes stay aligned for bestMatch.
    std::vector<SimilarityText> matchTexts;
    matchTexts.reserve(entries.size());
    for (const ForeshadowingEntry& entry : entries) {
        matchTexts.emplace_back(foreshadowingMatchText(entry));
    }
    for (const QString& modelText : modelUnresolved) {
        const QString trimmedText = text::trimmed(modelText);
        // An entry of any status covers the text, so one already paid off or abandoned also
        // prevents this finding.
        if (!trimmedText.isEmpty() && bestMatch(entries, matchTexts, trimmedText) == nullptr) {
            findings.push_back({.kind = ForeshadowingAuditKind::ModelUnresolvedMissing, .text = trimmedText});
        }
    }
    for (const QString& modelText : modelResolved) {
        const QString trimmedText = text::trimmed(modelText);
        if (trimmedText.isEmpty()) {
            continue;
        }
        // Only the best match is judged. If it is not planted, nothing is reported, even when a
        // planted entry scores above the minimum too.
        const ForeshadowingEntry* match = bestMatch(entries, matchTexts, trimmedText);
        if (match != nullptr && match->status == ForeshadowingStatus::Planted) {
            findings.push_back({.kind = ForeshadowingAuditKind::ModelResolvedButPlanted,
                                .title = match->title,
                                .text = trimmedText});
        }
    }

    // QHash has no defined iteration order, so the list keeps the threads in order of first
    // appearance and the hash only counts. Three planted entries on one thread give a single
    // finding with count 3.
    QStringList threads;
    QHash<QString, qint64> threadCounts;
    for (const ForeshadowingEntry& entry : entries) {
        const QString thread = text::trimmed(entry.thread);
        if (entry.status != ForeshadowingStatus::Planted || thread.isEmpty()) {
            continue;
        }
        if (!threadCounts.contains(thread)) {
            threads << thread;
        }
        ++threadCounts[thread];
    }
    for (const QString& thread : threads) {
        if (const qint64 count = threadCounts.value(thread); count > 1) {
            findings.push_back(
                {.kind = ForeshadowingAuditKind::DuplicateThread, .count = count, .thread = thread});
        }
    }

    // Stability matters: within a kind the findings keep the order in which the passes added them.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const ForeshadowingAuditItem& x, const ForeshadowingAuditItem& y) {
                         return sortRank(x.kind) < sortRank(y.kind);
                     });
    return findings;
}

}  // namespace quillory::story
