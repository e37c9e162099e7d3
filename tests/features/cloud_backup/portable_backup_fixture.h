/*
 * Builds a seeded work in a temporary folder and wraps its chapter and cover stores in decorators
 * that fail on demand. BackupFixture writes its seed straight to the disk stores, while the story
 * repository reads and writes through RacingChapterFiles, and repositories made by restorer() use
 * FaultyCovers. A test sets the public switches on those wrappers, runs a backup or restore, and
 * compares everything() before and after. Coroutine calls to the database are driven to completion
 * by run, so the helpers here are plain synchronous functions.
 */
#pragma once
// A work with every kind of thing a backup carries, on disk and in a real
// database, with file stores that can be made to fail.

#include "task_runner.h"

#include "core/app_error.h"
#include "core/fnv_hash.h"
#include "data/database/app_database.h"
#include "features/cloud_backup/data/portable_work_backup_repository.h"
#include "features/cover/data/disk_cover_file_storage.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_repository.h"

#include <QFuture>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

namespace portable_backup_fixture {

using namespace quillory;
using namespace quillory::cloud_backup;
using quillory::test::run;

// An injected failure, told apart from the product's own by its code.
inline AppError injectedFault(const QString& what) { return AppError(QStringLiteral("injected_") + what, what); }

// The seed's SQL also spells this id out as 'w1' in several statements, so the two must change
// together.
const QString kBackupWork = QStringLiteral("w1");

// The file store with seams: a text written over one chapter's file just
// before it is read (a save whose row has not caught up), a count of chapter
// reads, one failing read,
// the n-th chapter or image write failing, and documents or images that
// cannot be deleted.
class RacingChapterFiles final : public story::ChapterDocumentStore {
public:
    // The wrapper shares the inner store with the fixture. Calls made directly on that store
    // bypass the switches and counters below.
    explicit RacingChapterFiles(std::shared_ptr<story::ChapterDocumentFileStore> inner) : inner_(std::move(inner)) {}

    QString rootFolder() override { return inner_->rootFolder(); }
    story::ChapterDocumentRef resolveRef(const QString& documentId, story::ChapterContentFormat format,
                                         const QString& workId) override {
        return inner_->resolveRef(documentId, format, workId);
    }
    std::optional<QString> readChapterContent(const QString& documentId, const QString& workId,
                                              story::ChapterContentFormat format) override {
        // The switch is cleared before the throw, so exactly one read fails and a retry gets
        // through. The failed read is not added to chapterReads.
        if (failNextRead) {
            failNextRead = false;
            throw AppError(QStringLiteral("read_failed"), QStringLiteral("read_failed"));
        }
        // The replacement goes to the inner store, so it does not raise chapterWrites or trigger
        // failChapterWrite. The database row keeps its old hash, which creates the mismatch. The
        // switch is not cleared, so each later read of this document writes the text again.
        if (documentId == rewriteBeforeRead) {
            inner_->writeChapterContent(documentId, QStringLiteral("a newer text"), workId, format);
        }
        ++chapterReads;
        return inner_->readChapterContent(documentId, workId, format);
    }
    story::ChapterDocumentRef writeChapterContent(const QString& documentId, const QString& content,
                                                  const QString& workId, story::ChapterContentFormat format) override {
        // The count rises before the comparison and includes the failing write. With
        // failChapterWrite at 2, the first write passes, the second throws without touching the
        // file, and the third passes.
        if (++chapterWrites == failChapterWrite) {
            throw injectedFault(QStringLiteral("chapter_write"));
        }
        return inner_->writeChapterContent(documentId, content, workId, format);
    }
    story::ChapterDocumentRef ensureChapterFile(const QString& documentId, const QString& initialText,
                                                const QString& workId) override {
        return inner_->ensureChapterFile(documentId, initialText, workId);
    }
    void deleteChapterFile(const QString& documentId, const QString& workId,
                           story::ChapterContentFormat format) override {
        // Matching by prefix lets "c5" also cover "c5.restore.0d7e". The emptiness test is needed
        // because a string starts with the empty string, so an unset switch would otherwise refuse
        // the deletions too.
        if (!refuseDeleteOf.isEmpty() && documentId.startsWith(refuseDeleteOf)) {
            throw injectedFault(QStringLiteral("delete"));
        }
        inner_->deleteChapterFile(documentId, workId, format);
    }
    // This batch goes directly to the inner store: its documents do not raise chapterWrites, and
    // failChapterWrite cannot stop them. A test that wants to interrupt a batch has to do so by
    // other means.
    story::NewChapterDocuments writeNewChapterDocuments(std::vector<story::ChapterDocumentText> documents,
                                                        const QString& workId,
                                                        std::function<void()> documentWritten) override {
        return inner_->writeNewChapterDocuments(std::move(documents), workId, std::move(documentWritten));
    }
    bool chapterExists(const QString& documentId, story::ChapterContentFormat format, const QString& workId) override {
        return inner_->chapterExists(documentId, format, workId);
    }
    // Removing a whole work ignores refuseDeleteOf and refuseAssetDeletes, which act on single
    // documents and images only.
    void deleteWorkFiles(const QString& workId) override { inner_->deleteWorkFiles(workId); }
    std::optional<QString> persistChapterAsset(const QString& chapterId, const QString& sourcePath,
                                               const QString& workId) override {
        return inner_->persistChapterAsset(chapterId, sourcePath, workId);
    }
    std::optional<story::ChapterDocumentAsset> readWorkAsset(const QString& absolutePath,
                                                             const QString& workId) override {
        return inner_->readWorkAsset(absolutePath, workId);
    }
    QString writeWorkAsset(const QByteArray& bytes, const QString& assetPath, const QString& workId) override {
        // Images have their own counter, so their n-th write is independent of how many chapters
        // were written before.
        if (++assetWrites == failAssetWrite) {
            throw injectedFault(QStringLiteral("asset_write"));
        }
        return inner_->writeWorkAsset(bytes, assetPath, workId);
    }
    void deleteWorkAsset(const QString& assetPath, const QString& workId) override {
        // Unlike the chapter switch, this one has no filter: while it is set, no single image can
        // be deleted through the wrapper.
        if (refuseAssetDeletes) {
            throw injectedFault(QStringLiteral("delete"));
        }
        inner_->deleteWorkAsset(assetPath, workId);
    }

