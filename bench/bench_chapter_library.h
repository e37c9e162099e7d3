/*
 * Builds its parts from the bottom up: the folder, the database and file store in it, the story
 * repository over both, then the workspace repository that addChapter() goes through. The
 * constructor returns only when the workspace's startup pruning is over and the work "w" exists,
 * so a benchmark can add chapters at once and time them undisturbed.
 */
#pragma once
// A library of one work over the real database and chapter file store in a
// temporary folder, for the chapter editor benchmarks. Construct it after
// the benchmark's Qt application.

#include "bench_support.h"
#include "bench_writing_stats.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/editor/data/writing_session_store.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "platform/preferences/preference_store.h"
#include "task_runner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <memory>

namespace quillory::bench {

struct BenchChapterLibrary {
    // Declared first, so it is destroyed last and the folder outlasts the database and stores that
    // live in it.
    QTemporaryDir dir;
    QString root = dir.filePath(QStringLiteral("nouvra_workspace"));
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    // The lambda reads root through this, so the library has to stay at one address while the
    // store is in use.
    std::shared_ptr<story::ChapterDocumentFileStore> store =
        std::make_shared<story::ChapterDocumentFileStore>([this] { return root; });
    std::shared_ptr<story::StoryRepository> story = std::make_shared<story::StoryRepository>(db, store);
    std::shared_ptr<story::StoryWorkspaceRepository> workspace;
    std::shared_ptr<chapter_page::WritingSessionStore> sessions;

    // The work "w", with the writing sessions in the given preferences.
    BenchChapterLibrary(const QString& folderName, std::shared_ptr<platform::PreferenceStore> preferences)
        : dir(benchFolder(folderName)), sessions(std::make_shared<chapter_page::WritingSessionStore>(preferences)) {
        // Made in the body because it needs the members above. The loop after it keeps the event
        // loop turning until pruning ends, so that pruning can't overlap the insert below.
        workspace = std::make_shared<story::StoryWorkspaceRepository>(db, nullptr, story, store, memoryWritingStats());
        while (workspace->startupPruneRunning()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        test::run(db->insert(database::StoryWorksCompanion{.id = QStringLiteral("w"), .title = QStringLiteral("Work"),
                                                           .status = QStringLiteral("draft"),
                                                           .sourceType = QStringLiteral("user"), .createdAt = 1,
                                                           .updatedAt = 1}));
    }

    // The row comes first, as the text is saved under the id it returns.
    QString addChapter(const QString& title, const QString& markdown) {
        const QString id = test::run(workspace->addChapter(title, QStringLiteral("w"))).id;
        test::run(workspace->saveChapterMarkdownDocument(id, markdown));
        return id;
    }
};

}  // namespace quillory::bench
