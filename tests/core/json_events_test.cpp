/*
 * Holds the event reader of core/json to the behaviour of nlohmann's SAX parser. Two handlers
 * write the events of the two readers into logs of one format, and jetMismatch reads a document
 * with both, then again with values passed over and as an encoder's bytes, giving an empty string
 * when all agree. The table, damage and long-text tests feed it documents and need no expected
 * results of their own. The remaining tests check by hand what has no counterpart in the parser:
 * passing over, stopping early and handing out views.
 */
#include "test_registry.h"

#include "core/json.h"
#include "core/json_events.h"

#include <QTest>

#include <algorithm>
#include <cstdio>

using namespace quillory;

namespace quillory::core_test {

namespace {

// Both readers write their events into one log, so a whole document's
// reading compares as one text.
class JetLog {
public:
    // Events follow each other without a separator, as in [()uint(1)](). The text is appended by
    // pointer and length because a view need not end in NUL and may hold one, as the row with an
    // escaped NUL does.
    void add(const char* kind, std::string_view text = {}) {
        log_ += kind;
        log_ += '(';
        log_.append(text.data(), text.size());
        log_ += ')';
    }
    void add(const char* kind, double value) {
        // Seventeen significant digits tell any two different doubles apart, so readers that round
        // differently show up in the log. The longest such output, about 24 characters, fits the
        // buffer. The point of 260.0 is lost here, but the kind still separates double(260) from
        // uint(260).
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.17g", value);
        add(kind, buffer);
    }
    const std::string& text() const { return log_; }

private:
    std::string log_;
};

// Every handler logs its event and returns true, since false would end the reading. The comma
// operator joins the two because add returns nothing. The words used as kinds must match those in
// JetTheirs exactly, or equal readings would compare as different.
class JetOurs : public json::JsonEvents {
public:
    bool null() override { return log.add("null"), true; }
    bool boolean(bool value) override { return log.add(value ? "true" : "false"), true; }
    bool signedInteger(qint64 value) override { return log.add("int", std::to_string(value)), true; }
    bool unsignedInteger(quint64 value) override { return log.add("uint", std::to_string(value)), true; }
    bool fraction(double value) override { return log.add("double", value), true; }
    bool text(std::string_view utf8) override { return log.add("text", utf8), true; }
    bool key(std::string_view utf8) override { return log.add("key", utf8), true; }
    bool startObject() override { return log.add("{"), true; }
    bool endObject() override { return log.add("}"), true; }
    bool startArray() override { return log.add("["), true; }
    bool endArray() override { return log.add("]"), true; }
    JetLog log;
};

// sax_parse takes its handler as a template argument, so there is no base class: the names and
// parameter lists must be the ones nlohmann calls. The extra arguments, such as the element count
// and the number's source text, are dropped because the other reader reports nothing like them.
struct JetTheirs {
    bool null() { return log.add("null"), true; }
    bool boolean(bool value) { return log.add(value ? "true" : "false"), true; }
    bool number_integer(json::Json::number_integer_t value) { return log.add("int", std::to_string(value)), true; }
    bool number_unsigned(json::Json::number_unsigned_t value) { return log.add("uint", std::to_string(value)), true; }
    bool number_float(json::Json::number_float_t value, const std::string&) { return log.add("double", value), true; }
    bool string(std::string& value) { return log.add("text", value), true; }
    // Binary values come from nlohmann's binary formats and not from JSON text, so this is only
    // here to complete the interface.
    bool binary(json::Json::binary_t&) { return false; }
    bool start_object(std::size_t) { return log.add("{"), true; }
    bool end_object() { return log.add("}"), true; }
    bool start_array(std::size_t) { return log.add("["), true; }
    bool end_array() { return log.add("]"), true; }
    bool key(std::string& value) { return log.add("key", value), true; }
    // Returning false makes sax_parse report the document as refused. The error's place and
    // wording are not compared.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
    JetLog log;
};

// Has every member's value passed over but those of the keys named "kept".
class JetPassingOver : public JetOurs {
public:
    bool key(std::string_view utf8) override {
        // The key itself is still logged by the base call below; only its value is passed over.
        // Keys inside such a value never reach this method, so a "kept" nested there brings
        // nothing back.
        if (utf8 != "kept") passOverValue();
        return JetOurs::key(utf8);
    }
};

// Whether the bytes are what Utf8Buffer could give: the UTF-8 of a text
// without surrogates.
bool jetEncodable(const QByteArray& document) {
    const QString text = QString::fromUtf8(document);
    return text.toUtf8() == document && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); });
}