    // Holds a document id rather than a chapter id; the two differ for a chapter such as c5.
    QString rewriteBeforeRead;
    bool failNextRead = false;
    // The counters start at zero after seeding, because the seed writes through disk. They are not
    // reset between operations, so a test that runs several must take the difference or set them
    // back.
    int chapterReads = 0;
    int chapterWrites = 0;
    // Counted from 1; the default 0 never matches, since the counter has already been raised when
    // the two are compared.
    int failChapterWrite = 0;
    int assetWrites = 0;
    int failAssetWrite = 0;
    QString refuseDeleteOf;
    bool refuseAssetDeletes = false;

private:
    std::shared_ptr<story::ChapterDocumentFileStore> inner_;
};

// The cover storage failing its background write, its bundle after the design
// file, or every deletion.
class FaultyCovers final : public cover::CoverFileStorage {
public:
    explicit FaultyCovers(std::shared_ptr<cover::DiskCoverFileStorage> inner) : inner_(std::move(inner)) {}

    cover::CoverAssetRef resolveRef(const QString& coverId, cover::CoverAssetKind kind, const QString& workId) override {
        return inner_->resolveRef(coverId, kind, workId);
    }
    cover::CoverStorageBundle saveCoverBundle(const QString& coverId, const QString& designJson,
                                              const QByteArray& imagePng, const QByteArray& thumbnailPng,
                                              const QString& workId) override {
        // The design file is written before the throw, while the image and thumbnail of this call
        // are not. This leaves the half-saved cover that a restore has to clean up or survive.
        if (failBundleAfterDesign) {
            inner_->saveBinaryAsset(designJson.toUtf8(), coverId, cover::CoverAssetKind::DesignJson, workId);
            throw injectedFault(QStringLiteral("bundle"));
        }
        return inner_->saveCoverBundle(coverId, designJson, imagePng, thumbnailPng, workId);
    }
    std::optional<QString> readDesignJson(const QString& coverId, const QString& workId) override {
        return inner_->readDesignJson(coverId, workId);
    }
    std::optional<QByteArray> readBinaryAsset(const QString& coverId, cover::CoverAssetKind kind,
                                              const QString& workId) override {
        return inner_->readBinaryAsset(coverId, kind, workId);
    }
    cover::CoverAssetRef saveBinaryAsset(const QByteArray& bytes, const QString& coverId, cover::CoverAssetKind kind,
                                         const QString& workId) override {
        // Only the background image is affected; other kinds saved through this method still reach
        // the disk.
        if (failBackgroundWrite && kind == cover::CoverAssetKind::BackgroundImage) {
            throw injectedFault(QStringLiteral("background"));
        }
        return inner_->saveBinaryAsset(bytes, coverId, kind, workId);
    }
    void deleteCover(const QString& coverId, const QString& workId) override {
        // Throws before the inner call, so the cover's files stay in place.
        if (refuseDeletes) {
            throw injectedFault(QStringLiteral("delete"));
        }
        inner_->deleteCover(coverId, workId);
    }

