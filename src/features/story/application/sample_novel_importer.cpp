/*
 * An import runs under the lock of its edition's asset: it reads and normalizes the manifest,
 * computes a signature over asset and seed, and then either keeps the stored work or writes a new
 * one. A new work is written in a fixed order: the work, its characters, its chapters, the mention
 * counts that need the chapter ids, and then the signature that marks the import as finished.
 * Listing depends on that signature, so a half-written work stays out of the list. Both outcomes
 * of an import end with the graph repair. The other editions are purged one by one, each under its
 * own lock, before the preferred edition's lock is taken, so one call holds a single lock at a
 * time.
 */
#include "features/story/application/sample_novel_importer.h"

#include "core/async_fifo_mutex.h"
#include "core/clock.h"
#include "core/text.h"
#include "data/database/app_database.h"
#include "features/story/domain/nouvra_genre.h"
#include "features/story/domain/nouvra_work.h"
#include "features/story/application/book_importer_service.h"
#include "features/story/application/sample_novel_graph_repair.h"
#include "features/story/data/story_character_profile.h"
#include "features/story/data/story_json_column.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story/domain/sample_novel_analysis_seed.h"
#include "features/story/domain/sample_novel_editions.h"
#include "features/story/domain/sample_novel_import_signature.h"
#include "features/story/domain/sample_novel_manifest.h"
#include "features/story/domain/sample_novel_manifest_normalizer.h"
#include "features/story/domain/sample_novel_semantic_scanner.h"
#include "features/story/domain/story_character_role_tier.h"
#include "features/story/domain/work_source_types.h"

#include <algorithm>

