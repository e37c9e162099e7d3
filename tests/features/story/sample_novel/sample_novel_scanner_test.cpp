/*
 * Checks how sample novels are cleaned and read. One group of tests feeds lines and chapters to
 * ModelEssaySemanticScanner, which marks character names as @mentions and counts them per chapter.
 * Another sends a whole manifest through ModelEssayManifestNormalizer and expects the same
 * markings along with trimmed fields. The last reads manifests from JSON, covering defaults and
 * refusals. Cleaning has to be stable: text or a manifest that has been normalized must come out
 * unchanged when normalized again.
 */
#include "test_registry.h"

#include "features/story/domain/sample_novel_manifest.h"
#include "features/story/domain/sample_novel_manifest_normalizer.h"
#include "features/story/domain/sample_novel_semantic_scanner.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;

namespace {

ModelEssayCharacter character(const QString& name, const QStringList& aliases = {}) {
    ModelEssayCharacter value;
    value.name = name;
    value.aliases = aliases;
    return value;
}

// The alias is also the tail of the full name, so a match on the alias alone inside 王小明 would give
// 王@王小明. The tests with this cast therefore also check that the longer name wins.
QList<ModelEssayCharacter> xiaoMingCast() { return {character(QStringLiteral("王小明"), {QStringLiteral("小明")})}; }

// ⎵ in the tables stands for one blank.
QString blanks(QString text) { return text.replace(QChar(u'⎵'), QChar(u' ')); }

// The title is the same for every chapter built here, so tests that use this helper tell chapters
// apart by index.
ModelEssayChapter chapter(const QString& markdown) { return {QStringLiteral("t"), markdown}; }

}  // namespace

class SampleNovelScannerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest runs normalizesLines once for each row of this table. The rows assume the cast of
    // xiaoMingCast, in which 小明 stands for 王小明.
    void normalizesLines_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        // Name and alias both become the full name. A blank separates a mention from the text
        // beside it, but none is added at the start or end of the line.
        QTest::newRow("name and alias") << QStringLiteral("王小明和小明") << QStringLiteral("@王小明⎵和⎵@王小明");
        // A name that fills the quote up to its closing mark is someone being addressed, and it
        // stays unmarked. The next row has more words after the name, so there it is marked, with
        // a blank even after the opening quote mark.
        QTest::newRow("name spoken to") << QStringLiteral("“小明！”") << QStringLiteral("“小明！”");
        QTest::newRow("name in a quote") << QStringLiteral("“小明说得对”") << QStringLiteral("“⎵@王小明⎵说得对”");
        QTest::newRow("speaker") << QStringLiteral("小明笑道：“走吧。”") << QStringLiteral("@王小明⎵笑道：“走吧。”");
        // The words before the speaker's name stay as they are. Only the name within 他看着小明说道 is
        // replaced.
        QTest::newRow("speaker run from line start")
            << QStringLiteral("他看着小明说道") << QStringLiteral("他看着⎵@王小明⎵说道");
        // On a tag line the leading blanks go, each separator becomes one blank, and a part
        // without a hash gains one: 雨 turns into #雨.
        QTest::newRow("scene tags") << QStringLiteral("⎵⎵⎵#夜，#山门,⎵雨") << QStringLiteral("#夜⎵#山门⎵#雨");
        // A hash followed by a blank is a heading, not a tag, and must survive untouched.
        QTest::newRow("heading") << QStringLiteral("#⎵第一章") << QStringLiteral("#⎵第一章");
        QTest::newRow("bare hash") << QStringLiteral("#") << QStringLiteral("#");
        // This line has two hashes and is not kept as a heading: it shrinks to the single tag
        // #Title, which the second pass must then leave alone.
        QTest::newRow("double hash") << QStringLiteral("##⎵Title") << QStringLiteral("#Title");
        // The name inside an existing mention must not be marked again, or each pass would add
        // another @.
        QTest::newRow("marked mention") << QStringLiteral("@王小明⎵来了") << QStringLiteral("@王小明⎵来了");
        // The blank already in front of the name serves as the separator, so no second one is
        // added.
        QTest::newRow("speaker after blank")
            << QStringLiteral("雨停了。⎵小明低声道：“走。”") << QStringLiteral("雨停了。⎵@王小明⎵低声道：“走。”");
    }
    void normalizesLines() {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        const ModelEssaySemanticScanner scanner(xiaoMingCast());
        const QString once = scanner.normalizeLine(blanks(line));
        QCOMPARE(once, blanks(expected));
        // The second pass works on the output of the first. A rule that adds blanks or marks
        // without noticing those already there fails here, even if its first result is right.
        QCOMPARE(scanner.normalizeLine(once), once);
    }

    void leavesLatinWordsAlone() {
        const ModelEssaySemanticScanner scanner({character(QStringLiteral("Evelyn"), {QStringLiteral("Eve")})});
        // Eve is also the start of Evening, so a Latin name may match only as a whole word. The
        // alias that stands alone becomes @Evelyn.
        QCOMPARE(scanner.normalizeLine(QStringLiteral("Evening came. Eve smiled.")),
                 QStringLiteral("Evening came. @Evelyn smiled."));
        QCOMPARE(scanner.normalizeLine(QStringLiteral("Evelyn said:“Go.”")), QStringLiteral("@Evelyn said:“Go.”"));
    }

    void countsMentionsFollowedByWhiteSpace() {
        const ModelEssaySemanticScanner scanner(xiaoMingCast());
        QCOMPARE(scanner.extractCharacterMentions(QStringLiteral("看 @王小明 走")), QStringList{QStringLiteral("王小明")});
        // A mention needs white space after it to be found. At the end of the text nothing
        // follows, so the list is empty, although the line above finds the same name when a blank
        // comes next.
        QCOMPARE(scanner.extractCharacterMentions(QStringLiteral("看 @王小明")), QStringList{});
        // The result holds the character's full name even where the text mentions the alias.
        QCOMPARE(scanner.extractCharacterMentions(QStringLiteral("看 @小明 走")), QStringList{QStringLiteral("王小明")});
    }

    // Two characters share the alias 阿哥, and the outcome depends on the path taken. Plain
    // rewriting picks the first in the cast, 张甲, while looking up an existing mention picks the
    // last, 李乙. A speaker before 说道 also comes out as the last. Changing the order of the cast, or
    // the way aliases are stored, can thus change the results.
    void sharedAliasRewritesFirstButResolvesLast() {
        const QList<ModelEssayCharacter> cast{character(QStringLiteral("张甲"), {QStringLiteral("阿哥")}),
                                              character(QStringLiteral("李乙"), {QStringLiteral("阿哥")})};
        const ModelEssaySemanticScanner scanner(cast);
        QCOMPARE(scanner.normalizeLine(QStringLiteral("阿哥来了")), QStringLiteral("@张甲 来了"));
        QCOMPARE(scanner.extractCharacterMentions(QStringLiteral("@阿哥 来了")), QStringList{QStringLiteral("李乙")});
        QCOMPARE(scanner.normalizeLine(QStringLiteral("阿哥说道：“好。”")), QStringLiteral("@李乙 说道：“好。”"));
    }

    void scansChaptersWithCounts() {
        const ModelEssaySemanticScanner scanner(
            {character(QStringLiteral("王小明"), {QStringLiteral("小明")}), character(QStringLiteral("李四"))});
        // The first chapter uses CRLF line ends, the second names nobody, and the third holds the
        // full name and the alias in one line.
        const ModelEssaySemanticScanResult result = scanner.scanChapters(
            {chapter(QStringLiteral("李四来了。\r\n小明笑道：“好。”\r\n")), chapter(QStringLiteral("没有人")),
             chapter(QStringLiteral("王小明走了，小明又回来"))});
        QCOMPARE(result.chapters.size(), 3);
        // CRLF becomes LF, and the line break at the end of the chapter is kept.
        QCOMPARE(result.chapters[0].text, QStringLiteral("@李四 来了。\n@王小明 笑道：“好。”\n"));
        QCOMPARE(result.chapters[0].title, QStringLiteral("t"));
        QCOMPARE(result.chapters[2].text, QStringLiteral("@王小明 走了， @王小明 又回来"));
        QCOMPARE(result.mentions.size(), std::size_t(2));
        // 李四 comes first although the cast lists him second. He is the first one met in the text.
        QCOMPARE(result.mentions[0].first, QStringLiteral("李四"));
        const CharacterMentionAggregate* ming = result.mentionsOf(QStringLiteral("王小明"));
        QVERIFY(ming != nullptr);
        QCOMPARE(ming->total, 3);  // the mention that ends its line does not count
        // Keys are chapter indexes from zero. Chapter 0 has one mention and chapter 2 has two,
        // which makes the total of 3. Chapter 1 has none and gets no entry rather than a zero.
        QCOMPARE(ming->byChapterIndex, (QMap<int, int>{{0, 1}, {2, 2}}));
        // Scanning the marked text again must not add marks or blanks.
        QCOMPARE(scanner.scanChapters({chapter(result.chapters[2].text)}).chapters[0].text, result.chapters[2].text);
    }

    void normalizesManifest() {
        // The name carries a blank and a line break, so the alias 王小明 equals it only once the name
        // is trimmed. Of the four aliases one repeats the name, one is empty and two are the same
        // after trimming, which leaves just 小明.
        ModelEssayCharacter ming = character(QStringLiteral(" 王小明\r\n"),
                                             {QStringLiteral("王小明"), QString(), QStringLiteral("  小明 "),
                                              QStringLiteral("小明")});
        ming.roleTier = QStringLiteral("  lead ");
        // A description of nothing but white space ends up as no value, not as an empty string.
        ming.description = QStringLiteral(" \r\n ");
        // A tag that repeats the character's own name is dropped, while other tags stay.
        ming.tags = {QStringLiteral("王小明"), QStringLiteral("山里")};
        ModelEssayManifest manifest;
        manifest.workId = QStringLiteral(" essay-x ");
        manifest.work.title = QStringLiteral("书名\r\n");
        manifest.work.genre = QStringLiteral(" article ");
        manifest.characters = {ming};
        // The lone CR counts as a line break. Without that, #夜，#山 would not start a line of its
        // own and could not be read as a tag line.
        manifest.chapters = {{QStringLiteral("一\r\n"), QStringLiteral("小明来了\r#夜，#山\r\n")}};
        const ModelEssayManifest normalized = ModelEssayManifestNormalizer().normalize(manifest);
        QCOMPARE(normalized.workId, QStringLiteral("essay-x"));
        QCOMPARE(normalized.work.title, QStringLiteral("书名"));
        QCOMPARE(normalized.work.genre, QStringLiteral("article"));
        QCOMPARE(normalized.characters[0].name, QStringLiteral("王小明"));
        QCOMPARE(normalized.characters[0].roleTier, QStringLiteral("lead"));
        QCOMPARE(normalized.characters[0].aliases, QStringList{QStringLiteral("小明")});
        QCOMPARE(normalized.characters[0].tags, QStringList{QStringLiteral("山里")});
        QCOMPARE(normalized.characters[0].description, std::nullopt);
        QCOMPARE(normalized.chapters[0].title, QStringLiteral("一"));
        QCOMPARE(normalized.chapters[0].markdown, QStringLiteral("@王小明 来了\n#夜 #山\n"));
        // Compares whole manifests, so a field that changes on the second pass fails here even if
        // no line above looks at it.
        QCOMPARE(ModelEssayManifestNormalizer().normalize(normalized), normalized);
    }

    void normalizesManifestWithoutCast() {
        ModelEssayManifest manifest;
        // Tags and line ends are cleaned even when there are no characters to mark. In CR CR LF
        // the first CR is one break and the CR LF pair another, so an empty line remains before
        // the heading.
        manifest.chapters = {{QStringLiteral("一"), QStringLiteral("#夜，#山\r\n他来了\r\r\n# 标题")}};
        const ModelEssayManifest normalized = ModelEssayManifestNormalizer().normalize(manifest);
        QCOMPARE(normalized.chapters[0].markdown, QStringLiteral("#夜 #山\n他来了\n\n# 标题"));
        QVERIFY(normalized.characters.isEmpty());
        QCOMPARE(normalized.graphs, std::nullopt);
    }

    void readsManifestDefaults() {
        // The null summary and null aliases must read like absent ones, and the unknown member
        // extra must not cause a refusal.
        const ModelEssayManifest manifest = ModelEssayManifest::fromJson(QStringLiteral(
            R"({"workId":"w","work":{"title":"T","summary":null},"chapters":[{"title":"a","markdown":"b"}],)"
            R"("characters":[{"name":"N","aliases":null}],"extra":1})"));
        QCOMPARE(manifest.work.genre, QStringLiteral("long-novel"));
        QCOMPARE(manifest.work.summary, QString());
        QCOMPARE(manifest.work.author, QString());
        QCOMPARE(manifest.characters[0].roleTier, QStringLiteral("supporting"));
        QCOMPARE(manifest.characters[0].aliases, QStringList{});
        QCOMPARE(manifest.graphs, std::nullopt);
        const ModelEssayManifest withGraphs = ModelEssayManifest::fromJson(QStringLiteral(
            R"({"workId":"w","work":{"title":"T"},"chapters":[],"graphs":{"world":{"rules":[{"summary":"s","content":"c"}]},"bond":{"templateId":"b"}}})"));
        // Checks that the optionals are filled before the lines below dereference them. A graph
        // that the JSON leaves out, here rhythmTree, stays unset.
        QVERIFY(withGraphs.graphs && withGraphs.graphs->world && !withGraphs.graphs->rhythmTree);
        QCOMPARE(withGraphs.graphs->world->rules.size(), 1);
        QCOMPARE(withGraphs.graphs->bond->templateId, QStringLiteral("b"));
    }

    void refusesWrongTypes_data() {
        QTest::addColumn<QString>("text");
        // A valid chapters member shared by many rows, so that such a row is refused for the fault
        // it names and not for lacking chapters.
        const QString chapters = QStringLiteral(R"("chapters":[{"title":"a","markdown":"b"}])");
        QTest::newRow("not json") << QStringLiteral("{");
        QTest::newRow("root array") << QStringLiteral("[]");
        QTest::newRow("no work id") << QStringLiteral(R"({"work":{"title":"T"},)") + chapters + u'}';
        QTest::newRow("null work") << QStringLiteral(R"({"workId":"w","work":null,)") + chapters + u'}';
        QTest::newRow("number title") << QStringLiteral(R"({"workId":"w","work":{"title":1},)") + chapters + u'}';
        QTest::newRow("string work") << QStringLiteral(R"({"workId":"w","work":"T",)") + chapters + u'}';
        QTest::newRow("no chapters") << QStringLiteral(R"({"workId":"w","work":{"title":"T"}})");
        QTest::newRow("chapter without markdown")
            << QStringLiteral(R"({"workId":"w","work":{"title":"T"},"chapters":[{"title":"a"}]})");
        // The types of list elements are checked too: one number among the aliases refuses the
        // whole manifest.
        QTest::newRow("alias not a string")
            << QStringLiteral(R"({"workId":"w","work":{"title":"T"},)") + chapters +
                   QStringLiteral(R"(,"characters":[{"name":"N","aliases":["a",2]}]})");
        QTest::newRow("tags a string") << QStringLiteral(R"({"workId":"w","work":{"title":"T"},)") + chapters +
                                               QStringLiteral(R"(,"characters":[{"name":"N","tags":"a"}]})");
        QTest::newRow("rule without content")
            << QStringLiteral(R"({"workId":"w","work":{"title":"T"},)") + chapters +
                   QStringLiteral(R"(,"graphs":{"world":{"rules":[{"summary":"s"}]}}})");
        // Graphs may be left out, but when present they must be an object. An empty array does not
        // count as absent.
        QTest::newRow("graphs an array")
            << QStringLiteral(R"({"workId":"w","work":{"title":"T"},)") + chapters + QStringLiteral(R"(,"graphs":[]})");
    }
    void refusesWrongTypes() {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(ModelEssayManifestFormatException, ModelEssayManifest::fromJson(text));
    }
};

// The class has Q_OBJECT and is declared in a .cpp file, so the moc output has to be included
// after it. Without that include its meta-object code would be missing at link time.
QUILLORY_TEST_CLASS(SampleNovelScannerTest)
#include "sample_novel_scanner_test.moc"
