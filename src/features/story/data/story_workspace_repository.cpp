/*
 * Serves the story library's works, chapters, history snapshots and covers, mostly by passing a
 * call to the store that owns the data and mapping database rows to NouvraWork and NouvraChapter.
 * What it adds is policy: which works a list shows, how many and which kinds of chapters a work
 * may take, which works count for writing statistics, and what becomes of stored text that changed
 * since the caller read it. The watch methods return live queries that read again when their
 * tables change; most other calls are coroutines over the shared database. Imports are journaled:
 * createImportedWork marks the work before creating it, finishImportedWork or discardImportedWork
 * takes the mark away, and initialize discards works that still carry one.
 */
#include "features/story/data/story_workspace_repository.h"

#include "data/database/app_database.h"
#include "features/story/domain/app_settings_keys.h"
#include "features/story/domain/local_author_name.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/chapter_document_errors.h"
#include "features/story/data/chapter_document_store.h"
#include "features/story/data/chapter_source_lock.h"
#include "core/fnv_hash.h"
#include "features/story/data/workspace_cover_store.h"
#include "features/story/data/workspace_import_journal.h"
#include "features/story/data/workspace_mapping.h"
#include "features/story/data/workspace_work_removal.h"
#include "features/story/data/writing_stat_recorder.h"
#include "features/story/domain/sample_novel_import_signature.h"
#include "features/story/domain/work_tags.h"
#include "core/app_error.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/text.h"
#include "features/story/data/story_sql.h"
#include "features/story/domain/work_source_types.h"
#include "core/uuid_text.h"
#include "l10n/localized_text.h"

#include <algorithm>


namespace quillory::story {
namespace {

using database::ChangeKind;
using database::sqlArgs;
using database::StoryChapter;
using database::StoryWork;
using database::StoryWorksCompanion;
using library::NouvraChapter;
using library::NouvraWork;

// Serves both as the table the live queries watch and as the qualifier of the outer work's id in
// the subquery of watchModelEssayWorks.
const QString kWorksTable = QStringLiteral("story_works");
// Shared by every list of active works. It names the two excluded statuses, so a work with any
// other status counts as active. It has no leading space or "WHERE"; callers add those.
const QString kActive = QStringLiteral("status NOT IN ('archived', 'trash')");
const QString kUserSource = QStringLiteral("user");
const QString kSeedSource = QStringLiteral("seed");
constexpr int kRecentWorksLimit = 8;

// Gives "?, ?, ?" for 3 and an empty string for 0. Values are never written into the statement;
// the caller must bind exactly as many arguments, in the same position among the others.
QString placeholders(qsizetype count) {
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i) {
        marks << QStringLiteral("?");
    }
    return marks.join(u", ");
}

// The parameters are taken by value because a coroutine outlives the full expression that starts
// it: its frame then owns the clauses and arguments, and the shared_ptr keeps the database alive
// while it is suspended. The clauses must start with "WHERE".
QCoro::Task<std::vector<NouvraWork>> selectWorks(std::shared_ptr<database::AppDatabase> db, QString clauses,
                                                 database::SqlArgs args) {
    const std::vector<StoryWork> rows = co_await db->selectRows<StoryWork>(clauses, args);
    std::vector<NouvraWork> works;
    works.reserve(rows.size());
    for (const StoryWork& row : rows) {
        works.push_back(mapWork(row));
    }
    co_return works;
}

// Reads through the story repository rather than by its own statement, so one-time lists and live
// lists of chapters share the same selection and order.
QCoro::Task<std::vector<NouvraChapter>> selectChapters(std::shared_ptr<StoryRepository> story,
                                                       QString workId) {
    const std::vector<StoryChapter> rows = co_await story->listChapters(workId);
    std::vector<NouvraChapter> chapters;
    chapters.reserve(rows.size());
    for (const StoryChapter& row : rows) {
        chapters.push_back(mapChapter(row));
    }
    co_return chapters;
}

}  // namespace

// Names the two source types that are left out, so any other type, even one unknown here, is
// eligible. The answer also decides whether a work counts for writing statistics and whether a
// draft without an author gets the local author's name; a change here changes those too.
bool isCloudBackupEligibleSourceType(const QString& sourceType) {
    return sourceType != kModelEssaySourceType && sourceType != kSeedSource;
}

