#pragma once
// The rules of a chapter's analysis card. Besides the caller's arc signals,
// the signals object keeps up to two fact snapshots under reserved keys: the
// one of the card's content version and the one of the version before it.
// A save for a new content version moves the current snapshot into the
// previous slot; a save for the same version keeps both (the current one only
// when no new snapshot comes with it).
//
// Everything here is pure: the card store reads the stored card, decodes its
// signals, asks these rules for the card to write and writes it in one job.

#include "features/story/domain/chapter_fact_snapshot.h"
#include "features/story/domain/story_records.h"
#include "core/json.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quillory::story {

inline constexpr const char* kChapterFactsSignalKey = "_chapterFactsV1";
inline constexpr const char* kPreviousChapterFactsSignalKey = "_previousChapterFactsV1";

// A stored card with its signals column decoded to an object.
struct DecodedChapterCard {
    StoryChapterCardRecord card;
    json::Json signals = json::Json::object();
};

// What a caller asks a card save to store.
struct ChapterCardSave {
    QString workId;
    QString chapterId;
    // Stored as given, not trimmed.
    QString contentHash;
    QString functionKind;
    // The caller's arc signals; the reserved keys in it are ignored.
    json::Json signals = json::Json::object();
    QStringList openThreads;
    std::optional<ChapterFactSnapshot> factSnapshot;
};

// False without a card; else whether its content hash equals the given hash
// trimmed (absent counts as empty).
bool chapterCardIsFresh(const std::optional<StoryChapterCardRecord>& card,
                        const std::optional<QString>& contentHash);

// The signals object a save leaves. A snapshot of another chapter or not
// fresh for the save's hash: StateError "Chapter facts do not match the
// target card.".
json::Json nextChapterCardSignals(const ChapterCardSave& save,
                                  const std::optional<DecodedChapterCard>& existing);

// The full card to insert or replace, with updatedAt = nowMs; fails as
// nextChapterCardSignals does.
StoryChapterCardRecord nextChapterCard(const ChapterCardSave& save,
                                       const std::optional<DecodedChapterCard>& existing, qint64 nowMs);

// The snapshot of the chapter's current content, or nothing (stale card,
// missing or unreadable snapshot, one of another chapter or version).
std::optional<ChapterFactSnapshot> freshChapterFactSnapshot(const std::optional<DecodedChapterCard>& card,
                                                            const QString& chapterId,
                                                            const std::optional<QString>& chapterContentHash);
// The same rule over a snapshot already read of the card's signals.
std::optional<ChapterFactSnapshot> freshChapterFactSnapshot(const StoryChapterCardRecord& card,
                                                            std::optional<ChapterFactSnapshot> stored,
                                                            const QString& chapterId,
                                                            const std::optional<QString>& chapterContentHash);

// The snapshot of the version before the card's, or nothing; the chapter's
// own current hash plays no part.
std::optional<ChapterFactSnapshot> previousChapterFactSnapshot(const std::optional<DecodedChapterCard>& card,
                                                               const QString& chapterId);

// The card save that stores a fresh snapshot of the chapter: the card's
// function, signals and open threads stay when the card is of the snapshot's
// version. A snapshot not fresh for the chapter's hash: StateError "Cannot
// persist facts from an outdated chapter.".
ChapterCardSave chapterCardSaveForFacts(const ChapterFactSnapshot& snapshot,
                                        const StoryChapterRecord& chapter,
                                        const std::optional<DecodedChapterCard>& existing);

}  // namespace quillory::story
