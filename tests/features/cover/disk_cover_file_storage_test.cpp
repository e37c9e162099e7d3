/*
 * Runs the disk cover storage over a real temporary folder and checks both what it returns and
 * what it leaves on disk. DiskCoverSpace ties a temporary root, file operations that can be made
 * to fail and one storage together; a test saves through the storage or puts files straight into
 * the work's folder, then compares reads and the sorted folder listing. Backup and temporary files
 * placed by hand imitate interrupted saves, while an armed file operation breaks a save midway.
 * Two tests leave the fixture aside and call the platform functions, which choose their own root
 * or read a path directly.
 */
#include "test_registry.h"

#include "../story/faulty_file_operations.h"
#include "features/cover/data/disk_cover_file_storage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using quillory::cover::CoverAssetKind;
using quillory::cover::CoverAssetRef;
using quillory::cover::CoverStorageBundle;
using quillory::cover::CoverStorageError;
using quillory::cover::DiskCoverFileStorage;
using quillory::files::FileOperationError;

// Lets the enum be a test data column: addColumn and QFETCH pass values by their meta type.
Q_DECLARE_METATYPE(quillory::cover::CoverAssetKind)

namespace {

// Several expectations below spell these two ids out inside literal names such as
// "covers/work-1/cover-1.png", so a change here has to be made there too.
const QString kDiskCoverWork = QStringLiteral("work-1");
const QString kDiskCoverId = QStringLiteral("cover-1");

// One storage over a temporary workspace, with the faulty file operations.
struct DiskCoverSpace {
    // The order of the members matters: root is computed from dir, and storage takes operations,
    // so each must be initialised before its user. Destruction runs the other way, so the storage
    // is gone before the folder is removed.
    QTemporaryDir dir;
    std::shared_ptr<FaultyFileOperations> operations = std::make_shared<FaultyFileOperations>();
    QString root = dir.filePath(QStringLiteral("nouvra_workspace"));
    // The root is passed as a callable that captures this, so the storage works only while the
    // space stays at its address.
    DiskCoverFileStorage storage{[this] { return root; }, operations};

    QString workFolder() const { return root + QStringLiteral("/covers/") + kDiskCoverWork; }
    QString pathOf(const QString& suffix) const { return workFolder() + u'/' + kDiskCoverId + suffix; }
    // The names in the work's folder, sorted.
    QStringList names() const {
        // Hidden entries and folders are listed too, so that a leftover backup or temporary file
        // of whatever name shows up in a comparison. A folder that does not exist gives an empty
        // list.
        QStringList found = QDir(workFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        found.sort();
        return found;
    }
    CoverStorageBundle save(const QString& design, const QByteArray& image, const QByteArray& thumbnail) {
        return storage.saveCoverBundle(kDiskCoverId, design, image, thumbnail, kDiskCoverWork);
    }
    std::optional<QByteArray> read(CoverAssetKind kind) {
        return storage.readBinaryAsset(kDiskCoverId, kind, kDiskCoverWork);
    }
};

// Writes around the storage, to set up states that a finished save would not leave behind. It
// makes the parent folders first, since the work's folder may not exist yet, and the file is
// flushed and closed when it goes out of scope.
void putDiskCoverFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, so a comparison tells a missing file apart only
// when the expected bytes are not empty, as they are in the tests here.
QByteArray diskCoverFileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The code of the storage error the call throws, or empty when it throws none.
template <class Call>
QString coverStorageErrorCode(Call call) {
    // Other exception types pass through, so a file operation error is not mistaken for a refusal
    // by the storage.
    try {
        call();
    } catch (const CoverStorageError& error) {
        return error.code();
    }
    return QString();
}

// Kept in the order names() sorts them into: '.' comes before '_', so "cover-1.png" precedes
// "cover-1_thumb.png". An unsorted list here would fail every comparison with a folder listing.
const QStringList kDiskCoverBundleNames{QStringLiteral("cover-1.json"), QStringLiteral("cover-1.png"),
                                        QStringLiteral("cover-1_thumb.png")};

}  // namespace

class DiskCoverFileStorageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachKindHasItsFileInTheWorkFolder_data() {
        QTest::addColumn<CoverAssetKind>("kind");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("design") << CoverAssetKind::DesignJson << QStringLiteral("cover-1.json");
        QTest::newRow("image") << CoverAssetKind::ImagePng << QStringLiteral("cover-1.png");
        QTest::newRow("thumbnail") << CoverAssetKind::ThumbnailPng << QStringLiteral("cover-1_thumb.png");
        QTest::newRow("background") << CoverAssetKind::BackgroundImage << QStringLiteral("cover-1_bg.png");
    }
    void eachKindHasItsFileInTheWorkFolder() {
        QFETCH(CoverAssetKind, kind);
        QFETCH(QString, fileName);
        DiskCoverSpace w;
        const CoverAssetRef ref = w.storage.resolveRef(kDiskCoverId, kind, kDiskCoverWork);
        QCOMPARE(ref.relativePath, QStringLiteral("covers/work-1/") + fileName);
        // The expected root is cleaned because the absolute path comes back normalised, while the
        // relative one always uses forward slashes from the root down.
        QCOMPARE(ref.absolutePath, QDir::cleanPath(w.root) + u'/' + ref.relativePath);
        // Resolving a path creates the root folder but not the file, so a resolved reference is no
        // sign that the asset exists.
        QVERIFY(QDir(w.root).exists());
        QVERIFY(!QFileInfo::exists(ref.absolutePath));
    }

