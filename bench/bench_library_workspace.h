#pragma once
// A workspace repository over a real database, chapter files and cover files
// on disk in a temporary folder, for the library benchmarks. Construct it
// after the benchmark's Qt application.

#include "bench_support.h"
#include "bench_writing_stats.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/cover/data/disk_cover_file_storage.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "task_runner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <memory>

namespace quillory::bench {

struct BenchLibraryWorkspace {
    QTemporaryDir dir;
    QString root = dir.filePath(QStringLiteral("nouvra_workspace"));
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    std::shared_ptr<story::ChapterDocumentFileStore> store =
        std::make_shared<story::ChapterDocumentFileStore>([root = root] { return root; });
    std::shared_ptr<story::StoryWorkspaceRepository> workspace;

    explicit BenchLibraryWorkspace(const QString& folderName,
                                   std::shared_ptr<stats::WritingStatProvider> statistics = memoryWritingStats())
        : dir(benchFolder(folderName)) {
        auto story = std::make_shared<story::StoryRepository>(db, store);
        workspace = std::make_shared<story::StoryWorkspaceRepository>(
            db, std::make_shared<cover::DiskCoverFileStorage>([root = root] { return root; }), story, store,
            std::move(statistics));
        while (workspace->startupPruneRunning()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    // A draft of the user's, as the works table holds it.
    void insertWork(const QString& id, const QString& title) {
        test::run(db->insert(database::StoryWorksCompanion{.id = id, .title = title,
                                                           .status = QStringLiteral("draft"),
                                                           .sourceType = QStringLiteral("user"), .createdAt = 1,
                                                           .updatedAt = 1}));
    }
};

}  // namespace quillory::bench