// Whether both accept the document, and when they do, the same events;
// passing values over accepts the same documents, and so does reading
// bytes an encoder made without checking their sequences again.
QString jetMismatch(const QByteArray& document) {
    // Each reading gets a fresh handler, because a log only grows and would carry over events from
    // the reading before.
    JetOurs ours;
    JetTheirs theirs;
    JetPassingOver passing;
    const bool oursAccepted = json::readEvents(QByteArrayView(document), ours);
    const bool theirsAccepted = json::Json::sax_parse(document.begin(), document.end(), &theirs);
    if (oursAccepted != theirsAccepted) {
        // The document is shown as hex, since the tests feed in control bytes and broken UTF-8
        // that would not print.
        return QStringLiteral("%1 accepted by %2 only").arg(QString::fromLatin1(document.toHex(' ')),
                                                             oursAccepted ? u"ours"_qs : u"the parser"_qs);
    }
    // Only acceptance is compared here, as the log of this handler is shorter by design. It proves
    // that a passed-over value is still checked: an error inside it must refuse the document.
    if (json::readEvents(QByteArrayView(document), passing) != theirsAccepted) {
        return QStringLiteral("%1 read otherwise when values are passed over").arg(
            QString::fromLatin1(document.toHex(' ')));
    }
    // Logs are compared only for accepted documents, because two readers may report a different
    // number of events before they give up on a broken one. Both flags are equal by now, so
    // testing one is enough.
    if (oursAccepted && ours.log.text() != theirs.log.text()) {
        // All three texts go into one arg call, which fills the places in a single pass, so a %1
        // inside a logged text is not replaced in turn.
        return QStringLiteral("%1: %2 against %3")
            .arg(QString::fromLatin1(document.toHex(' ')), QString::fromStdString(ours.log.text()),
                 QString::fromStdString(theirs.log.text()));
    }
    if (jetEncodable(document)) {
        JetOurs encoded;
        // Both readings here come from the same reader, so the logs must match even for a refused
        // document, up to the event at which it stopped.
        if (json::readEvents(QByteArrayView(document), encoded, json::Utf8Origin::encoder) != oursAccepted ||
            encoded.log.text() != ours.log.text()) {
            return QStringLiteral("%1 read otherwise as an encoder's bytes").arg(QString::fromLatin1(document.toHex(' ')));
        }
    }
    return {};
}

// Stops at the first text, so reading ends there.
class JetStopAtText : public JetOurs {
public:
    bool text(std::string_view) override { return false; }
};

}  // namespace

class JsonEventsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsAsTheParserDoes_data() {
        QTest::addColumn<QByteArray>("document");
        // The rows carry no verdict: whether a document is valid is whatever the parser says. The
        // edges of the number types are here, such as 18446744073709551615, the largest quint64,
        // and the number after it.
        const char* const rows[] = {
            "{}", "[]", " { } ", "[[]]", "[{},{}]", "{\"a\":{\"b\":[1,{\"c\":[]}]}}", "null", "true", "false",
            "\"\"", "\"章节\"", "0", "-0", "1", "-1", "12345678901234567890", "18446744073709551615",
            "18446744073709551616", "-9223372036854775808", "-9223372036854775809", "260.0", "1.5e3", "1E-2",
            "-0.0", "1e+5", "1e400", "-1e400", "1e-400", "0.1", "123.456e-7",
            "{\"a\":1,\"a\":2}", "{\"\":0}", "[1,2,3]", "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\\u0041\\u00e9\\u7AE0\"",
            "\"\\ud83d\\ude00\"", "\"\\uD83D\\uDE00x\"", "\"a\\u0000b\"",
            // Failures.
            "", " ", "{", "}", "[", "]", "[1,]", "[,1]", "{\"a\"}", "{\"a\":}", "{\"a\":1,}", "{,}", "{1:2}",
            "{\"a\" 1}", "[1 2]", "01", "-", "-a", "1.", ".5", "1e", "1e+", "+1", "0x10", "1.5.2", "tru", "nul",
            "True", "NaN", "Infinity", "\"abc", "\"\\x\"", "\"\\u12\"", "\"\\u12g4\"", "\"\\ud83d\"",
            "\"\\ud83dx\"", "\"\\ud83d\\u0041\"", "\"\\ude00\"", "\"a\tb\"", "\"a\nb\"", "[1]x", "{} {}", "//",
            "/*x*/1", "[1,2]]", "{\"a\":1}}", "'a'",
        };
        // The document serves as its own row name, and the empty one gets a readable name instead.
        for (const char* row : rows) QTest::newRow(row[0] == '\0' ? "(empty)" : row) << QByteArray(row);
        // The length is passed because a bare literal would end at its first NUL: two braces, the
        // NUL and four letters make 7 bytes.
        QTest::newRow("NUL after the value") << QByteArray("{}\0junk", 7);
        QTest::newRow("NUL inside an array") << QByteArray("[1,\0", 4);
        QTest::newRow("NUL inside a text") << QByteArray("\"a\0\"", 4);
        QTest::newRow("NUL alone") << QByteArray("\0", 1);
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF{}");
        QTest::newRow("broken byte order mark") << QByteArray("\xEF\xBB{}");
        QTest::newRow("byte order mark twice") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF{}");
        QTest::newRow("two-byte") << QByteArray("\"\xC3\xA9\"");
        // The UTF-8 rows sit on both sides of each limit. C0 AF would spell the slash, 2F, in two
        // bytes; E0 9F BF would be U+07FF, which fits in two; ED A0 80 is U+D800, the first
        // surrogate; F4 90 80 80 is U+110000, one past the last code point.
        QTest::newRow("overlong two-byte") << QByteArray("\"\xC0\xAF\"");
        QTest::newRow("C1 lead") << QByteArray("\"\xC1\xBF\"");
        QTest::newRow("three-byte lowest") << QByteArray("\"\xE0\xA0\x80\"");
        QTest::newRow("overlong three-byte") << QByteArray("\"\xE0\x9F\xBF\"");
        QTest::newRow("surrogate in UTF-8") << QByteArray("\"\xED\xA0\x80\"");
        QTest::newRow("below the surrogates") << QByteArray("\"\xED\x9F\xBF\"");
        QTest::newRow("four-byte") << QByteArray("\"\xF0\x9F\x98\x80\"");
        QTest::newRow("overlong four-byte") << QByteArray("\"\xF0\x8F\xBF\xBF\"");
        QTest::newRow("highest") << QByteArray("\"\xF4\x8F\xBF\xBF\"");
        QTest::newRow("above the highest") << QByteArray("\"\xF4\x90\x80\x80\"");
        QTest::newRow("F5 lead") << QByteArray("\"\xF5\x80\x80\x80\"");
        QTest::newRow("lone continuation") << QByteArray("\"\x80\"");
        QTest::newRow("cut sequence") << QByteArray("\"\xE7\xAB\"");
        QTest::newRow("sequence cut by the end") << QByteArray("\"\xE7\xAB");
        QTest::newRow("DEL") << QByteArray("\"\x7F\"");
        QTest::newRow("escape then UTF-8") << QByteArray("\"\\n\xE7\xAB\xA0\\t\xC3\xA9z\"");
        QTest::newRow("escape then bad UTF-8") << QByteArray("\"\\n\xE7\xAB\"");
        // Two thousand nested arrays would show a depth limit that only one of the readers has.
        QTest::newRow("deep") << QByteArray(2000, '[') + QByteArray(2000, ']');
    }
    void readsAsTheParserDoes() {
        QFETCH(QByteArray, document);
        QCOMPARE(jetMismatch(document), QString());
    }

    // Every single-byte change, deletion and cut of a stored document
    // reads the same by both, accepted or refused.
    void everyDamagedDocumentReadsAsTheParserDoes_data() {
        QTest::addColumn<QByteArray>("seed");
        QTest::newRow("payload") << QByteArray(
            "{\"summaryFingerprint\":\"summary_ladder.v1:9f\",\"bookFactCandidates\":[{\"kind\":\"character\","
            "\"identityKey\":\"character:id:e1\",\"canonicalName\":\"人物1\",\"importanceSignals\":[\"core\"],"
            "\"evidence\":[{\"chapterId\":\"c1\",\"sourceHash\":\"811c9dc5\",\"factLocalKey\":\"f0\","
            "\"statement\":\"人物1仍在\\\"青云城\\\"\",\"entityId\":\"e1\"}]}],\"n\":-12,"
            "\"x\":[1.5e2,true,null,false,0]}");
        QTest::newRow("escapes") << QByteArray(
            "[\"\\u7ae0\\ud83d\\ude00\\n\",{\"\":[-0.5,18446744073709551616]}]");
    }
    void everyDamagedDocumentReadsAsTheParserDoes() {
        QFETCH(QByteArray, seed);
        // The undamaged seed goes first, so a mismatch there is not mistaken for one caused by the
        // damage.
        QCOMPARE(jetMismatch(seed), QString());
        const QByteArray replacements("\0\"\\{}[],:1-.eE+ u0t\t\x7F\x80\xBF\xC3\xE4\xED\xF0\xF4\xFF", 31);
        for (qsizetype i = 0; i < seed.size(); ++i) {
            for (const char replacement : replacements) {
                // A fresh copy for each replacement keeps the damage to one byte. Working on bytes
                // also splits the multi-byte characters in the seed.
                QByteArray changed = seed;
                changed[i] = replacement;
                const QString mismatch = jetMismatch(changed);
                // QVERIFY2 leaves the test at the first mismatch, and the message holds the
                // damaged document in hex, ready to be made into a row of its own.
                QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
            }
            const QString deleted = jetMismatch(QByteArray(seed).remove(i, 1));
            QVERIFY2(deleted.isEmpty(), qPrintable(deleted));
            // At i = 0 this is the empty document.
            const QString cut = jetMismatch(seed.left(i));
            QVERIFY2(cut.isEmpty(), qPrintable(cut));
        }
    }

    // Long texts are looked at many bytes at a time: every place of a
    // quote, an escape, a control byte or a UTF-8 byte reads the same.
    void longTextsReadAsTheParserDoes() {
        const QByteArray marks[] = {QByteArray("\x01"), QByteArray("\""),     QByteArray("\\n"),
                                    QByteArray("\\"),   QByteArray("\x7F"),   QByteArray("\x80"),
                                    QByteArray("\xFF"),  QByteArray("\xE7\xAB\xA0"), QByteArray("\xE7\xAB")};
        // 15, 16 and 17 lie just around a step of sixteen bytes, and 40 holds two such steps and a
        // rest of eight.
        for (int length : {15, 16, 17, 40}) {
            // The upper end is included, so the mark also lands right before the closing quote.
            // There a lone backslash escapes that quote and leaves the text open, whereas further
            // in it makes the bad escape \a.
            for (int place = 0; place <= length; ++place) {
                for (const QByteArray& mark : marks) {
                    QByteArray text(length, 'a');
                    text.insert(place, mark);
                    // The number after the text shows whether reading resumes at the right byte.
                    const QString mismatch = jetMismatch("[\"" + text + "\",1]");
                    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
                }
            }
        }
    }

    // A value passed over gives no event, however deep; the members after it still do.
    void passedOverValuesGiveNoEvents() {
        JetPassingOver passing;
        QVERIFY(json::readEvents(
            QByteArrayView("{\"a\":[1,{\"kept\":2}],\"kept\":{\"b\":\"x\",\"kept\":[3]},\"c\":\"y\"}"), passing));
        // The value of "a" vanishes along with the "kept" inside it. The outer "kept" is read, but
        // within it the value of "b" is passed over again, and so is that of "c" at the end.
        QCOMPARE(QString::fromStdString(passing.log.text()),
                 u"{()key(a)key(kept){()key(b)key(kept)[()uint(3)]()}()key(c)}()"_qs);
    }

    void aHandlerStopsTheReading() {
        JetStopAtText stopper;
        // A handler's refusal gives the same false as a broken document. The text is missing from
        // the log because the override does not call the base, and the 2 after it is never
        // reached.
        QVERIFY(!json::readEvents(QByteArrayView("[1,\"a\",2]"), stopper));
        QCOMPARE(QString::fromStdString(stopper.log.text()), u"[()uint(1)"_qs);
    }

    // A text without escapes is handed over as a view of the document.
    void plainTextsAreViewsOfTheDocument() {
        class Texts : public json::JsonEvents {
        public:
            bool null() override { return true; }
            bool boolean(bool) override { return true; }
            bool signedInteger(qint64) override { return true; }
            bool unsignedInteger(quint64) override { return true; }
            bool fraction(double) override { return true; }
            // Only the address is kept and later compared, never read through, as a decoded text
            // may not outlive this call.
            bool text(std::string_view utf8) override { return views.push_back(utf8.data()), true; }
            bool key(std::string_view) override { return true; }
            bool startObject() override { return true; }
            bool endObject() override { return true; }
            bool startArray() override { return true; }
            bool endArray() override { return true; }
            std::vector<const char*> views;
        } texts;
        const QByteArray document("[\"ab\",\"c\\nd\"]");
        QVERIFY(json::readEvents(QByteArrayView(document), texts));
        QCOMPARE(texts.views.size(), std::size_t(2));
        // The bytes before the a are the bracket and the quote, hence the offset of 2.
        QCOMPARE(texts.views[0], document.constData() + 2);
        // The second text holds an escape, so its decoded form is not in the document as it stands
        // and must lie outside the document's bytes.
        QVERIFY(texts.views[1] < document.constData() || texts.views[1] >= document.constData() + document.size());
    }
};

QUILLORY_TEST_CLASS(JsonEventsTest)

}  // namespace quillory::core_test

#include "json_events_test.moc"