// The cover storage is copied rather than moved, because the cover store and the removal helper
// below still need it. It is also the one shared dependency that the null check leaves out.
StoryWorkspaceRepository::StoryWorkspaceRepository(std::shared_ptr<database::AppDatabase> db,
                                                   std::shared_ptr<cover::CoverFileStorage> covers,
                                                   std::shared_ptr<StoryRepository> story,
                                                   std::shared_ptr<ChapterDocumentStore> documents,
                                                   std::shared_ptr<WritingStatRecorder> stats,
                                                   StoryWorkspaceOptions options, QObject* parent)
    : QObject(parent),
      db_(std::move(db)),
      story_(std::move(story)),
      documents_(std::move(documents)),
      coverFiles_(covers),
      stats_(std::move(stats)),
      clock_(options.clock != nullptr ? *options.clock : SystemClock::instance()),
      devSeed_(options.devSeed),
      platformLocale_(options.platformLocale) {
    // Tests the members, not the parameters, which have been moved from and are null by now. It
    // must come before the helpers are built, as they are handed these same pointers.
    if (!db_ || !story_ || !documents_ || !stats_) {
        throw StateError(QStringLiteral("StoryWorkspaceRepository needs its database, story repository, chapter "
                                        "store and statistics"));
    }
    // Without a generator in the options, snapshot ids are UUID texts.
    std::function<QString()> newId = options.newId ? std::move(options.newId) : std::function<QString()>(newUuidText);
    snapshots_ = std::make_unique<WorkspaceSnapshotStore>(db_, documents_, clock_, std::move(newId));
    covers_ = std::make_unique<WorkspaceCoverStore>(db_, covers, clock_);
    removal_ = std::make_shared<WorkspaceWorkRemoval>(db_, documents_, covers, clock_);
    imports_ = std::make_unique<WorkspaceImportJournal>(db_, clock_);
    // Comes last, and means that constructing the repository already sets expired-trash work
    // going; startupPruneRunning tells whether it still is.
    removal_->startBackgroundPrune();
}

// Defined here because destroying the unique_ptr helpers needs their complete types, which this
// file includes.
StoryWorkspaceRepository::~StoryWorkspaceRepository() = default;

// Must run before a new import starts: a running import carries the same mark as an abandoned one
// and would be discarded with it.
QCoro::Task<void> StoryWorkspaceRepository::initialize() {
    QCoro::Task<QStringList> reading = imports_->markedWorks();
    const QStringList unfinished = co_await reading;
    for (const QString& workId : unfinished) {
        // The try is inside the loop, so one work that can't be removed doesn't keep the others.
        // Its mark stays, because discardImportedWork clears it last, and the next call tries
        // again. A failure to read the marks themselves is not caught and reaches the caller.
        try {
            QCoro::Task<void> discarding = discardImportedWork(workId);
            co_await discarding;
            qInfo().noquote() << "[StoryWorkspace] removed the work of an unfinished import:" << workId;
        } catch (const std::exception& error) {
            qWarning().noquote() << "[StoryWorkspace] unfinished import not removed:" << workId << error.what();
        }
    }
}

bool StoryWorkspaceRepository::startupPruneRunning() const { return removal_->backgroundPruneRunning(); }

// ---- works

QStringList StoryWorkspaceRepository::libraryVisibleSourceTypes() const {
    // Without a development seed profile, seeded works stay out of the recent and genre lists. The
    // lists of active, archived and trashed works don't use this filter.
    if (devSeed_.profile == DevSeedProfile::None) {
        return {kUserSource};
    }
    return {kUserSource, kSeedSource};
}

// A change in any of the given tables makes the query run again, so alsoRead has to name each
// table the clauses read besides the works table; otherwise a change there would leave the list as
// it was.
StoryWorkspaceRepository::Stream<NouvraWork> StoryWorkspaceRepository::watchWorks(QString clauses,
                                                                                  database::SqlArgs args,
                                                                                  QStringList alsoRead) const {
    std::shared_ptr<database::AppDatabase> db = db_;
    // Captures the database pointer and copies of the clauses instead of this, so rerunning the
    // query doesn't touch the repository object.
    auto query = [db, clauses, args] { return selectWorks(db, clauses, args); };
    const QStringList tables = QStringList{kWorksTable} + alsoRead;
    return std::make_unique<database::LiveQuery<std::vector<NouvraWork>>>(*db_, tables, query);
}

QCoro::Task<std::optional<NouvraWork>> StoryWorkspaceRepository::getWork(QString workId) {
    const std::optional<StoryWork> row = co_await story_->findWork(std::move(workId));
    if (!row) {
        co_return std::nullopt;
    }
    co_return mapWork(*row);
}

// Filters by status alone: seeded works and model essays are included, unlike in the recent and
// genre lists.
StoryWorkspaceRepository::Stream<NouvraWork> StoryWorkspaceRepository::watchActiveWorks() const {
    return watchWorks(QStringLiteral("WHERE ") + kActive + QStringLiteral(" ORDER BY updated_at DESC"), {});
}

// The one-time counterpart of watchActiveWorks; the two conditions must stay alike for both to
// show the same works. It is no coroutine itself but hands on the task of selectWorks, whose frame
// owns the arguments.
QCoro::Task<std::vector<NouvraWork>> StoryWorkspaceRepository::listActiveWorks() const {
    return selectWorks(db_, QStringLiteral("WHERE ") + kActive + QStringLiteral(" ORDER BY updated_at DESC"), {});
}

// Arguments are bound by position, so the sources go in before the limit. With a seed profile the
// statement ends in "IN (?, ?) ORDER BY updated_at DESC LIMIT ?" and binds "user", "seed" and 8;
// without one it has a single source mark and binds "user" and 8.
StoryWorkspaceRepository::Stream<NouvraWork> StoryWorkspaceRepository::watchRecentWorks() const {
    const QStringList sources = libraryVisibleSourceTypes();
    database::SqlArgs args;
    for (const QString& source : sources) {
        args.emplace_back(source);
    }
    args.emplace_back(qint64(kRecentWorksLimit));
    return watchWorks(QStringLiteral("WHERE ") + kActive + QStringLiteral(" AND source_type IN (") +
                          placeholders(sources.size()) + QStringLiteral(") ORDER BY updated_at DESC LIMIT ?"),
                      std::move(args));
}

