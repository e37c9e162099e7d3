#include "golden_file.h"
#include "task_runner.h"
#include "test_locations.h"
#include "test_registry.h"

#include "core/app_error.h"
#include "core/async_fifo_mutex.h"
#include "core/fnv_hash.h"
#include "core/json.h"
#include "data/database/app_database.h"
#include "features/cloud_backup/data/portable_backup_rows.h"
#include "features/cloud_backup/data/portable_work_backup_repository.h"
#include "features/cover/data/disk_cover_file_storage.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_repository.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace quillory::cloud_backup;
using quillory::test::run;

namespace portable_work_backup_repository_test {

const QString kBackupWork = QStringLiteral("w1");

// The file store with two seams: a text written over one chapter's file just
// before it is read (a save whose row has not caught up), and one failing read.
class RacingChapterFiles final : public story::ChapterDocumentStore {
public:
    explicit RacingChapterFiles(std::shared_ptr<story::ChapterDocumentFileStore> inner) : inner_(std::move(inner)) {}

    QString rootFolder() override { return inner_->rootFolder(); }
    story::ChapterDocumentRef resolveRef(const QString& documentId, story::ChapterContentFormat format,
                                         const QString& workId) override {
        return inner_->resolveRef(documentId, format, workId);
    }
    std::optional<QString> readChapterContent(const QString& documentId, const QString& workId,
                                              story::ChapterContentFormat format) override {
        if (failNextRead) {
            failNextRead = false;
            throw AppError(QStringLiteral("read_failed"), QStringLiteral("read_failed"));
        }
        if (documentId == rewriteBeforeRead) {
            inner_->writeChapterContent(documentId, QStringLiteral("a newer text"), workId, format);
        }
        return inner_->readChapterContent(documentId, workId, format);
    }
    story::ChapterDocumentRef writeChapterContent(const QString& documentId, const QString& content,
                                                  const QString& workId, story::ChapterContentFormat format) override {
        return inner_->writeChapterContent(documentId, content, workId, format);
    }
    story::ChapterDocumentRef ensureChapterFile(const QString& documentId, const QString& initialText,
                                                const QString& workId) override {
        return inner_->ensureChapterFile(documentId, initialText, workId);
    }
    void deleteChapterFile(const QString& documentId, const QString& workId,
                           story::ChapterContentFormat format) override {
        inner_->deleteChapterFile(documentId, workId, format);
    }
    bool chapterExists(const QString& documentId, story::ChapterContentFormat format, const QString& workId) override {
        return inner_->chapterExists(documentId, format, workId);
    }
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
        return inner_->writeWorkAsset(bytes, assetPath, workId);
    }
    void deleteWorkAsset(const QString& assetPath, const QString& workId) override {
        inner_->deleteWorkAsset(assetPath, workId);
    }

    QString rewriteBeforeRead;
    bool failNextRead = false;

private:
    std::shared_ptr<story::ChapterDocumentFileStore> inner_;
};

// A work with every kind of thing a backup carries, on disk and in a real database.
struct BackupFixture {
    QTemporaryDir dir;
    QString root = dir.filePath(QStringLiteral("nouvra_workspace"));
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    std::shared_ptr<story::ChapterDocumentFileStore> disk =
        std::make_shared<story::ChapterDocumentFileStore>([this] { return root; });
    std::shared_ptr<RacingChapterFiles> files = std::make_shared<RacingChapterFiles>(disk);
    std::shared_ptr<story::StoryRepository> stories = std::make_shared<story::StoryRepository>(db, files);
    std::shared_ptr<cover::DiskCoverFileStorage> covers =
        std::make_shared<cover::DiskCoverFileStorage>([this] { return root; });
    QString imageA;
    QString imageB;

    BackupFixture() { seed(); }
    ~BackupFixture() { db->close(); }

    void sql(const QString& statement, database::SqlArgs args = {}) { run(db->execute(statement, std::move(args))); }

    void addWork(const QString& id) {
        sql(QStringLiteral("INSERT INTO story_works (id, title, author, planned_word_count, revision, "
                           "created_at, updated_at) VALUES (?, ?, ?, ?, 3, 100, 200)"),
            database::sqlArgs(id, QStringLiteral("长夜"), QStringLiteral("A. Writer"), qint64(90000)));
    }

