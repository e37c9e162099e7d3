/*
 * Compares the incremental SHA-256 with published vectors, and with Qt's one-shot hash when input
 * arrives in two parts and a result is read between them.
 */
#include "test_registry.h"

#include "core/sha256_digest.h"

#include <QCryptographicHash>
#include <QTest>

using namespace quillory;

class Sha256DigestTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void knownVectors_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QByteArray()
                               << QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        QTest::newRow("abc") << QByteArray("abc")
                             << QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    }
    void knownVectors() {
        QFETCH(QByteArray, input);
        QFETCH(QString, expected);
        Sha256Digest digest;
        digest.addData(input);
        QCOMPARE(digest.resultHex(), expected);
        QCOMPARE(digest.result(), QByteArray::fromHex(expected.toLatin1()));
    }

    // A result in between leaves the running hash as it was.
    void moreDataAfterAResultKeepsTheRunningHash() {
        // The 17 extra bytes keep the length off a multiple of SHA-256's 64-byte block, so the
        // last block is partial.
        QByteArray whole(3 * 1024 * 1024 + 17, Qt::Uninitialized);
        for (qsizetype at = 0; at < whole.size(); ++at) {
            // The pattern repeats after 251 bytes, a length that shares no factor with 64, so
            // neighbouring blocks differ.
            whole[at] = char(at * 131 % 251);
        }
        Sha256Digest digest;
        // 1000 is 15 * 64 + 40, so the first result is read while 40 bytes wait in an unfinished
        // block.
        digest.addData(QByteArrayView(whole).first(1000));
        QCOMPARE(digest.result(), QCryptographicHash::hash(whole.first(1000), QCryptographicHash::Sha256));
        digest.addData(QByteArrayView(whole).sliced(1000));
        QCOMPARE(digest.result(), QCryptographicHash::hash(whole, QCryptographicHash::Sha256));
    }
};

QUILLORY_TEST_CLASS(Sha256DigestTest)

#include "sha256_digest_test.moc"
