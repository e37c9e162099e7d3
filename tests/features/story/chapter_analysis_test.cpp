/*
 * Checks functions that need no database: the analysis status derived from word count, hash and
 * suggestions, and the input hash and JSON payload built from a chapter for its projection.
 * Records are filled in memory. The payload is compared as one text, so the order of its members
 * counts. Its builder takes the decoder for stored node JSON as an argument, and the decoder here
 * throws on broken text to show that the error reaches the caller.
 */
#include "test_registry.h"

#include "story_metatypes.h"

#include "features/story/domain/chapter_analysis_status.h"
#include "features/story/domain/chapter_projection.h"
#include "core/json.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;
using json::Json;

namespace {

// The fixed revision 4 is what ends the expected input hashes and appears in the expected payload.
StoryChapterRecord chapter(const QString& id, qint64 words, const std::optional<QString>& hash) {
    StoryChapterRecord row;
    row.id = id;
    row.workId = QStringLiteral("w");
    row.title = QStringLiteral("第一章");
    row.summary = QStringLiteral("开端");
    row.wordCount = words;
    row.contentHash = hash;
    row.revision = 4;
    return row;
}

// "id|hash", newest first, all of chapter c1.
std::vector<ChapterAnalysisSuggestionRef> suggestions(const QStringList& rows) {
    std::vector<ChapterAnalysisSuggestionRef> result;
    for (const QString& row : rows) {
        const QStringList parts = row.split(u'|');
        // Each row needs its separator, since parts[1] is read unchecked. "s1|" gives an empty
        // hash, not an absent one. No time is filled in, so the place in the list is the only sign
        // of age.
        result.push_back({.id = parts[0], .contextHash = parts[1]});
    }
    return result;
}

// Passed to chapterProjectionPayload as its decoder. It turns the empty result of a failed parse
// into an exception, so broken text can't pass for a value.
Json decodeAnalysisPayload(const QString& text) {
    const std::optional<Json> value = json::parse(text);
    if (!value) {
        throw std::runtime_error("payload is not JSON");
    }
    return *value;
}

}  // namespace

class ChapterAnalysisTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void status_data() {
        QTest::addColumn<qint64>("words");
        QTest::addColumn<std::optional<QString>>("hash");
        QTest::addColumn<QStringList>("analyses");
        QTest::addColumn<ChapterAnalysisState>("state");
        QTest::addColumn<QString>("suggestion");
        const std::optional<QString> h(QStringLiteral("h1"));
        // One word below the limit: s1 matches, but neither the match nor its id is reported.
        QTest::newRow("99 words") << qint64(99) << h << QStringList{"s1|h1"}
                                  << ChapterAnalysisState::Insufficient << "";
        QTest::newRow("100 words") << qint64(100) << h << QStringList{"s1|h1"}
                                   << ChapterAnalysisState::Analyzed << "s1";
        // s2 is newer but was made for h0, so the search has to go on to s1.
        QTest::newRow("older analysis matches")
            << qint64(500) << h << QStringList{"s2|h0", "s1|h1"} << ChapterAnalysisState::Analyzed << "s1";
        QTest::newRow("newest matching wins")
            << qint64(500) << h << QStringList{"s3|h1", "s2|h1"} << ChapterAnalysisState::Analyzed << "s3";
        // Both sides are trimmed before they are compared; each of these becomes h1.
        QTest::newRow("padded hashes match")
            << qint64(500) << std::optional<QString>(QStringLiteral(" h1 ")) << QStringList{"s1|  h1\t"}
            << ChapterAnalysisState::Analyzed << "s1";
        QTest::newRow("only old text")
            << qint64(500) << h << QStringList{"s1|h0"} << ChapterAnalysisState::Stale << "";
        // An absent chapter hash meets an empty suggestion hash. If the two counted as equal, a
        // chapter without a hash would pass as Analyzed by s1.
        QTest::newRow("no hash, analysed") << qint64(500) << std::optional<QString>() << QStringList{"s1|"}
                                           << ChapterAnalysisState::Stale << "";
        QTest::newRow("no hash, never analysed") << qint64(500) << std::optional<QString>() << QStringList()
                                                 << ChapterAnalysisState::Unanalyzed << "";
        QTest::newRow("never analysed")
            << qint64(500) << h << QStringList() << ChapterAnalysisState::Unanalyzed << "";
    }
    void status() {
        QFETCH(qint64, words);
        QFETCH(std::optional<QString>, hash);
        QFETCH(QStringList, analyses);
        QFETCH(ChapterAnalysisState, state);
        QFETCH(QString, suggestion);
        // An empty cell stands for no suggestion id and becomes nullopt. The comparison takes the
        // whole snapshot, so state, word count and both ids are checked together.
        const ChapterAnalysisStatusSnapshot expected(QStringLiteral("c1"), state, words,
                                                     suggestion.isEmpty() ? std::nullopt : std::optional(suggestion));
        QCOMPARE(deriveChapterAnalysisStatus(QStringLiteral("c1"), words, hash, suggestions(analyses)), expected);
    }

    void projectionInputHash() {
        // Hash and revision are joined by a colon, so "abc" and 4 give "abc:4". Without a hash the
        // colon stays and the revision still tells inputs apart.
        QCOMPARE(chapterProjectionInputHash(chapter(QStringLiteral("c1"), 0, QStringLiteral("abc"))),
                 QStringLiteral("abc:4"));
        QCOMPARE(chapterProjectionInputHash(chapter(QStringLiteral("c1"), 0, std::nullopt)),
                 QStringLiteral(":4"));
    }

    void projectionPayloadInMemberOrder() {
        StoryWorkRecord work;
        work.id = QStringLiteral("w");
        work.title = QStringLiteral("山海");
        work.primaryGenre = QStringLiteral("xianxia");
        StoryBlockRecord block;
        block.id = QStringLiteral("b1");
        block.kind = QStringLiteral("event");
        block.title = QStringLiteral("出山");
        StoryGraphNodeRecord node;
        node.id = QStringLiteral("n1");
        node.graphId = QStringLiteral("g1");
        node.nodeType = QStringLiteral("beat");
        node.label = QStringLiteral("起");
        // Valid JSON, but a list where an object is expected: the payload shows {} in its place
        // and no error.
        node.payloadJson = QStringLiteral("[1]");
        // The nullopt is the chapter text. Its member stays in the payload as "markdown":null and
        // is not dropped.
        const Json payload =
            chapterProjectionPayload(work, chapter(QStringLiteral("c1"), 120, QStringLiteral("h")),
                                     std::nullopt, {block}, {node}, decodeAnalysisPayload);
        // Text is compared, not parsed values, so moving, adding or renaming a member fails here
        // even if the data is the same.
        QCOMPARE(
            json::dumpCompactText(payload),
            QStringLiteral(
                "{\"work\":{\"id\":\"w\",\"title\":\"山海\",\"summary\":\"\",\"genre\":\"xianxia\"},"
                "\"chapter\":{\"id\":\"c1\",\"title\":\"第一章\",\"summary\":\"开端\",\"wordCount\":120,"
                "\"revision\":4},\"content\":{\"markdown\":null},\"blocks\":[{\"id\":\"b1\","
                "\"kind\":\"event\",\"title\":\"出山\",\"summary\":\"\"}],\"graphNodes\":[{\"id\":\"n1\","
                "\"graphId\":\"g1\",\"nodeType\":\"beat\",\"label\":\"起\",\"payload\":{}}]}"));
        // This text doesn't parse, so the decoder throws. The error has to come out of the payload
        // builder and must not end as {} like the list above.
        node.payloadJson = QStringLiteral("{broken");
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            chapterProjectionPayload(work, chapter(QStringLiteral("c1"), 1, std::nullopt),
                                     QStringLiteral("x"), {}, {node}, decodeAnalysisPayload));
    }
};

QUILLORY_TEST_CLASS(ChapterAnalysisTest)

#include "chapter_analysis_test.moc"
