#pragma once
// Chapter cards with the fact snapshots they keep in their signals (see
// chapter_card_rules.h). A save reads the stored card and writes the next one
// in one transaction, so two saves of one card never overwrite each other's
// snapshots; every call may join a caller's transaction.

#include "data/database/tables.h"
#include "features/story/domain/chapter_card_rules.h"
#include "features/story/domain/chapter_fact_snapshot.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quillory::json {
class RecentTexts;
class Utf8Buffer;
}  // namespace quillory::json

namespace quillory {
class Clock;
}

namespace quillory::database {
class AppDatabase;
class Transaction;
}  // namespace quillory::database

namespace quillory::story {

// The snapshot getFreshChapterFactSnapshot yields, from rows already read:
// for readers that take a whole work's cards in one query, who may lend
// one buffer for the signals' text of all of them and the texts they share.
std::optional<ChapterFactSnapshot> freshChapterFactSnapshotOfRows(const database::StoryChapter& chapter,
                                                                  const std::optional<database::StoryChapterCard>& card,
                                                                  json::Utf8Buffer* signalsText = nullptr,
                                                                  json::RecentTexts* texts = nullptr);

class ChapterCardStore {
public:
    ChapterCardStore(std::shared_ptr<database::AppDatabase> db, const Clock& clock);

    QCoro::Task<std::optional<database::StoryChapterCard>> getChapterCard(
        QString chapterId, database::Transaction* tx = nullptr);
    // In no particular order.
    QCoro::Task<std::vector<database::StoryChapterCard>> listChapterCards(
        QString workId, database::Transaction* tx = nullptr);
    // The same cards with their signals left out (signalsJson "{}"): for
    // readers of the kind, threads and hash alone, as the snapshots are most
    // of a card's text.
    QCoro::Task<std::vector<database::StoryChapterCard>> listChapterCardsWithoutSignals(
        QString workId, database::Transaction* tx = nullptr);
    // Inserts or replaces the card, carrying its snapshots over. A snapshot of
    // another chapter or version: StateError, nothing written. Stored signals
    // that are not JSON: StoryJsonFormatError.
    QCoro::Task<void> saveChapterCard(ChapterCardSave save, database::Transaction* tx = nullptr);
    // A missing chapter: database::RowNotFoundError.
    QCoro::Task<std::optional<ChapterFactSnapshot>> getFreshChapterFactSnapshot(
        QString chapterId, database::Transaction* tx = nullptr);
    // Stores the snapshot as the current one of its chapter's card; the card's
    // other content stays when it is of the snapshot's version. A snapshot not
    // fresh for the chapter: StateError; a missing chapter: RowNotFoundError.
    QCoro::Task<void> saveChapterFactSnapshot(ChapterFactSnapshot snapshot,
                                              database::Transaction* tx = nullptr);
    QCoro::Task<std::optional<ChapterFactSnapshot>> getPreviousChapterFactSnapshot(
        QString chapterId, database::Transaction* tx = nullptr);

private:
    QCoro::Task<std::optional<DecodedChapterCard>> readDecodedCard(QString chapterId,
                                                                   database::Transaction* tx);

    std::shared_ptr<database::AppDatabase> db_;
    const Clock& clock_;
};

}  // namespace quillory::story