namespace quillory::story {
namespace {

using database::sqlArgs;
using database::StoryWork;


// Lets the next run of the edition in, however this one ends.
class RunGuard {
public:
    // Doesn't lock by itself: it takes over a mutex that the caller has already waited for with
    // co_await lock(). Made any earlier, it would unlock a mutex this run doesn't hold.
    explicit RunGuard(AsyncFifoMutex& mutex) : mutex_(mutex) {}
    ~RunGuard() { mutex_.unlock(); }
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;

private:
    // Only a reference, so the shared pointer to the mutex must be declared before the guard;
    // locals are destroyed in reverse order, and the unlock then still finds the mutex alive.
    AsyncFifoMutex& mutex_;
};

class ProgressReporter {
public:
    explicit ProgressReporter(ModelEssayImportProgressCallback callback) : callback_(std::move(callback)) {}
    void operator()(double fraction, const QString& step) const {
        // An empty std::function throws when called, and callers may pass none, as
        // ensureBundledImports does.
        if (callback_) {
            callback_(ModelEssayImportProgress(step, fraction));
        }
    }

private:
    ModelEssayImportProgressCallback callback_;
};

QString bookTitle(const QString& title) { return QStringLiteral("《") + title + QStringLiteral("》"); }

using EditionRunLocks = QHash<QString, std::shared_ptr<AsyncFifoMutex>>;

// Each page makes its own importer, so the locks belong to the database:
// a second page's run waits for the first one's instead of replacing the
// work it is still writing.
std::shared_ptr<EditionRunLocks> editionRunLocksOf(const database::AppDatabase* db) {
    // Weak pointers, so the table itself keeps no locks alive: a set of locks lasts as long as
    // some importer over that database holds it.
    static QHash<const database::AppDatabase*, std::weak_ptr<EditionRunLocks>> shared;
    // Drops the entries whose importers are all gone, so the table doesn't grow with each database
    // ever opened. erase returns the next iterator, hence no increment in the loop head.
    for (auto it = shared.begin(); it != shared.end();) {
        it = it.value().expired() ? shared.erase(it) : std::next(it);
    }
    // An unknown database yields an empty weak pointer, whose lock() is null just like that of an
    // expired one, so one check covers both cases.
    std::shared_ptr<EditionRunLocks> locks = shared.value(db).lock();
    if (!locks) {
        locks = std::make_shared<EditionRunLocks>();
        shared.insert(db, locks);
    }
    return locks;
}

// The signature is stored after the last chapter, so a sample without it is
// still being imported, or its import broke off.
QString finishedImportClause() {
    // Continues an existing WHERE clause and refers to the outer row's id, so it fits only a query
    // on the works table. Its placeholder takes the settings key prefix and comes after those of
    // the clause before it, so the prefix has to be the last argument.
    return QStringLiteral(" AND EXISTS (SELECT 1 FROM ") + database::AppSettingsEntry::table().name() +
           QStringLiteral(" AS signature WHERE signature.key = ? || ") + StoryWork::table().name() +
           QStringLiteral(".id)");
}

}  // namespace

// A value outside the range is pulled to its edge: 1.2 becomes 1.0 and -0.1 becomes 0.0.
ModelEssayImportProgress::ModelEssayImportProgress(QString stepText, double value)
    : step(std::move(stepText)), fraction(std::clamp(value, 0.0, 1.0)) {}

// The initializers of graphRepair_ and runLocks_ read the members story_, locale_ and db_, since
// the parameters have been moved from by then. That relies on the members being declared in this
// order. A clock passed in is held by reference and must outlive the importer.
ModelEssayImporter::ModelEssayImporter(std::shared_ptr<database::AppDatabase> db,
                                       std::shared_ptr<StoryRepository> story,
                                       std::shared_ptr<StoryWorkspaceRepository> workspace,
                                       ModelEssayAssetReader assets, QLocale locale, const Clock* clock)
    : db_(std::move(db)),
      story_(std::move(story)),
      workspace_(std::move(workspace)),
      assets_(std::move(assets)),
      locale_(std::move(locale)),
      clock_(clock != nullptr ? *clock : SystemClock::instance()),
      graphRepair_(std::make_unique<ModelEssayGraphRepair>(
          story_, QLocale::languageToCode(locale_.language()).toLower())),
      runLocks_(editionRunLocksOf(db_.get())) {}

// Defined here, where ModelEssayGraphRepair is a complete type; the header only declares it, and
// unique_ptr can't delete an incomplete type.
ModelEssayImporter::~ModelEssayImporter() = default;

const ModelEssayBundledEdition& ModelEssayImporter::preferredEdition() const {
    // QLocale maps retired language codes to their current ones.
    return ModelEssayBundledEdition::preferredFor(
        QLocale::languageToCode(locale_.language()).toLower());
}

QString ModelEssayImporter::preferredBundledAssetPath() const { return preferredEdition().assetPath; }

QString ModelEssayImporter::preferredBundledWorkTitle() const { return editionTitle(preferredEdition()); }

// Reads and parses the whole asset on each call. The title is normalized because the stored works
// got theirs from a normalized manifest, and the purge and list queries compare the two for
// equality.
QString ModelEssayImporter::editionTitle(const ModelEssayBundledEdition& edition) const {
    const ModelEssayManifest manifest = ModelEssayManifest::fromJson(assets_.readText(edition.assetPath));
    return ModelEssayManifestNormalizer::normalizeText(manifest.work.title);
}

std::shared_ptr<AsyncFifoMutex> ModelEssayImporter::runLock(const QString& assetPath) {
    // operator[] inserts a null pointer for a new path, and the reference lets the next lines fill
    // that entry in place. The key is the path as written, so two spellings of one path would give
    // two independent locks.
    std::shared_ptr<AsyncFifoMutex>& mutex = (*runLocks_)[assetPath];
    if (!mutex) {
        mutex = std::make_shared<AsyncFifoMutex>();
    }
    return mutex;
}

QCoro::Task<void> ModelEssayImporter::ensureBundledImports() {
    co_await purgeNonPreferredEditions();
    const QString assetPath = preferredBundledAssetPath();
    ModelEssayImportProgressCallback noProgress;
    co_await importFromAsset(assetPath, std::move(noProgress));
}

QCoro::Task<std::optional<ModelEssayImportResult>> ModelEssayImporter::importFromAsset(
    QString assetPath, ModelEssayImportProgressCallback progress) {
    // Held as a shared pointer for the whole run, so the mutex outlives the guard below.
    const std::shared_ptr<AsyncFifoMutex> mutex = runLock(assetPath);
    co_await mutex->lock();
    const RunGuard guard(*mutex);
    std::optional<ModelEssayImportResult> result =
        co_await importLocked(std::move(assetPath), std::move(progress));
    co_return result;
}

// The caller must hold the edition's lock: between the lookup of the existing work and the saved
// signature, a second run could otherwise delete or duplicate what this one writes.
QCoro::Task<std::optional<ModelEssayImportResult>> ModelEssayImporter::importLocked(
    QString assetPath, ModelEssayImportProgressCallback callback) {
    const ProgressReporter report(std::move(callback));
    report(0.05, QStringLiteral("正在读取范文资源"));
    const QString assetText = assets_.readText(assetPath);
    const ModelEssayManifestNormalizer normalizer;
    // Reading, parsing and normalizing come before the first database write, so a failure here
    // leaves the library as it was.
    const ModelEssayManifest manifest = normalizer.normalize(ModelEssayManifest::fromJson(assetText));
    const QString workId = manifest.workId;
    const QString title = manifest.work.title;

    std::optional<ModelEssayAnalysisSeed> seed;
    // Only a work id of a bundled edition has a seed. For others it stays empty, and the graph
    // repair falls back on the manifest's graph configurations.
    if (const ModelEssayBundledEdition* edition = ModelEssayBundledEdition::forWorkId(workId)) {
        seed = ModelEssayAnalysisSeed::fromJson(assets_.readText(edition->analysisSeedAssetPath));
    }
    // Computed from the raw asset text and the seed's own signature, so a change in either one
    // leads to a refresh.
    const QString signature =
        ModelEssayImportSignature::compute(assetText, buildAnalysisSeedSignature(seed, workId));
    const library::NouvraGenre genre = library::nouvraGenreFromStorage(manifest.work.genre);
    const bool multiChapter = library::capabilities(genre).multiChapter;
    report(0.15, QStringLiteral("正在解析") + bookTitle(title));

    const std::optional<StoryWork> existing =
        co_await db_->selectFirst<StoryWork>(QStringLiteral("WHERE id = ?"), sqlArgs(workId));
    if (existing) {
        // The lookup goes by id alone, so the row found may carry another source type; that work
        // is taken over instead of replaced.
        const bool promoted = existing->sourceType != kModelEssaySourceType;
        if (promoted) {
            co_await promote(workId);
        }
        const std::optional<QString> stored = co_await loadSignature(workId);
        // A promoted work is kept whatever its signature says. A work that already was a sample
        // must match; a stored signature that is absent never equals the computed one, so an
        // import that broke off is redone.
        if (promoted || stored == signature) {
            // Only a promoted work can get here without a signature. Saving one lets the next run
            // see it as unchanged and lets listImported find it.
            if (!stored) {
                co_await saveSignature(workId, signature);
            }
            co_await graphRepair_->repair(seed, manifest.graphs, workId);
            report(1.0, bookTitle(title) + QStringLiteral("已准备完成"));
            co_return std::nullopt;
        }
        report(0.2, QStringLiteral("正在刷新范文资源"));
        // The new work gets the same id, so the old one and its signature must be gone before
        // createWork.
        co_await deleteImportedWork(workId);
    }

    report(0.2, QStringLiteral("正在整理旧数据"));
    // Catches samples imported under a different id. Only rows of the sample source type are
    // touched, so an author's book with the same title stays.
    co_await purgeOlderImportsByTitle(title, workId);

    report(0.3, QStringLiteral("正在创建") + bookTitle(title));
    library::NouvraWorkDraft workDraft{.id = workId,
                                       .title = title,
                                       .genre = genre,
                                       .author = text::trimmed(manifest.work.author),
                                       .summary = manifest.work.summary,
                                       .sourceType = kModelEssaySourceType};
    const library::NouvraWork work = co_await workspace_->createWork(std::move(workDraft));

    // The characters that are stored, kept for the second pass that adds their mention counts.
    QList<ModelEssayCharacter> formal;
    std::vector<StoryCharacterDraft> drafts;
    for (const ModelEssayCharacter& character : manifest.characters) {
        const StoryCharacterRoleTier tier = storyCharacterRoleTierFromStorageValue(character.roleTier);
        // Temporary characters get no record of their own, but the scanner below still receives
        // them, as it is given the manifest's full list.
        if (tier == StoryCharacterRoleTier::temporary) {
            continue;
        }
        formal << character;
        QStringList tags;
        // A home that isn't blank becomes the first tag: a home of " Harbor " with the tags a and
        // b gives Harbor, a, b.
        if (character.home && !text::trimmed(*character.home).isEmpty()) {
            tags << text::trimmed(*character.home);
        }
        tags << character.tags;
        drafts.push_back(StoryCharacterDraft{.name = character.name,
                                             .roleTier = tier,
                                             .gender = character.gender,
                                             .story = character.story,
                                             .aliases = character.aliases,
                                             .tags = tags,
                                             .summary = character.description,
                                             .sourceType = kModelEssaySourceType});
    }
    if (!drafts.empty()) {
        report(0.4, QStringLiteral("正在导入角色"));
        co_await story_->characters().batchSaveCharacters(std::move(drafts), workId);
    }

    const ModelEssaySemanticScanResult scan =
        ModelEssaySemanticScanner(manifest.characters).scanChapters(manifest.chapters);
    // A genre without chapters gets the scanned chapters merged into one body, so count is 1 from
    // here on, however many chapters the manifest has.
    const QList<ImportedChapter> chapters =
        multiChapter ? scan.chapters
                     : QList<ImportedChapter>{BookImporterService::mergeChaptersToSingleBody(scan.chapters)};

    // Read after createWork, because a new work may already contain a chapter.
    const std::vector<library::NouvraChapter> present = co_await workspace_->listChapters(workId);
    QStringList chapterIds;
    const qsizetype count = chapters.size();
    for (qsizetype i = 0; i < count; ++i) {
        const ImportedChapter& chapter = chapters.at(i);
        // Chapters share the stretch from 0.45 to 0.85: with four of them the reports are 0.45,
        // 0.55, 0.65 and 0.75. The loop doesn't run for an empty list, so there is no division by
        // zero.
        report(0.45 + 0.4 * static_cast<double>(i) / static_cast<double>(count),
               QStringLiteral("正在导入章节 %1/%2").arg(i + 1).arg(count));
        QString chapterId;
        // A single-body work that already has its one chapter gets the text written into it;
        // adding another would leave an empty chapter beside the text.
        if (!multiChapter && present.size() == 1 && count == 1) {
            chapterId = present.front().id;
            co_await workspace_->updateChapterMetadata(chapterId, QString(), chapter.title);
        } else {
            const library::NouvraChapter added = co_await workspace_->addChapter(chapter.title, workId);
            chapterId = added.id;
        }
        // No word count: an imported sample records no writing statistics.
        co_await workspace_->saveChapterMarkdownDocument(chapterId, chapter.text);
        // Summaries are matched to chapters by position. A seed with fewer summaries than chapters
        // leaves the later ones without an outline, as does a blank summary.
        const QString summary = seed && i < seed->chapterSummaries.size()
                                    ? text::trimmed(seed->chapterSummaries.at(i))
                                    : QString();
        if (!summary.isEmpty()) {
            co_await story_->updateChapterOutline(chapterId, summary, chapter.title,
                                                  QStringLiteral("import"));
        }
        // Appended once per chapter in loop order, so the index in this list equals the chapter's
        // index in the scan as long as nothing was merged.
        chapterIds << chapterId;
    }

    // The characters were saved before any chapter existed. Their counts are keyed by chapter id,
    // so they can only be added now, in a second save.
    if (!formal.isEmpty() && !chapterIds.isEmpty()) {
        for (const ModelEssayCharacter& character : formal) {
            const std::optional<database::StoryBlock> record =
                co_await story_->characters().findCharacterByName(character.name, workId);
            if (!record) {
                continue;
            }
            // Starts from the stored record, not from the manifest, so the second save carries on
            // what the first one wrote and changes only the counts.
            StoryCharacterDraft draft =
                StoryCharacterProfile::fromBlock(*record, decodeStoredObject(record->payloadJson)).toDraft();
            // Null when the scan has nothing for this name; the character is then saved with a
            // count of zero and no chapter entries.
            const CharacterMentionAggregate* mentions = scan.mentionsOf(character.name);
            draft.mentionCount = mentions != nullptr ? mentions->total : 0;
            draft.chapterMentionCounts.clear();
            // With one chapter the whole total belongs to it. The scan's indexes still refer to
            // the chapters before merging: for 3 mentions in chapter 0 and 4 in chapter 2, the
            // branch below would keep only the 3, while this one records 7.
            if (mentions != nullptr && chapterIds.size() == 1) {
                if (mentions->total > 0) {
                    draft.chapterMentionCounts.insert(chapterIds.front(), mentions->total);
                }
            } else if (mentions != nullptr) {
                for (auto it = mentions->byChapterIndex.cbegin(); it != mentions->byChapterIndex.cend();
                     ++it) {
                    // Guards the lookup by index, since at() must not be called outside the list.
                    if (it.key() >= 0 && it.key() < chapterIds.size()) {
                        draft.chapterMentionCounts.insert(chapterIds.at(it.key()), it.value());
                    }
                }
            }
            co_await story_->characters().saveCharacter(std::move(draft), workId);
        }
    }

    // Comes after all chapters and counts, so a run that breaks off earlier leaves no signature
    // and the next one starts over. It comes before the graph repair because graphs can be
    // completed on any later run without a new import.
    co_await saveSignature(workId, signature);
    report(0.92, QStringLiteral("正在整理作品结构"));
    co_await graphRepair_->repair(seed, manifest.graphs, workId);
    report(1.0, bookTitle(work.title) + QStringLiteral("已准备完成"));
    co_return ModelEssayImportResult{};
}

// Looks for finished samples of the preferred edition by id or title first, then for finished
// samples of any kind. The purge before it takes and releases its own locks, so it has to end
// before this method takes the preferred edition's.
QCoro::Task<std::vector<StoryWork>> ModelEssayImporter::listImported() {
    co_await purgeNonPreferredEditions();
    const ModelEssayBundledEdition& preferred = preferredEdition();
    // Waits for a running import of the edition, so the list shows it whole.
    const std::shared_ptr<AsyncFifoMutex> mutex = runLock(preferred.assetPath);
    co_await mutex->lock();
    const RunGuard guard(*mutex);
    const QString preferredId = preferred.workId;
    const QString preferredTitle = editionTitle(preferred);
    const QString finished = finishedImportClause();
    const QString byIdOrTitle = QStringLiteral("WHERE source_type = ? AND (id = ? OR title = ?)") + finished +
                                QStringLiteral(" ORDER BY title ASC");
    // Goes last in the argument lists below, for the placeholder inside the finished clause.
    const QString prefix = ModelEssayImportSignature::kSettingsKeyPrefix;
    std::vector<StoryWork> works =
        co_await selectWorks(byIdOrTitle, sqlArgs(kModelEssaySourceType, preferredId, preferredTitle, prefix));
    if (!works.empty()) {
        co_return works;
    }
    const QString allSamples = QStringLiteral("WHERE source_type = ?") + finished + QStringLiteral(" ORDER BY title ASC");
    works = co_await selectWorks(allSamples, sqlArgs(kModelEssaySourceType, prefix));
    if (!works.empty()) {
        co_return works;
    }
    // Only the fixed id makes a work the sample: a book of the author's that
    // shares the title must not vanish from the library and be purged later.
    const std::optional<StoryWork> older = co_await db_->selectFirst<StoryWork>(
        QStringLiteral("WHERE id = ? AND source_type <> ?"), sqlArgs(preferredId, kModelEssaySourceType));
    if (!older) {
        co_return works;
    }
    co_await promote(preferredId);
    works = co_await selectWorks(byIdOrTitle, sqlArgs(kModelEssaySourceType, preferredId, preferredTitle, prefix));
    if (!works.empty()) {
        co_return works;
    }
    co_return co_await selectWorks(allSamples, sqlArgs(kModelEssaySourceType, prefix));
}

QCoro::Task<void> ModelEssayImporter::purgeNonPreferredEditions() {
    const QString preferredId = preferredEdition().workId;
    for (const ModelEssayBundledEdition& edition : ModelEssayBundledEdition::all()) {
        if (edition.workId == preferredId) {
            continue;
        }
        // Waits for an import of that edition to end, so its work isn't deleted while chapters are
        // still being added. The guard lives for one turn of the loop and frees the lock before
        // the next is requested.
        const std::shared_ptr<AsyncFifoMutex> mutex = runLock(edition.assetPath);
        co_await mutex->lock();
        const RunGuard guard(*mutex);
        co_await purgeEdition(edition);
    }
}

// Must run under the edition's lock. Matching by title as well as id also finds samples imported
// under another id, while the source type keeps other works out.
QCoro::Task<void> ModelEssayImporter::purgeEdition(const ModelEssayBundledEdition& edition) {
    const QString title = editionTitle(edition);
    const std::vector<StoryWork> works =
        co_await selectWorks(QStringLiteral("WHERE source_type = ? AND (id = ? OR title = ?)"),
                             sqlArgs(kModelEssaySourceType, edition.workId, title));
    // The work may have been removed by other means than deleteImportedWork, which would leave its
    // signature behind.
    if (works.empty()) {
        co_await clearSignature(edition.workId);
        co_return;
    }
    for (const StoryWork& work : works) {
        co_await deleteImportedWork(work.id);
    }
}

QCoro::Task<void> ModelEssayImporter::purgeOlderImportsByTitle(QString title, QString workId) {
    const std::vector<StoryWork> works =
        co_await selectWorks(QStringLiteral("WHERE source_type = ? AND title = ? AND id <> ?"),
                             sqlArgs(kModelEssaySourceType, title, workId));
    for (const StoryWork& work : works) {
        co_await deleteImportedWork(work.id);
    }
}

// Work and signature go together because the id is used again: a signature left behind would make
// a new, half-written work under that id look finished.
QCoro::Task<void> ModelEssayImporter::deleteImportedWork(QString workId) {
    co_await workspace_->permanentlyDeleteWork(workId);
    co_await clearSignature(workId);
}

// Takes its arguments by value, so the coroutine keeps its own copies while it is suspended.
QCoro::Task<std::vector<StoryWork>> ModelEssayImporter::selectWorks(QString clauses, database::SqlArgs args) {
    co_return co_await db_->selectRows<StoryWork>(std::move(clauses), std::move(args));
}

// Sets just the source type and the time of change; the work's id stays as it is, and its chapters
// aren't touched.
QCoro::Task<void> ModelEssayImporter::promote(QString workId) {
    const database::StoryWorksCompanion values{.sourceType = kModelEssaySourceType, .updatedAt = clock_.nowMs()};
    co_await db_->update(values, QStringLiteral("id = ?"), sqlArgs(workId));
}

// Nothing means that no signature is stored, which callers treat differently from one that doesn't
// match.
QCoro::Task<std::optional<QString>> ModelEssayImporter::loadSignature(QString workId) {
    const std::optional<database::AppSettingsEntry> entry =
        co_await db_->selectFirst<database::AppSettingsEntry>(
            QStringLiteral("WHERE key = ?"), sqlArgs(ModelEssayImportSignature::settingsKey(workId)));
    if (!entry) {
        co_return std::nullopt;
    }
    std::optional<QString> value(entry->valueJson);
    co_return value;
}

// Replaces an earlier entry under the same key, so a work has one signature at most. The text is
// stored as computed, and importLocked compares it unchanged.
QCoro::Task<void> ModelEssayImporter::saveSignature(QString workId, QString signature) {
    const database::AppSettingsEntriesCompanion values{.key = ModelEssayImportSignature::settingsKey(workId),
                                                       .valueJson = signature,
                                                       .updatedAt = clock_.nowMs()};
    co_await db_->insertOrReplace(values);
}

// Deleting an entry that doesn't exist changes nothing, so callers needn't check first.
QCoro::Task<void> ModelEssayImporter::clearSignature(QString workId) {
    co_await db_->deleteWhere<database::AppSettingsEntry>(
        QStringLiteral("key = ?"), sqlArgs(ModelEssayImportSignature::settingsKey(workId)));
}

}  // namespace quillory::story
