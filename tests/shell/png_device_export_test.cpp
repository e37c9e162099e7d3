/*
 * Exports PNG bytes with exportPngToDeviceImpl and checks the file left in the staging folder, the
 * path handed to the gallery saver and the message of the AppError raised on failure. A fake saver
 * with a fixed answer covers the reading of replies and the choice of file names.
 * PicturesFolderGallerySaver then runs against real folders. Each case works in its own temporary
 * folder, so no case sees the files of another.
 */
#include "test_registry.h"

#include "fake_picture_gallery_saver.h"
#include "task_runner.h"

#include "core/app_error.h"
#include "platform/photos/picture_gallery_saver.h"
#include "shell/png_device_export.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using quillory::test::FakePictureGallerySaver;
using quillory::test::run;

namespace png_device_export_test {

// Runs the task to its end and gives the message of an AppError, or an empty string on success, so
// that one comparison serves both outcomes. Exceptions of other types pass through to the caller.
QString failureOf(QCoro::Task<void> task) {
    try {
        run(std::move(task));
    } catch (const AppError& failure) {
        return failure.message();
    }
    return {};
}

// A file that can't be opened gives empty bytes, so a missing file shows up as a failed comparison
// with the expected content.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace png_device_export_test

using namespace png_device_export_test;

// A picture reaches the gallery through a file in the temporary folder; only
// the gallery's "isSuccess" makes it a success.
class PngDeviceExportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void galleryAnswers_data() {
        QTest::addColumn<QVariantMap>("answer");
        QTest::addColumn<bool>("saved");
        QTest::newRow("success") << QVariantMap{{QStringLiteral("isSuccess"), true}} << true;
        QTest::newRow("refused") << QVariantMap{{QStringLiteral("isSuccess"), false}} << false;
        // Only a real bool counts. QVariant::toBool would turn this text into true, so the type
        // has to be checked before the value.
        QTest::newRow("text true") << QVariantMap{{QStringLiteral("isSuccess"), QStringLiteral("true")}} << false;
        QTest::newRow("empty") << QVariantMap() << false;
    }
    void galleryAnswers() {
        QFETCH(QVariantMap, answer);
        QFETCH(bool, saved);
        QTemporaryDir temporary;
        auto saver = std::make_shared<FakePictureGallerySaver>(answer);
        // The name has a blank on both sides while the path expected below ends in a.png, so names
        // are trimmed before use.
        const QString failure = failureOf(app::exportPngToDeviceImpl(QByteArray("png"), QStringLiteral(" a.png "), saver, temporary.path()));
        QCOMPARE(failure, saved ? QString() : QStringLiteral("保存到相册失败"));
        // The temporary file stays, whatever the answer.
        const QString path = QDir(temporary.path()).filePath(QStringLiteral("a.png"));
        // One entry: the saver is called once, also in the rows where it refuses.
        QCOMPARE(saver->handed, QStringList{path});
        QCOMPARE(readAll(path), QByteArray("png"));
    }

    void fileNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        // Nothing is left of this name after trimming, so the fallback name is used.
        QTest::newRow("blank") << QStringLiteral("   ") << QStringLiteral("cover.png");
        // Only the last part of the path is kept, so the picture stays in the staging folder
        // whatever folders the name mentions.
        QTest::newRow("folders") << QStringLiteral("../../x.png") << QStringLiteral("x.png");
        // This one has no folder part to cut off, yet it names a folder and not a file, so it
        // takes the fallback too.
        QTest::newRow("parent") << QStringLiteral("..") << QStringLiteral("cover.png");
    }
    void fileNames() {
        QFETCH(QString, name);
        QFETCH(QString, written);
        QTemporaryDir temporary;
        auto saver = std::make_shared<FakePictureGallerySaver>(QVariantMap{{QStringLiteral("isSuccess"), true}});
        run(app::exportPngToDeviceImpl(QByteArray("png"), name, saver, temporary.path()));
        QCOMPARE(saver->handed, QStringList{QDir(temporary.path()).filePath(written)});
    }

    void noGalleryFails() {
        QTemporaryDir temporary;
        // A null saver is a valid argument. It gives the same message as a refusal, and the staged
        // file is still written.
        QCOMPARE(failureOf(app::exportPngToDeviceImpl(QByteArray("png"), QStringLiteral("a.png"), nullptr, temporary.path())),
                 QStringLiteral("保存到相册失败"));
        QVERIFY(QFile::exists(QDir(temporary.path()).filePath(QStringLiteral("a.png"))));
    }

    void thePicturesFolderNeverOverwrites() {
        QTemporaryDir temporary;
        const QString pictures = QDir(temporary.path()).filePath(QStringLiteral("Pictures/Quillory"));
        auto saver = std::make_shared<platform::PicturesFolderGallerySaver>(pictures);
        const QString staging = QDir(temporary.path()).filePath(QStringLiteral("tmp"));
        // Neither the staging folder nor the pictures folder exists yet; both have to be made on
        // the way.
        run(app::exportPngToDeviceImpl(QByteArray("one"), QStringLiteral("map.png"), saver, staging));
        run(app::exportPngToDeviceImpl(QByteArray("two"), QStringLiteral("map.png"), saver, staging));
        // The same name was exported twice. The first picture keeps its name and content, and the
        // second gets a number: map (1).png.
        QCOMPARE(readAll(QDir(pictures).filePath(QStringLiteral("map.png"))), QByteArray("one"));
        QCOMPARE(readAll(QDir(pictures).filePath(QStringLiteral("map (1).png"))), QByteArray("two"));
    }

    void anUnwritablePicturesFolderFails() {
        QTemporaryDir temporary;
        // A file where the folder should be: nothing can be made inside it.
        const QString blocked = QDir(temporary.path()).filePath(QStringLiteral("Pictures"));
        QFile blocker(blocked);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The target lies below a plain file, so making the folder fails even for a user with full
        // rights, which taking away write permission would not ensure.
        auto saver = std::make_shared<platform::PicturesFolderGallerySaver>(QDir(blocked).filePath(QStringLiteral("Quillory")));
        const QString staging = QDir(temporary.path()).filePath(QStringLiteral("tmp"));
        QCOMPARE(failureOf(app::exportPngToDeviceImpl(QByteArray("png"), QStringLiteral("map.png"), saver, staging)),
                 QStringLiteral("保存到相册失败"));
        // The saver is now asked directly, with the file the failed export left in staging. It
        // reports the failure in its answer and does not throw; the export turns that answer into
        // its own fixed message.
        const QVariantMap answer = run(saver->saveFile(QDir(staging).filePath(QStringLiteral("map.png"))));
        QCOMPARE(answer.value(QStringLiteral("isSuccess")), QVariant(false));
        QVERIFY(!answer.value(QStringLiteral("errorMessage")).toString().isEmpty());
    }
};

QUILLORY_TEST_CLASS(PngDeviceExportTest)
#include "png_device_export_test.moc"
