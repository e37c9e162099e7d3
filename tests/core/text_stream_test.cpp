/*
 * Feeds text in pieces to the UTF-8 decoder and the line splitter, since streamed input can break
 * inside a character or a CR LF pair. Each data row gives the pieces and the expected outcome.
 * Both objects carry state from one piece to the next, and finish() settles what is left after the
 * last one.
 */
#include "test_registry.h"

#include "core/line_splitter.h"
#include "core/utf8_stream_decoder.h"

#include <QTest>

using namespace quillory;

namespace {

// The pieces of a text split at the given byte offsets.
QList<QByteArray> textStreamPieces(const QByteArray& bytes, const QList<int>& cuts) {
    // Cuts are ascending byte offsets into the whole text, and n cuts give n + 1 pieces. Cuts {1,
    // 2, 3, 4, 5} turn six bytes into six single-byte pieces.
    QList<QByteArray> pieces;
    int start = 0;
    for (int cut : cuts) {
        pieces.append(bytes.mid(start, cut - start));
        start = cut;
    }
    pieces.append(bytes.mid(start));
    return pieces;
}

}  // namespace

class TextStreamTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decodesCharactersSplitBetweenPieces_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("cuts");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QString>("text");
        const QByteArray chinese("\xE7\xAB\xA0\xE8\x8A\x82");  // 章节
        QTest::newRow("one piece") << chinese << QList<int>{} << true << true << QStringLiteral("章节");
        QTest::newRow("every byte apart") << chinese << QList<int>{1, 2, 3, 4, 5} << true << true
                                          << QStringLiteral("章节");
        // The cut at 2 leaves "a" and the lead byte in the first piece and the three continuation
        // bytes in the second.
        QTest::newRow("four-byte character split") << QByteArray("a\xF0\x9F\x98\x80") << QList<int>{2} << true
                                                   << true << QStringLiteral("a\U0001F600");
        // An incomplete character at the end is no decoding error: decode() still succeeds with
        // "a", and only finish() reports the missing byte.
        QTest::newRow("cut off at the end") << QByteArray("a\xE7\xAB") << QList<int>{} << true << false
                                            << QStringLiteral("a");
        QTest::newRow("invalid byte") << QByteArray("ab\xFF") << QList<int>{} << false << false << QString();
        // The literal is split because a hex escape takes every hex digit that follows, and "a" is
        // one. The cut makes the error show only when the second piece arrives.
        QTest::newRow("lead byte then plain") << QByteArray("\xE7" "a") << QList<int>{1} << false << false
                                              << QString();
        QTest::newRow("stray continuation") << QByteArray("a\x80" "b") << QList<int>{} << false << false
                                            << QString();
    }
    void decodesCharactersSplitBetweenPieces() {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, cuts);
        QFETCH(bool, valid);
        QFETCH(bool, whole);
        QFETCH(QString, text);
        text::Utf8StreamDecoder decoder;
        QString decoded;
        bool ok = true;
        for (const QByteArray& piece : textStreamPieces(bytes, cuts)) {
            const std::optional<QString> part = decoder.decode(piece);
            // Nothing returned means invalid bytes, while a piece that merely ends inside a
            // character still yields a string, possibly an empty one.
            if (!part) {
                ok = false;
                break;
            }
            decoded += *part;
        }
        QCOMPARE(ok, valid);
        if (valid) {
            QCOMPARE(decoded, text);
            QCOMPARE(decoder.finish(), whole);
        }
    }

    void splitsLinesAtEveryLineEnd_data() {
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("LF, CR and CR LF") << QStringList{QStringLiteral("a\nb\rc\r\nd\n")}
                                          << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                                         QStringLiteral("d")};
        // The LF opening a piece belongs to the CR that closed the previous one, so it must not
        // add an empty line.
        QTest::newRow("CR LF split between pieces")
            << QStringList{QStringLiteral("a\r"), QStringLiteral("\nb\r"), QStringLiteral("\n")}
            << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("a line split between pieces")
            << QStringList{QStringLiteral("da"), QStringLiteral("ta: x"), QStringLiteral("\n")}
            << QStringList{QStringLiteral("data: x")};
        // Four line ends close "a" and three empty lines; LF followed by CR is two ends, not a
        // pair. The unterminated "b" comes from finish().
        QTest::newRow("empty lines are lines") << QStringList{QStringLiteral("a\n\n\r\rb")}
                                               << QStringList{QStringLiteral("a"), QString(), QString(),
                                                              QString(), QStringLiteral("b")};
        // An empty piece must not make the splitter forget the pending CR.
        QTest::newRow("CR then an empty piece then LF")
            << QStringList{QStringLiteral("a\r"), QString(), QStringLiteral("\nb")}
            << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("no line end at all") << QStringList{QStringLiteral("tail")} << QStringList{QStringLiteral("tail")};
        QTest::newRow("nothing") << QStringList{QString()} << QStringList{};
    }
    void splitsLinesAtEveryLineEnd() {
        QFETCH(QStringList, pieces);
        QFETCH(QStringList, lines);
        text::LineSplitter splitter;
        QStringList seen;
        for (const QString& piece : pieces) {
            seen += splitter.push(piece);
        }
        // Holds a value only if text remains without a line end, so input ending in a line end
        // adds no extra empty line.
        if (const std::optional<QString> last = splitter.finish()) {
            seen.append(*last);
        }
        QCOMPARE(seen, lines);
    }
};

QUILLORY_TEST_CLASS(TextStreamTest)
#include "text_stream_test.moc"
