/*
 * Checks how character mentions, written with "@", and scene tags, written with "#", are counted
 * in a document's paragraphs. A table of single paragraphs pins down where a name or tag ends, and
 * further tests cover several paragraphs, repeated scans and a blank document. Counts are read
 * from the service after scanDocument and describe the latest scan only.
 */
#include "test_registry.h"

#include "features/story/domain/chapter_mention_service.h"
#include "platform/editor/document.h"

#include <QTest>

using namespace quillory;
using quillory::story::ChapterMentionService;
using quillory::story::MentionCounts;

// Lets QTest keep the counts as table values, which are passed through QVariant. It has to stand
// outside any namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(quillory::story::MentionCounts)

class ChapterMentionServiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void countsOfOneParagraph_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<MentionCounts>("mentions");
        QTest::addColumn<MentionCounts>("tags");
        QTest::newRow("mention before a space") << QStringLiteral("@林青 说") << MentionCounts{{"林青", 1}}
                                                << MentionCounts{};
        // A mention counts only once whitespace follows it, so a name that runs to the end of the
        // paragraph yields nothing. Tags differ: the end of the paragraph completes them, as
        // "#a#b" below shows with one count for each.
        QTest::newRow("mention ending the paragraph") << QStringLiteral("@林青说") << MentionCounts{}
                                                      << MentionCounts{};
        QTest::newRow("punctuation is part of the name") << QStringLiteral("@林青，你好 ")
                                                         << MentionCounts{{"林青，你好", 1}} << MentionCounts{};
        // The ideographic space and the no-break space end a name just as a plain space does, so
        // the first name is found twice and the second once.
        QTest::newRow("ideographic space ends a name") << QStringLiteral("@甲\u3000@乙\u00A0@甲 ")
                                                       << MentionCounts{{"甲", 2}, {"乙", 1}} << MentionCounts{};
        QTest::newRow("bare at") << QStringLiteral("@ x @") << MentionCounts{} << MentionCounts{};
        QTest::newRow("inner at of a run") << QStringLiteral("a@b c") << MentionCounts{{"b", 1}} << MentionCounts{};
        QTest::newRow("double hash") << QStringLiteral("##标签") << MentionCounts{} << MentionCounts{};
        QTest::newRow("adjacent tags") << QStringLiteral("#a#b") << MentionCounts{}
                                       << MentionCounts{{"a", 1}, {"b", 1}};
        QTest::newRow("full-width comma ends a tag") << QStringLiteral("#雨夜，") << MentionCounts{}
                                                     << MentionCounts{{"雨夜", 1}};
        // The ASCII comma ends the first tag and the paragraph's end completes the second, giving
        // a count of 2 under one name.
        QTest::newRow("tag twice") << QStringLiteral("#雨夜, #雨夜") << MentionCounts{} << MentionCounts{{"雨夜", 2}};
        QTest::newRow("both, first-seen order")
            << QStringLiteral("@乙 @甲 @乙 #夜 #晨 #夜") << MentionCounts{{"乙", 2}, {"甲", 1}}
            << MentionCounts{{"夜", 2}, {"晨", 1}};
    }
    void countsOfOneParagraph() {
        QFETCH(QString, text);
        QFETCH(MentionCounts, mentions);
        QFETCH(MentionCounts, tags);
        ChapterMentionService service;
        service.scanDocument(editor::Document::fromBlocks({editor::Node::paragraph(text)}));
        QCOMPARE(service.characterMentionCounts(), mentions);
        QCOMPARE(service.sceneTagCounts(), tags);
    }

    void paragraphsAreScannedApartAndRescansDoNotAdd() {
        // Run together, the two texts would read as one mention closed by the space before "#a".
        // The empty result shows that a mention neither continues into the next paragraph nor is
        // completed by the break.
        const editor::Document document = editor::Document::fromBlocks(
            {editor::Node::paragraph(QStringLiteral("@林青")), editor::Node::paragraph(QStringLiteral("说 #a"))});
        ChapterMentionService service({QStringLiteral("旧")});
        service.scanDocument(document);
        // The second scan starts from zero: the tag is still counted once, not twice.
        service.scanDocument(document);
        QCOMPARE(service.characterMentionCounts(), MentionCounts{});
        QCOMPARE(service.sceneTagCounts(), (MentionCounts{{"a", 1}}));
        // The new set replaces the one passed to the constructor instead of adding to it, so the
        // old name is gone afterwards.
        service.replaceExistingCharacterNames({QStringLiteral("林青"), QStringLiteral("张三")});
        QCOMPARE(service.existingCharacterNames(), (QSet<QString>{"林青", "张三"}));
    }

    void emptyDocumentGivesEmptyMaps() {
        ChapterMentionService service;
        service.scanDocument(editor::Document::blank());
        QVERIFY(service.characterMentionCounts().isEmpty());
        QVERIFY(service.sceneTagCounts().isEmpty());
    }
};

QUILLORY_TEST_CLASS(ChapterMentionServiceTest)
#include "chapter_mention_service_test.moc"