StoryWorkspaceRepository::Stream<NouvraWork> StoryWorkspaceRepository::watchWorksByGenre(
    library::NouvraGenre genre) const {
    const QStringList sources = libraryVisibleSourceTypes();
    // The genre goes in first because its placeholder stands before those of the source list.
    database::SqlArgs args = sqlArgs(library::storageValue(genre));
    for (const QString& source : sources) {
        args.emplace_back(source);
    }
    return watchWorks(QStringLiteral("WHERE ") + kActive + QStringLiteral(" AND primary_genre = ? AND source_type IN (") +
                          placeholders(sources.size()) + QStringLiteral(") ORDER BY updated_at DESC"),
                      std::move(args));
}

StoryWorkspaceRepository::Stream<NouvraWork> StoryWorkspaceRepository::watchArchivedWorks() const {
    return watchWorks(QStringLiteral("WHERE status = 'archived' ORDER BY updated_at DESC"), {});
}

StoryWorkspaceRepository::Stream<NouvraWork> StoryWorkspaceRepository::watchTrashWorks() const {
    return watchWorks(QStringLiteral("WHERE status = 'trash' ORDER BY updated_at DESC"), {});
}

StoryWorkspaceRepository::Stream<NouvraWork> StoryWorkspaceRepository::watchModelEssayWorks() const {
    // The importer stores a sample's signature after its last chapter, so a
    // sample still being imported stays off the shelf.
    const QString imported = QStringLiteral(" AND EXISTS (SELECT 1 FROM ") + database::AppSettingsEntry::table().name() +
                             QStringLiteral(" AS signature WHERE signature.key = ? || ") + kWorksTable +
                             QStringLiteral(".id)");
    // A work with the id "w1" is shown once a settings row has the signature prefix followed by
    // "w1" as its key. The settings table is watched as well, because storing that row changes
    // nothing in the works table and the finished sample would otherwise not appear. The source
    // type is bound before the prefix, in the order of their marks.
    return watchWorks(QStringLiteral("WHERE ") + kActive + QStringLiteral(" AND source_type = ?") + imported +
                          QStringLiteral(" ORDER BY title ASC"),
                      sqlArgs(kModelEssaySourceType, ModelEssayImportSignature::kSettingsKeyPrefix),
                      QStringList{database::AppSettingsEntry::table().name()});
}

// Only the wanted title is trimmed; it must then equal the stored title exactly. A blank title
// finds nothing without asking the database, and where several active works share the title, no
// order decides which one is returned.
QCoro::Task<std::optional<NouvraWork>> StoryWorkspaceRepository::findActiveWorkByTitle(QString title) {
    const QString wanted = text::trimmed(title);
    if (wanted.isEmpty()) {
        co_return std::nullopt;
    }
    const std::optional<StoryWork> row = co_await db_->selectFirst<StoryWork>(
        QStringLiteral("WHERE ") + kActive + QStringLiteral(" AND title = ? LIMIT 1"), sqlArgs(wanted));
    if (!row) {
        co_return std::nullopt;
    }
    co_return mapWork(*row);
}

QCoro::Task<QString> StoryWorkspaceRepository::loadOutlineBookSummary(QString workId) {
    co_return co_await story_->loadOutlineBookSummary(std::move(workId));
}

// A missing work is passed over silently. Numbering style, estimated words and type tag have no
// columns of their own in this update: they are folded into the work's tag list, which is why the
// present row is read first.
QCoro::Task<void> StoryWorkspaceRepository::updateWorkDraftMetadata(QString workId, WorkDraftMetadata metadata) {
    const std::optional<StoryWork> row = co_await story_->findWork(workId);
    if (!row) {
        co_return;
    }
    const WorkTagSettings settings{.autoChapterNumbering = metadata.autoChapterNumbering,
                                   .chapterNumberStyle = metadata.chapterNumberStyle,
                                   .estimatedWords = metadata.estimatedWords,
                                   .typeTag = metadata.typeTag};
    const QStringList tags = buildWorkTags(decodeWorkTags(row->tagsJson), settings);
    json::Json array = json::Json::array();
    for (const QString& tag : tags) {
        array.push_back(json::toUtf8(tag));
    }
    StoryWorksCompanion values{.title = metadata.title,
                               .summary = metadata.intro,
                               .primaryGenre = metadata.primaryGenre,
                               .tagsJson = json::dumpCompactText(array),
                               .updatedAt = clock_.nowMs()};
    // Left unset, the field is not part of the update and the stored number stays, so a caller
    // that doesn't know the plan can't erase it.
    if (metadata.plannedWordsPerChapter) {
        values.plannedWordsPerChapter = *metadata.plannedWordsPerChapter;
    }
    co_await db_->update(values, QStringLiteral("id = ?"), sqlArgs(workId));
}

