#pragma once
// The library's one road to the story data: works as change streams of the
// library's work model and their metadata, status and authors; chapters
// within the genre's rules; chapter saves with writing statistics; history
// snapshots (workspace_snapshot_store.h); covers (workspace_cover_store.h);
// creating works and removing them for good (workspace_work_removal.h).
// Construction starts the trash expiry in the background.
//
//     StoryWorkspaceRepository workspace(db, covers, story, documents, stats);
//     const NouvraWork work = co_await workspace.createWork(draft);
//     auto works = workspace.watchRecentWorks();   // then works->value() after LiveQueryBase::updated
//     co_await workspace.saveChapterMarkdownDocument(chapterId, markdown, {.plainText = text, .wordCount = 150});

#include "data/database/live_query.h"
#include "data/database/sql_value.h"
#include "data/database/tables.h"
#include "features/story/domain/nouvra_chapter.h"
#include "features/story/domain/nouvra_work.h"
#include "features/story/data/workspace_snapshot_store.h"
#include "features/story/domain/imported_book.h"
#include "features/story/domain/dev_seed_config.h"

#include <nlohmann/json_fwd.hpp>

#include <QByteArray>
#include <QCoroTask>
#include <QLocale>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory {
class Clock;
}

namespace quillory::database {
class AppDatabase;
}

namespace quillory::cover {
class CoverFileStorage;
}

namespace quillory::story {

class ChapterDocumentStore;
class ChapterSourceLockGuard;
class StoryRepository;
class WorkspaceCoverStore;
class WorkspaceImportJournal;
class WorkspaceWorkRemoval;
class WritingStatRecorder;

struct StoryWorkspaceOptions {
    // The system clock when null.
    const Clock* clock = nullptr;
    // Version-4 UUIDs when empty.
    std::function<QString()> newId;
    DevSeedConfig devSeed = DevSeedConfig::fromEnvironment();
    // Decides the anonymous author name.
    QLocale platformLocale = QLocale::system();
};

// What the edit-work page saves; absent labels drop their tags, an absent
// planned count keeps the stored one.
struct WorkDraftMetadata {
    bool autoChapterNumbering = false;
    QString chapterNumberStyle;
    std::optional<QString> estimatedWords;
    std::optional<qint64> plannedWordsPerChapter;
    QString primaryGenre;
    QString intro;
    QString title;
    std::optional<QString> typeTag;
};

struct ChapterMarkdownSave {
    // The text words are counted in; blank means the Markdown.
    QString plainText;
    // What the editor counted; only a rise is recorded in the statistics.
    std::optional<qint64> wordCount;
    // The chapter row's work when absent or blank.
    std::optional<QString> workId;
    // The hash of the stored text the editor started from (as loaded or last
    // saved). When the stored text has moved on since (another window saved
    // the chapter), that text is kept as a history snapshot before the write.
    std::optional<QString> baseContentHash;
};

// What a chapter save found.
enum class ChapterMarkdownSaveOutcome { Saved, SavedOverOutsideChange };

// False for "model_essay" and "seed": works that are never backed up, never
// count for writing statistics and get no default author.
bool isCloudBackupEligibleSourceType(const QString& sourceType);

class StoryWorkspaceRepository final : public QObject {
    Q_OBJECT

public:
    template <class T>
    using Stream = std::unique_ptr<database::LiveQuery<std::vector<T>>>;

    static inline const QString kSingleBodyChapterName = QStringLiteral("正文");
    static inline const QString kSpecialChaptersMessage = QStringLiteral("This genre does not support special chapters.");

    // `covers` may be null (no cover storage on the platform); the others may
    // not. Works, chapters, chapter saves and deletion, and the writing norms
    // go through `story`.
    StoryWorkspaceRepository(std::shared_ptr<database::AppDatabase> db,
                             std::shared_ptr<cover::CoverFileStorage> covers, std::shared_ptr<StoryRepository> story,
                             std::shared_ptr<ChapterDocumentStore> documents,
                             std::shared_ptr<WritingStatRecorder> stats, StoryWorkspaceOptions options = {},
                             QObject* parent = nullptr);
    ~StoryWorkspaceRepository() override;

    // At start: removes, with their files, the works of imports that an
    // earlier run left unfinished (see workspace_import_journal.h). A work
    // that cannot be removed is logged and tried again at the next start.
    QCoro::Task<void> initialize();
    bool startupPruneRunning() const;