    // These switches stay on until a test turns them off, so a retry with the same storage fails
    // again.
    bool failBackgroundWrite = false;
    bool refuseDeletes = false;
    bool failBundleAfterDesign = false;

private:
    std::shared_ptr<cover::DiskCoverFileStorage> inner_;
};

// A work with every kind of thing a backup carries, on disk and in a real database.
struct BackupFixture {
    // Declared first because root and the database path are derived from it, and destroyed last,
    // so the folder outlives the stores that write into it.
    QTemporaryDir dir;
    QString root = dir.filePath(QStringLiteral("nouvra_workspace"));
    // The database file sits beside root, not under it, which keeps it out of the file walk in
    // everything().
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    // The lambda captures this and reads root each time it runs, so the fixture must stay alive as
    // long as anything still uses the store.
    std::shared_ptr<story::ChapterDocumentFileStore> disk =
        std::make_shared<story::ChapterDocumentFileStore>([this] { return root; });
    // The repository below is given this wrapper, so its chapter reads and writes meet the
    // switches; seeding and setChapterText use disk and do not.
    std::shared_ptr<RacingChapterFiles> files = std::make_shared<RacingChapterFiles>(disk);
    std::shared_ptr<story::StoryRepository> stories = std::make_shared<story::StoryRepository>(db, files);
    std::shared_ptr<cover::DiskCoverFileStorage> covers =
        std::make_shared<cover::DiskCoverFileStorage>([this] { return root; });
    std::shared_ptr<FaultyCovers> faultyCovers = std::make_shared<FaultyCovers>(covers);
    QString imageA;
    QString imageB;

    BackupFixture() { seed(); }
    // Runs before the members are destroyed, so the database is closed while its temporary folder
    // still exists, even if someone else holds a copy of the pointer.
    ~BackupFixture() { db->close(); }

    // Waits for the statement to finish, so consecutive calls take effect in the order written.
    void sql(const QString& statement, database::SqlArgs args = {}) { run(db->execute(statement, std::move(args))); }

    void addWork(const QString& id) {
        sql(QStringLiteral("INSERT INTO story_works (id, title, author, planned_word_count, revision, "
                           "created_at, updated_at) VALUES (?, ?, ?, ?, 3, 100, 200)"),
            database::sqlArgs(id, QStringLiteral("长夜"), QStringLiteral("A. Writer"), qint64(90000)));
    }

    // The chapter row and its file, hashed as a save would leave them.
    void addChapter(const QString& id, qint64 sortOrder, const std::optional<QString>& format, const QString& text,
                    const QString& documentId = {}) {
        // A missing or unrecognised format gives a Markdown file, while the row below keeps what
        // was passed in. For c6 that means NULL in the row and a Markdown file on disk.
        const story::ChapterContentFormat fileFormat = story::tryParseChapterContentFormat(format).value_or(
            story::ChapterContentFormat::Markdown);
        // The file is written first because the row needs its relative path. A separate documentId
        // gives a chapter whose file is not named after its id.
        const story::ChapterDocumentRef ref =
            disk->writeChapterContent(documentId.isEmpty() ? id : documentId, text, kBackupWork, fileFormat);
        database::SqlValue formatValue = nullptr;
        if (format) {
            formatValue = *format;
        }
        // The numbers follow from the sort order, so chapters can be told apart: c3 has sortOrder
        // 2, hence the title number 3 and a word count of 102.
        sql(QStringLiteral("INSERT INTO story_chapters (id, work_id, title, sort_order, content_path, "
                           "content_format, content_hash, word_count, revision, created_at, updated_at) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 2, 110, 210)"),
            database::sqlArgs(id, kBackupWork, QStringLiteral("第") + QString::number(sortOrder + 1) + u'章', sortOrder,
                              ref.relativePath, formatValue, fnv::contentHash(text), qint64(100 + sortOrder)));
    }

