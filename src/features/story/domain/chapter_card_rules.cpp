/*
 * Decides what a chapter card contains after a save and which stored fact snapshots may still be
 * used. Saving facts starts with chapterCardSaveForFacts, whose result goes through
 * nextChapterCard, which merges the signals with those of the stored card. Reading goes through
 * the two snapshot getters, which check chapter and content hash again before they return
 * anything. The content hash ties it together, as it decides whether old data is kept, moved or
 * ignored.
 */
#include "features/story/domain/chapter_card_rules.h"

#include "features/story/domain/open_thread_list.h"
#include "core/app_error.h"
#include "core/text.h"

namespace quillory::story {
namespace {

using json::Json;

// Signals that are not an object or lack the key give nothing, so callers handle one empty result
// for these cases.
std::optional<ChapterFactSnapshot> snapshotAt(const Json& signals, const char* key) {
    if (!signals.is_object()) {
        return std::nullopt;
    }
    const auto it = signals.find(key);
    return it == signals.end() ? std::nullopt : ChapterFactSnapshot::fromJson(*it);
}

bool hasMember(const Json& object, const char* key) { return object.is_object() && object.contains(key); }

Json stringArray(const QStringList& items) {
    Json array = Json::array();
    for (const QString& item : items) {
        array.push_back(json::toUtf8(item));
    }
    return array;
}

}  // namespace

bool chapterCardIsFresh(const std::optional<StoryChapterCardRecord>& card,
                        const std::optional<QString>& contentHash) {
    return card && card->contentHash == text::trimmed(contentHash.value_or(QString()));
}

Json nextChapterCardSignals(const ChapterCardSave& save, const std::optional<DecodedChapterCard>& existing) {
    // Checked before anything is built, so a snapshot of another chapter or content version never
    // reaches the card.
    if (save.factSnapshot && (save.factSnapshot->chapterId != save.chapterId ||
                              !save.factSnapshot->isFreshFor(save.contentHash))) {
        throw StateError(QStringLiteral("Chapter facts do not match the target card."));
    }
    Json signals = save.signals.is_object() ? save.signals : Json::object();
    // Reserved keys are dropped from the caller's signals first; what ends up under them comes
    // only from the stored card or from factSnapshot.
    signals.erase(kChapterFactsSignalKey);
    signals.erase(kPreviousChapterFactsSignalKey);
    if (existing) {
        const Json& old = existing->signals;
        // Same content version: the previous slot is carried over as it is. Moving the current
        // snapshot there would leave two snapshots of one version and lose the older one.
        if (existing->card.contentHash == save.contentHash) {
            if (hasMember(old, kPreviousChapterFactsSignalKey)) {
                signals[kPreviousChapterFactsSignalKey] = old.at(kPreviousChapterFactsSignalKey);
            }
            if (!save.factSnapshot && hasMember(old, kChapterFactsSignalKey)) {
                signals[kChapterFactsSignalKey] = old.at(kChapterFactsSignalKey);
            }
        } else if (hasMember(old, kChapterFactsSignalKey)) {
            // New content version: the old current snapshot becomes the previous one. Going from
            // hash A to B to C, the save for C keeps B's facts here and A's are gone. If the old
            // card had no current snapshot, the previous slot stays empty.
            signals[kPreviousChapterFactsSignalKey] = old.at(kChapterFactsSignalKey);
        }
    }
    if (save.factSnapshot) {
        // Written last, after the stored snapshot has been moved or kept.
        signals[kChapterFactsSignalKey] = save.factSnapshot->toJson();
    }
    return signals;
}

StoryChapterCardRecord nextChapterCard(const ChapterCardSave& save,
                                       const std::optional<DecodedChapterCard>& existing, qint64 nowMs) {
    StoryChapterCardRecord card;
    card.chapterId = save.chapterId;
    card.workId = save.workId;
    card.functionKind = save.functionKind;
    card.signalsJson = json::dumpCompactText(nextChapterCardSignals(save, existing));
    card.openThreadsJson = json::dumpCompactText(stringArray(save.openThreads));
    card.contentHash = save.contentHash;
    card.updatedAt = nowMs;
    return card;
}

std::optional<ChapterFactSnapshot> freshChapterFactSnapshot(
    const std::optional<DecodedChapterCard>& card, const QString& chapterId,
    const std::optional<QString>& chapterContentHash) {
    if (!card || !chapterCardIsFresh(card->card, chapterContentHash)) {
        return std::nullopt;
    }
    // Decodes the current slot, then leaves the decision to the overload below, so both entry
    // points apply one rule.
    return freshChapterFactSnapshot(card->card, snapshotAt(card->signals, kChapterFactsSignalKey), chapterId,
                                    chapterContentHash);
}

std::optional<ChapterFactSnapshot> freshChapterFactSnapshot(const StoryChapterCardRecord& card,
                                                            std::optional<ChapterFactSnapshot> stored,
                                                            const QString& chapterId,
                                                            const std::optional<QString>& chapterContentHash) {
    // Card and snapshot are each checked against the hash, because a fresh card can hold a
    // snapshot with a different source hash.
    if (!chapterCardIsFresh(card, chapterContentHash) || !stored || stored->chapterId != chapterId ||
        !stored->isFreshFor(chapterContentHash)) {
        return std::nullopt;
    }
    return stored;
}

std::optional<ChapterFactSnapshot> previousChapterFactSnapshot(const std::optional<DecodedChapterCard>& card,
                                                               const QString& chapterId) {
    if (!card) {
        return std::nullopt;
    }
    std::optional<ChapterFactSnapshot> snapshot = snapshotAt(card->signals, kPreviousChapterFactsSignalKey);
    // A snapshot with the card's own hash describes the current version, so it is no use as the
    // older side of a comparison.
    if (!snapshot || snapshot->chapterId != chapterId || snapshot->sourceHash == card->card.contentHash) {
        return std::nullopt;
    }
    return snapshot;
}

ChapterCardSave chapterCardSaveForFacts(const ChapterFactSnapshot& snapshot,
                                        const StoryChapterRecord& chapter,
                                        const std::optional<DecodedChapterCard>& existing) {
    if (!snapshot.isFreshFor(chapter.contentHash)) {
        throw StateError(QStringLiteral("Cannot persist facts from an outdated chapter."));
    }
    ChapterCardSave save;
    save.workId = chapter.workId;
    save.chapterId = snapshot.chapterId;
    save.contentHash = snapshot.sourceHash;
    save.factSnapshot = snapshot;
    // For another version these fields stay empty: function, signals and threads described the old
    // text. The old facts are not lost, since nextChapterCardSignals takes them from the stored
    // card.
    if (existing && existing->card.contentHash == snapshot.sourceHash) {
        save.functionKind = existing->card.functionKind;
        save.signals = existing->signals.is_object() ? existing->signals : Json::object();
        // Thread text that does not parse becomes an empty list, so it does not block saving the
        // facts.
        const std::optional<Json> threads = json::parse(existing->card.openThreadsJson);
        save.openThreads = threads ? readOpenThreadList(*threads) : QStringList();
    }
    return save;
}

}  // namespace quillory::story