    // The chapter row and its file, hashed as a save would leave them.
    void addChapter(const QString& id, qint64 sortOrder, const std::optional<QString>& format, const QString& text,
                    const QString& documentId = {}) {
        const story::ChapterContentFormat fileFormat = story::tryParseChapterContentFormat(format).value_or(
            story::ChapterContentFormat::Markdown);
        const story::ChapterDocumentRef ref =
            disk->writeChapterContent(documentId.isEmpty() ? id : documentId, text, kBackupWork, fileFormat);
        database::SqlValue formatValue = nullptr;
        if (format) {
            formatValue = *format;
        }
        sql(QStringLiteral("INSERT INTO story_chapters (id, work_id, title, sort_order, content_path, "
                           "content_format, content_hash, word_count, revision, created_at, updated_at) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 2, 110, 210)"),
            database::sqlArgs(id, kBackupWork, QStringLiteral("第") + QString::number(sortOrder + 1) + u'章', sortOrder,
                              ref.relativePath, formatValue, fnv::contentHash(text), qint64(100 + sortOrder)));
    }

    // A new text for a chapter's file, with the row's hash brought along.
    void setChapterText(const QString& id, const QString& text,
                        story::ChapterContentFormat format = story::ChapterContentFormat::Markdown) {
        disk->writeChapterContent(id, text, kBackupWork, format);
        sql(QStringLiteral("UPDATE story_chapters SET content_hash = ? WHERE id = ?"),
            database::sqlArgs(fnv::contentHash(text), id));
    }

    void seed() {
        addWork(kBackupWork);
        imageA = disk->writeWorkAsset(QByteArray("PNG-A"), QStringLiteral("chapter_assets/c1/a.png"), kBackupWork);
        imageB = disk->writeWorkAsset(QByteArray("PNG-B"), QStringLiteral("chapter_assets/c4/b.png"), kBackupWork);
        addChapter(QStringLiteral("c1"), 0, QStringLiteral("markdown"),
                   QStringLiteral("# 开端\n![a](%1) 又一次 ![again](%1)\n![web](https://example.com/x.png)\n")
                       .arg(imageA));
        addChapter(QStringLiteral("c2"), 1, QStringLiteral("rawtext"), QStringLiteral("纯文本\t第二章\n"));
        addChapter(QStringLiteral("c3"), 2, QStringLiteral("paragraph_json"), QStringLiteral(R"({"p":["一"]})"));
        addChapter(QStringLiteral("c4"), 3, QStringLiteral("html"),
                   QStringLiteral("![b](%1)\n![a](%2)\n").arg(imageB, imageA));
        addChapter(QStringLiteral("c5"), 4, QStringLiteral("markdown"), QStringLiteral("restored text\n"),
                   QStringLiteral("c5.restore.0d7e"));
        addChapter(QStringLiteral("c6"), 5, std::nullopt, QString());
        sql(QStringLiteral("INSERT INTO story_chapter_cards (chapter_id, work_id, function_kind, content_hash, "
                           "updated_at) VALUES ('c1', 'w1', 'setup', 'abcd', 300)"));
        sql(QStringLiteral("INSERT INTO story_blocks (id, work_id, chapter_id, kind, title, confidence, created_at, "
                           "updated_at) VALUES ('b1', 'w1', 'c1', 'character', '林', 0.75, 120, 220), "
                           "('b2', 'w1', NULL, 'world', '', NULL, 121, 221), "
                           "('b3', 'w1', NULL, 'world', 'whole', 1.0, 122, 222)"));
        sql(QStringLiteral("INSERT INTO story_graphs (id, work_id, kind, title, created_at, updated_at) VALUES "
                           "('g1', 'w1', 'rhythm', '节奏', 130, 230), ('g2', 'w1', 'bond', 'empty', 131, 231)"));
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
        covers->saveBinaryAsset(QByteArray("BG"), QStringLiteral("cv1"), cover::CoverAssetKind::BackgroundImage, kBackupWork);
        sql(QStringLiteral("INSERT INTO story_work_covers (work_id, cover_id, metadata_json, created_at, updated_at) "
                           "VALUES ('w1', 'cv1', '{\"preset\":2}', 160, 260)"));
    }

    PortableWorkBackupRepository repository(bool withCovers = true) {
        return PortableWorkBackupRepository(stories, withCovers ? covers : nullptr, [] { return QStringLiteral("u"); });
    }

    // Every row of the tables a capture reads, and every file but the database.
    QString everything() {
        QString text;
        for (const char* table : {"story_works", "story_chapters", "story_chapter_cards", "story_blocks",
                                  "story_graphs", "story_graph_nodes", "story_graph_edges", "story_work_covers"}) {
            const database::SqlResult result =
                run(db->select(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table))));
            for (const database::SqlRow& row : result.rows) {
                for (const database::SqlValue& value : row) {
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
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext()) {
            QFile file(it.next());
            file.open(QIODevice::ReadOnly);
            files << file.fileName() + u' ' + QString::fromLatin1(file.readAll().toHex());
        }
        files.sort();
        return text + files.join(u'\n');
    }
};

