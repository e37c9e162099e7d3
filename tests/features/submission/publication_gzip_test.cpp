/*
 * Checks that publication texts survive compression and inflation, and that both directions
 * respect their byte limits. Compression past its limit returns an empty optional, while inflation
 * throws a StateError whose message is a code: one for too much output, another for a damaged
 * stream. The tests reach the inflater through the one-call function and through a reader that is
 * fed slices and then finished.
 */
#include "test_registry.h"

#include "core/app_error.h"
#include "features/submission/domain/publication_gzip.h"

#include <QTest>

using namespace quillory;
using namespace quillory::submission;

namespace publication_gzip_test {

constexpr qint64 kMiB = 1024 * 1024;

// Dereferences the result unchecked, so the compressed text must fit in 64 MiB.
QByteArray gzip(const QByteArray& text) { return *gzipPublicationText(text, 64 * kMiB); }

// An empty result means that no StateError was thrown; other exception types pass through.
QString gzipFailureOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const StateError& error) {
        return error.message();
    }
    return QString();
}

}  // namespace publication_gzip_test

using namespace publication_gzip_test;

class PublicationGzipTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oneMemberWithAFixedHeaderRoundTrips() {
        const QByteArray text = QStringLiteral("夜色沉沉，城门之外的风吹过长街。").repeated(500).toUtf8();
        // The expected header below needs its explicit length 8, since a plain C string would end
        // at the first zero byte. A zero modification time keeps the bytes the same from run to
        // run.
        const QByteArray bytes = gzip(text);
        // Magic, deflate, no flags, modification time 0.
        QCOMPARE(bytes.first(8), QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00", 8));
        QCOMPARE(inflatePublicationPackage(bytes), text);
        // An empty text still makes a complete member; zero bytes of input are a damaged stream
        // instead.
        QCOMPARE(inflatePublicationPackage(gzip(QByteArray())), QByteArray());
    }

    // The limit is inclusive: a text that compresses to exactly the limit passes, and one byte
    // less gives no result.
    void compressionStopsPastItsLimit() {
        const QByteArray text = QByteArray::number(12345).repeated(1000);
        const qint64 size = gzip(text).size();
        QCOMPARE(gzipPublicationText(text, size)->size(), size);
        QVERIFY(!gzipPublicationText(text, size - 1));
    }

    // A few kilobytes that would inflate to 8 MiB, against a 1 MiB limit.
    void aBombStopsAtTheLimit() {
        const QByteArray bomb = gzip(QByteArray(8 * kMiB, 'a'));
        QVERIFY(bomb.size() < 64 * 1024);
        BoundedGzipReader reader(kMiB);
        // feed itself must throw, before finish is called, so that the output stops growing while
        // input is still arriving.
        QCOMPARE(gzipFailureOf([&] { reader.feed(bomb); }),
                 QStringLiteral("publication_package_size_invalid"));
        // The buffer may exceed the limit by 64 bytes at most, however large the full output would
        // be.
        QVERIFY(reader.reservedBytes() <= kMiB + 64);
        QCOMPARE(gzipFailureOf([&] { inflatePublicationPackage(bomb, kMiB); }),
                 QStringLiteral("publication_package_size_invalid"));
    }

    void theLimitItselfIsAllowed() {
        const QByteArray bytes = gzip(QByteArray(kMiB, 'b'));
        QCOMPARE(inflatePublicationPackage(bytes, kMiB).size(), kMiB);
        QCOMPARE(gzipFailureOf([&] { inflatePublicationPackage(bytes, kMiB - 1); }),
                 QStringLiteral("publication_package_size_invalid"));
    }

    // Slices of 7 bytes split both the 10-byte gzip header and the 8-byte trailer, so the reader
    // has to carry its state from one feed to the next.
    void slicesOfAnySizeGiveTheSameText() {
        const QByteArray text = QByteArray("chapter ").repeated(20000);
        const QByteArray bytes = gzip(text);
        BoundedGzipReader reader;
        // The last slice may be shorter, and sliced must not reach past the end.
        for (qsizetype at = 0; at < bytes.size(); at += 7)
            reader.feed(QByteArrayView(bytes).sliced(at, std::min<qsizetype>(7, bytes.size() - at)));
        QCOMPARE(reader.finish(), text);
    }

    void damagedStreamsFail_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = gzip(QByteArray("chapter one ").repeated(4000));
        // Cuts into the 8-byte trailer only, so the compressed data is complete but its checksum
        // and length are not.
        QTest::newRow("truncated") << good.chopped(6);
        QTest::newRow("cut in the header") << good.first(5);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not gzip") << QByteArray("{\"formatVersion\":1}");
        // The last byte is the high byte of the stored length. The text has 48,000 bytes, so it
        // flips from 0 to 1 and the length no longer matches.
        QTest::newRow("a wrong trailer") << (good.chopped(1) + char(good.back() ^ 1));
        QTest::newRow("bytes after the member") << (good + "x");
        // The gzip format allows joined members, but a package must be exactly one.
        QTest::newRow("two members") << (good + good);
    }
    void damagedStreamsFail() {
        QFETCH(QByteArray, bytes);
        QCOMPARE(gzipFailureOf([&] { inflatePublicationPackage(bytes); }),
                 QStringLiteral("publication_package_gzip_invalid"));
    }
};

QUILLORY_TEST_CLASS(PublicationGzipTest)
#include "publication_gzip_test.moc"