// Also moves updated_at, which the archive, trash and active lists sort by, so a work appears at
// the top of the list it moves to. An id that matches no row changes nothing.
QCoro::Task<void> StoryWorkspaceRepository::updateStatus(QString workId, QString status) {
    const StoryWorksCompanion values{.status = status, .updatedAt = clock_.nowMs()};
    co_await db_->update(values, QStringLiteral("id = ?"), sqlArgs(workId));
}

// Only a change of status: chapters, files and cover stay, and restoreWork can bring the work back
// until it is permanently deleted.
QCoro::Task<void> StoryWorkspaceRepository::deleteWork(QString workId) {
    co_await updateStatus(std::move(workId), QStringLiteral("trash"));
}

QCoro::Task<void> StoryWorkspaceRepository::archiveWork(QString workId) {
    co_await updateStatus(std::move(workId), QStringLiteral("archived"));
}

// The status held before archiving isn't recorded, so the work comes back as "draft" whatever it
// was. The same goes for restoreWork.
QCoro::Task<void> StoryWorkspaceRepository::unarchiveWork(QString workId) {
    co_await updateStatus(std::move(workId), QStringLiteral("draft"));
}

QCoro::Task<void> StoryWorkspaceRepository::restoreWork(QString workId) {
    co_await updateStatus(std::move(workId), QStringLiteral("draft"));
}

// Replaces the author of each work signed with one of the previous names and yields the count the
// update reports. It selects by author alone, so archived and trashed works and all source types
// are covered. Previous names are trimmed, but the stored author must match exactly.
QCoro::Task<qint64> StoryWorkspaceRepository::syncLocalWorkAuthors(QString newAuthor, QStringList previousNames) {
    const QString author = text::trimmed(newAuthor);
    if (author.isEmpty()) {
        co_return 0;
    }
    QStringList names;
    for (const QString& name : previousNames) {
        const QString trimmed = text::trimmed(name);
        // The new name itself is left out, so works already signed with it are neither rewritten
        // nor counted. For a new author "B" and the previous names "A", " A ", "B" and "", only
        // "A" remains.
        if (!trimmed.isEmpty() && trimmed != author && !names.contains(trimmed)) {
            names << trimmed;
        }
    }
    // Also keeps the statement below from being built with an empty "IN ()" list.
    if (names.isEmpty()) {
        co_return 0;
    }
    // Leaves updatedAt unset on purpose of order: a change of name doesn't move works up in lists
    // sorted by their last update.
    const StoryWorksCompanion values{.author = author};
    database::SqlArgs args;
    for (const QString& name : names) {
        args.emplace_back(name);
    }
    co_return co_await db_->update(values, QStringLiteral("author IN (") + placeholders(names.size()) + u')',
                                   std::move(args));
}

QCoro::Task<qint64> StoryWorkspaceRepository::syncLocalWorkAuthor(QString newAuthor, QString previousName) {
    QStringList names{previousName};
    co_return co_await syncLocalWorkAuthors(std::move(newAuthor), std::move(names));
}

// ---- chapters

QCoro::Task<std::vector<NouvraChapter>> StoryWorkspaceRepository::listChapters(QString workId) {
    co_return co_await selectChapters(story_, std::move(workId));
}

// Holds the story repository itself, not this object, for the repeated reads. Watching the chapter
// table alone means that a change to any work's chapters runs the query again, not just to this
// work's.
StoryWorkspaceRepository::Stream<NouvraChapter> StoryWorkspaceRepository::watchChapters(QString workId) const {
    std::shared_ptr<StoryRepository> story = story_;
    auto query = [story, workId] { return selectChapters(story, workId); };
    return std::make_unique<database::LiveQuery<std::vector<NouvraChapter>>>(*db_, QStringList{sql::kChaptersTable},
                                                                             query);
}

QCoro::Task<std::optional<NouvraChapter>> StoryWorkspaceRepository::getChapter(QString chapterId) {
    const std::optional<StoryChapter> row = co_await story_->findChapter(std::move(chapterId));
    if (!row) {
        co_return std::nullopt;
    }
    co_return mapChapter(*row);
}

// A blank id or a missing work counts as no, so callers can pass an unresolved id without checking
// it first.
QCoro::Task<bool> StoryWorkspaceRepository::countsForWritingStats(QString workId) {
    if (text::isBlank(workId)) {
        co_return false;
    }
    const std::optional<StoryWork> row = co_await story_->findWork(workId);
    co_return row.has_value() && isCloudBackupEligibleSourceType(row->sourceType);
}