    void platformStorageLivesInTheApplicationSupportFolder() {
        const std::unique_ptr<quillory::cover::CoverFileStorage> storage = quillory::cover::createPlatformCoverStorage();
        QVERIFY(storage);
        const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        const QString root = QDir::cleanPath(support + QStringLiteral("/nouvra_workspace"));
        // The reference is resolved before the folder is checked, since it is this call that makes
        // the root.
        QCOMPARE(storage->resolveRef(QStringLiteral("c"), CoverAssetKind::DesignJson, QStringLiteral("w")).absolutePath,
                 root + QStringLiteral("/covers/w/c.json"));
        QVERIFY(QDir(root).exists());
    }

    void saveReadAndDeleteRoundTrip_data() {
        QTest::addColumn<bool>("withBackground");
        QTest::newRow("with a background picture") << true;
        QTest::newRow("without one") << false;
    }
    void saveReadAndDeleteRoundTrip() {
        QFETCH(bool, withBackground);
        DiskCoverSpace w;
        // An asset that was never saved reads as an empty optional and not as an error, for the
        // design as for the three pictures.
        QCOMPARE(w.storage.readDesignJson(kDiskCoverId, kDiskCoverWork), std::optional<QString>());
        for (const CoverAssetKind kind :
             {CoverAssetKind::ImagePng, CoverAssetKind::ThumbnailPng, CoverAssetKind::BackgroundImage}) {
            QCOMPARE(w.read(kind), std::optional<QByteArray>());
        }
        // Reads that find nothing still leave the root folder in place.
        QVERIFY(QDir(w.root).exists());

        const QString design = QStringLiteral(R"({"title":"长夜\u3000将明"})");
        // The length is given because the bytes hold a zero: measured as a C string the picture
        // would end after "image", at 10 bytes instead of 16. It checks that nothing on the way
        // stops at a zero byte.
        const QByteArray image("\x89PNG image\0bytes", 16);
        const QByteArray thumbnail("\x89PNG thumb");
        const CoverStorageBundle bundle = w.save(design, image, thumbnail);
        QCOMPARE(bundle.design.absolutePath, w.pathOf(QStringLiteral(".json")));
        QCOMPARE(bundle.image.relativePath, QStringLiteral("covers/work-1/cover-1.png"));
        QCOMPARE(bundle.thumbnail.absolutePath, w.pathOf(QStringLiteral("_thumb.png")));
        // Read around the storage, so that a matching mistake in writing and reading cannot cancel
        // out. The file holds plain UTF-8.
        QCOMPARE(diskCoverFileBytes(bundle.design.absolutePath), design.toUtf8());
        QCOMPARE(w.storage.readDesignJson(kDiskCoverId, kDiskCoverWork), std::optional<QString>(design));
        QCOMPARE(w.read(CoverAssetKind::ImagePng), std::optional<QByteArray>(image));
        QCOMPARE(w.read(CoverAssetKind::ThumbnailPng), std::optional<QByteArray>(thumbnail));
        // The bundle never touches the background.
        QCOMPARE(w.read(CoverAssetKind::BackgroundImage), std::optional<QByteArray>());

        QStringList expected = kDiskCoverBundleNames;
        if (withBackground) {
            // Stored byte for byte, whatever the picture really is.
            const QByteArray background("GIF89a not a png");
            const CoverAssetRef ref =
                w.storage.saveBinaryAsset(background, kDiskCoverId, CoverAssetKind::BackgroundImage, kDiskCoverWork);
            QCOMPARE(ref.absolutePath, w.pathOf(QStringLiteral("_bg.png")));
            QCOMPARE(ref.relativePath, QStringLiteral("covers/work-1/cover-1_bg.png"));
            QCOMPARE(diskCoverFileBytes(ref.absolutePath), background);
            QCOMPARE(w.read(CoverAssetKind::BackgroundImage), std::optional<QByteArray>(background));
            expected << QStringLiteral("cover-1_bg.png");
            // The name was added at the end but sorts before "cover-1_thumb.png", and names()
            // returns a sorted list.
            expected.sort();
        }
        QCOMPARE(w.names(), expected);

        // Deleting a cover takes the background along with the bundle's three files, but leaves
        // the work's folder standing, now empty.
        w.storage.deleteCover(kDiskCoverId, kDiskCoverWork);
        QVERIFY(QDir(w.workFolder()).exists());
        QCOMPARE(w.names(), QStringList());
        QCOMPARE(w.storage.readDesignJson(kDiskCoverId, kDiskCoverWork), std::optional<QString>());
        // Deleting again, with no files left, must pass without an exception and change nothing.
        w.storage.deleteCover(kDiskCoverId, kDiskCoverWork);
        QCOMPARE(w.names(), QStringList());
    }

