/*
 * Checks that a cover image is stored byte for byte in the workspace under a name made from the
 * clock, and that unsuitable bytes are refused without leaving a file. A fixed clock makes the
 * names predictable and forces two saves to collide.
 */
#include "test_registry.h"

#include "core/clock.h"
#include "features/story/data/editor_local_cover_image.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;

namespace document_image_writer_test {

// The file name uses microseconds, so 1700000000123 ms becomes 1700000000123000.
class DocumentImageWriterClock final : public Clock {
public:
    qint64 nowMs() const override { return 1700000000123; }
};

// Makes real image bytes in the given format, so the writer's check of the content has something
// valid to accept.
QByteArray writerEncodedImage(const char* format) {
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A file that cannot be opened reads as empty, which never equals the encoded images compared
// here.
QByteArray writerReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace document_image_writer_test

using namespace document_image_writer_test;

class DocumentImageWriterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storesTheBytesUnchangedUnderAPngName() {
        QTemporaryDir workspace;
        // JPEG bytes under a .png name show that the name does not depend on the format and that
        // nothing is encoded again.
        const QByteArray jpeg = writerEncodedImage("JPEG");
        const auto path = editor::saveEditorLocalCoverImagePlatform(jpeg, workspace.path(), DocumentImageWriterClock());
        QVERIFY(path);
        QCOMPARE(*path, QDir(workspace.path()).filePath(QStringLiteral("editor_covers/cover_1700000000123000.png")));
        QCOMPARE(writerReadAll(*path), jpeg);
        // No temporary file is left beside it.
        QCOMPARE(QDir(workspace.filePath(QStringLiteral("editor_covers"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // Both saves see the same time. The second finds 123000 taken and moves on to 123001 instead
    // of overwriting the first file.
    void aCollisionTakesTheNextMicrosecond() {
        QTemporaryDir workspace;
        const QByteArray first = writerEncodedImage("PNG");
        const QByteArray second = writerEncodedImage("JPEG");
        const auto a = editor::saveEditorLocalCoverImagePlatform(first, workspace.path(), DocumentImageWriterClock());
        const auto b = editor::saveEditorLocalCoverImagePlatform(second, workspace.path(), DocumentImageWriterClock());
        QVERIFY(a && b);
        QVERIFY(b->endsWith(QStringLiteral("cover_1700000000123001.png")));
        QCOMPARE(writerReadAll(*a), first);
        QCOMPARE(writerReadAll(*b), second);
    }

    void refusesBytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not an image") << QByteArray("<html>nope</html>");
        // Begins as a valid PNG and passes the limit by that PNG's own length, so it is the size
        // that gets it refused.
        QByteArray large = writerEncodedImage("PNG");
        large.append(QByteArray(editor::kEditorLocalImageMaxBytes, '\0'));
        QTest::newRow("over 25 MB") << large;
    }
    void refusesBytes() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir workspace;
        QVERIFY(!editor::saveEditorLocalCoverImagePlatform(bytes, workspace.path(), DocumentImageWriterClock()));
        // The list is also empty when the folder was never created, so either outcome passes.
        QVERIFY(QDir(workspace.filePath(QStringLiteral("editor_covers"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
};

QUILLORY_TEST_CLASS(DocumentImageWriterTest)
#include "document_image_writer_test.moc"