// Throws StateError before anything is written, so callers run it ahead of their inserts. The
// title serves only the error message.
QCoro::Task<void> StoryWorkspaceRepository::requireRoomForChapters(const NouvraWork& work, qint64 adding,
                                                                   library::NouvraChapterKind kind,
                                                                   const QString& title) {
    const QString workId = work.id;
    const library::NouvraGenre genre = library::nouvraGenreFromStorage(work.genre);
    const library::NouvraGenreCapabilities& offers = library::capabilities(genre);
    if (!offers.multiChapter) {
        const database::SqlResult count = co_await db_->select(
            QStringLiteral("SELECT COUNT(*) FROM story_chapters WHERE work_id = ?"), sqlArgs(workId));
        // COUNT(*) without grouping yields exactly one row, also for a work without chapters, so
        // front() has something to read.
        const qint64 existing = std::get<qint64>(count.rows.front().front());
        // In a single-body work, adding 1 to 0 existing chapters gives 1 and passes; adding 1 to
        // 1, or importing 3 into an empty work, exceeds 1 and is refused.
        if (existing + adding > 1) {
            throw StateError(QStringLiteral("Single-body works can only keep one chapter. workId=") + workId +
                             QStringLiteral(" genre=") + library::storageValue(genre) +
                             QStringLiteral(" existingChapters=") + QString::number(existing) +
                             QStringLiteral(" requestedTitle=") + title);
        }
    }
    // Tested for multi-chapter genres too. Imports ask with the plain chapter kind and so pass
    // this test, since they turn a preface that doesn't fit into a chapter instead of failing.
    if (kind != library::NouvraChapterKind::Chapter && !offers.supportsSpecialChapters) {
        throw StateError(kSpecialChaptersMessage);
    }
}

QCoro::Task<NouvraChapter> StoryWorkspaceRepository::addChapter(QString title, QString workId,
                                                                library::NouvraChapterKind kind) {
    const std::optional<NouvraWork> work = co_await getWork(workId);
    // For an unknown work the room check is skipped and the outcome is left to the story
    // repository's own insert.
    if (work) {
        QCoro::Task<void> checking = requireRoomForChapters(*work, 1, kind, title);
        co_await checking;
    }
    StoryChapterDraft draft{.title = title, .kind = kind};
    const StoryChapter chapter = co_await story_->addChapter(std::move(draft), workId);
    // Recorded only after the insert came back, so a refused or failed chapter leaves no trace in
    // the statistics.
    if (co_await countsForWritingStats(workId)) {
        stats_->recordChapterCreated(workId);
    }
    co_return mapChapter(chapter);
}

// Checks the room for the whole batch at once, then settles each chapter's kind and title in
// memory, and hands the batch to the story repository in a single call.
QCoro::Task<std::vector<NouvraChapter>> StoryWorkspaceRepository::addImportedChapters(
    QString workId, QList<ImportedChapter> chapters, std::function<void(int done, int total)> progress) {
    const std::optional<NouvraWork> work = co_await getWork(workId);
    if (work && !chapters.isEmpty()) {
        QCoro::Task<void> checking =
            requireRoomForChapters(*work, chapters.size(), library::NouvraChapterKind::Chapter, chapters.front().title);
        co_await checking;
    }
    // True while the work can still take a preface: its genre offers special chapters and none of
    // its present chapters is one.
    bool prefaceFits = false;
    if (work && library::capabilities(library::nouvraGenreFromStorage(work->genre)).supportsSpecialChapters) {
        const std::vector<NouvraChapter> present = co_await listChapters(workId);
        prefaceFits = std::none_of(present.begin(), present.end(), [](const NouvraChapter& chapter) {
            return chapter.kind == library::NouvraChapterKind::Preface;
        });
    }
    std::vector<StoryChapterWithText> drafts;
    drafts.reserve(std::size_t(chapters.size()));
    for (ImportedChapter& chapter : chapters) {
        const bool preface = chapter.kind == library::NouvraChapterKind::Preface;
        QString title = chapter.title;
        // Applies to each untitled preface, including one that comes in as an ordinary chapter
        // below, so it keeps a recognisable heading.
        if (preface && text::isBlank(title)) title = l10n::textOf(QStringLiteral("chapterKindPreface"));
        // Where the work keeps no (further) preface, its text still comes in as a chapter.
        const library::NouvraChapterKind kind =
            preface && prefaceFits ? library::NouvraChapterKind::Preface : library::NouvraChapterKind::Chapter;
        // Has to follow the choice of kind, as the first preface uses up the place. An import of
        // preface, chapter, preface into an empty work that allows one becomes preface, chapter,
        // chapter.
        prefaceFits = prefaceFits && !preface;
        drafts.push_back({.title = std::move(title), .kind = kind, .markdown = std::move(chapter.text)});
    }
    // The texts have been moved into the drafts, so nothing below may read this list any more.
    chapters.clear();
    QCoro::Task<std::vector<StoryChapter>> adding =
        story_->addChaptersWithText(workId, std::move(drafts), std::move(progress));
    const std::vector<StoryChapter> rows = co_await adding;
    // The chapters are new today; their text was written before, so it is not today's writing.
    if (!rows.empty() && co_await countsForWritingStats(workId)) {
        stats_->recordChaptersAdded(qint64(rows.size()), 0, workId);
    }
    std::vector<NouvraChapter> added;
    added.reserve(rows.size());
    for (const StoryChapter& row : rows) added.push_back(mapChapter(row));
    co_return added;
}

QCoro::Task<NouvraChapter> StoryWorkspaceRepository::renameChapter(QString chapterId, QString title) {
    const StoryChapter chapter = co_await story_->renameChapter(std::move(chapterId), std::move(title));
    co_return mapChapter(chapter);
}

