/*
 * Writes the chapter files first and collects the matching rows on the way, then stores all rows
 * in one batch, so that each row holds the path and hash of a file already on disk. The backup
 * repository reads through the same story repository and cover storage. editChapter() changes one
 * chapter afterwards, keeping file and row in step, so that a benchmark can back up a book with a
 * few edits.
 */
#pragma once
// The one-million-word book of the backup benchmarks over the real database
// and chapter files: 2,000 chapters of about 2,500 Chinese characters and
// 10,000 blocks, in the work "w".

#include "bench_support.h"
#include "task_runner.h"

#include "core/fnv_hash.h"
#include "data/database/app_database.h"
#include "features/cloud_backup/data/portable_work_backup_repository.h"
#include "features/cover/data/disk_cover_file_storage.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_repository.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace quillory::bench {

struct CloudBackupBook {
    static inline const QString kWork = QStringLiteral("w");

    // The members stand below the constructor but are initialised before its body runs, in the
    // order of their declaration: the folder, the root in it, the database, then the stores. The
    // body can therefore use files and db.
    explicit CloudBackupBook(const QString& folderName) : dir(benchFolder(folderName)) {
        application();
        std::vector<database::AppDatabase::BatchStatement> rows;
        rows.push_back({QStringLiteral("INSERT INTO story_works (id, title, created_at, updated_at) "
                                       "VALUES ('w', '长篇', 1, 1)"),
                        {}});
        for (int i = 0; i < 2000; ++i) {
            const QString text = chapterText(i);
            // Returns the relative path that the row below has to store.
            const story::ChapterDocumentRef ref = files->writeChapterContent(QStringLiteral("c%1").arg(i), text, kWork);
            rows.push_back({QStringLiteral("INSERT INTO story_chapters (id, work_id, title, sort_order, content_path, "
                                           "content_format, content_hash, created_at, updated_at) "
                                           "VALUES (?, 'w', ?, ?, ?, 'markdown', ?, 1, 1)"),
                            database::sqlArgs(QStringLiteral("c%1").arg(i), QStringLiteral("第%1章").arg(i), qint64(i),
                                              ref.relativePath, fnv::contentHash(text))});
        }
        // Each summary is four characters repeated 20 times, so 80 characters a block.
        for (int i = 0; i < 10000; ++i) {
            rows.push_back({QStringLiteral("INSERT INTO story_blocks (id, work_id, kind, title, summary, confidence, "
                                           "created_at, updated_at) VALUES (?, 'w', 'character', ?, ?, 0.5, 1, 1)"),
                            database::sqlArgs(QStringLiteral("b%1").arg(i), QStringLiteral("人物%1").arg(i),
                                              QStringLiteral("设定描述").repeated(20))});
        }
        test::run(db->executeBatch(std::move(rows), {}));
    }
    // Runs before any member is destroyed, so the database file is closed while its folder still
    // exists.
    ~CloudBackupBook() { db->close(); }

    static QString chapterText(int index) {
        // The sentence has 16 characters, so 156 copies make 2,496, and the index adds one to four
        // more: 2,497 for chapter 0 and 2,500 for chapter 1999. The index also keeps the texts
        // different from each other.
        return QStringLiteral("夜色沉沉，城门之外的风吹过长街。").repeated(156) + QString::number(index);
    }

    // The chapter's file and row hold the new text, as a save leaves them.
    void editChapter(int index, const QString& text) {
        // Takes an index from 0 to 1999; beyond that a file would be written but no row would
        // match the update.
        const QString id = QStringLiteral("c%1").arg(index);
        files->writeChapterContent(id, text, kWork);
        // The hash is computed as in the constructor, and updated_at goes up by one with each
        // edit: 1 becomes 2 after the first.
        test::run(db->execute(QStringLiteral("UPDATE story_chapters SET content_hash = ?, updated_at = updated_at + 1 "
                                             "WHERE id = ?"),
                              database::sqlArgs(fnv::contentHash(text), id)));
    }

    QTemporaryDir dir;
    QString root = dir.filePath(QStringLiteral("nouvra_workspace"));
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    std::shared_ptr<story::ChapterDocumentFileStore> files =
        std::make_shared<story::ChapterDocumentFileStore>([this] { return root; });
    std::shared_ptr<story::StoryRepository> stories = std::make_shared<story::StoryRepository>(db, files);
    std::shared_ptr<cover::DiskCoverFileStorage> covers =
        std::make_shared<cover::DiskCoverFileStorage>([this] { return root; });
    std::shared_ptr<cloud_backup::PortableWorkBackupRepository> backups =
        std::make_shared<cloud_backup::PortableWorkBackupRepository>(stories, covers);
};

}  // namespace quillory::bench
