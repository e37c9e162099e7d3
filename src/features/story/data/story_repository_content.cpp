// The story repository's chapter content: saving and reading a chapter's
// text under its lock, and keeping its row in step with its file.

#include "features/story/data/story_repository.h"

#include "data/database/app_database.h"
#include "features/story/data/bond_graph_store.h"
#include "features/story/data/chapter_analysis_status_reader.h"
#include "features/story/data/chapter_card_store.h"
#include "features/story/data/chapter_content_location.h"
#include "features/story/data/chapter_document_errors.h"
#include "features/story/data/chapter_document_store.h"
#include "features/story/data/faction_graph_store.h"
#include "features/story/data/foreshadowing_store.h"
#include "features/story/data/power_graph_store.h"
#include "features/story/data/rhythm_range_maintenance.h"
#include "features/story/data/rhythm_range_sync.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_design_graph_seeds.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_projection_store.h"
#include "features/story/data/story_publication_store.h"
#include "features/story/data/story_record_mapping.h"
#include "features/story/data/story_suggestion_store.h"
#include "features/story/data/world_graph_store.h"
#include "features/story/data/story_repository_errors.h"
#include "features/story/domain/chapter_insert_placement.h"
#include "features/story/domain/chapter_projection.h"
#include "features/story/domain/mixed_language_word_count.h"
#include "features/story/domain/work_tags.h"
#include "core/clock.h"
#include "core/fnv_hash.h"
#include "core/pooled_jobs.h"
#include "core/json.h"
#include "core/text.h"
#include "features/story/data/story_sql.h"
#include "core/uuid_text.h"