    // A new text for a chapter's file, with the row's hash brought along.
    void setChapterText(const QString& id, const QString& text,
                        story::ChapterContentFormat format = story::ChapterContentFormat::Markdown) {
        // The id serves as both document id and row id, so this suits chapters whose file bears
        // their own id. The format must be the chapter's own, or a different file is written. Word
        // count and revision are left as they were.
        disk->writeChapterContent(id, text, kBackupWork, format);
        sql(QStringLiteral("UPDATE story_chapters SET content_hash = ? WHERE id = ?"),
            database::sqlArgs(fnv::contentHash(text), id));
    }

    void seed() {
        addWork(kBackupWork);
        // The images come first because the chapter texts below embed the paths returned here.
        imageA = disk->writeWorkAsset(QByteArray("PNG-A"), QStringLiteral("chapter_assets/c1/a.png"), kBackupWork);
        imageB = disk->writeWorkAsset(QByteArray("PNG-B"), QStringLiteral("chapter_assets/c4/b.png"), kBackupWork);
        // Image A appears twice in this chapter and once more in c4, so a capture meets the same
        // file repeatedly. The web picture has no file in the work.
        addChapter(QStringLiteral("c1"), 0, QStringLiteral("markdown"),
                   QStringLiteral("# 开端\n![a](%1) 又一次 ![again](%1)\n![web](https://example.com/x.png)\n")
                       .arg(imageA));
        addChapter(QStringLiteral("c2"), 1, QStringLiteral("rawtext"), QStringLiteral("纯文本\t第二章\n"));
        addChapter(QStringLiteral("c3"), 2, QStringLiteral("paragraph_json"), QStringLiteral(R"({"p":["一"]})"));
        addChapter(QStringLiteral("c4"), 3, QStringLiteral("html"),
                   QStringLiteral("![b](%1)\n![a](%2)\n").arg(imageB, imageA));
        // The file name differs from the chapter id, so code that derives one from the other
        // instead of following content_path fails on this chapter.
        addChapter(QStringLiteral("c5"), 4, QStringLiteral("markdown"), QStringLiteral("restored text\n"),
                   QStringLiteral("c5.restore.0d7e"));
        // The edge case of a chapter with no stored format and an empty text.
        addChapter(QStringLiteral("c6"), 5, std::nullopt, QString());
        sql(QStringLiteral("INSERT INTO story_chapter_cards (chapter_id, work_id, function_kind, content_hash, "
                           "updated_at) VALUES ('c1', 'w1', 'setup', 'abcd', 300)"));
        // The blocks cover a confidence that is fractional, NULL and a whole number held as a
        // real, and a chapter link that is present or NULL.
        sql(QStringLiteral("INSERT INTO story_blocks (id, work_id, chapter_id, kind, title, confidence, created_at, "
                           "updated_at) VALUES ('b1', 'w1', 'c1', 'character', '林', 0.75, 120, 220), "
                           "('b2', 'w1', NULL, 'world', '', NULL, 121, 221), "
                           "('b3', 'w1', NULL, 'world', 'whole', 1.0, 122, 222)"));
        // Graph g2 gets no nodes or edges, so an empty graph has to survive the round trip as
        // well.
        sql(QStringLiteral("INSERT INTO story_graphs (id, work_id, kind, title, created_at, updated_at) VALUES "
                           "('g1', 'w1', 'rhythm', '节奏', 130, 230), ('g2', 'w1', 'bond', 'empty', 131, 231)"));
        // One node points to a block and the other does not. Graphs precede nodes and nodes
        // precede edges, so each row names only rows that already exist.
        sql(QStringLiteral("INSERT INTO story_graph_nodes (id, graph_id, block_id, node_type, label, sort_order, "
                           "created_at, updated_at) VALUES ('n1', 'g1', 'b1', 'beat', 'one', 0, 140, 240), "
                           "('n2', 'g1', NULL, 'beat', 'two', 1, 141, 241)"));
        sql(QStringLiteral("INSERT INTO story_graph_edges (id, graph_id, from_node_id, to_node_id, edge_type, "
                           "created_at, updated_at) VALUES ('e1', 'g1', 'n1', 'n2', 'next', 150, 250)"));
        // Another work's rows stay out of the backup.
        addWork(QStringLiteral("w2"));
        sql(QStringLiteral("INSERT INTO story_graphs (id, work_id, kind, title, created_at, updated_at) VALUES "
                           "('g9', 'w2', 'rhythm', 'other', 1, 1)"));
        sql(QStringLiteral("INSERT INTO story_graph_nodes (id, graph_id, node_type, label, created_at, updated_at) "
                           "VALUES ('n9', 'g9', 'beat', 'other', 1, 1)"));
        covers->saveCoverBundle(QStringLiteral("cv1"), QStringLiteral(R"({"title":"长夜"})"), QByteArray("IMG"),
                                QByteArray("THUMB"), kBackupWork);
        // The bundle call carries the design, image and thumbnail but no background, so that file
        // is saved on its own.
        covers->saveBinaryAsset(QByteArray("BG"), QStringLiteral("cv1"), cover::CoverAssetKind::BackgroundImage, kBackupWork);
        sql(QStringLiteral("INSERT INTO story_work_covers (work_id, cover_id, metadata_json, created_at, updated_at) "
                           "VALUES ('w1', 'cv1', '{\"preset\":2}', 160, 260)"));
    }