QString failureCode(const std::function<void()>& action) {
    try {
        action();
    } catch (const AppError& error) {
        return error.code();
    }
    return {};
}

// The objects one per line, then the payload indented, with the temporary
// root as "<root>". Chapter texts name that root, so they stand as text; the
// other objects by length and hash.
QString describe(const PortableWorkBackupArchive& archive, const QString& root) {
    QString text;
    for (const PortableBackupObject& object : archive.manifest().objects()) {
        if (object.logicalPath().startsWith(u"chapters/")) {
            const QString body = QString::fromUtf8(archive.read(object.logicalPath()));
            text += QStringLiteral("%1 %2 %3\n").arg(object.logicalPath(), object.mimeType(),
                                                      QString(body).replace(u'\n', QStringLiteral("\\n")));
            continue;
        }
        text += QStringLiteral("%1 %2 %3 %4\n")
                    .arg(object.logicalPath(), object.mimeType())
                    .arg(object.sizeBytes())
                    .arg(object.sha256());
    }
    // A chapter's hash follows the root inside its text: shown as matching its object.
    json::Json payload = archive.manifest().workPayload();
    for (json::Json& chapter : payload.at("chapters")) {
        const QString id = json::toQString(chapter.at("id").get<std::string>());
        for (const QString& path : archive.paths()) {
            if (path.startsWith(QStringLiteral("chapters/") + id + u'.') &&
                json::toQString(chapter.at("contentHash").get<std::string>()) ==
                    fnv::contentHash(QString::fromUtf8(archive.read(path)))) {
                chapter["contentHash"] = "<hash of its text>";
            }
        }
    }
    text += json::toQString(payload.dump(2, ' ', false)) + u'\n';
    return text.replace(QDir(root).canonicalPath(), QStringLiteral("<root>")).replace(root, QStringLiteral("<root>"));
}

QCoro::Task<void> recordCapture(PortableWorkBackupRepository& backups, QString workId, QString name,
                                QStringList& log) {
    try {
        co_await backups.createBackup(workId);
        log << name + QStringLiteral(" ok");
    } catch (const AppError& error) {
        log << name + u' ' + error.code();
    }
}

QCoro::Task<void> takeTurn(std::shared_ptr<AsyncFifoMutex> mutex) { co_await mutex->lock(); }

}  // namespace portable_work_backup_repository_test

using namespace portable_work_backup_repository_test;

class PortableWorkBackupRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void capturesTheWholeWork() {
        BackupFixture fixture;
        PortableWorkBackupRepository backups = fixture.repository();
        const PortableWorkBackupArchive archive = run(backups.createBackup(kBackupWork));
        archive.verify();
        const QString actual = describe(archive, fixture.root);
        QFile out(test::buildFolder() + QStringLiteral("/portable_backup_capture.txt"));
        if (out.open(QIODevice::WriteOnly)) {
            out.write(actual.toUtf8());
        }
        const QString mismatch =
            test::goldenMismatch(test::readGoldenFile(QStringLiteral("cloud_backup/portable_backup_capture.txt")), actual);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        QCOMPARE(archive.read(QStringLiteral("chapters/c5.md")), QByteArray("restored text\n"));
        QCOMPARE(archive.read(QStringLiteral("attachments/0")), QByteArray("PNG-A"));
        QCOMPARE(archive.read(QStringLiteral("chapters/c6.md")).size(), 0);
        // Unchanged, the work encodes to the same text again.
        QCOMPARE(run(backups.createBackup(kBackupWork)).manifest().encode(), archive.manifest().encode());
    }

    // What the writers put, the readers give back: every carried column.
    void rowsReadBackAsWritten() {
        BackupFixture fixture;
        PortableWorkBackupRepository backups = fixture.repository();
        const json::Json payload = run(backups.createBackup(kBackupWork)).manifest().workPayload();
        database::StoryWork work = run(fixture.db->selectSingle<database::StoryWork>(
            QStringLiteral("WHERE id = ?"), database::sqlArgs(kBackupWork)));
        QCOMPARE(portable_rows::readWork(payload.at("work"), kBackupWork), work);
        const auto chapters = run(fixture.db->selectRows<database::StoryChapter>(
            QStringLiteral("WHERE work_id = 'w1' ORDER BY sort_order")));
        QCOMPARE(payload.at("chapters").size(), chapters.size());
        for (std::size_t i = 0; i < chapters.size(); ++i) {
            database::StoryChapter expected = chapters[i];
            expected.contentPath.reset();
            QCOMPARE(portable_rows::readChapter(payload.at("chapters")[i], kBackupWork), expected);
        }
        QCOMPARE(portable_rows::readChapterCard(payload.at("chapterCards")[0], kBackupWork),
                 run(fixture.db->selectRows<database::StoryChapterCard>()).front());
        const auto blocks = run(fixture.db->selectRows<database::StoryBlock>(QStringLiteral("WHERE work_id = 'w1'")));
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            QCOMPARE(portable_rows::readBlock(payload.at("blocks")[i], kBackupWork), blocks[i]);
        }
        QCOMPARE(portable_rows::readGraph(payload.at("graphs")[0], kBackupWork),
                 run(fixture.db->selectRows<database::StoryGraph>()).front());
        QCOMPARE(portable_rows::readGraphNode(payload.at("graphNodes")[1]),
                 run(fixture.db->selectRows<database::StoryGraphNode>()).at(1));
        QCOMPARE(portable_rows::readGraphEdge(payload.at("graphEdges")[0]),
                 run(fixture.db->selectRows<database::StoryGraphEdge>()).front());
    }

    void rowReadersHoldTheirRules_data() {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("code");
        const QString valid = QStringLiteral(
            R"({"id":"n","graphId":"g","blockId":null,"nodeType":"beat","label":"x","sortOrder":0,"createdAt":1,"updatedAt":2%1})");
        const QString base = valid.arg(QString());
        QTest::newRow("defaults and nulls") << base << "";
        QTest::newRow("unknown key") << valid.arg(QStringLiteral(R"(,"extra":[1])")) << "";
        QTest::newRow("empty required text") << QString(base).replace(QStringLiteral(R"("label":"x")"),
                                                                         QStringLiteral(R"("label":"")"))
                                             << "portable_backup_payload_invalid";
        QTest::newRow("real for an integer") << QString(base).replace(QStringLiteral(R"("sortOrder":0)"),
                                                                         QStringLiteral(R"("sortOrder":0.0)"))
                                             << "portable_backup_payload_invalid";
        QTest::newRow("missing required integer")
            << QString(base).replace(QStringLiteral(R"(,"updatedAt":2)"), QString()) << "portable_backup_payload_invalid";
        QTest::newRow("number for optional text") << QString(base).replace(QStringLiteral(R"("blockId":null)"),
                                                                              QStringLiteral(R"("blockId":7)"))
                                                  << "type_error";
        QTest::newRow("number for defaulted text") << valid.arg(QStringLiteral(R"(,"payloadJson":{})")) << "type_error";
    }
    void rowReadersHoldTheirRules() {
        QFETCH(QString, node);
        QFETCH(QString, code);
        const std::optional<json::Json> object = json::parse(node);
        QVERIFY(object);
        QCOMPARE(failureCode([&] { portable_rows::readGraphNode(*object); }), code);
    }

    void coverWithoutBackgroundFileHasNone() {
        BackupFixture fixture;
        QFile::remove(fixture.covers->resolveRef(QStringLiteral("cv1"), cover::CoverAssetKind::BackgroundImage, kBackupWork)
                          .absolutePath);
        PortableWorkBackupRepository backups = fixture.repository();
        const PortableWorkBackupArchive archive = run(backups.createBackup(kBackupWork));
        const json::Json& cover = archive.manifest().workPayload().at("cover");
        QCOMPARE(cover.at("hasBackground").get<bool>(), false);
        QVERIFY(!cover.contains("backgroundSourcePath"));
        QVERIFY(!archive.contains(QStringLiteral("cover/background.png")));
        QCOMPARE(archive.paths().last(), QStringLiteral("cover/thumbnail.png"));
    }

    void emptyWorkHasNoObjects() {
        BackupFixture fixture;
        PortableWorkBackupRepository backups = fixture.repository();
        const PortableWorkBackupArchive archive = run(backups.createBackup(QStringLiteral("w2")));
        QVERIFY(archive.manifest().objects().empty());
        const json::Json& payload = archive.manifest().workPayload();
        QVERIFY(!payload.contains("cover"));
        QCOMPARE(payload.at("chapters").size(), 0u);
        QCOMPARE(payload.at("graphNodes").size(), 1u);
        QCOMPARE(payload.at("graphEdges").size(), 0u);
    }

    void failuresLeaveEverything_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("code");
        const QString changed = QStringLiteral("portable_backup_chapter_source_changed");
        QTest::newRow("missing chapter file") << "missing file" << changed;
        QTest::newRow("text off its hash") << "text off its hash" << changed;
        QTest::newRow("row without hash") << "row without hash" << changed;
        QTest::newRow("assets in raw text") << "assets in raw text" << "portable_backup_chapter_assets_unsupported";
        QTest::newRow("only outside targets")
            << "only outside targets" << "portable_backup_chapter_assets_unsupported";
        QTest::newRow("image of another work") << "image of another work" << "portable_backup_chapter_asset_missing";
        QTest::newRow("cover without storage") << "cover without storage"
                                               << "portable_backup_cover_storage_unavailable";
        QTest::newRow("cover without thumbnail") << "cover without thumbnail" << "portable_backup_cover_asset_missing";
        QTest::newRow("save racing the capture") << "save racing" << changed;
        QTest::newRow("no work row") << "no work row" << "row_not_found";
    }
    void failuresLeaveEverything() {
        QFETCH(QString, fault);
        QFETCH(QString, code);
        BackupFixture fixture;
        QString workId = kBackupWork;
        bool withCovers = true;
        if (fault == u"missing file") {
            fixture.disk->deleteChapterFile(QStringLiteral("c2"), kBackupWork, story::ChapterContentFormat::RawText);
        } else if (fault == u"text off its hash") {
            fixture.disk->writeChapterContent(QStringLiteral("c1"), QStringLiteral("other"), kBackupWork);
        } else if (fault == u"row without hash") {
            fixture.sql(QStringLiteral("UPDATE story_chapters SET content_hash = NULL WHERE id = 'c3'"));
        } else if (fault == u"assets in raw text") {
            fixture.setChapterText(QStringLiteral("c2"), QStringLiteral("![x](%1)").arg(fixture.imageA),
                                   story::ChapterContentFormat::RawText);
        } else if (fault == u"only outside targets") {
            fixture.setChapterText(QStringLiteral("c1"),
                                   QStringLiteral("see chapter_assets/ ![w](https://example.com/chapter.png)"));
        } else if (fault == u"image of another work") {
            const QString other = fixture.disk->writeWorkAsset(
                QByteArray("X"), QStringLiteral("chapter_assets/c9/x.png"), QStringLiteral("w2"));
            fixture.setChapterText(QStringLiteral("c1"), QStringLiteral("![x](%1)").arg(other));
        } else if (fault == u"cover without storage") {
            withCovers = false;
        } else if (fault == u"cover without thumbnail") {
            QFile::remove(
                fixture.covers->resolveRef(QStringLiteral("cv1"), cover::CoverAssetKind::ThumbnailPng, kBackupWork)
                    .absolutePath);
        } else if (fault == u"no work row") {
            workId = QStringLiteral("nope");
        }
        PortableWorkBackupRepository backups = fixture.repository(withCovers);
        const QString before = fixture.everything();
        if (fault == u"save racing") {
            fixture.files->rewriteBeforeRead = QStringLiteral("c3");
        }
        QCOMPARE(failureCode([&] { run(backups.createBackup(workId)); }), code);
        if (fault != u"save racing") {
            QCOMPARE(fixture.everything(), before);
        }
    }

    void capturesOfOneWorkTakeTurns() {
        BackupFixture fixture;
        PortableWorkBackupRepository backups = fixture.repository();
        const std::shared_ptr<AsyncFifoMutex> turn = backups.mutexFor(kBackupWork);
        QCOMPARE(backups.mutexFor(kBackupWork), turn);
        run(takeTurn(turn));
        QStringList log;
        QCoro::Task<void> first = recordCapture(backups, kBackupWork, QStringLiteral("first"), log);
        QCoro::Task<void> second = recordCapture(backups, kBackupWork, QStringLiteral("second"), log);
        QCoro::Task<void> third = recordCapture(backups, kBackupWork, QStringLiteral("third"), log);
        // Another work does not wait for this one's turn.
        QCoro::Task<void> other = recordCapture(backups, QStringLiteral("w2"), QStringLiteral("other"), log);
        QTRY_COMPARE(log, QStringList{QStringLiteral("other ok")});
        fixture.files->failNextRead = true;
        turn->unlock();
        QTRY_COMPARE(log.size(), 4);
        QCOMPARE(log, (QStringList{QStringLiteral("other ok"), QStringLiteral("first read_failed"),
                                   QStringLiteral("second ok"), QStringLiteral("third ok")}));
        QVERIFY(!turn->isLocked());
    }
};

QUILLORY_TEST_CLASS(PortableWorkBackupRepositoryTest)
#include "portable_work_backup_repository_test.moc"
