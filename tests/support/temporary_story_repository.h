#pragma once

#include "data/database/app_database.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_repository.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace quillory::test {

// A story repository over a database and a chapter folder inside a new
// temporary folder (made from `folderTemplate` when given).
struct TemporaryStoryRepository {
    TemporaryStoryRepository() = default;
    explicit TemporaryStoryRepository(const QString& folderTemplate) : dir(folderTemplate) {}
    ~TemporaryStoryRepository() { db->close(); }

    QTemporaryDir dir;
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    std::shared_ptr<story::ChapterDocumentFileStore> store = std::make_shared<story::ChapterDocumentFileStore>(
        [root = dir.filePath(QStringLiteral("nouvra_workspace"))] { return root; });
    story::StoryRepository repository{db, store};
};

}  // namespace quillory::test