// Summary comes before title here and in the call below. Both are QString, so swapped arguments
// would compile and store each in the other's place.
QCoro::Task<NouvraChapter> StoryWorkspaceRepository::updateChapterMetadata(QString chapterId, QString summary,
                                                                           QString title) {
    const StoryChapter chapter =
        co_await story_->updateChapterOutline(std::move(chapterId), std::move(summary), std::move(title));
    co_return mapChapter(chapter);
}

QCoro::Task<void> StoryWorkspaceRepository::deleteChapter(QString chapterId) {
    co_await story_->deleteChapter(std::move(chapterId));
}

QCoro::Task<std::optional<QString>> StoryWorkspaceRepository::getChapterMarkdownDocument(QString chapterId) {
    co_return co_await story_->readChapterMarkdown(std::move(chapterId));
}

QCoro::Task<std::optional<library::NouvraDocument>> StoryWorkspaceRepository::getChapterDocument(QString chapterId) {
    const std::optional<NouvraChapter> chapter = co_await getChapter(chapterId);
    if (!chapter) {
        co_return std::nullopt;
    }
    co_return library::NouvraDocument{.chapterId = chapterId, .json = QStringLiteral("{}")};
}

QCoro::Task<ChapterMarkdownSaveOutcome> StoryWorkspaceRepository::saveChapterMarkdownDocument(
    QString chapterId, QString markdown, ChapterMarkdownSave save) {
    // Read before the save, because the word count stored now is the baseline for the statistics
    // and the save may replace it. A missing chapter counts as 0 words.
    const std::optional<NouvraChapter> before = co_await getChapter(chapterId);
    const qint64 oldCount = before ? before->wordCount : 0;
    std::optional<QString> plainText;
    // A blank plain text is passed on as absent, so that it isn't taken for the chapter's actual
    // plain text.
    if (!text::isBlank(save.plainText)) {
        plainText = save.plainText;
    }
    bool changedElsewhere = false;
    if (save.baseContentHash) {
        // The chapter lock is per process: another window's save shows only
        // in the stored text, so the check and the write share one hold.
        const QString baseHash = *save.baseContentHash;
        // This lambda is a coroutine: its references point into this method's frame, which stays
        // suspended until the save is done, and it is kept in a named local so that the closure
        // outlives the call that runs it.
        auto checkedSave = [this, &baseHash, &markdown,
                            &plainText](const ChapterSourceLockGuard& guard) -> QCoro::Task<bool> {
            // Must come before the write, which replaces the only stored copy of the other text.
            // The markdown is copied here and moved only into the save. If keeping fails, the
            // exception skips the save and the stored text stays.
            QCoro::Task<bool> keeping = keepOutsideChange(guard, baseHash, markdown);
            const bool kept = co_await keeping;
            co_await story_->saveChapterMarkdown(guard, std::move(markdown), std::move(plainText));
            co_return kept;
        };
        changedElsewhere = co_await story_->withChapterSourceLock(chapterId, checkedSave);
    } else {
        // Without a base hash the caller makes no claim about what it read, so the stored text is
        // replaced without comparison or snapshot.
        co_await story_->saveChapterMarkdown(chapterId, std::move(markdown), std::move(plainText));
    }
    const ChapterMarkdownSaveOutcome outcome =
        changedElsewhere ? ChapterMarkdownSaveOutcome::SavedOverOutsideChange : ChapterMarkdownSaveOutcome::Saved;

    // The caller's work id wins; a missing or blank one falls back to the work of the chapter as
    // read before the save.
    QString scope = save.workId ? text::trimmed(*save.workId) : QString();
    if (scope.isEmpty() && before) {
        scope = before->workId;
    }
    // Only growth is recorded. Going from 500 to 480 words, or staying at 500, ends here; going to
    // 520 records 520 against 500. The chapter itself is already saved in each case.
    if (!save.wordCount || oldCount >= *save.wordCount) {
        co_return outcome;
    }
    if (!co_await countsForWritingStats(scope)) {
        co_return outcome;
    }
    stats_->recordWordCount(*save.wordCount, oldCount, scope);
    // Sent only when something was recorded, so listeners don't reload for saves that left the
    // statistics alone.
    Q_EMIT writingStatsChanges();
    co_return outcome;
}

