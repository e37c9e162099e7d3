/*
 * Freezes a work's chapters into numbered revisions and reads them back as bundles, as the current
 * revision or as Markdown. Publishing reads the work and its chapter rows, finds or makes the
 * published work, writes the revision and its units, and then moves the current-revision pointer.
 * The change check compares the live work with such a bundle and opens chapter files only as a
 * last step. Loops over chapter files share one helper that yields to the event loop, and most
 * lookups accept the caller's transaction, so they also see its uncommitted rows.
 */
#include "features/story/data/story_publication_store.h"

#include "core/clock.h"
#include "core/json.h"
#include "core/thread_pool_future.h"
#include "data/database/app_database.h"
#include "features/story/data/story_record_mapping.h"
#include "features/story/data/story_repository_errors.h"
#include "features/story/data/story_sql.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QStringList>

#include <chrono>

namespace quillory::story {
namespace {

using database::sqlArgs;
using database::SqlResult;
using database::StoryChapter;
using database::StoryPublishedRevision;
using database::StoryPublishedRevisionsCompanion;
using database::StoryPublishedUnit;
using database::StoryPublishedUnitsCompanion;
using database::StoryPublishedWork;
using database::StoryPublishedWorksCompanion;
using database::StoryWork;
using database::Transaction;

const QString kChaptersInOrder = QStringLiteral("WHERE work_id = ? ORDER BY sort_order ASC");

// The chapter files are read through the store, which lives on the event
// loop; reading a book of thousands of them gives the loop a turn every few
// milliseconds.
class EventLoopTurns {
public:
    EventLoopTurns() { sinceTurn_.start(); }
    // Returns at once until 16 ms have passed since the last turn: at 10 ms it does nothing, at 20
    // ms it sleeps for zero milliseconds, which lets waiting events run. The timer restarts after
    // the wake-up, so time spent on other events is not charged to the caller.
    QCoro::Task<void> takeTurnWhenDue() {
        if (sinceTurn_.elapsed() < kHoldMs) co_return;
        QCoro::Task<void> turn = QCoro::sleepFor(std::chrono::milliseconds(0));
        co_await turn;
        sinceTurn_.restart();
    }

private:
    static constexpr qint64 kHoldMs = 16;
    QElapsedTimer sinceTurn_;
};

}  // namespace

StoryPublicationStore::StoryPublicationStore(std::shared_ptr<database::AppDatabase> db, const Clock& clock,
                                             IdGenerator newId, ChapterRowReader readMarkdown)
    : db_(std::move(db)), clock_(clock), newId_(std::move(newId)), readMarkdown_(std::move(readMarkdown)) {}

// Two rows at most are fetched, which is enough to tell a single published work from a duplicate.
// A duplicate is reported rather than resolved by picking one of the two.
QCoro::Task<std::optional<StoryPublishedWork>> StoryPublicationStore::findPublishedWork(QString workId,
                                                                                        Transaction* tx) {
    std::vector<StoryPublishedWork> rows = co_await db_->selectRows<StoryPublishedWork>(
        QStringLiteral("WHERE work_id = ? LIMIT 2"), sqlArgs(workId), tx);
    if (rows.size() > 1) {
        throw DuplicatePublishedWorkError(workId);
    }
    if (rows.empty()) {
        co_return std::nullopt;
    }
    std::optional<StoryPublishedWork> row(std::move(rows.front()));
    co_return row;
}

QCoro::Task<std::vector<StoryPublishedUnitRecord>> StoryPublicationStore::unitsOf(QString revisionId,
                                                                                  Transaction* tx) {
    // Units with equal sort orders fall back to rowid, so their order does not vary between reads.
    const std::vector<StoryPublishedUnit> rows = co_await db_->selectRows<StoryPublishedUnit>(
        QStringLiteral("WHERE revision_id = ? ORDER BY sort_order ASC, rowid ASC"), sqlArgs(revisionId), tx);
    co_return toRecords(rows);
}

// Everything from the first read to the final bundle happens in one lambda run as a transaction,
// which joins outer when one is given. The time is taken once, so the published work, the revision
// and its units carry the same timestamp.
QCoro::Task<StoryPublishedRevisionBundle> StoryPublicationStore::createPublishedRevision(QString workId,
                                                                                         Transaction* outer) {
    database::AppDatabase& db = *db_;
    const qint64 now = clock_.nowMs();
    // The published work is looked up (and made) inside the transaction:
    // looked up before it, two first publications would both make one, and
    // the work could never be published again.
    auto publish = [&](Transaction& tx) -> QCoro::Task<StoryPublishedRevisionBundle> {
        // Read first, so a missing work fails before anything is written.
        const StoryWork work = co_await db.selectSingle<StoryWork>(sql::kWhereId, sqlArgs(workId), &tx);
        const std::vector<StoryChapter> chapters =
            co_await db.selectRows<StoryChapter>(kChaptersInOrder, sqlArgs(workId), &tx);
        const std::optional<StoryPublishedWork> existing = co_await findPublishedWork(workId, &tx);
        const QString publishedId = existing ? existing->id : newId_();
        // An existing published work keeps its id and creation time; its title and update time
        // follow the work.
        if (existing) {
            const StoryPublishedWorksCompanion retitled{.title = work.title, .updatedAt = now};
            co_await db.update(retitled, sql::kById, sqlArgs(publishedId), &tx);
        } else {
            const StoryPublishedWorksCompanion created{
                .id = publishedId, .workId = workId, .title = work.title, .createdAt = now, .updatedAt = now};
            co_await db.insert(created, &tx);
        }
        const SqlResult counted = co_await db.select(
            QStringLiteral("SELECT COUNT(*) FROM story_published_revisions WHERE published_work_id = ?"),
            sqlArgs(publishedId), &tx);
        // No stored revision gives number 1, one stored revision gives 2. Counting inside the
        // transaction, with the insert below, keeps two publications from taking the same number.
        const qint64 number = nextPublishedRevisionNumber(std::get<qint64>(counted.rows.at(0).at(0)));
        const QString revisionId = newId_();
        const json::Json snapshot = publishedRevisionSnapshot(toRecord(work), qint64(chapters.size()));
        const StoryPublishedRevisionsCompanion revision{.id = revisionId,
                                                        .publishedWorkId = publishedId,
                                                        .workId = workId,
                                                        .revisionNumber = number,
                                                        .title = work.title,
                                                        .snapshotJson = json::dumpCompactText(snapshot),
                                                        .createdAt = now};
        co_await db.insert(revision, &tx);
        QStringList texts;
        texts.reserve(qsizetype(chapters.size()));
        EventLoopTurns turns;
        for (const StoryChapter& chapter : chapters) {
            co_await turns.takeTurnWhenDue();
            // A chapter without Markdown becomes a unit with empty text instead of being left out,
            // which keeps texts, unitIds and chapters aligned by index.
            texts.append(readMarkdown_(chapter).value_or(QString()));
        }
        QStringList unitIds;
        unitIds.reserve(texts.size());
        // The ids are made before the pool task starts, so newId_ is not called from another
        // thread.
        for (qsizetype i = 0; i < texts.size(); ++i) unitIds.append(newId_());
        // A whole book's units, with their counts, are made on the pool.
        QFuture<std::vector<StoryPublishedUnitsCompanion>> building =
            runOnThreadPool<std::vector<StoryPublishedUnitsCompanion>>([chapters, texts, unitIds, revisionId, now] {
                // The task works on copies captured by value and touches neither this coroutine's
                // frame nor the database.
                std::vector<StoryPublishedUnitsCompanion> units;
                units.reserve(chapters.size());
                for (std::size_t i = 0; i < chapters.size(); ++i) {
                    const StoryChapter& chapter = chapters[i];
                    const QString& markdown = texts[qsizetype(i)];
                    units.push_back({.id = unitIds[qsizetype(i)],
                                     .revisionId = revisionId,
                                     .chapterId = chapter.id,
                                     .kind = chapter.kind,
                                     .title = chapter.title,
                                     .sortOrder = chapter.sortOrder,
                                     .contentMarkdown = markdown,
                                     .wordCount = publishedUnitWordCount(markdown),
                                     .createdAt = now});
                }
                return units;
            });
        std::vector<StoryPublishedUnitsCompanion> units = co_await building;
        co_await db.insertAll(std::move(units), &tx);
        // The pointer moves after the revision and its units are in, and rolls back with them if
        // the transaction fails.
        const StoryPublishedWorksCompanion pointed{.currentRevisionId = revisionId, .updatedAt = now};
        co_await db.update(pointed, sql::kById, sqlArgs(publishedId), &tx);
        StoryPublishedRevisionBundle bundle;
        const StoryPublishedRevision stored =
            co_await db.selectSingle<StoryPublishedRevision>(sql::kWhereId, sqlArgs(revisionId), &tx);
        bundle.revision = toRecord(stored);
        // Read through the same transaction, since the new units may not be committed yet.
        bundle.units = co_await unitsOf(revisionId, &tx);
        co_return bundle;
    };
    co_return co_await db.transaction(publish, outer);
}

// Works in two steps, the cheap one first. Work and chapter rows are compared with the bundle
// without opening a file; if they agree, the stored texts are compared one by one and the first
// difference ends the search.
QCoro::Task<bool> StoryPublicationStore::hasReadingContentChanged(StoryPublishedRevisionBundle bundle,
                                                                  QString workId, Transaction* tx) {
    const StoryWork work = co_await db_->selectSingle<StoryWork>(sql::kWhereId, sqlArgs(workId), tx);
    const std::vector<StoryChapter> chapters =
        co_await db_->selectRows<StoryChapter>(kChaptersInOrder, sqlArgs(workId), tx);
    // Reading the rows counts towards the first turn.
    EventLoopTurns turns;
    // The rows first, against the published texts themselves: the files are read only when every row matches.
    QHash<QString, QString> published;
    for (const StoryPublishedUnitRecord& unit : bundle.units)
        published.insert(unit.chapterId.value_or(QString()), unit.contentMarkdown);
    // Hands each chapter its own published text, so for chapters in the bundle the text part of
    // the comparison below finds no difference and the row data decides.
    const ChapterMarkdownReader asPublished = [&published](const StoryChapterRecord& chapter) {
        return std::optional<QString>(published.value(chapter.id));
    };
    // The namespace is spelled out because the plain name would find this member function.
    if (story::hasReadingContentChanged(bundle, toRecord(work), toRecords(chapters), asPublished)) {
        co_return true;
    }
    // Reached only when the rows agree with the bundle; the loop relies on that to take unit i as
    // the counterpart of chapter i.
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        co_await turns.takeTurnWhenDue();
        // Missing Markdown is read as empty text, just as at publication, so such a chapter does
        // not count as changed merely for having none.
        if (readMarkdown_(chapters[i]).value_or(QString()) != bundle.units[i].contentMarkdown) {
            co_return true;
        }
    }
    co_return false;
}

