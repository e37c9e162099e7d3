/*
 * Checks that parseWithLongTexts accepts the same documents as json::parse and builds equal values
 * from them. Each row places a text of some 70,000 bytes where finding its end or its role is
 * tricky: beside escapes, as a member name, twice in one document, or in a document that is
 * broken.
 */
#include "test_registry.h"

#include "core/json_long_texts.h"

#include <QTest>

using namespace quillory;

namespace {

// Past the length from which a text is cut out before parsing.
QByteArray longText(char filler = 'A') { return QByteArray(70'000, filler) + "+/9="; }

}  // namespace

class JsonLongTextsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsWhatTheParserReads_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("valid");
        const QByteArray text = longText();
        QByteArray escapedSlashes = text;
        // JSON allows a slash to be written as \/, and both spellings must decode to the same
        // text.
        escapedSlashes.replace("/", "\\/");
        QTest::newRow("plain") << ("{\"data\":[{\"url\":\"data:image/png;base64," + text + "\"}],\"ok\":true}") << true;
        QTest::newRow("escaped slashes") << ("[\"\\/" + escapedSlashes + "\\/\"]") << true;
        QTest::newRow("spaces around") << ("{\"u\" : \"  " + text + " \" }") << true;
        QTest::newRow("another escape") << ("[\"" + text + "\\n" + text + "\"]") << true;
        // The text ends in an escaped quote and then an escaped backslash, so the closing quote
        // follows a backslash without being escaped. Looking back just one byte would miss the
        // end.
        QTest::newRow("an escaped quote and backslash") << ("[\"" + text + "\\\"\\\\\",\"x\"]") << true;
        QTest::newRow("non-ASCII") << ("[\"" + text + "\xe7\xab\xa0\"]") << true;
        QTest::newRow("a long member name") << ("{\"" + text + "\" :1}") << true;
        QTest::newRow("two long texts and short ones")
            << ("{\"a\":\"" + text + "\",\"b\":[\"s\",\"" + longText('B') + "\"],\"c\":\"\"}") << true;
        QTest::newRow("the NUL escape elsewhere") << ("{\"n\":\"\\u00000\",\"a\":\"" + text + "\"}") << true;
        QTest::newRow("a repeated member") << ("{\"a\":\"" + text + "\",\"a\":\"" + longText('B') + "\"}") << true;
        QTest::newRow("unclosed") << ("{\"a\":\"" + text) << false;
        QTest::newRow("broken after") << ("{\"a\":\"" + text + "\",}") << false;
        QTest::newRow("a control character inside") << ("[\"" + text + "\t\"]") << false;
        QTest::newRow("a bad escape inside") << ("[\"" + text + "\\x\"]") << false;
        // The invalid rows from here on have a well-formed long text in the wrong place, so the
        // fault lies only in what surrounds it.
        QTest::newRow("where a name belongs") << ("[\"" + text + "\":1]") << false;
        QTest::newRow("no comma before") << ("[\"x\" \"" + text + "\"]") << false;
        QTest::newRow("a quote outside any text") << ("[1\"" + text + "\"]") << false;
    }
    void readsWhatTheParserReads() {
        QFETCH(QByteArray, document);
        QFETCH(bool, valid);
        const std::optional<json::Json> expected = json::parse(QByteArrayView(document));
        // Checking the reference parser against the table first separates a wrong row from a wrong
        // reading.
        QCOMPARE(expected.has_value(), valid);
        const std::optional<json::Json> read = json::parseWithLongTexts(QByteArrayView(document));
        QCOMPARE(read.has_value(), valid);
        // Both optionals are empty for an invalid document, so they are only dereferenced here.
        if (valid) QVERIFY(*read == *expected);
    }
};

QUILLORY_TEST_CLASS(JsonLongTextsTest)

#include "json_long_texts_test.moc"
