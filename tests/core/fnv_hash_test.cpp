/*
 * Pins the FNV hash functions to fixed hex values, so a change to the seed, the multiplier, the
 * unit hashed or the hex formatting fails a row. A slot ending in _data fills the table that Qt
 * Test feeds, row by row, to the slot of the same name, whose QFETCH types must match the columns.
 * Text is hashed by UTF-16 unit or by byte, and the results are compared through the hex helpers.
 */
#include "test_registry.h"

#include "core/fnv_hash.h"

#include <QTest>

using namespace quillory;

class FnvHashTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void contentHashWalksUtf16Units_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QString() << QStringLiteral("811c9dc5");
        QTest::newRow("abc") << QStringLiteral("abc") << QStringLiteral("1a47e90b");
        QTest::newRow("one CJK unit") << QStringLiteral("中") << QStringLiteral("28619638");
        QTest::newRow("top bit set") << QStringLiteral("a") << QStringLiteral("e40c292c");
    }
    void contentHashWalksUtf16Units() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(fnv::contentHash(text), expected);
        // contentHash must stay equal to the padded hex of hash32Utf16, so neither can change
        // without the other.
        QCOMPARE(fnv::hex32(fnv::hash32Utf16(text)), expected);
    }

    void contentHashIsNotTheHashOfUtf8() {
        const QString text = QStringLiteral("中");
        // The character is the single unit 4e2d in UTF-16 but the three bytes e4 b8 ad in UTF-8,
        // so one walk takes one step and the other three.
        QVERIFY(fnv::hash32Utf16(text) != fnv::hash32Bytes(text.toUtf8()));
        // ASCII text gives the same value either way.
        QCOMPARE(fnv::hash32Bytes("abc"), fnv::hash32Utf16(u"abc"));
    }

    void hexIsZeroPadded() {
        QCOMPARE(fnv::hex32(0x1a), QStringLiteral("0000001a"));
        QCOMPARE(fnv::hex64(0x1a), QStringLiteral("000000000000001a"));
        QCOMPARE(fnv::hexUnpadded(0x04809087), QStringLiteral("4809087"));
    }

    void thirtyOneBitVariant_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("moduloThree");
        // The empty text keeps the full 32-bit offset basis.
        QTest::newRow("empty") << QString() << QStringLiteral("811c9dc5") << int(0x811c9dc5u % 3);
        // The 32-bit hash of the same text is e40c292c; without its top bit, e4 becomes 64.
        QTest::newRow("top bit cleared") << QStringLiteral("a") << QStringLiteral("640c292c") << 2;
        QTest::newRow("A") << QStringLiteral("A") << QStringLiteral("440bf6cc") << 1;
        QTest::newRow("ABC") << QStringLiteral("ABC") << QStringLiteral("5c842f6b") << 0;
        QTest::newRow("ABC234") << QStringLiteral("ABC234") << QStringLiteral("61eb0c24") << 2;
        QTest::newRow("no leading zero") << QStringLiteral("章节") << QStringLiteral("4809087") << 0;
    }
    void thirtyOneBitVariant() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(int, moduloThree);
        const quint32 hash = fnv::hash31Utf16(text);
        QCOMPARE(fnv::hexUnpadded(hash), expected);
        // The remainder is taken while the hash is still unsigned. The empty text's 811c9dc5
        // leaves 1, but read as a negative int it would leave 0.
        QCOMPARE(int(hash % 3), moduloThree);
    }

    void sixtyFourBitOverBytes() {
        QCOMPARE(fnv::hex64(fnv::hash64Bytes({})), QStringLiteral("cbf29ce484222325"));
        QCOMPARE(fnv::hex64(fnv::hash64Bytes("a")), QStringLiteral("af63dc4c8601ec8c"));
        QCOMPARE(fnv::hex64(fnv::hash64Bytes(QStringLiteral("中").toUtf8())), QStringLiteral("1e59811b678a02d4"));
        QCOMPARE(fnv::hex32(fnv::hash32Bytes({})), QStringLiteral("811c9dc5"));
    }
};

QUILLORY_TEST_CLASS(FnvHashTest)

#include "fnv_hash_test.moc"