QCoro::Task<StoryPublishedRevisionBundle> StoryPublicationStore::getPublishedRevisionBundle(
    QString revisionId, Transaction* tx) {
    StoryPublishedRevisionBundle bundle;
    const StoryPublishedRevision revision =
        co_await db_->selectSingle<StoryPublishedRevision>(sql::kWhereId, sqlArgs(revisionId), tx);
    bundle.revision = toRecord(revision);
    // A revision without its published work is refused, though the row is not returned.
    co_await db_->selectSingle<StoryPublishedWork>(sql::kWhereId, sqlArgs(bundle.revision.publishedWorkId), tx);
    bundle.units = co_await unitsOf(revisionId, tx);
    co_return bundle;
}

QCoro::Task<std::optional<StoryPublishedRevisionRecord>>
StoryPublicationStore::getCurrentPublishedRevisionForWork(QString workId, Transaction* tx) {
    const std::optional<StoryPublishedWork> published = co_await findPublishedWork(workId, tx);
    // A null pointer and an empty one are treated alike: there is no current revision.
    if (!published || published->currentRevisionId.value_or(QString()).isEmpty()) {
        co_return std::nullopt;
    }
    // selectFirst lets a pointer to a missing revision end in nothing, where selectSingle would
    // throw.
    const std::optional<StoryPublishedRevision> row = co_await db_->selectFirst<StoryPublishedRevision>(
        sql::kWhereId, sqlArgs(*published->currentRevisionId), tx);
    if (!row) {
        co_return std::nullopt;
    }
    co_return toRecord(*row);
}

// Works from the stored revision and its units alone, so later edits to the chapters do not show
// in the export.
QCoro::Task<QString> StoryPublicationStore::exportPublishedRevisionMarkdown(QString revisionId,
                                                                            Transaction* tx) {
    const StoryPublishedRevision revision =
        co_await db_->selectSingle<StoryPublishedRevision>(sql::kWhereId, sqlArgs(revisionId), tx);
    const std::vector<StoryPublishedUnitRecord> units = co_await unitsOf(revisionId, tx);
    co_return story::exportPublishedRevisionMarkdown(toRecord(revision), units);
}

}  // namespace quillory::story
