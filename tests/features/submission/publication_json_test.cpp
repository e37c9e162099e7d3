#include "test_registry.h"

#include "core/app_error.h"
#include "core/json.h"
#include "features/submission/domain/publication_json.h"

#include <QTest>

using namespace quillory;
using namespace quillory::submission;

class PublicationJsonTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every control, the characters next to the escapes and texts outside
    // ASCII: without lone surrogates the writer is nlohmann's compact dump.
    void theWriterMatchesNlohmannOnValidText_data() {
        QTest::addColumn<QString>("text");
        QString controls;
        // Appending one QChar at a time keeps U+0000 in the text; a C string would end there.
        for (char16_t c = 0; c < 0x20; ++c) controls.append(QChar(c));
        QTest::newRow("every control") << controls;
        QTest::newRow("quotation mark, reverse solidus, solidus") << QStringLiteral("\"\\/ \\\\\"");
        QTest::newRow("U+007F and U+0080") << QStringLiteral("\u007F\u0080");
        QTest::newRow("CJK and emoji") << QStringLiteral("山海😀\u3000\uFEFF");
        QTest::newRow("line and paragraph separators") << QStringLiteral("\u2028\u2029");
        QTest::newRow("empty") << QString();
    }
    void theWriterMatchesNlohmannOnValidText() {
        QFETCH(QString, text);
        json::Json value = json::Json::object();
        value["text"] = PublicationJson::text(text);
        value["list"] = json::Json::array({1, -2, nullptr, true, false, PublicationJson::text(text)});
        value["nested"] = json::Json::object();
        // The text is also used as a member name, because names need the same escaping as values.
        // The number is 2^53 + 1, which a double would round to 9007199254740992, so it shows that
        // integers stay integers.
        value["nested"][PublicationJson::text(text)] = 9007199254740993LL;
        QCOMPARE(PublicationJson::write(value), json::dumpCompact(value));
    }

    void loneSurrogatesAreEscapedAndReadBack_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("a lone high surrogate") << QString(QChar(0xD83D)) << QByteArray(R"("\ud83d")");
        QTest::newRow("a lone low surrogate") << QString(QChar(0xDE00)) << QByteArray(R"("\ude00")");
        // A low surrogate followed by a high one is no pair, so each is escaped alone.
        QTest::newRow("reversed pair")
            << (QString(QChar(0xDE00)) + QChar(0xD83D)) << QByteArray(R"("\ude00\ud83d")");
        // The units are D800, D83D, DE00. The writer must escape the first and still join the
        // other two into the emoji, which stays unescaped.
        QTest::newRow("lone high before a pair")
            << (QString(QChar(0xD800)) + QStringLiteral("😀")) << QByteArray("\"\\ud800😀\"");
    }
    void loneSurrogatesAreEscapedAndReadBack() {
        QFETCH(QString, text);
        QFETCH(QByteArray, written);
        const QByteArray canonical = PublicationJson::write(json::Json(PublicationJson::text(text)));
        QCOMPARE(canonical, written);
        const std::optional<json::Json> parsed = PublicationJson::read(canonical);
        QVERIFY(parsed);
        QCOMPARE(PublicationJson::toQString(parsed->get<std::string>()), text);
        // Writing the parsed value again must give the same bytes, or a reader could not recompute
        // a package hash.
        QCOMPARE(PublicationJson::write(*parsed), canonical);
    }

    void theReaderKeepsOrderAndReadsEveryEscape() {
        const QByteArray text =
            R"( { "z" : 1 , "a" : [ -0.5e1, 18446744073709551615, "\/\b\f\n\r\t\u00E9\ud83d\ude00" ], "m": {} } )";
        const std::optional<json::Json> parsed = PublicationJson::read(text);
        QVERIFY(parsed);
        QCOMPARE(json::dumpCompact(*parsed),
                 QByteArray("{\"z\":1,\"a\":[-5.0,18446744073709551615,\"/\\b\\f\\n\\r\\té😀\"],\"m\":{}}"));
    }

    void theReaderRefusesWhatIsNotAPackageDocument_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("trailing text") << QByteArray("{} x");
        // These bytes are U+D800 encoded directly. The reader takes a lone surrogate only as an
        // escape.
        QTest::newRow("a raw surrogate") << QByteArray("\"\xED\xA0\x80\"");
        // C3 opens a two-byte sequence, but 28 is not a continuation byte.
        QTest::newRow("invalid UTF-8") << QByteArray("\"\xC3\x28\"");
        // C0 AF spells the solidus, 2F, in two bytes where one is enough.
        QTest::newRow("an overlong form") << QByteArray("\"\xC0\xAF\"");
        QTest::newRow("a raw control") << QByteArray("\"a\tb\"");
        // Refused outright, instead of letting one of the two values win silently.
        QTest::newRow("a repeated member") << QByteArray(R"({"a":1,"a":2})");
        QTest::newRow("an unknown escape") << QByteArray(R"("\x")");
        QTest::newRow("a short unicode escape") << QByteArray(R"("\u12")");
        QTest::newRow("a leading zero") << QByteArray("01");
        QTest::newRow("an unterminated string") << QByteArray("\"abc");
        QTest::newRow("a missing value") << QByteArray(R"({"a":})");
        QTest::newRow("a trailing comma") << QByteArray("[1,]");
        // The brackets balance, so depth is the only reason to refuse this text.
        QTest::newRow("too deep") << QByteArray(PublicationJson::kMaxDepth + 1, '[') +
                                         QByteArray(PublicationJson::kMaxDepth + 1, ']');
    }
    void theReaderRefusesWhatIsNotAPackageDocument() {
        QFETCH(QByteArray, text);
        QVERIFY(!PublicationJson::read(text));
    }

    void theDeepestAllowedDocumentReads() {
        const QByteArray text =
            QByteArray(PublicationJson::kMaxDepth, '[') + QByteArray(PublicationJson::kMaxDepth, ']');
        const std::optional<json::Json> parsed = PublicationJson::read(text);
        QVERIFY(parsed);
        QCOMPARE(PublicationJson::write(*parsed), text);
    }

    void invalidTextIsNotWritten() {
        // Builds the value from raw bytes without PublicationJson::text, so the invalid UTF-8
        // reaches the writer, which has to throw.
        QVERIFY_THROWS_EXCEPTION(StateError, PublicationJson::write(json::Json(std::string("\xC3\x28"))));
    }
};

QUILLORY_TEST_CLASS(PublicationJsonTest)
#include "publication_json_test.moc"
