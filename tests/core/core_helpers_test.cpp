/*
 * Checks the shared helpers for text, JSON and application errors, mostly as tables of an input
 * and its expected result. The text part covers trimming, strict decoding and counting code
 * points. The JSON part covers writing back what was read, readers that accept loosely typed
 * fields, and parseOutside, which limits nesting. Its reading of large documents is compared with
 * the JSON library's own parser, which serves as the reference.
 */
#include "test_registry.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/text.h"
#include "core/utf8_trim.h"

#include <QRegularExpression>
#include <QTest>

#include <vector>

using namespace quillory;

// Lets an optional number be a test column; an empty optional stands for "no number read".
Q_DECLARE_METATYPE(std::optional<qint64>)

class CoreHelpersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void trimUsesTheWideWhitespaceSet_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ascii") << QStringLiteral(" \t a b \r\n") << QStringLiteral("a b");
        QTest::newRow("ideographic space") << QStringLiteral("\u3000第一章\u3000") << QStringLiteral("第一章");
        // The byte-order mark U+FEFF counts as white space here, while the zero width space U+200B
        // further down does not.
        QTest::newRow("nbsp and bom") << QStringLiteral("\u00A0\uFEFFx\u2009") << QStringLiteral("x");
        QTest::newRow("only space") << QStringLiteral("\u3000 \u00A0") << QString();
        QTest::newRow("zero width space is not white space") << QStringLiteral("\u200Bx") << QStringLiteral("\u200Bx");
        // The emoji takes two UTF-16 units and four UTF-8 bytes, so trimming from either end must
        // not stop inside it.
        QTest::newRow("outside the plane at the ends") << QStringLiteral(" \U0001F600x\U0001F600\u3000")
                                                       << QStringLiteral("\U0001F600x\U0001F600");
    }
    void trimUsesTheWideWhitespaceSet() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(text::trimmed(input), expected);
        // Blank must mean exactly that nothing is left after trimming.
        QCOMPARE(text::isBlank(input), expected.isEmpty());
        // The result of trimmedUtf8View is only a view, so the bytes are kept in a named variable
        // while it is used.
        const QByteArray utf8 = input.toUtf8();
        QCOMPARE(QString::fromUtf8(text::trimmedUtf8View(utf8)), expected);
    }

    void whitespaceClassMatchesTheSameSet() {
        // The pattern and isWhitespace each describe the set on their own. Comparing them for
        // every code point below 0x10000 keeps a change to one from leaving the other behind.
        const QRegularExpression whitespace(QString::fromUtf16(text::kWhitespaceClass));
        QVERIFY(whitespace.isValid());
        for (char32_t c = 0; c < 0x10000; ++c) {
            // Half a surrogate pair is not valid UTF-16, and the regular expression engine does
            // not match such text.
            if (c >= 0xD800 && c <= 0xDFFF) {
                continue;
            }
            const QString one(QChar(static_cast<char16_t>(c)));
            QVERIFY2(whitespace.match(one).hasMatch() == text::isWhitespace(c), qPrintable(QString::number(c, 16)));
        }
    }

    void strictUtf8RefusesBadBytesAndKeepsTheMark() {
        QCOMPARE(text::decodeUtf8Strict("\xE7\xAB\xA0"), std::optional<QString>(QStringLiteral("章")));
        // The byte FF never occurs in UTF-8, and the next case stops after two of the three bytes
        // of a character. Both give no text at all, not one with replacement characters.
        QVERIFY(!text::decodeUtf8Strict("ab\xFF").has_value());
        QVERIFY(!text::decodeUtf8Strict("\xE7\xAB").has_value());
        // The mark stays as U+FEFF in the result, whereas QString::fromUtf8 would drop it.
        QCOMPARE(text::decodeUtf8Strict("\xEF\xBB\xBFx"), std::optional<QString>(QStringLiteral("\uFEFFx")));
    }

    void codePointsCountASurrogatePairOnce_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("chinese") << QStringLiteral("读书破万卷") << 5;
        // U+20000 needs two UTF-16 units, so with the "a" the string has size 3 but only 2 code
        // points.
        QTest::newRow("astral") << QString::fromUcs4(U"\U00020000a") << 2;
        // A surrogate without its partner still counts as one.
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
        // The same bytes must come back: "z" stays before "a", 260.0 does not shrink to 260, and
        // the Chinese character is not turned into an escape.
        QCOMPARE(json::dumpCompact(*parsed), QByteArray(R"({"z":1,"a":260.0,"t":"章"})"));
        QVERIFY(!json::parse(QByteArrayView("{broken")).has_value());
    }

    void jsonTextOfALoneSurrogateIsTheReplacementCharacter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("pair kept") << QString::fromUtf8("a\xf0\x9f\x98\x80") << QByteArray("a\xf0\x9f\x98\x80");
        // EF BF BD is U+FFFD, the replacement character. The literal is split before "b" because b
        // is a hex digit and would otherwise be read as part of the escape.
        QTest::newRow("lone high") << (QStringLiteral("a") + QChar(0xD83D) + u'b') << QByteArray("a\xef\xbf\xbd" "b");
        QTest::newRow("lone low at start") << (QString(QChar(0xDE00)) + u'b') << QByteArray("\xef\xbf\xbd" "b");
        QTest::newRow("high at end") << (QStringLiteral("a") + QChar(0xD83D)) << QByteArray("a\xef\xbf\xbd");
        QTest::newRow("no surrogate") << QString::fromUtf8("chapter \xe7\xab\xa0 seventeen") << QByteArray("chapter \xe7\xab\xa0 seventeen");
        // Ten plain letters come first, so a conversion that handled only its first eight units
        // correctly would fail here.
        QTest::newRow("lone low after eight units") << (QStringLiteral("abcdefghij") + QChar(0xDE00))
                                                    << QByteArray("abcdefghij\xef\xbf\xbd");
    }

    // One buffer for texts in turn, a long one first: each reads as its own
    // toUtf8; a text with a surrogate is left to the caller.
    void utf8BufferKeepsItsRoomForTheNextText() {
        json::Utf8Buffer buffer;
        // 157 bytes, then 3, then none: bytes left over from the longer text must not show in a
        // shorter one. Each view is compared before the next call uses the buffer again.
        for (const QString& text : {QString::fromUtf8("\xe7\xab\xa0").repeated(50) + u"{\"a\":1}"_qs, u"[1]"_qs, QString()}) {
            const std::optional<QByteArrayView> utf8 = buffer.of(text);
            QVERIFY(utf8.has_value());
            QCOMPARE(utf8->toByteArray(), text.toUtf8());
        }
        // A valid pair is turned away too, not just a lone surrogate; the empty result tells the
        // caller to convert the text another way.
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
        // Fractions lose their decimals and are not rounded: 42.9 reads as 42.
        QTest::newRow("fraction") << QByteArray(R"({"n":42.9})") << std::optional<qint64>(42);
        // Text is accepted when it holds a number, with spaces around it ignored.
        QTest::newRow("numeric text") << QByteArray(R"({"n":" 17 "})") << std::optional<qint64>(17);
        QTest::newRow("other text") << QByteArray(R"({"n":"many"})") << std::optional<qint64>();
        QTest::newRow("null") << QByteArray(R"({"n":null})") << std::optional<qint64>();
        QTest::newRow("missing") << QByteArray(R"({})") << std::optional<qint64>();
        QTest::newRow("not an object") << QByteArray(R"([1])") << std::optional<qint64>();
        // Both ends of the range must come back exactly. A detour through double would lose this
        // one, since double has no value for 2^63 - 1.
        QTest::newRow("largest") << QByteArray(R"({"n":9223372036854775807})") << std::optional<qint64>(INT64_MAX);
        QTest::newRow("lowest") << QByteArray(R"({"n":-9223372036854775808})") << std::optional<qint64>(INT64_MIN);
        // This is 2^64 - 1, which would become -1 if it were simply cast; the reader gives nothing
        // instead.
        QTest::newRow("unsigned above qint64") << QByteArray(R"({"n":18446744073709551615})") << std::optional<qint64>();
        // Just above the largest qint64, about 9.22e18. Converting such a double to an integer is
        // undefined in C++, so the range has to be checked first.
        QTest::newRow("fraction 9.3e18") << QByteArray(R"({"n":9.3e18})") << std::optional<qint64>();
        QTest::newRow("fraction -1e300") << QByteArray(R"({"n":-1e300})") << std::optional<qint64>();
        QTest::newRow("text 1e300") << QByteArray(R"({"n":"1e300"})") << std::optional<qint64>();
    }
    void lenientIntReader() {
        QFETCH(QByteArray, document);
        QFETCH(std::optional<qint64>, expected);
        // The parse result is used unchecked, so every document in the table must be valid JSON.
        QCOMPARE(json::readInt(*json::parse(QByteArrayView(document)), "n"), expected);
    }

    // Sizes clamp where counts refuse; no conversion outside the range happens.
    void clampedIntReader_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<std::optional<qint64>>("expected");
        QTest::newRow("inside") << QByteArray(R"({"n":640})") << std::optional<qint64>(640);
        // The test reads with the bounds 1 and 4096, so -5 becomes 1 and the huge values below
        // become 4096.
        QTest::newRow("below") << QByteArray(R"({"n":-5})") << std::optional<qint64>(1);
        QTest::newRow("unsigned huge") << QByteArray(R"({"n":18446744073709551615})") << std::optional<qint64>(4096);
        QTest::newRow("fraction huge") << QByteArray(R"({"n":1e300})") << std::optional<qint64>(4096);
        QTest::newRow("fraction very negative") << QByteArray(R"({"n":-9.3e18})") << std::optional<qint64>(1);
        QTest::newRow("numeric text") << QByteArray(R"({"n":" 12.7 "})") << std::optional<qint64>(12);
        // Clamping applies to numbers only: text that holds none gives nothing, not one of the
        // bounds.
        QTest::newRow("other text") << QByteArray(R"({"n":"wide"})") << std::optional<qint64>();
    }
    void clampedIntReader() {
        QFETCH(QByteArray, document);
        QFETCH(std::optional<qint64>, expected);
        QCOMPARE(json::readClampedInt(*json::parse(QByteArrayView(document)), "n", 1, 4096), expected);
    }

    void integerOfTellsOutOfRangeFromAbsent() {
        // Starts at 7 to show that a value out of range or absent leaves the output untouched.
        qint64 number = 7;
        QCOMPARE(json::integerOf(json::Json(std::uint64_t(18446744073709551615ULL)), number), json::IntegerReading::outOfRange);
        QCOMPARE(json::integerOf(json::Json(1e300), number), json::IntegerReading::outOfRange);
        // Text counts as absent here even when it holds a number, unlike in readInt.
        QCOMPARE(json::integerOf(json::Json("3"), number), json::IntegerReading::absent);
        QCOMPARE(number, qint64(7));
        // Cut toward zero: -3.9 gives -3, not -4.
        QCOMPARE(json::integerOf(json::Json(-3.9), number), json::IntegerReading::read);
        QCOMPARE(number, qint64(-3));
    }

    // Outside documents: deep nesting is refused while parsing, before
    // anything could copy or dump it (both recurse).
    void outsideParseRefusesDeepNesting_data() {
        QTest::addColumn<int>("levels");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("read");
        QTest::newRow("1,000 under a raised limit") << 1000 << 1000 << true;
        // The limit itself is still allowed: 256 levels are read and 257 are refused.
        QTest::newRow("256 by default") << 256 << json::kOutsideNestingLimit << true;
        QTest::newRow("257 by default") << 257 << json::kOutsideNestingLimit << false;
        QTest::newRow("20,000") << 20000 << json::kOutsideNestingLimit << false;
        QTest::newRow("100,000") << 100000 << json::kOutsideNestingLimit << false;
        QTest::newRow("65 under a reader's 64") << 65 << 64 << false;
    }
    void outsideParseRefusesDeepNesting() {
        QFETCH(int, levels);
        QFETCH(int, limit);
        QFETCH(bool, read);
        // Arrays and objects must count alike. Two levels give [[1]] and {"k":{"k":1}}; the 1
        // inside adds no level.
        for (const char* open : {"[", "{\"k\":"}) {
            const QByteArray opening(open);
            const QByteArray closing = opening == "[" ? QByteArray("]") : QByteArray("}");
            const QByteArray document = opening.repeated(levels) + "1" + closing.repeated(levels);
            QString failure;
            const std::optional<json::Json> value = json::parseOutside(QByteArrayView(document), limit, &failure);
            QCOMPARE(value.has_value(), read);
            if (read) {
                QCOMPARE(json::dumpCompact(*value), document);
            } else {
                // The message has to name the limit, which tells a refusal for depth from an
                // ordinary syntax error.
                QVERIFY2(failure.contains(QString::number(limit)), qPrintable(failure));
            }
        }
    }

    void outsideParseGivesWhyTextIsNotJson_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::newRow("cut off") << QByteArray(R"({"a":[1,2)");
        // 1e400 is too large for a double and must be refused, not read as infinity.
        QTest::newRow("number overflow") << QByteArray(R"({"changeCount":1e400})");
        // A complete value at the start is not enough; anything but white space after it is an
        // error.
        QTest::newRow("trailing text") << QByteArray(R"({} x)");
    }
    void outsideParseGivesWhyTextIsNotJson() {
        QFETCH(QByteArray, document);
        QString failure;
        QVERIFY(!json::parseOutside(QByteArrayView(document), json::kOutsideNestingLimit, &failure).has_value());
        QVERIFY(!failure.isEmpty());
        // The plain parser must refuse the same texts, so the two differ in the reason they give
        // and not in what they accept.
        QVERIFY(!json::parse(QByteArrayView(document)).has_value());
    }

    void outsideParseKeepsWhatParseReads() {
        // Holds what a second reader could easily change: key order, a fraction without decimals,
        // an integer above the signed range, raw UTF-8 and null.
        const QByteArray document(R"({"b":260.0,"a":[1,-2,18446744073709551615,"章"],"c":{"d":null,"e":true}})");
        QCOMPARE(json::dumpCompact(*json::parseOutside(QByteArrayView(document))), document);
    }

    // Large documents take the fast reader; what it gives, and what it
    // refuses, is what the event parser gives and refuses.
    void largeOutsideDocumentsReadAsTheEventParserReads_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("a page of records") << QByteArray("{\"items\":[{\"id\":\"a-1\",\"name\":\"书院 1\",\"memberCount\":3},"
                                                         "{\"id\":\"a-2\",\"name\":\"书院 2\",\"memberCount\":0}],\"total\":2}");
        // The outcome is not spelled out in the table; whatever the library's parser makes of the
        // second "a" is what the fast reader has to give.
        QTest::newRow("a repeated key") << QByteArray("{\"a\":1,\"b\":2,\"a\":3}");
        QTest::newRow("signed, unsigned and fractions")
            << QByteArray("[0,1,-1,18446744073709551615,-9223372036854775808,260.0,1e2,5e-324,-2.5]");
        // Neither number fits 64 bits, and the library falls back to floating point for them, so
        // the fast reader must do so too.
        QTest::newRow("integers past 64 bits") << QByteArray("[123456789012345678901234,-9223372036854775809]");
        QTest::newRow("escapes") << QByteArray("[\"\\u00e9\\ud83d\\ude00\\n\\\"\\\\\\/\\u0000\",true,false,null]");
        QTest::newRow("a lone surrogate") << QByteArray("[\"\\udc00\"]");
        QTest::newRow("a raw control character") << QByteArray("[\"a\nb\"]");
        QTest::newRow("bytes that are not UTF-8") << QByteArray("[\"\xff\"]");
        QTest::newRow("a number out of range") << QByteArray("[1e400]");
        QTest::newRow("trailing text") << QByteArray("{} x");
        // The library's parser skips a mark at the start, so this document has to be read, not
        // refused.
        QTest::newRow("a byte-order mark") << QByteArray("\xef\xbb\xbf{\"a\":1}");
    }
    void largeOutsideDocumentsReadAsTheEventParserReads() {
        QFETCH(QByteArray, value);
        // Past the size from which the fast reader is used; trailing spaces are JSON's own.
        const QByteArray document = value + QByteArray(100 * 1024, ' ');
        QString failure;
        const std::optional<json::Json> read = json::parseOutside(QByteArrayView(document), json::kOutsideNestingLimit,
                                                                  &failure);
        // The last argument turns exceptions off: bad text gives a discarded value, which the next
        // line compares with an empty optional.
        const json::Json expected = json::Json::parse(document.begin(), document.end(), nullptr, false);
        QCOMPARE(read.has_value(), !expected.is_discarded());
        // Both refused, so there is no value to compare; only the reason must be present.
        if (!read) {
            QVERIFY(!failure.isEmpty());
            return;
        }
        QCOMPARE(json::dumpCompact(*read), json::dumpCompact(expected));
        QVERIFY(*read == expected);
        // Unsigned against signed integers, which the text alone does not show.
        std::vector<json::Json::value_t> readTypes;
        std::vector<json::Json::value_t> expectedTypes;
        // Collects the type of every value in the tree. A list of open nodes takes the place of
        // recursion, and the last child is visited first: [1,-1] gives array, signed, unsigned.
        // Both trees are walked in the same order, so the lists can be compared entry by entry.
        const auto types = [](const json::Json& root, std::vector<json::Json::value_t>& out) {
            std::vector<const json::Json*> open{&root};
            while (!open.empty()) {
                const json::Json* each = open.back();
                open.pop_back();
                out.push_back(each->type());
                if (each->is_structured()) {
                    for (const json::Json& child : *each) open.push_back(&child);
                }
            }
        };
        types(*read, readTypes);
        types(expected, expectedTypes);
        QVERIFY(readTypes == expectedTypes);
    }

    void largeOutsideDocumentsKeepTheNestingLimit_data() {
        QTest::addColumn<int>("levels");
        QTest::addColumn<bool>("read");
        QTest::newRow("256") << 256 << true;
        QTest::newRow("257") << 257 << false;
        QTest::newRow("20,000") << 20000 << false;
    }
    void largeOutsideDocumentsKeepTheNestingLimit() {
        QFETCH(int, levels);
        QFETCH(bool, read);
        // The long string sits in the innermost array, so the reader goes through all the opening
        // brackets before it. Padding with spaces would not do here, because the compact dump is
        // compared with the whole document.
        const QByteArray padding = "\"" + QByteArray(100 * 1024, 'x') + "\",";
        const QByteArray document = QByteArray("[").repeated(levels) + padding + "1" + QByteArray("]").repeated(levels);
        QString failure;
        const std::optional<json::Json> value = json::parseOutside(QByteArrayView(document), json::kOutsideNestingLimit,
                                                                   &failure);
        QCOMPARE(value.has_value(), read);
        if (read) {
            QCOMPARE(json::dumpCompact(*value), document);
        } else {
            // The refusal must be for depth here too, not for the size of the document.
            QVERIFY2(failure.contains(QString::number(json::kOutsideNestingLimit)), qPrintable(failure));
        }
    }

    void lenientStringEnumAndListReaders() {
        const json::Json object = *json::parse(QByteArrayView(R"({"s":"  x ","e":" ","k":"bold","l":[" a ","",3,"b"],"b":"true"})"));
        QCOMPARE(json::readTrimmedString(object, "s"), std::optional<QString>(QStringLiteral("x")));
        // A string of nothing but spaces reads as if the field were absent.
        QVERIFY(!json::readTrimmedString(object, "e").has_value());
        // The items are trimmed; the empty one and the number 3 are left out, and the rest of the
        // list is kept.
        QCOMPARE(json::readStringList(object, "l"), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        // The value is the text "true", not a JSON boolean, and is still accepted.
        QCOMPARE(json::readBool(object, "b"), std::optional<bool>(true));
        enum class Weight { Plain, Bold };
        const auto fromText = [](const QString& t) -> std::optional<Weight> {
            if (t == u"bold") return Weight::Bold;
            if (t == u"plain") return Weight::Plain;
            return std::nullopt;
        };
        // Three cases follow: a known name gives its value, a text the function does not know
        // gives the fallback, and so does a missing key. The last one uses Bold as fallback, to
        // show that the argument decides and not the first enum value.
        QCOMPARE(json::readEnum(object, "k", fromText, Weight::Plain), Weight::Bold);
        QCOMPARE(json::readEnum(object, "s", fromText, Weight::Plain), Weight::Plain);
        QCOMPARE(json::readEnum(object, "missing", fromText, Weight::Bold), Weight::Bold);
    }

    void appErrorCarriesCodeAndMessage() {
        const AppError error(QStringLiteral("invalid_data"), QStringLiteral("invalid data: 标题"));
        QCOMPARE(error.code(), QStringLiteral("invalid_data"));
        // what() gives bytes, so the message has to be UTF-8 for the Chinese part to survive the
        // way back.
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("invalid data: 标题"));
    }
};

QUILLORY_TEST_CLASS(CoreHelpersTest)
#include "core_helpers_test.moc"