#include <QHash>

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace quillory::story {

namespace {

using database::ChangeKind;
using database::sqlArgs;
using database::StoryChapter;
using database::StoryChaptersCompanion;
using database::TableChanges;
using database::Transaction;

}  // namespace

// The caller holds no lock yet, so this overload takes the chapter's lock and runs the save inside
// it. The id is moved into the lock call, which is why the lambda reads it back from the guard.
QCoro::Task<void> StoryRepository::saveChapterMarkdown(QString chapterId, QString markdown,
                                                       std::optional<QString> plainTextForWordCount) {
    // A coroutine lambda keeps its captures in the lambda object, not in its own frame, so it must
    // be a named local that outlives the await below. The captured parameters live in this
    // coroutine's frame for just as long.
    auto save = [this, &markdown, &plainTextForWordCount](const ChapterSourceLockGuard& guard) -> QCoro::Task<void> {
        co_await saveUnderLock(guard.chapterId(), std::move(markdown), std::move(plainTextForWordCount), nullptr);
    };
    co_await withChapterSourceLock(std::move(chapterId), save);
}

// For a caller that already holds the lock, perhaps to save several things in one transaction.
// With a null tx the row changes commit on their own; otherwise they stand or fall with the
// caller's transaction.
QCoro::Task<void> StoryRepository::saveChapterMarkdown(const ChapterSourceLockGuard& guard, QString markdown,
                                                       std::optional<QString> plainTextForWordCount,
                                                       Transaction* tx) {
    requireGuard(guard);
    QString chapterId = guard.chapterId();
    co_await saveUnderLock(std::move(chapterId), std::move(markdown), std::move(plainTextForWordCount), tx);
}

// Checks the guard against this repository's own lock table and throws StateError when it proves
// nothing there. The methods that take a guard call this before they touch the file or the row.
void StoryRepository::requireGuard(const ChapterSourceLockGuard& guard) const {
    if (!guard.proves(locks_, guard.chapterId())) {
        throw StateError(QStringLiteral("The chapter source lock of %1 is not held.").arg(guard.chapterId()));
    }
}

// Writes the file first and the row second, so a stop between the two leaves a row that lags its
// file, which reconcileChapterRow can mend from the text. The caller must hold the chapter's lock
// until the task ends.
QCoro::Task<void> StoryRepository::saveUnderLock(QString chapterId, QString markdown,
                                                 std::optional<QString> plainText, Transaction* outer) {
    // The row is read on the database worker while the text is hashed here.
    QCoro::Task<StoryChapter> reading = getChapterOrThrow(chapterId, outer);
    const QString hash = fnv::contentHash(markdown);
    const StoryChapter chapter = co_await reading;
    // A plain text that is present but empty still counts as given; only an absent one falls back
    // to the Markdown.
    const QString& counted = plainText ? *plainText : markdown;
    // Stays empty unless the unchanged-text check below has to count, and so tells the later steps
    // whether the words still need counting.
    std::optional<qint64> counting;
    // A row changed by another hand since this repository's last save may
    // not tell what the file holds, so an equal hash there writes all the same.
    const auto last = written_.constFind(chapterId);
    // With no remembered save there is nothing to contradict the row, so it is accepted. The
    // iterator is used before the next suspension, since another chapter's save may insert into
    // the hash and invalidate it.
    const bool rowIsOurs = last == written_.constEnd() || last->contentHash == chapter.contentHash;
    // An equal hash alone is not enough to skip the write: the row must name a path and the file
    // must still be there. Words are counted even so, because the caller's plain text can change
    // while the Markdown does not; a differing count goes on to a full save.
    if (chapter.contentPath && chapter.contentHash == hash && rowIsOurs && storedDocumentExists(chapter)) {
        counting = countMixedLanguageWords(counted);
        // Nothing changed, so revision, timestamps and the remembered save all stay as they are.
        if (chapter.wordCount == *counting) co_return;
    }
    const qint64 now = clock_.nowMs();
    std::optional<ChapterDocumentRef> written;
    std::exception_ptr writeFailure;
    std::vector<std::function<void()>> steps;
    // The steps hold references to this frame's locals, and their results are read right after
    // runPooledJobs, so it must not return before each step has ended. The write's exception is
    // carried out by hand and rethrown here.
    steps.emplace_back([&] {
        try {
            written = store_->writeChapterContent(chapterId, markdown, chapter.workId, ChapterContentFormat::Markdown);
        } catch (...) {
            writeFailure = std::current_exception();
        }
    });
    // A changed text's words are counted on the pool while its file is written and synced.
    if (!counting) steps.emplace_back([&] { counting = countMixedLanguageWords(counted); });
    // The file's fingerprint vouches for the row only where the row commits here.
    std::optional<StoredBytesDigest> bytes;
    if (!outer) steps.emplace_back([&] { bytes = StoredBytesDigest::of(markdown.toUtf8()); });
    runPooledJobs(steps);
    // Rethrowing before any SQL is built leaves the row, the work's total and the remembered save
    // untouched by a failed write. Past this line the written reference is known to be set.
    if (writeFailure) std::rethrow_exception(writeFailure);
    const ChapterDocumentRef& file = *written;
    const qint64 words = *counting;
    // One trip to the worker: the work's total moves by the chapter's change
    // (read before the row changes), then the row; a chapter deleted while
    // the file was written undoes both. The commit need not be synced: the
    // file already is, and a read rebuilds a row left behind it.
    const QString contentPath = file.relativePath;
    std::vector<database::AppDatabase::BatchStatement> statements;
    // A chapter going from 120 to 150 words adds 150 - 120 = 30 to the work. If the subquery finds
    // no count, COALESCE falls back to the new count and the change is 0. This must precede the
    // chapter update, or the subquery would read 150 and add nothing.
    statements.push_back({QStringLiteral("UPDATE story_works SET word_count = word_count + (? - COALESCE("
                                         "(SELECT word_count FROM story_chapters WHERE id = ?), ?)), updated_at = ? "
                                         "WHERE id = ?"),
                          sqlArgs(words, chapterId, words, now, chapter.workId), QString()});
    statements.push_back({QStringLiteral("UPDATE story_chapters SET content_path = ?, content_format = ?, "
                                         "content_hash = ?, word_count = ?, revision = ?, last_edited_at = ?, "
                                         "updated_at = ? WHERE id = ?"),
                          sqlArgs(contentPath, storageName(ChapterContentFormat::Markdown), hash, words,
                                  chapter.revision + 1, now, now, chapterId),
                          sql::kChaptersTable});
    const TableChanges changes{{sql::kChaptersTable, ChangeKind::Update},
                               {QStringLiteral("story_works"), ChangeKind::Update}};
    QCoro::Task<std::vector<qint64>> recording = db_->executeBatch(
        std::move(statements), changes, outer, database::AppDatabase::CommitDurability::unsyncedCommit);
    co_await recording;
    // Reached only when the batch succeeded. Should an outer transaction roll back later, the
    // row's hash no longer matches the one kept here, so the next save sees a row that is not its
    // own and writes the file again.
    written_.insert(chapterId, WrittenChapter{hash, bytes, chapter.workId});
}

// Answers with the content hash of the last save if the file still holds exactly those bytes,
// without reading the row or decoding the text. No remembered save, one made in an outer
// transaction, a missing or unreadable file and changed bytes all give nullopt.
std::optional<QString> StoryRepository::lastSaveStillStored(const ChapterSourceLockGuard& guard) const {
    requireGuard(guard);
    const auto it = written_.constFind(guard.chapterId());
    if (it == written_.constEnd() || !it->bytes) return std::nullopt;
    std::optional<QByteArray> stored;
    try {
        stored = store_->readChapterBytes(guard.chapterId(), it->workId);
    } catch (const ChapterContentFileReadException&) {
        // The reader that decodes it tells what is wrong.
        return std::nullopt;
    }
    if (!stored || StoredBytesDigest::of(*stored) != *it->bytes) return std::nullopt;
    return it->contentHash;
}

// Looks where the row says the document is, which need not be the standard file that a save
// writes.
bool StoryRepository::storedDocumentExists(const StoryChapter& chapter) const {
    const ChapterContentLocation location = chapterContentLocation(chapter);
    try {
        return store_->chapterExists(location.documentId, location.format, chapter.workId);
    } catch (const ChapterDocumentPathException&) {
        // A stored path no file can have: the save writes the standard file.
        return false;
    }
}

// Paragraph JSON has no Markdown to hand back, so it gives nullopt, and rowLagsFile then never
// reports such a chapter as lagging.
std::optional<QString> StoryRepository::readContent(const StoryChapter& chapter) const {
    const ChapterContentLocation location = chapterContentLocation(chapter);
    if (location.format == ChapterContentFormat::ParagraphJson) {
        return std::nullopt;
    }
    return store_->readChapterContent(location.documentId, chapter.workId, location.format);
}

// The content is tested first because the last operand dereferences it. A row without a hash is
// compared as empty text, and spaces around a stored hash do not count as a difference.
bool StoryRepository::rowLagsFile(const StoryChapter& chapter, const std::optional<QString>& content) {
    return content && chapterContentLocation(chapter).format == ChapterContentFormat::Markdown &&
           text::trimmed(chapter.contentHash.value_or(QString())) != fnv::contentHash(*content);
}

// The file wins over the row: hash and word count are recomputed from the text. It takes no guard
// itself, so callers must hold the chapter's lock, or a save could change the file between the
// read and the update.
QCoro::Task<StoryChapterSourceSnapshot> StoryRepository::reconcileChapterRow(QString chapterId) {
    StoryChapter chapter = co_await getChapterOrThrow(chapterId);
    std::optional<QString> content = readContent(chapter);
    if (!rowLagsFile(chapter, content)) {
        co_return StoryChapterSourceSnapshot{std::move(chapter), content.value_or(QString())};
    }
    const qint64 now = clock_.nowMs();
    // Raising the revision lets a reader that compares revisions notice the change. No last-edited
    // time is set here, unlike in a save, and the count comes from the Markdown because no
    // separate plain text is at hand.
    const StoryChaptersCompanion values{.contentHash = fnv::contentHash(*content),
                                        .wordCount = qint64(countMixedLanguageWords(*content)),
                                        .revision = chapter.revision + 1,
                                        .updatedAt = now};
    database::AppDatabase& db = *db_;
    // Row and work statistics share one transaction, so a failure in the refresh undoes the row's
    // update too.
    auto record = [&](Transaction& tx) -> QCoro::Task<void> {
        co_await db.update(values, sql::kById, sqlArgs(chapterId), &tx);
        co_await refreshWorkStats(chapter.workId, now, tx);
    };
    co_await db.transaction(record);
    qInfo().noquote().nospace() << "[story] chapter row reconciled chapterId=" << chapterId;
    // Read again so that the snapshot carries the new hash and revision instead of the values from
    // before the update.
    StoryChapter current = co_await getChapterOrThrow(chapterId);
    co_return StoryChapterSourceSnapshot{std::move(current), std::move(*content)};
}

// The usual read takes no lock. A mismatch may only mean that a save has written its file and not
// yet its row, so the locked overload waits its turn and compares afresh.
QCoro::Task<std::optional<QString>> StoryRepository::readChapterMarkdown(QString chapterId) {
    const StoryChapter chapter = co_await getChapterOrThrow(chapterId);
    std::optional<QString> content = readContent(chapter);
    if (!rowLagsFile(chapter, content)) {
        co_return content;
    }
    auto reconcile = [this](const ChapterSourceLockGuard& guard) -> QCoro::Task<std::optional<QString>> {
        co_return co_await readChapterMarkdown(guard);
    };
    co_return co_await withChapterSourceLock(std::move(chapterId), reconcile);
}

// The content is replaced only when the row lags, which keeps a missing file as nullopt; the
// snapshot alone would turn it into empty text.
QCoro::Task<std::optional<QString>> StoryRepository::readChapterMarkdown(const ChapterSourceLockGuard& guard) {
    requireGuard(guard);
    const StoryChapter chapter = co_await getChapterOrThrow(guard.chapterId());
    std::optional<QString> content = readContent(chapter);
    if (rowLagsFile(chapter, content)) {
        StoryChapterSourceSnapshot reconciled = co_await reconcileChapterRow(guard.chapterId());
        content = std::move(reconciled.markdown);
    }
    co_return content;
}

// Reads row, file, then row again without a lock. If the first row already disagrees with the
// file, or has no hash, the work moves under the lock.
QCoro::Task<StoryChapterSourceSnapshot> StoryRepository::readVerifiedChapterSource(QString chapterId) {
    const StoryChapter first = co_await getChapterOrThrow(chapterId);
    QString markdown = readContent(first).value_or(QString());
    const QString stored = text::trimmed(first.contentHash.value_or(QString()));
    if (!stored.isEmpty() && fnv::contentHash(markdown) == stored) {
        StoryChapter second = co_await getChapterOrThrow(chapterId);
        // The hash alone would miss a text changed and then changed back. With revision 7 in both
        // reads the snapshot is returned; 7 and then 8 throws.
        if (second.contentHash == stored && second.revision == first.revision) {
            co_return StoryChapterSourceSnapshot{std::move(second), std::move(markdown)};
        }
        throw StateError(kSourceChangedMessage);
    }
    auto verify = [this](const ChapterSourceLockGuard& guard) -> QCoro::Task<StoryChapterSourceSnapshot> {
        co_return co_await readVerifiedChapterSource(guard);
    };
    co_return co_await withChapterSourceLock(std::move(chapterId), verify);
}

QCoro::Task<StoryChapterSourceSnapshot> StoryRepository::readVerifiedChapterSource(const ChapterSourceLockGuard& guard) {
    requireGuard(guard);
    // Under the lock no save runs, so once the row agrees with the file the
    // snapshot holds.
    StoryChapterSourceSnapshot source = co_await reconcileChapterRow(guard.chapterId());
    const QString stored = text::trimmed(source.chapter.contentHash.value_or(QString()));
    // Missing or paragraph JSON content passes through the reconcile as empty text, so it is
    // refused here unless the row's hash is that of empty text.
    if (stored.isEmpty() || fnv::contentHash(source.markdown) != stored) {
        throw StateError(kSourceChangedMessage);
    }
    co_return source;
}

// Reads the row through the caller's transaction, so it sees that transaction's own changes. It
// neither locks nor reconciles: a mismatch throws at once.
QCoro::Task<StoryChapterSourceSnapshot> StoryRepository::readVerifiedChapterSource(QString chapterId,
                                                                                 Transaction& tx) {
    StoryChapter chapter = co_await getChapterOrThrow(chapterId, &tx);
    QString markdown = readContent(chapter).value_or(QString());
    const QString stored = text::trimmed(chapter.contentHash.value_or(QString()));
    if (stored.isEmpty() || fnv::contentHash(markdown) != stored) {
        throw StateError(kSourceChangedMessage);
    }
    co_return StoryChapterSourceSnapshot{std::move(chapter), std::move(markdown)};
}

// Reads the standard Markdown file, the one a save overwrites, whatever path the row names. Call
// it before the save and keep the result for putBackChapterFile; nullopt means there was no file.
std::optional<QString> StoryRepository::chapterFileBeforeSave(const ChapterSourceLockGuard& guard,
                                                              const QString& workId) const {
    requireGuard(guard);
    return store_->readChapterContent(guard.chapterId(), workId, ChapterContentFormat::Markdown);
}

void StoryRepository::putBackChapterFile(const ChapterSourceLockGuard& guard, const QString& workId,
                                         const std::optional<QString>& previous) {
    requireGuard(guard);
    // Equal content, or no file both before and now, needs no write.
    if (store_->readChapterContent(guard.chapterId(), workId, ChapterContentFormat::Markdown) == previous) {
        return;
    }
    // An empty previous text is written back as an empty file, while nullopt removes the file the
    // save created. The row is not touched here.
    if (previous) {
        store_->writeChapterContent(guard.chapterId(), *previous, workId, ChapterContentFormat::Markdown);
    } else {
        store_->deleteChapterFile(guard.chapterId(), workId, ChapterContentFormat::Markdown);
    }
}

}  // namespace quillory::story