    void aSaveOverACoverReplacesItsFilesAndLeavesNothingBehind() {
        DiskCoverSpace w;
        w.save(QStringLiteral("{\"v\":1}"), "image 1", "thumb 1");
        w.save(QStringLiteral("{\"v\":2}"), "image 2", "thumb 2");
        QCOMPARE(w.storage.readDesignJson(kDiskCoverId, kDiskCoverWork), std::optional<QString>("{\"v\":2}"));
        QCOMPARE(w.read(CoverAssetKind::ImagePng), std::optional<QByteArray>("image 2"));
        QCOMPARE(w.read(CoverAssetKind::ThumbnailPng), std::optional<QByteArray>("thumb 2"));
        // An overwrite goes by way of a temporary file and a backup, so the listing has to show
        // that neither outlived the save.
        QCOMPARE(w.names(), kDiskCoverBundleNames);
    }

    // The steps are counted per name within the second save. The link and rename steps come once
    // for each file in the order design, image, thumbnail: the third link is the thumbnail's, when
    // design and image are already replaced, which gives 2. The second rename is the image's, with
    // just the design replaced, which gives 1.
    void aFailingStepLeavesTheOldContentReadable_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("occurrence");
        // How many of design, image and thumbnail got their new content.
        QTest::addColumn<int>("replaced");
        QTest::newRow("temporary write of the design") << QStringLiteral("write") << 1 << 0;
        QTest::newRow("flush of the design") << QStringLiteral("flush") << 1 << 0;
        QTest::newRow("removing an old backup of the design") << QStringLiteral("remove") << 1 << 0;
        QTest::newRow("link of the design") << QStringLiteral("link") << 1 << 0;
        QTest::newRow("rename of the design") << QStringLiteral("rename") << 1 << 0;
        QTest::newRow("rename of the image") << QStringLiteral("rename") << 2 << 1;
        QTest::newRow("link of the thumbnail") << QStringLiteral("link") << 3 << 2;
    }
    void aFailingStepLeavesTheOldContentReadable() {
        QFETCH(QString, step);
        QFETCH(int, occurrence);
        QFETCH(int, replaced);
        DiskCoverSpace w;
        w.save(QStringLiteral("old design"), "old image", "old thumb");
        // The operations have been counting since the first save, so the failing call is set
        // relative to the count so far: after n earlier links, occurrence 3 arms link n + 3. Read
        // before the second save starts, the count is not disturbed by it.
        w.operations->failOn(step, w.operations->calls(step) + occurrence);
        QVERIFY_THROWS_EXCEPTION(FileOperationError,
                                 w.save(QStringLiteral("new design"), "new image", "new thumb"));

        // A bundle is not replaced as a whole. Each file is entirely old or entirely new, and the
        // files before the failing one keep their new content: with replaced at 1 this gives "new
        // design", "old image" and "old thumb".
        const auto expect = [replaced](int index, const char* name) {
            return QByteArray(index < replaced ? "new " : "old ") + name;
        };
        QCOMPARE(w.storage.readDesignJson(kDiskCoverId, kDiskCoverWork),
                 std::optional<QString>(QString::fromUtf8(expect(0, "design"))));
        QCOMPARE(w.read(CoverAssetKind::ImagePng), std::optional<QByteArray>(expect(1, "image")));
        QCOMPARE(w.read(CoverAssetKind::ThumbnailPng), std::optional<QByteArray>(expect(2, "thumb")));
        // Listed after the reads, since a read may itself move a backup back into place. By then
        // no backup and no temporary file may remain.
        QCOMPARE(w.names(), kDiskCoverBundleNames);
    }

    void aLeftoverBackupGoesWithTheNextSave_data() {
        QTest::addColumn<bool>("targetPresent");
        QTest::newRow("beside the file") << true;
        QTest::newRow("in place of the file") << false;
    }
    void aLeftoverBackupGoesWithTheNextSave() {
        QFETCH(bool, targetPresent);
        DiskCoverSpace w;
        if (targetPresent) {
            putDiskCoverFile(w.pathOf(QStringLiteral(".json")), "current");
        }
        // With the file present, the backup is a leftover of a replacement that had already
        // finished; without it, the backup is the sole copy. In both cases the new save wins over
        // "interrupted" and the backup disappears.
        putDiskCoverFile(w.pathOf(QStringLiteral(".json.bak")), "interrupted");
        w.save(QStringLiteral("saved"), "image", "thumb");
        QCOMPARE(w.storage.readDesignJson(kDiskCoverId, kDiskCoverWork), std::optional<QString>("saved"));
        QCOMPARE(w.names(), kDiskCoverBundleNames);
    }

    // A save cut short by a crash leaves its temporary files; the next
    // storage removes those from before it started and leaves a write that
    // may still be under way in another store.
    void temporaryFilesOfAnEarlierRunGoAtTheFirstAccess() {
        DiskCoverSpace w;
        const QString stale = w.pathOf(QStringLiteral(".png.tmp-1000"));
        const QString foreign = w.workFolder() + QStringLiteral("/notes.txt.tmp-1000");
        putDiskCoverFile(stale, "cut short");
        putDiskCoverFile(foreign, "cut short");
        // The files were written a moment ago, so their modification time is set back a day to
        // agree with the small number in their names.
        const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-1);
        for (const QString& path : {stale, foreign}) {
            QFile file(path);
            // Opened for reading and writing because the time can be set only on an open file, and
            // because this mode keeps the content.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(past, QFileDevice::FileModificationTime));
        }
        // A second storage over the same root plays the next run. It is created after the stale
        // files and before the running one, so that its start falls between them.
        DiskCoverFileStorage next([&w] { return w.root; });
        // The number in the name counts microseconds since the epoch: milliseconds times 1000,
        // plus 60'000'000 for one minute. Lying a minute ahead, it is later than the start of the
        // storage even on a slow or coarse clock.
        const QString running = w.pathOf(QStringLiteral(".json.tmp-")) +
                                QString::number(QDateTime::currentMSecsSinceEpoch() * 1000 + 60'000'000);
        putDiskCoverFile(running, "under way");

        // The first access does the cleaning up. The answer is empty because a temporary file is
        // never taken for the picture, unlike a backup.
        QCOMPARE(next.readBinaryAsset(kDiskCoverId, CoverAssetKind::ImagePng, kDiskCoverWork), std::nullopt);
        QVERIFY(!QFileInfo::exists(stale));
        QVERIFY(QFileInfo::exists(running));
        // Not a cover file's name, yet one segment: the folder is the cover store's own.
        QVERIFY(!QFileInfo::exists(foreign));
    }

    void aReadRestoresAMissingFileFromItsBackup() {
        DiskCoverSpace w;
        putDiskCoverFile(w.pathOf(QStringLiteral(".json.bak")), "kept design");
        putDiskCoverFile(w.pathOf(QStringLiteral("_thumb.png.bak")), "kept thumb");
        QCOMPARE(w.storage.readDesignJson(kDiskCoverId, kDiskCoverWork), std::optional<QString>("kept design"));
        QCOMPARE(w.read(CoverAssetKind::ThumbnailPng), std::optional<QByteArray>("kept thumb"));
        QCOMPARE(w.read(CoverAssetKind::ImagePng), std::optional<QByteArray>());
        // Each backup was moved to its real name and not copied, so no .bak is left. The image had
        // neither file nor backup, and reading it created nothing.
        QCOMPARE(w.names(), QStringList({QStringLiteral("cover-1.json"), QStringLiteral("cover-1_thumb.png")}));
    }

    void aDesignThatIsNotUtf8IsRefused() {
        DiskCoverSpace w;
        // The byte 0xff cannot occur in UTF-8. The read must report it as an error, since an empty
        // optional would mean that there is no design and a replacement character would quietly
        // alter the text.
        putDiskCoverFile(w.pathOf(QStringLiteral(".json")), "{\"title\":\"\xff\"}");
        QCOMPARE(coverStorageErrorCode([&w] { w.storage.readDesignJson(kDiskCoverId, kDiskCoverWork); }),
                 QString::fromLatin1(CoverStorageError::kInvalidDesignText));
    }

    void idsThatAreNotOnePathSegmentAreRefused_data() {
        // The columns put the work id first, while the storage methods take the cover id before
        // the work id; swapping them would still compile, as both are strings.
        QTest::addColumn<QString>("workId");
        QTest::addColumn<QString>("coverId");
        QTest::newRow("cover id climbing out") << kDiskCoverWork << QStringLiteral("../x");
        QTest::newRow("work id climbing out") << QStringLiteral("../x") << kDiskCoverId;
        QTest::newRow("cover id with a slash") << kDiskCoverWork << QStringLiteral("a/b");
        QTest::newRow("work id with a slash") << QStringLiteral("a/b") << kDiskCoverId;
        // The backslash is refused on every platform, also where it is an ordinary character in a
        // file name.
        QTest::newRow("work id with a backslash") << QStringLiteral("a\\b") << kDiskCoverId;
        QTest::newRow("cover id ..") << kDiskCoverWork << QStringLiteral("..");
        QTest::newRow("empty cover id") << kDiskCoverWork << QString();
        QTest::newRow("empty work id") << QString() << kDiskCoverId;
    }
    void idsThatAreNotOnePathSegmentAreRefused() {
        QFETCH(QString, workId);
        QFETCH(QString, coverId);
        DiskCoverSpace w;
        DiskCoverFileStorage& storage = w.storage;
        const QString refused = QString::fromLatin1(CoverStorageError::kInvalidId);
        // The calls below share one storage and take in reading, saving and deleting, so no entry
        // point can skip the check unnoticed, and the folder listing at the end covers them all
        // together.
        QCOMPARE(coverStorageErrorCode([&] { storage.resolveRef(coverId, CoverAssetKind::ImagePng, workId); }),
                 refused);
        QCOMPARE(coverStorageErrorCode([&] { storage.saveCoverBundle(coverId, QStringLiteral("{}"), "i", "t", workId); }),
                 refused);
        QCOMPARE(coverStorageErrorCode(
                     [&] { storage.saveBinaryAsset("b", coverId, CoverAssetKind::BackgroundImage, workId); }),
                 refused);
        QCOMPARE(coverStorageErrorCode([&] { storage.readDesignJson(coverId, workId); }), refused);
        QCOMPARE(coverStorageErrorCode([&] { storage.readBinaryAsset(coverId, CoverAssetKind::ImagePng, workId); }),
                 refused);
        QCOMPARE(coverStorageErrorCode([&] { storage.deleteCover(coverId, workId); }), refused);
        // Refused before anything was made, root included.
        QCOMPARE(QDir(w.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    void platformReadOfALocalPicture_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<std::optional<QByteArray>>("expected");
        // The marker <dir> stands for the temporary folder, which does not exist yet when the rows
        // are built; the test replaces it.
        QTest::newRow("local file") << QStringLiteral("<dir>/local.png") << std::optional<QByteArray>("local bytes");
        QTest::newRow("empty path") << QString() << std::optional<QByteArray>();
        QTest::newRow("missing file") << QStringLiteral("<dir>/missing.png") << std::optional<QByteArray>();
        // This folder comes into being as the parent of the look-alike file. It exists but cannot
        // be read as a picture, so the answer is empty.
        QTest::newRow("folder") << QStringLiteral("<dir>/https:") << std::optional<QByteArray>();
        // Each also names a file below the current folder, which must not be read.
        QTest::newRow("https address") << QStringLiteral("https://example.com/cover.png")
                                       << std::optional<QByteArray>();
        QTest::newRow("http address") << QStringLiteral("http://example.com/cover.png") << std::optional<QByteArray>();
    }
    void platformReadOfALocalPicture() {
        QFETCH(QString, path);
        QFETCH(std::optional<QByteArray>, expected);
        QTemporaryDir dir;
        putDiskCoverFile(dir.filePath(QStringLiteral("local.png")), "local bytes");
        putDiskCoverFile(dir.filePath(QStringLiteral("https:/example.com/cover.png")), "look-alike");
        putDiskCoverFile(dir.filePath(QStringLiteral("http:/example.com/cover.png")), "look-alike");
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        // The current folder belongs to the whole process, so it is put back on every way out, a
        // failed check included. The guard is declared after dir and so runs first, before the
        // temporary folder is removed.
        const auto restore = qScopeGuard([&previous] { QDir::setCurrent(previous); });
        QCOMPARE(quillory::cover::readPlatformCoverBinaryAsset(path.replace(QStringLiteral("<dir>"), dir.path())),
                 expected);
    }
};

QUILLORY_TEST_CLASS(DiskCoverFileStorageTest)
#include "disk_cover_file_storage_test.moc"
