/*
 * Checks the functions behind published revisions: the next number, the word count of a unit, the
 * snapshot JSON, the markdown export, and the test for whether a reader would see anything new.
 * The helpers build plain rows in memory, and bundleOf() joins them into a revision that matches
 * its source. The change test starts from such a matching pair, makes one edit to one side and
 * compares again. A recording reader also shows when chapter texts are asked for.
 */
#include "test_registry.h"

#include "features/story/domain/published_revision.h"
#include "core/json.h"

#include <QHash>
#include <QTest>

using namespace quillory;
using namespace quillory::story;
using json::Json;

namespace {

// These values are spelled out again in snapshotInMemberOrder(), so a change here must be made
// there too. The cover is left unset because that test expects null for it first.
StoryWorkRecord work() {
    StoryWorkRecord row;
    row.id = QStringLiteral("w1");
    row.title = QStringLiteral("山海");
    row.summary = QStringLiteral("一部长篇");
    row.wordCount = 1200;
    return row;
}

StoryChapterRecord titledChapter(const QString& id, const QString& title, qint64 sortOrder) {
    StoryChapterRecord row;
    row.id = id;
    row.workId = QStringLiteral("w1");
    row.kind = QStringLiteral("chapter");
    row.title = title;
    row.sortOrder = sortOrder;
    return row;
}

// Leaves chapterId and kind unset, since the export tests need only title and text. bundleOf()
// fills both in for the comparison.
StoryPublishedUnitRecord unit(const QString& title, const QString& markdown, qint64 sortOrder = 0) {
    StoryPublishedUnitRecord row;
    row.title = title;
    row.contentMarkdown = markdown;
    row.sortOrder = sortOrder;
    return row;
}

// A revision of the work above with chapters c1 and c2 as they are now.
StoryPublishedRevisionBundle bundleOf(const StoryWorkRecord& source,
                                      const std::vector<StoryChapterRecord>& chapters,
                                      const QHash<QString, QString>& texts) {
    StoryPublishedRevisionBundle bundle;
    bundle.revision.title = source.title;
    bundle.revision.revisionNumber = 1;
    // Written by the same function that the snapshot test pins, so title, summary and cover agree
    // with the source until a test edits one of them.
    bundle.revision.snapshotJson =
        json::dumpCompactText(publishedRevisionSnapshot(source, qint64(chapters.size())));
    for (const StoryChapterRecord& row : chapters) {
        // An id without an entry in texts yields an empty string, so that chapter becomes a unit
        // with empty text. missingTextEqualsEmptyUnit() depends on this by passing no texts.
        StoryPublishedUnitRecord published = unit(row.title, texts.value(row.id), row.sortOrder);
        published.chapterId = row.id;
        published.kind = row.kind;
        bundle.units.push_back(published);
    }
    return bundle;
}

}  // namespace

class PublishedRevisionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void numbersCountUp() {
        QCOMPARE(nextPublishedRevisionNumber(0), qint64(1));
        QCOMPARE(nextPublishedRevisionNumber(1), qint64(2));
    }

    // The count is of UTF-16 code units that are not white space, so it is neither a count of
    // words nor of visible characters.
    void unitWordCount_data() {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("empty") << QString() << qint64(0);
        // Five code units less one space and one newline leave 3.
        QTest::newRow("three letters") << QStringLiteral("a b\nc") << qint64(3);
        // Markdown is not stripped: four asterisks and one ideograph make 5.
        QTest::newRow("markup counts") << QStringLiteral("**粗**") << qint64(5);
        // U+3000 and the no-break space U+00A0 both count as white space, which leaves the two
        // ideographs.
        QTest::newRow("ideographic space") << QStringLiteral("山\u3000海\u00A0") << qint64(2);
        // U+1F600 lies outside the basic plane, so QString stores it as a surrogate pair and it
        // counts 2.
        QTest::newRow("pair counts two") << QStringLiteral("\U0001F600") << qint64(2);
    }
    void unitWordCount() {
        QFETCH(QString, markdown);
        QFETCH(qint64, expected);
        QCOMPARE(publishedUnitWordCount(markdown), expected);
    }

    void snapshotInMemberOrder() {
        StoryWorkRecord source = work();
        // Comparing the dumped text rather than the parsed value pins the member order as well.
        // chapterCount is the second argument, not something read from the work.
        QCOMPARE(
            json::dumpCompactText(publishedRevisionSnapshot(source, 0)),
            QStringLiteral("{\"workId\":\"w1\",\"title\":\"山海\",\"summary\":\"一部长篇\",\"coverRef\":null,"
                           "\"chapterCount\":0,\"wordCount\":1200}"));
        source.coverUri = QStringLiteral("covers/a.png");
        QVERIFY(publishedRevisionSnapshot(source, 3).at("coverRef") == "covers/a.png");
    }

    void exportExample() {
        StoryPublishedRevisionRecord revision;
        revision.title = QStringLiteral("T");
        const QString text = exportPublishedRevisionMarkdown(
            revision,
            {unit(QStringLiteral("A"), QStringLiteral("x")), unit(QStringLiteral("B"), QStringLiteral("y"))});
        // Splitting at newlines makes each blank line an entry of its own. A blank line follows
        // each heading, but only one newline separates a unit's text from the next heading.
        QCOMPARE(text.split(u'\n'), QStringList({"# T", "", "## A", "", "x", "## B", "", "y"}));
    }

    void exportEdges_data() {
        QTest::addColumn<QString>("firstText");
        QTest::addColumn<QString>("expected");
        // Blank lines at the end of an inner unit are kept: the two newlines of the text plus the
        // one separator give three before "## B". An empty unit also ends up with three, two after
        // its heading and one separator.
        QTest::newRow("text ending in blank lines")
            << QStringLiteral("x\n\n") << QStringLiteral("# T\n\n## A\n\nx\n\n\n## B\n\ny");
        QTest::newRow("empty unit") << QString() << QStringLiteral("# T\n\n## A\n\n\n## B\n\ny");
    }
    void exportEdges() {
        QFETCH(QString, firstText);
        QFETCH(QString, expected);
        StoryPublishedRevisionRecord revision;
        revision.title = QStringLiteral("T");
        // The last unit ends in a space, a newline and U+3000, yet the expected text stops at "y":
        // white space is trimmed at the end of the whole export, not after each unit.
        QCOMPARE(exportPublishedRevisionMarkdown(revision,
                                                 {unit(QStringLiteral("A"), firstText),
                                                  unit(QStringLiteral("B"), QStringLiteral("y \n\u3000"))}),
                 expected);
        QCOMPARE(exportPublishedRevisionMarkdown(revision, {}), QStringLiteral("# T"));
    }

    // The change column must match a branch in readingContentChange() exactly. A name without a
    // branch edits nothing and so tests the same as the first row.
    void readingContentChange_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("changed");
        QTest::newRow("nothing") << "" << false;
        QTest::newRow("work title") << "work title" << true;
        QTest::newRow("work summary") << "work summary" << true;
        QTest::newRow("cover") << "cover" << true;
        QTest::newRow("planned counts only") << "planned" << false;
        // The snapshot does hold wordCount, 1200 here against 9 in the edited work, but the
        // comparison passes over it.
        QTest::newRow("stored word count only") << "word count" << false;
        QTest::newRow("chapter renamed") << "rename" << true;
        QTest::newRow("chapter kind") << "kind" << true;
        QTest::newRow("one character of text") << "text" << true;
        QTest::newRow("chapter summary only") << "chapter summary" << false;
        QTest::newRow("chapter added") << "add" << true;
        QTest::newRow("chapter deleted") << "delete" << true;
        QTest::newRow("chapters moved") << "move" << true;
        // Going from 0, 1 to 0, 7 keeps the sequence, so it is no change. The move row does the
        // opposite: it swaps the list entries and leaves each sortOrder value as it was.
        QTest::newRow("sort orders renumbered") << "renumber" << false;
        // When the snapshot cannot be used there is nothing to compare the work with, so the
        // answer is "changed" even though all units match.
        QTest::newRow("snapshot unreadable") << "bad snapshot" << true;
        QTest::newRow("snapshot not an object") << "array snapshot" << true;
    }
    void readingContentChange() {
        QFETCH(QString, change);
        QFETCH(bool, changed);
        StoryWorkRecord current = work();
        std::vector<StoryChapterRecord> chapters{
            titledChapter(QStringLiteral("c1"), QStringLiteral("一"), 0),
            titledChapter(QStringLiteral("c2"), QStringLiteral("二"), 1)};
        QHash<QString, QString> texts{{QStringLiteral("c1"), QStringLiteral("第一章正文")},
                                      {QStringLiteral("c2"), QStringLiteral("第二章正文")}};
        // Must be built before the edits below, as it stands for the state at publishing.
        StoryPublishedRevisionBundle bundle = bundleOf(current, chapters, texts);

        if (change == u"work title") {
            current.title = QStringLiteral("新名");
        } else if (change == u"work summary") {
            current.summary = QStringLiteral("改写");
        } else if (change == u"cover") {
            current.coverUri = QStringLiteral("covers/b.png");
        } else if (change == u"planned") {
            current.plannedChapterCount = 80;
        } else if (change == u"word count") {
            current.wordCount = 9;
        } else if (change == u"rename") {
            chapters[1].title = QStringLiteral("二 改");
        } else if (change == u"kind") {
            chapters[0].kind = QStringLiteral("preface");
        } else if (change == u"text") {
            texts[QStringLiteral("c2")] = QStringLiteral("第二章正文!");
        } else if (change == u"chapter summary") {
            chapters[0].summary = QStringLiteral("概要");
        } else if (change == u"add") {
            chapters.push_back(titledChapter(QStringLiteral("c3"), QStringLiteral("三"), 2));
        } else if (change == u"delete") {
            chapters.pop_back();
        } else if (change == u"move") {
            std::swap(chapters[0], chapters[1]);
        } else if (change == u"renumber") {
            chapters[1].sortOrder = 7;
        } else if (change == u"bad snapshot") {
            bundle.revision.snapshotJson = QStringLiteral("{oops");
        } else if (change == u"array snapshot") {
            bundle.revision.snapshotJson = QStringLiteral("[]");
        }
        QStringList reads;
        // Captures by reference, so it returns the texts as edited, and it notes each id it is
        // asked for.
        const ChapterMarkdownReader read = [&](const StoryChapterRecord& row) -> std::optional<QString> {
            reads << row.id;
            return texts.contains(row.id) ? std::optional(texts.value(row.id)) : std::nullopt;
        };
        QCOMPARE(hasReadingContentChanged(bundle, current, chapters, read), changed);
        // These edits already show in the chapter rows, so the answer has to come without reading
        // a single text.
        if (change == u"rename" || change == u"move" || change == u"add") {
            QVERIFY2(reads.isEmpty(), "texts are read only when every row matches");
        }
    }

    // A chapter whose reader returns nullopt equals a unit published with empty text, while any
    // real text against that empty unit is a change.
    void missingTextEqualsEmptyUnit() {
        const StoryWorkRecord current = work();
        const std::vector<StoryChapterRecord> chapters{
            titledChapter(QStringLiteral("c1"), QStringLiteral("一"), 0)};
        const StoryPublishedRevisionBundle bundle = bundleOf(current, chapters, {});
        const auto none = [](const StoryChapterRecord&) -> std::optional<QString> { return std::nullopt; };
        QVERIFY(!hasReadingContentChanged(bundle, current, chapters, none));
        const auto some = [](const StoryChapterRecord&) -> std::optional<QString> {
            return QStringLiteral("x");
        };
        QVERIFY(hasReadingContentChanged(bundle, current, chapters, some));
    }
};

QUILLORY_TEST_CLASS(PublishedRevisionTest)

#include "published_revision_test.moc"
