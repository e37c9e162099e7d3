/*
 * Checks the file store that caches publication packages by key, working on real files in
 * temporary folders. It covers reading, replacing, removing and clearing, what happens to
 * temporary files left behind, and which keys are refused. A package for key "k1" ends up as
 * "k1.json.gz" in the store's folder.
 */
#include "test_registry.h"

#include "core/app_error.h"
#include "features/reader/data/publication_package_cache_store.h"
#include "task_runner.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace quillory::reader;
using quillory::test::run;

class PublicationPackageCacheStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Points QStandardPaths at separate test locations, so asking for the platform's cache folder
    // does not lead to the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void unknownKeysReadNothing() {
        QTemporaryDir dir;
        IoPublicationPackageCacheStore store(dir.filePath(u"online_publications"_qs));
        // The folder has not been created yet. Reading then finds nothing, remove() reports false
        // and clear() counts 0, all without an error.
        QVERIFY(!run(store.read(u"abc"_qs)));
        QVERIFY(!run(store.remove(u"abc"_qs)));
        QCOMPARE(run(store.clear()), 0);
    }

    void aSecondWriteReplacesTheFirst() {
        QTemporaryDir dir;
        // Neither of the two folder levels exists, so the first write has to create both.
        const QString folder = dir.filePath(u"cache/online_publications"_qs);
        IoPublicationPackageCacheStore store(folder);
        run(store.write(u"k1"_qs, QByteArray("first")));
        run(store.write(u"k1"_qs, QByteArray("second")));
        QCOMPARE(run(store.read(u"k1"_qs)), std::optional<QByteArray>("second"));
        // A single file shows that the second write took the place of the first and left no
        // temporary file.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{u"k1.json.gz"_qs});
        QVERIFY(run(store.remove(u"k1"_qs)));
        QVERIFY(!run(store.read(u"k1"_qs)));
    }

    void aWriteReplacesALeftTemporaryFile() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"online_publications"_qs);
        QVERIFY(QDir().mkpath(folder));
        // This is the name a write uses for its unfinished file, so the next write for "k" must
        // cope with finding it there.
        QFile stray(QDir(folder).filePath(u"k.json.gz.tmp"_qs));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.write("half a package");
        stray.close();
        IoPublicationPackageCacheStore store(folder);
        run(store.write(u"k"_qs, QByteArray("package")));
        QCOMPARE(run(store.read(u"k"_qs)), std::optional<QByteArray>("package"));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{u"k.json.gz"_qs});
    }

    void clearCountsEveryFile() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"online_publications"_qs);
        IoPublicationPackageCacheStore store(folder);
        for (const QString& key : {u"a"_qs, u"b"_qs, u"c"_qs}) run(store.write(key, QByteArray("x")));
        QFile stray(QDir(folder).filePath(u"d.json.gz.tmp"_qs));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.close();
        // Three packages and the stray temporary file make 4. The folder goes too, so a second
        // clear counts 0.
        QCOMPARE(run(store.clear()), 4);
        QVERIFY(!QFileInfo::exists(folder));
        QCOMPARE(run(store.clear()), 0);
    }

    void keysStayInsideTheFolder() {
        QTemporaryDir dir;
        IoPublicationPackageCacheStore store(dir.filePath(u"online_publications"_qs));
        // Covers a climb to the parent, a separator, an empty key and a bare "..". Each must throw
        // before anything is written.
        for (const QString& key : {u"../escape"_qs, u"a/b"_qs, QString(), u".."_qs}) {
            QVERIFY_THROWS_EXCEPTION(StateError, run(store.write(key, QByteArray("x"))));
        }
        // This is where "../escape" would have landed, one level above the store's folder.
        QVERIFY(!QFileInfo::exists(dir.filePath(u"escape.json.gz"_qs)));
    }

    void platformStoreLivesInTheCacheFolder() {
        const std::unique_ptr<PublicationPackageCacheStore> store = createPlatformPublicationPackageCacheStore();
        // The factory returns the interface, so the cast is needed both to confirm the file-based
        // kind and to reach folder().
        const auto* files = dynamic_cast<IoPublicationPackageCacheStore*>(store.get());
        QVERIFY(files);
        QCOMPARE(files->folder(), QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                                      .filePath(u"online_publications"_qs));
    }
};

QUILLORY_TEST_CLASS(PublicationPackageCacheStoreTest)
#include "publication_package_cache_store_test.moc"