    // What the repository is built on, for callers that need the lower layers
    // (the chapter editor copies images through the chapter file store).
    const std::shared_ptr<StoryRepository>& storyRepository() const { return story_; }
    const std::shared_ptr<database::AppDatabase>& database() const { return db_; }
    const std::shared_ptr<ChapterDocumentStore>& chapterDocuments() const { return documents_; }
    // Null where the platform keeps no cover files.
    const std::shared_ptr<cover::CoverFileStorage>& coverFiles() const { return coverFiles_; }

    // ---- works. Streams emit at once and after every change of story_works;
    // newest update first unless noted.
    QCoro::Task<std::optional<library::NouvraWork>> getWork(QString workId);
    // Active works of every source type.
    Stream<library::NouvraWork> watchActiveWorks() const;
    // What watchActiveWorks lists now, once.
    QCoro::Task<std::vector<library::NouvraWork>> listActiveWorks() const;
    // At most 8 active, library-visible works.
    Stream<library::NouvraWork> watchRecentWorks() const;
    Stream<library::NouvraWork> watchWorksByGenre(library::NouvraGenre genre) const;
    Stream<library::NouvraWork> watchArchivedWorks() const;
    Stream<library::NouvraWork> watchTrashWorks() const;
    // Active sample works by title, each once its import has finished.
    Stream<library::NouvraWork> watchModelEssayWorks() const;
    // Exact match of the stored title against the trimmed argument.
    QCoro::Task<std::optional<library::NouvraWork>> findActiveWorkByTitle(QString title);
    // The story repository's: the first non-blank summary of the work's "rhythm_book" blocks, oldest first, trimmed; else "".
    QCoro::Task<QString> loadOutlineBookSummary(QString workId);

    // A missing work changes nothing.
    QCoro::Task<void> updateWorkDraftMetadata(QString workId, WorkDraftMetadata metadata);
    // To the trash, the archive and back to "draft"; the current status is not looked at.
    QCoro::Task<void> deleteWork(QString workId);
    QCoro::Task<void> archiveWork(QString workId);
    QCoro::Task<void> unarchiveWork(QString workId);
    QCoro::Task<void> restoreWork(QString workId);
    // Renames every work whose author is one of the previous names; yields the number changed.
    QCoro::Task<qint64> syncLocalWorkAuthors(QString newAuthor, QStringList previousNames);
    QCoro::Task<qint64> syncLocalWorkAuthor(QString newAuthor, QString previousName);

    // ---- chapters
    QCoro::Task<std::vector<library::NouvraChapter>> listChapters(QString workId);
    Stream<library::NouvraChapter> watchChapters(QString workId) const;
    QCoro::Task<std::optional<library::NouvraChapter>> getChapter(QString chapterId);
    // A second chapter of a single-body work, or a preface or appendix where
    // the genre has none: StateError, nothing written.
    QCoro::Task<library::NouvraChapter> addChapter(QString title, QString workId,
                                                   library::NouvraChapterKind kind = library::NouvraChapterKind::Chapter);
    // A book's chapters appended in order as addChapter and
    // saveChapterMarkdownDocument would store them one by one, in one
    // transaction (see StoryRepository::addChaptersWithText), with one
    // statistics booking of all their words. progress(done, total) follows
    // the chapter files. The genre's rules as addChapter; nothing is stored
    // when any chapter fails.
    QCoro::Task<std::vector<library::NouvraChapter>> addImportedChapters(
        QString workId, QList<ImportedChapter> chapters, std::function<void(int done, int total)> progress = {});
    QCoro::Task<library::NouvraChapter> renameChapter(QString chapterId, QString title);
    QCoro::Task<library::NouvraChapter> updateChapterMetadata(QString chapterId, QString summary, QString title);
    QCoro::Task<void> deleteChapter(QString chapterId);
    QCoro::Task<std::optional<QString>> getChapterMarkdownDocument(QString chapterId);
    QCoro::Task<std::optional<library::NouvraDocument>> getChapterDocument(QString chapterId);
    // Saves under the chapter lock; a rise of the given word count is then
    // recorded for the work and fires writingStatsChanges once. With a base
    // hash, a stored text changed since (not blank, not the new text) is
    // first kept as a snapshot of reason kChangedElsewhereReason; a snapshot
    // that cannot be written fails the save and writes nothing.
    QCoro::Task<ChapterMarkdownSaveOutcome> saveChapterMarkdownDocument(QString chapterId, QString markdown,
                                                                        ChapterMarkdownSave save = {});
    static inline const QString kChangedElsewhereReason = QStringLiteral("changed_elsewhere");