// Runs under the chapter lock that the guard stands for, so the text compared here is the text the
// following save replaces. True means that a differing text from outside this process was found
// and a snapshot of it requested; the caller then reports SavedOverOutsideChange.
QCoro::Task<bool> StoryWorkspaceRepository::keepOutsideChange(const ChapterSourceLockGuard& guard, QString baseHash,
                                                               QString markdown) {
    // Most saves follow this process's own, still on disk byte for byte:
    // nothing to read back or keep.
    if (story_->lastSaveStillStored(guard) == baseHash) co_return false;
    std::optional<QString> stored;
    try {
        // A row lagging its file is reconciled here; only the text counts.
        stored = co_await story_->readChapterMarkdown(guard);
    } catch (const ChapterContentFileReadException& error) {
        // Nothing readable to keep; the save replaces the broken file as before.
        qWarning().noquote() << "[story] stored chapter unreadable before save:" << error.what();
        co_return false;
    }
    if (!stored || text::isBlank(*stored)) co_return false;
    const QString storedHash = fnv::contentHash(*stored);
    // Either match means nothing would be lost: the stored text is what the caller started from,
    // or already what it is about to write. With base X, stored Y and new Z, Y goes into a
    // snapshot before Z is written.
    if (storedHash == baseHash || storedHash == fnv::contentHash(markdown)) co_return false;
    QCoro::Task<ChapterSnapshotSaveOutcome> keeping =
        snapshots_->saveChapterSnapshot(guard.chapterId(), *stored, kChangedElsewhereReason);
    const ChapterSnapshotSaveOutcome kept = co_await keeping;
    // Only this outcome stops the save; throwing leaves the stored text in place, as it would
    // otherwise be overwritten without a copy.
    if (kept == ChapterSnapshotSaveOutcome::FileNotWritten) {
        throw StateError(QStringLiteral("chapter_changed_elsewhere_not_kept"));
    }
    // This process's own write (an AI result, an applied suggestion) is kept
    // all the same, but it is no other window's change to report.
    const bool ours = story_->storedLast(guard.chapterId(), storedHash);
    qInfo().noquote().nospace() << "[story] chapter changed " << (ours ? "by this process" : "elsewhere")
                                << " kept as a snapshot chapterId=" << guard.chapterId();
    co_return !ours;
}

// ---- history snapshots

QCoro::Task<ChapterSnapshotSaveOutcome> StoryWorkspaceRepository::saveChapterSnapshot(QString chapterId,
                                                                                     QString markdown, QString reason) {
    QCoro::Task<ChapterSnapshotSaveOutcome> saving =
        snapshots_->saveChapterSnapshot(std::move(chapterId), std::move(markdown), std::move(reason));
    const ChapterSnapshotSaveOutcome outcome = co_await saving;
    co_return outcome;
}

QCoro::Task<std::vector<ChapterSnapshotVersion>> StoryWorkspaceRepository::listChapterSnapshots(QString chapterId) {
    co_return co_await snapshots_->listChapterSnapshots(std::move(chapterId));
}

QCoro::Task<std::optional<ChapterSnapshotVersion>> StoryWorkspaceRepository::getLatestChapterSnapshotVersion(
    QString chapterId) {
    co_return co_await snapshots_->getLatestChapterSnapshotVersion(std::move(chapterId));
}

// Takes the id of a snapshot, while the neighbouring calls take a chapter's id; both are plain
// QString.
QCoro::Task<std::optional<QString>> StoryWorkspaceRepository::readChapterSnapshotMarkdown(QString snapshotId) {
    co_return co_await snapshots_->readChapterSnapshotMarkdown(std::move(snapshotId));
}

QCoro::Task<std::optional<QString>> StoryWorkspaceRepository::getLatestChapterSnapshotMarkdown(QString chapterId) {
    co_return co_await snapshots_->getLatestChapterSnapshotMarkdown(std::move(chapterId));
}

QCoro::Task<int> StoryWorkspaceRepository::loadSnapshotRetentionCount() {
    co_return co_await snapshots_->loadSnapshotRetentionCount();
}

// ---- covers

QCoro::Task<std::optional<database::StoryWorkCover>> StoryWorkspaceRepository::getWorkCoverIndex(QString workId) {
    co_return co_await covers_->getWorkCoverIndex(std::move(workId));
}

// Cover id, design and work id are all QString, with the work id after the two images, so the
// order of arguments needs care at the call.
QCoro::Task<database::StoryWorkCover> StoryWorkspaceRepository::saveWorkCover(QString coverId, QString designJson,
                                                                              QByteArray imagePng,
                                                                              QByteArray thumbnailPng, QString workId,
                                                                              json::Json metadata) {
    co_return co_await covers_->saveWorkCover(std::move(coverId), std::move(designJson), std::move(imagePng),
                                              std::move(thumbnailPng), std::move(workId), std::move(metadata));
}

QCoro::Task<json::Json> StoryWorkspaceRepository::readWorkCoverMetadata(QString workId) {
    co_return co_await covers_->readWorkCoverMetadata(std::move(workId));
}

QCoro::Task<void> StoryWorkspaceRepository::mergeWorkCoverMetadata(QString workId, json::Json entries) {
    co_await covers_->mergeWorkCoverMetadata(std::move(workId), std::move(entries));
}

QCoro::Task<std::optional<QString>> StoryWorkspaceRepository::readWorkCoverDesignJson(QString workId) {
    co_return co_await covers_->readWorkCoverDesignJson(std::move(workId));
}

QCoro::Task<std::optional<QByteArray>> StoryWorkspaceRepository::readWorkCoverImageBytes(QString workId) {
    co_return co_await covers_->readWorkCoverImageBytes(std::move(workId));
}

bool StoryWorkspaceRepository::hasCoverStorage() const { return covers_->hasStorage(); }

QCoro::Task<std::optional<QByteArray>> StoryWorkspaceRepository::readWorkCoverThumbnailBytes(QString workId) {
    co_return co_await covers_->readWorkCoverThumbnailBytes(std::move(workId));
}

