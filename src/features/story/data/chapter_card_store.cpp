/*
 * Stores one card per chapter and reads the chapter fact snapshot kept inside the card's signals
 * JSON. Writes read the existing card, let the domain functions compute the next one and replace
 * the row, all in one transaction, the caller's when given. A snapshot counts as fresh only when
 * the card's content hash fits the chapter's, so fresh reads need both rows, while the previous
 * snapshot is read from the card alone.
 */
#include "features/story/data/chapter_card_store.h"

#include "core/clock.h"
#include "core/json.h"
#include "data/database/app_database.h"
#include "features/story/data/story_json_column.h"
#include "features/story/data/story_record_mapping.h"
#include "features/story/domain/stored_chapter_fact_snapshot.h"

namespace quillory::story {
namespace {

using database::sqlArgs;
using database::StoryChapter;
using database::StoryChapterCard;
using database::StoryChapterCardsCompanion;
using database::Transaction;

const QString kByChapter = QStringLiteral("WHERE chapter_id = ?");

// Goes through the record type, so the raw signals text and its decoded form stay side by side in
// one value.
DecodedChapterCard decoded(const StoryChapterCard& row) {
    DecodedChapterCard card{.card = toRecord(row)};
    card.signals = decodeStoredObject(card.card.signalsJson);
    return card;
}

}  // namespace

// Works on rows already loaded, so a caller with many chapters needs no query for each. Gives
// nothing for a missing card, a stale one, or signals that are no JSON object. Both pointers may
// be null; the buffer then is replaced by an encoding made here.
std::optional<ChapterFactSnapshot> freshChapterFactSnapshotOfRows(const StoryChapter& chapter,
                                                                  const std::optional<StoryChapterCard>& row,
                                                                  json::Utf8Buffer* signalsText,
                                                                  json::RecentTexts* texts) {
    // A stale card's signals are never decoded.
    if (!row || !chapterCardIsFresh(toRecord(*row), chapter.contentHash)) {
        return std::nullopt;
    }
    // Only the facts are read of the signals. Text that is no JSON object
    // is decoded whole, to fail or count as empty as it always did.
    std::optional<QByteArrayView> utf8 = signalsText != nullptr ? signalsText->of(row->signalsJson) : std::nullopt;
    // Tells the reader where the bytes come from: the buffer's own encoder, or the conversion
    // below when there is no buffer or it gave no view.
    const json::Utf8Origin origin = utf8 ? json::Utf8Origin::encoder : json::Utf8Origin::outside;
    // Declared outside the branch because the view points into it and is read after the branch
    // ends.
    std::string encoded;
    if (!utf8) {
        encoded = json::toUtf8(row->signalsJson);
        utf8 = QByteArrayView(encoded);
    }
    StoredChapterFactSnapshot stored = readStoredChapterFactSnapshot(*utf8, kChapterFactsSignalKey, origin, texts);
    if (!stored.isObject) {
        // The result is dropped on purpose: the call is there for the error it may throw, and text
        // that passes it counts as holding no snapshot.
        decodeStoredObject(row->signalsJson);
        return std::nullopt;
    }
    return freshChapterFactSnapshot(toRecord(*row), std::move(stored.snapshot), chapter.id, chapter.contentHash);
}

// The clock is held by reference and must outlive the store.
ChapterCardStore::ChapterCardStore(std::shared_ptr<database::AppDatabase> db, const Clock& clock)
    : db_(std::move(db)), clock_(clock) {}

QCoro::Task<std::optional<StoryChapterCard>> ChapterCardStore::getChapterCard(QString chapterId,
                                                                              Transaction* tx) {
    co_return co_await db_->selectFirst<StoryChapterCard>(kByChapter, sqlArgs(chapterId), tx);
}

QCoro::Task<std::vector<StoryChapterCard>> ChapterCardStore::listChapterCards(QString workId,
                                                                              Transaction* tx) {
    co_return co_await db_->selectRows<StoryChapterCard>(QStringLiteral("WHERE work_id = ?"), sqlArgs(workId),
                                                         tx);
}

QCoro::Task<std::vector<StoryChapterCard>> ChapterCardStore::listChapterCardsWithoutSignals(QString workId,
                                                                                            Transaction* tx) {
    // The constant '{}' takes the place of the signals, so their text is not loaded, yet the row
    // still has every column its mapping expects. Such a card must not be saved back: its empty
    // signals would stand in for the real ones.
    static const QString sql = QStringLiteral(
        "SELECT chapter_id, work_id, function_kind, '{}' AS signals_json, open_threads_json, content_hash, "
        "updated_at FROM story_chapter_cards WHERE work_id = ?");
    const database::SqlResult result = co_await db_->select(sql, sqlArgs(workId), tx);
    co_return database::AppDatabase::rowsOf<StoryChapterCard>(result);
}

QCoro::Task<std::optional<DecodedChapterCard>> ChapterCardStore::readDecodedCard(QString chapterId,
                                                                                 Transaction* tx) {
    std::optional<StoryChapterCard> row = co_await getChapterCard(std::move(chapterId), tx);
    if (!row) {
        co_return std::nullopt;
    }
    std::optional<DecodedChapterCard> card(decoded(*row));
    co_return card;
}

// The lambda refers to the parameter and locals of this coroutine, which is sound because the
// transaction is awaited before they go.
QCoro::Task<void> ChapterCardStore::saveChapterCard(ChapterCardSave save, Transaction* outer) {
    database::AppDatabase& db = *db_;
    // The carried-over snapshots come from the card as it is inside the
    // transaction, so a save that runs meanwhile is not overwritten.
    auto upsert = [&](Transaction& tx) -> QCoro::Task<void> {
        const std::optional<DecodedChapterCard> existing = co_await readDecodedCard(save.chapterId, &tx);
        const StoryChapterCardRecord next = nextChapterCard(save, existing, clock_.nowMs());
        // The write replaces the whole row, so every column is given; one left out would not keep
        // its old value.
        const StoryChapterCardsCompanion values{.chapterId = next.chapterId,
                                                .workId = next.workId,
                                                .functionKind = next.functionKind,
                                                .signalsJson = next.signalsJson,
                                                .openThreadsJson = next.openThreadsJson,
                                                .contentHash = next.contentHash,
                                                .updatedAt = next.updatedAt};
        co_await db.insertOrReplace(values, &tx);
    };
    co_await db.transaction(upsert, outer);
}

// Chapter and card are read in one transaction, so the hash compared belongs to the same moment as
// the card. No buffer or shared texts are passed, which suits a single read.
QCoro::Task<std::optional<ChapterFactSnapshot>> ChapterCardStore::getFreshChapterFactSnapshot(
    QString chapterId, Transaction* outer) {
    database::AppDatabase& db = *db_;
    auto read = [&](Transaction& tx) -> QCoro::Task<std::optional<ChapterFactSnapshot>> {
        const StoryChapter chapter =
            co_await db.selectSingle<StoryChapter>(QStringLiteral("WHERE id = ?"), sqlArgs(chapterId), &tx);
        const std::optional<StoryChapterCard> row = co_await getChapterCard(chapterId, &tx);
        std::optional<ChapterFactSnapshot> snapshot = freshChapterFactSnapshotOfRows(chapter, row);
        co_return snapshot;
    };
    co_return co_await db.transaction(read, outer);
}

QCoro::Task<void> ChapterCardStore::saveChapterFactSnapshot(ChapterFactSnapshot snapshot,
                                                            Transaction* outer) {
    database::AppDatabase& db = *db_;
    // The chapter's hash, the card and the write belong to one moment.
    auto store = [&](Transaction& tx) -> QCoro::Task<void> {
        // The chapter is read for its current hash and fields; the snapshot itself only supplies
        // the id.
        const StoryChapter chapter = co_await db.selectSingle<StoryChapter>(QStringLiteral("WHERE id = ?"),
                                                                            sqlArgs(snapshot.chapterId), &tx);
        const std::optional<DecodedChapterCard> existing = co_await readDecodedCard(snapshot.chapterId, &tx);
        ChapterCardSave save = chapterCardSaveForFacts(snapshot, toRecord(chapter), existing);
        // Passing the open transaction makes the inner save join it. That save reads the card
        // again, and finds the same one, since nothing was written in between.
        co_await saveChapterCard(std::move(save), &tx);
    };
    co_await db.transaction(store, outer);
}

// The chapter's row is not read, so the current content hash plays no part: this can return facts
// of an earlier text, where getFreshChapterFactSnapshot gives nothing.
QCoro::Task<std::optional<ChapterFactSnapshot>> ChapterCardStore::getPreviousChapterFactSnapshot(
    QString chapterId, Transaction* tx) {
    const std::optional<DecodedChapterCard> card = co_await readDecodedCard(chapterId, tx);
    std::optional<ChapterFactSnapshot> snapshot = previousChapterFactSnapshot(card, chapterId);
    co_return snapshot;
}

}  // namespace quillory::story