    // The id source returns the same "u" each time, so this suits captures; code that needs
    // distinct ids should use restorer(). Passing false gives a repository without cover storage.
    PortableWorkBackupRepository repository(bool withCovers = true) {
        return PortableWorkBackupRepository(stories, withCovers ? covers : nullptr, [] { return QStringLiteral("u"); });
    }

    // Through the failing cover storage, with a new id each time.
    PortableWorkBackupRepository restorer() {
        // The counter is shared, so copies of the lambda continue one sequence: id1, id2 and so
        // on. Each call to restorer() starts again at id1.
        auto counter = std::make_shared<int>(0);
        return PortableWorkBackupRepository(stories, faultyCovers,
                                            [counter] { return QStringLiteral("id%1").arg(++*counter); });
    }

    // A design that refers to its background picture, as the cover designer saves it.
    void mentionBackgroundInDesign() {
        // The absolute path is placed both under a key of an object and as a bare string in a
        // nested array, so code that rewrites paths has to search the whole JSON tree. The
        // background file itself is not rewritten.
        const QString background =
            covers->resolveRef(QStringLiteral("cv1"), cover::CoverAssetKind::BackgroundImage, kBackupWork).absolutePath;
        covers->saveCoverBundle(QStringLiteral("cv1"),
                                QStringLiteral(R"({"title":"长夜","layers":[{"image":"%1"},["%1"]]})").arg(background),
                                QByteArray("IMG"), QByteArray("THUMB"), kBackupWork);
    }

    // Every row of the tables a capture reads, and every file but the database.
    QString everything() {
        QString text;
        for (const char* table : {"story_works", "story_chapters", "story_chapter_cards", "story_blocks",
                                  "story_graphs", "story_graph_nodes", "story_graph_edges", "story_work_covers"}) {
            // The table name comes from the fixed list above, as SQL cannot bind it as a
            // parameter. Ordering by rowid makes two dumps of unchanged tables identical.
            const database::SqlResult result =
                run(db->select(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table))));
            for (const database::SqlRow& row : result.rows) {
                for (const database::SqlValue& value : row) {
                    // Text and integers are written out; a value of another type, such as NULL,
                    // adds only its separator, which keeps the columns in position.
                    if (const QString* s = std::get_if<QString>(&value)) {
                        text += *s;
                    } else if (const qint64* i = std::get_if<qint64>(&value)) {
                        text += QString::number(*i);
                    }
                    text += u'|';
                }
                text += u'\n';
            }
        }
        // Hidden files are included so that a leftover temporary file also shows up as a
        // difference. Folders without files do not appear.
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext()) {
            QFile file(it.next());
            file.open(QIODevice::ReadOnly);
            // Each entry holds the full path and the content in hex, so binary images can be
            // compared as text.
            files << file.fileName() + u' ' + QString::fromLatin1(file.readAll().toHex());
        }
        // The directory iterator promises no order, so without sorting two equal trees could give
        // different text.
        files.sort();
        return text + files.join(u'\n');
    }
};

// Returns an empty string when the action finishes normally, so comparing with an expected code
// also catches a missing failure. Exceptions other than AppError pass through to the caller.
inline QString failureCode(const std::function<void()>& action) {
    try {
        action();
    } catch (const AppError& error) {
        return error.code();
    }
    return {};
}


}  // namespace portable_backup_fixture