QCoro::Task<void> StoryWorkspaceRepository::deleteWorkCover(QString workId) {
    co_await covers_->deleteWorkCover(std::move(workId));
}

// ---- creation and removal

QCoro::Task<QString> StoryWorkspaceRepository::resolveDraftAuthor(const library::NouvraWorkDraft& draft) {
    // An author given in the draft is used for any source type; the settings are read only when it
    // is blank.
    QString author = text::trimmed(draft.author);
    if (!author.isEmpty()) {
        co_return author;
    }
    // Seeded works and model essays keep an empty author rather than being signed with the local
    // user's name.
    if (!isCloudBackupEligibleSourceType(draft.sourceType)) {
        co_return QString();
    }
    const QString displayKey = QString::fromUtf16(settings::keys::kAccountDisplayName);
    const QString penKey = QString::fromUtf16(settings::keys::kPenName);
    const database::SqlResult result = co_await db_->select(
        QStringLiteral("SELECT key, value_json FROM app_settings_entries WHERE key IN (?, ?)"),
        sqlArgs(displayKey, penKey));
    std::optional<QString> displayName;
    std::optional<QString> penName;
    // The rows may come in either order and either may be missing, so each is matched by its key
    // rather than its position.
    for (const database::SqlRow& row : result.rows) {
        const QString* key = std::get_if<QString>(&row.at(0));
        const QString* value = std::get_if<QString>(&row.at(1));
        if (key == nullptr || value == nullptr) {
            continue;
        }
        // Settings are stored as JSON, so a name is a quoted string that has to be parsed. Text
        // that isn't JSON, or a value such as null or a number, leaves that name unset instead of
        // failing the creation of the work.
        const std::optional<json::Json> parsed = json::parse(*value);
        if (!parsed || !parsed->is_string()) {
            continue;
        }
        (*key == displayKey ? displayName : penName) = json::toQString(parsed->get<std::string>());
    }
    co_return settings::LocalAuthorName::resolve(displayName, penName, platformLocale_);
}

// The work row comes first, since the chapter and the writing norms refer to its id. The returned
// work is mapped from the row as first created, not read again after the later steps.
QCoro::Task<NouvraWork> StoryWorkspaceRepository::createWork(library::NouvraWorkDraft draft) {
    const QString author = co_await resolveDraftAuthor(draft);
    StoryWorkDraft storyDraft{.id = draft.id,
                              .title = draft.title,
                              .author = author,
                              .subtitle = QString(),
                              .summary = draft.summary,
                              .primaryGenre = library::storageValue(draft.genre),
                              .tags = {},
                              .sourceType = draft.sourceType};
    const StoryWork created = co_await story_->createWork(std::move(storyDraft));
    // Gives a single-body work its one chapter straight away, so there is a body to write in. It
    // passes the room check as 0 + 1, and a later addChapter on the work is refused.
    if (!library::capabilities(draft.genre).multiChapter) {
        co_await addChapter(kSingleBodyChapterName, created.id);
    }
    co_await story_->blocks().ensureDefaultWritingNorms(created.id);
    co_return mapWork(created);
}

QCoro::Task<NouvraWork> StoryWorkspaceRepository::createImportedWork(library::NouvraWorkDraft draft) {
    // The id is chosen here when the draft has none, because the mark must name the work before
    // its row exists.
    if (!draft.id) draft.id = newUuidText();
    // Marked before creation, so that an import cut short at any point after this is found by
    // initialize. A mark without a work is harmless to that path, which removes by id and then
    // unmarks.
    QCoro::Task<void> marking = imports_->mark(*draft.id);
    co_await marking;
    QCoro::Task<NouvraWork> creating = createWork(std::move(draft));
    co_return co_await creating;
}

// To be called once the last chapter is stored: until then the next initialize treats the work as
// unfinished and deletes it.
QCoro::Task<void> StoryWorkspaceRepository::finishImportedWork(QString workId) {
    QCoro::Task<void> unmarking = imports_->unmark(std::move(workId));
    co_await unmarking;
}

QCoro::Task<void> StoryWorkspaceRepository::discardImportedWork(QString workId) {
    // Passes a copy of the id, as the two steps below still need it.
    QCoro::Task<void> removing = removal_->permanentlyDeleteWork(workId);
    co_await removing;
    // Also when the row went before an earlier removal got to the files.
    documents_->deleteWorkFiles(workId);
    // Last on purpose: if the removal of the row or the files throws, the mark survives and
    // initialize tries the whole sequence again.
    QCoro::Task<void> unmarking = imports_->unmark(std::move(workId));
    co_await unmarking;
}

// Removes the work for good, unlike deleteWork, and doesn't check here that it is in the trash.
QCoro::Task<void> StoryWorkspaceRepository::permanentlyDeleteWork(QString workId) {
    co_await removal_->permanentlyDeleteWork(std::move(workId));
}

QCoro::Task<void> StoryWorkspaceRepository::clearTrash() { co_await removal_->clearTrash(); }

QCoro::Task<void> StoryWorkspaceRepository::pruneExpiredTrashWorks() { co_await removal_->pruneExpiredTrashWorks(); }

}  // namespace quillory::story

#include "moc_story_workspace_repository.cpp"
