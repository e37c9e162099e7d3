#include "test_registry.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/text.h"
#include "core/utf8_trim.h"

#include <QRegularExpression>
#include <QTest>

using namespace quillory;

Q_DECLARE_METATYPE(std::optional<qint64>)

class CoreHelpersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void trimUsesTheWideWhitespaceSet_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ascii") << QStringLiteral(" \t a b \r\n") << QStringLiteral("a b");
        QTest::newRow("ideographic space") << QStringLiteral("\u3000第一章\u3000") << QStringLiteral("第一章");
        QTest::newRow("nbsp and bom") << QStringLiteral("\u00A0\uFEFFx\u2009") << QStringLiteral("x");
        QTest::newRow("only space") << QStringLiteral("\u3000 \u00A0") << QString();
        QTest::newRow("zero width space is not white space") << QStringLiteral("\u200Bx") << QStringLiteral("\u200Bx");
        QTest::newRow("outside the plane at the ends") << QStringLiteral(" \U0001F600x\U0001F600\u3000")
                                                       << QStringLiteral("\U0001F600x\U0001F600");
    }
    void trimUsesTheWideWhitespaceSet() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(text::trimmed(input), expected);
        QCOMPARE(text::isBlank(input), expected.isEmpty());
        const QByteArray utf8 = input.toUtf8();
        QCOMPARE(QString::fromUtf8(text::trimmedUtf8View(utf8)), expected);
    }

    void whitespaceClassMatchesTheSameSet() {
        const QRegularExpression whitespace(QString::fromUtf16(text::kWhitespaceClass));
        QVERIFY(whitespace.isValid());
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) {
                continue;
            }
            const QString one(QChar(static_cast<char16_t>(c)));
            QVERIFY2(whitespace.match(one).hasMatch() == text::isWhitespace(c), qPrintable(QString::number(c, 16)));
        }
    }

    void strictUtf8RefusesBadBytesAndKeepsTheMark() {
        QCOMPARE(text::decodeUtf8Strict("\xE7\xAB\xA0"), std::optional<QString>(QStringLiteral("章")));
        QVERIFY(!text::decodeUtf8Strict("ab\xFF").has_value());
        QVERIFY(!text::decodeUtf8Strict("\xE7\xAB").has_value());
        QCOMPARE(text::decodeUtf8Strict("\xEF\xBB\xBFx"), std::optional<QString>(QStringLiteral("\uFEFFx")));
    }

    void codePointsCountASurrogatePairOnce_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("chinese") << QStringLiteral("读书破万卷") << 5;
        QTest::newRow("astral") << QString::fromUcs4(U"\U00020000a") << 2;
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << 1;
    }

    void codePointsCountASurrogatePairOnce() {
        QFETCH(QString, input);
        QFETCH(int, expected);
        QCOMPARE(text::codePointCount(input), expected);
    }

    void jsonKeepsOrderFractionsAndRawUtf8() {
        const std::optional<json::Json> parsed = json::parse(QByteArrayView(R"({"z":1,"a":260.0,"t":"章"})"));
        QVERIFY(parsed.has_value());
        QCOMPARE(json::dumpCompact(*parsed), QByteArray(R"({"z":1,"a":260.0,"t":"章"})"));
        QVERIFY(!json::parse(QByteArrayView("{broken")).has_value());
    }

    void jsonTextOfALoneSurrogateIsTheReplacementCharacter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("pair kept") << QString::fromUtf8("a\xf0\x9f\x98\x80") << QByteArray("a\xf0\x9f\x98\x80");
        QTest::newRow("lone high") << (QStringLiteral("a") + QChar(0xD83D) + u'b') << QByteArray("a\xef\xbf\xbd" "b");
        QTest::newRow("lone low at start") << (QString(QChar(0xDE00)) + u'b') << QByteArray("\xef\xbf\xbd" "b");
        QTest::newRow("high at end") << (QStringLiteral("a") + QChar(0xD83D)) << QByteArray("a\xef\xbf\xbd");
        QTest::newRow("no surrogate") << QString::fromUtf8("chapter \xe7\xab\xa0 seventeen") << QByteArray("chapter \xe7\xab\xa0 seventeen");
        QTest::newRow("lone low after eight units") << (QStringLiteral("abcdefghij") + QChar(0xDE00))
                                                    << QByteArray("abcdefghij\xef\xbf\xbd");
    }

    // One buffer for texts in turn, a long one first: each reads as its own
    // toUtf8; a text with a surrogate is left to the caller.
    void utf8BufferKeepsItsRoomForTheNextText() {
        json::Utf8Buffer buffer;
        for (const QString& text : {QString::fromUtf8("\xe7\xab\xa0").repeated(50) + u"{\"a\":1}"_qs, u"[1]"_qs, QString()}) {
            const std::optional<QByteArrayView> utf8 = buffer.of(text);
            QVERIFY(utf8.has_value());
            QCOMPARE(utf8->toByteArray(), text.toUtf8());
        }
        QVERIFY(!buffer.of(QString::fromUtf8("a\xf0\x9f\x98\x80")).has_value());
    }
    void jsonTextOfALoneSurrogateIsTheReplacementCharacter() {
        QFETCH(QString, text);
        QFETCH(QByteArray, utf8);
        const std::string bytes = json::toUtf8(text);
        QCOMPARE(QByteArray(bytes.data(), qsizetype(bytes.size())), utf8);
    }

    void lenientIntReader_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<std::optional<qint64>>("expected");
        QTest::newRow("integer") << QByteArray(R"({"n":42})") << std::optional<qint64>(42);
        QTest::newRow("fraction") << QByteArray(R"({"n":42.9})") << std::optional<qint64>(42);
        QTest::newRow("numeric text") << QByteArray(R"({"n":" 17 "})") << std::optional<qint64>(17);
        QTest::newRow("other text") << QByteArray(R"({"n":"many"})") << std::optional<qint64>();
        QTest::newRow("null") << QByteArray(R"({"n":null})") << std::optional<qint64>();
        QTest::newRow("missing") << QByteArray(R"({})") << std::optional<qint64>();
        QTest::newRow("not an object") << QByteArray(R"([1])") << std::optional<qint64>();
    }
    void lenientIntReader() {
        QFETCH(QByteArray, document);
        QFETCH(std::optional<qint64>, expected);
        QCOMPARE(json::readInt(*json::parse(QByteArrayView(document)), "n"), expected);
    }

    void lenientStringEnumAndListReaders() {
        const json::Json object = *json::parse(QByteArrayView(R"({"s":"  x ","e":" ","k":"bold","l":[" a ","",3,"b"],"b":"true"})"));
        QCOMPARE(json::readTrimmedString(object, "s"), std::optional<QString>(QStringLiteral("x")));
        QVERIFY(!json::readTrimmedString(object, "e").has_value());
        QCOMPARE(json::readStringList(object, "l"), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(json::readBool(object, "b"), std::optional<bool>(true));
        enum class Weight { Plain, Bold };
        const auto fromText = [](const QString& t) -> std::optional<Weight> {
            if (t == u"bold") return Weight::Bold;
            if (t == u"plain") return Weight::Plain;
            return std::nullopt;
        };
        QCOMPARE(json::readEnum(object, "k", fromText, Weight::Plain), Weight::Bold);
        QCOMPARE(json::readEnum(object, "s", fromText, Weight::Plain), Weight::Plain);
        QCOMPARE(json::readEnum(object, "missing", fromText, Weight::Bold), Weight::Bold);
    }

    void appErrorCarriesCodeAndMessage() {
        const AppError error(QStringLiteral("invalid_data"), QStringLiteral("invalid data: 标题"));
        QCOMPARE(error.code(), QStringLiteral("invalid_data"));
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("invalid data: 标题"));
    }
};

QUILLORY_TEST_CLASS(CoreHelpersTest)
#include "core_helpers_test.moc"
