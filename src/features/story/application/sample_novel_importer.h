#pragma once
// Turns the built-in sample novel into an ordinary work of source type
// "model_essay" under the edition's fixed id, and keeps one edition in the
// library: the one of the interface language. An import whose
// asset and seed are unchanged keeps the work and only completes its graphs;
// a changed asset replaces the work; a work that carries the sample's id
// under another source type becomes the sample and is kept.
//
// A work becomes the sample only by the edition's fixed id, never by its
// title, so an author's own book that happens to share the title stays the
// author's. Runs of one edition over one database are taken one at a time,
// in order, whichever importer starts them; only a sample whose import
// finished is listed.
//
//     ModelEssayImporter importer(db, story, workspace, ModelEssayAssetReader(assetFolder), locale);
//     co_await importer.ensureBundledImports();
//     co_await importer.importFromAsset(importer.preferredBundledAssetPath(), [](const auto& p) { show(p);
//     });

#include "data/database/sql_value.h"
#include "data/database/tables.h"
#include "features/story/data/sample_novel_asset_reader.h"

#include <QCoroTask>
#include <QHash>
#include <QLocale>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillory {
class AsyncFifoMutex;
class Clock;
}  // namespace quillory

namespace quillory::database {
class AppDatabase;
}

namespace quillory::story {

class ModelEssayGraphRepair;
class StoryRepository;
class StoryWorkspaceRepository;
struct ModelEssayBundledEdition;

struct ModelEssayImportProgress {
    QString step;
    double fraction = 0;  // clamped to 0..1

    ModelEssayImportProgress(QString stepText, double value);
};

// Marks a fresh import; it carries nothing.
struct ModelEssayImportResult {};

using ModelEssayImportProgressCallback = std::function<void(const ModelEssayImportProgress&)>;

class ModelEssayImporter {
public:
    // locale: the interface language's, which chooses the edition. The
    // system clock when clock is null.
    ModelEssayImporter(std::shared_ptr<database::AppDatabase> db, std::shared_ptr<StoryRepository> story,
                       std::shared_ptr<StoryWorkspaceRepository> workspace, ModelEssayAssetReader assets,
                       QLocale locale, const Clock* clock = nullptr);
    ~ModelEssayImporter();

    ModelEssayImporter(const ModelEssayImporter&) = delete;
    ModelEssayImporter& operator=(const ModelEssayImporter&) = delete;

    QString preferredBundledAssetPath() const;
    // The work title of the preferred edition's manifest; an unreadable
    // asset throws like an import.
    QString preferredBundledWorkTitle() const;

    // Removes the other edition, then imports the preferred one.
    QCoro::Task<void> ensureBundledImports();
    // A result after a fresh import, nothing when the existing work was kept.
    // An unreadable asset or manifest fails before anything is written.
    QCoro::Task<std::optional<ModelEssayImportResult>> importFromAsset(
        QString assetPath, ModelEssayImportProgressCallback progress = {});
    // The sample works whose import finished, by title.
    QCoro::Task<std::vector<database::StoryWork>> listImported();

private:
    const ModelEssayBundledEdition& preferredEdition() const;
    QString editionTitle(const ModelEssayBundledEdition& edition) const;
    // One per edition asset, shared by the importers over the same database.
    std::shared_ptr<AsyncFifoMutex> runLock(const QString& assetPath);

    QCoro::Task<std::optional<ModelEssayImportResult>> importLocked(
        QString assetPath, ModelEssayImportProgressCallback progress);
    QCoro::Task<void> purgeNonPreferredEditions();
    QCoro::Task<void> purgeEdition(const ModelEssayBundledEdition& edition);
    // The sample works with this title and another id.
    QCoro::Task<void> purgeOlderImportsByTitle(QString title, QString workId);
    QCoro::Task<void> deleteImportedWork(QString workId);
    QCoro::Task<std::vector<database::StoryWork>> selectWorks(QString clauses, database::SqlArgs args);
    QCoro::Task<void> promote(QString workId);

    QCoro::Task<std::optional<QString>> loadSignature(QString workId);
    QCoro::Task<void> saveSignature(QString workId, QString signature);
    QCoro::Task<void> clearSignature(QString workId);

    std::shared_ptr<database::AppDatabase> db_;
    std::shared_ptr<StoryRepository> story_;
    std::shared_ptr<StoryWorkspaceRepository> workspace_;
    ModelEssayAssetReader assets_;
    QLocale locale_;
    const Clock& clock_;
    std::unique_ptr<ModelEssayGraphRepair> graphRepair_;
    std::shared_ptr<QHash<QString, std::shared_ptr<AsyncFifoMutex>>> runLocks_;
};

}  // namespace quillory::story