    // ---- history snapshots
    QCoro::Task<ChapterSnapshotSaveOutcome> saveChapterSnapshot(QString chapterId, QString markdown,
                                                                QString reason = QStringLiteral("autosave"));
    QCoro::Task<std::vector<ChapterSnapshotVersion>> listChapterSnapshots(QString chapterId);
    QCoro::Task<std::optional<ChapterSnapshotVersion>> getLatestChapterSnapshotVersion(QString chapterId);
    QCoro::Task<std::optional<QString>> readChapterSnapshotMarkdown(QString snapshotId);
    QCoro::Task<std::optional<QString>> getLatestChapterSnapshotMarkdown(QString chapterId);
    QCoro::Task<int> loadSnapshotRetentionCount();

    // ---- covers
    // False where the platform keeps no cover files: nothing reads covers then.
    bool hasCoverStorage() const;
    QCoro::Task<std::optional<database::StoryWorkCover>> getWorkCoverIndex(QString workId);
    QCoro::Task<database::StoryWorkCover> saveWorkCover(QString coverId, QString designJson, QByteArray imagePng,
                                                        QByteArray thumbnailPng, QString workId,
                                                        nlohmann::ordered_json metadata);
    QCoro::Task<nlohmann::ordered_json> readWorkCoverMetadata(QString workId);
    QCoro::Task<void> mergeWorkCoverMetadata(QString workId, nlohmann::ordered_json entries);
    QCoro::Task<std::optional<QString>> readWorkCoverDesignJson(QString workId);
    QCoro::Task<std::optional<QByteArray>> readWorkCoverImageBytes(QString workId);
    QCoro::Task<std::optional<QByteArray>> readWorkCoverThumbnailBytes(QString workId);
    QCoro::Task<void> deleteWorkCover(QString workId);

    // ---- creation and removal
    // The resolved author, the one body chapter of a single-body genre and
    // the writing norms; yields the work as first stored.
    QCoro::Task<library::NouvraWork> createWork(library::NouvraWorkDraft draft);
    // A work an import makes: marked unfinished before it is created as
    // createWork creates it, until finishImportedWork, once the import has
    // put everything in place. discardImportedWork removes it for good, with
    // its files, and then its mark; so does the next start when neither ran.
    QCoro::Task<library::NouvraWork> createImportedWork(library::NouvraWorkDraft draft);
    QCoro::Task<void> finishImportedWork(QString workId);
    QCoro::Task<void> discardImportedWork(QString workId);
    QCoro::Task<void> permanentlyDeleteWork(QString workId);
    QCoro::Task<void> clearTrash();
    QCoro::Task<void> pruneExpiredTrashWorks();

Q_SIGNALS:
    // After a chapter save recorded a word-count rise; no replay.
    void writingStatsChanges();

private:
    QStringList libraryVisibleSourceTypes() const;
    // alsoRead: further tables the clauses read, whose changes refresh the stream too.
    Stream<library::NouvraWork> watchWorks(QString clauses, database::SqlArgs args, QStringList alsoRead = {}) const;
    QCoro::Task<bool> countsForWritingStats(QString workId);
    // StateError when the work's genre refuses `adding` more chapters of the kind.
    QCoro::Task<void> requireRoomForChapters(const library::NouvraWork& work, qint64 adding,
                                             library::NouvraChapterKind kind, const QString& title);
    QCoro::Task<void> updateStatus(QString workId, QString status);
    QCoro::Task<QString> resolveDraftAuthor(const library::NouvraWorkDraft& draft);
    // Under the chapter's lock: keeps a stored text that moved on from
    // baseHash as a snapshot; yields whether it had.
    QCoro::Task<bool> keepOutsideChange(const ChapterSourceLockGuard& guard, QString baseHash, QString markdown);

    std::shared_ptr<database::AppDatabase> db_;
    std::shared_ptr<StoryRepository> story_;
    std::shared_ptr<ChapterDocumentStore> documents_;
    std::shared_ptr<cover::CoverFileStorage> coverFiles_;
    std::shared_ptr<WritingStatRecorder> stats_;
    const Clock& clock_;
    DevSeedConfig devSeed_;
    QLocale platformLocale_;
    std::unique_ptr<WorkspaceSnapshotStore> snapshots_;
    std::unique_ptr<WorkspaceCoverStore> covers_;
    std::shared_ptr<WorkspaceWorkRemoval> removal_;
    std::unique_ptr<WorkspaceImportJournal> imports_;
};

}  // namespace quillory::story
