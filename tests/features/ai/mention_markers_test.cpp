/*
 * Checks how @ and # marks are read out of a text and how characters are then chosen for a
 * chapter. Parsing yields names, tags and a cleaned text; the filter takes such a cleaned text
 * along with a chapter id and character profiles. The two are tested apart, with the filter given
 * hand-written text, so a parsing fault does not show up as a filter failure.
 */
#include "test_registry.h"

#include "features/ai/application/context_filter.h"
#include "features/ai/domain/mention_markers.h"

#include <QTest>

using namespace quillory;
using namespace quillory::ai;

namespace mention_markers_test {

// Gives each listed chapter a mention count of 1, enough to record the character there.
story::StoryCharacterProfile profile(const QString& id, const QString& name, const QStringList& aliases = {},
                                     const QStringList& mentionedIn = {}) {
    story::StoryCharacterProfile character;
    character.characterBlockId = id;
    character.name = name;
    character.aliases = aliases;
    for (const QString& chapter : mentionedIn) character.chapterMentionCounts.insert(chapter, 1);
    return character;
}

QStringList filteredIds(const FilteredContext& filtered) {
    QStringList ids;
    for (const story::StoryCharacterProfile& character : filtered.characters) ids << character.characterBlockId;
    return ids;
}

}  // namespace mention_markers_test

using namespace mention_markers_test;

class MentionMarkersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Builds the same cases for both signs. The texts use $ as a placeholder that marked()
    // replaces with the current sign.
    void parsesMarks_data() {
        QTest::addColumn<QString>("sign");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<QString>("cleaned");
        for (const QString& sign : {QStringLiteral("@"), QStringLiteral("#")}) {
            // Streams the sign as the first column, so a row adds only the other three. The sign
            // in the row name keeps the two sets distinct.
            const auto row = [&sign](const char* name) -> QTestData& { return QTest::newRow(qPrintable(sign + u' ' + QLatin1String(name))) << sign; };
            const auto marked = [&sign](QString text) { return text.replace(u'$', sign); };
            row("after a full stop") << marked(QStringLiteral("见$张三。")) << QStringList{QStringLiteral("张三")}
                                     << QStringLiteral("见张三。");
            // A Latin letter before the sign prevents a mark, as in a mail address, whereas the
            // Chinese character in the row above does not.
            row("after a word character") << marked(QStringLiteral("mail a$b")) << QStringList()
                                          << marked(QStringLiteral("mail a$b"));
            // The name is cut to 20 characters, but the cleaned text keeps all 21: only the sign
            // is removed.
            row("21 characters") << marked(QStringLiteral("$") + QString(21, u'甲')) << QStringList{QString(20, u'甲')}
                                 << QString(21, u'甲');
            row("before a blank") << marked(QStringLiteral("$ 乙")) << QStringList() << marked(QStringLiteral("$ 乙"));
            row("blanks around a mark") << marked(QStringLiteral("甲  $乙")) << QStringList{QStringLiteral("乙")}
                                        << QStringLiteral("甲 乙");
            // A tab and a space shrink to one space, while the blank line between paragraphs
            // stays.
            row("a tab and a space") << QStringLiteral("甲\t 乙\n\n丙") << QStringList()
                                     << QStringLiteral("甲 乙\n\n丙");
            // The second sign directly follows a marked name, so it opens no mark and stays in the
            // text.
            row("two marks without a gap") << marked(QStringLiteral("$甲$乙")) << QStringList{QStringLiteral("甲")}
                                           << marked(QStringLiteral("甲$乙"));
            // The middle dot belongs to the name and the comma ends it. The repeated name is
            // listed once, yet both signs are removed.
            row("repeated, with a middle dot") << marked(QStringLiteral("$阿·木，$阿·木。"))
                                               << QStringList{QStringLiteral("阿·木")}
                                               << QStringLiteral("阿·木，阿·木。");
        }
    }
    void parsesMarks() {
        QFETCH(QString, sign);
        QFETCH(QString, text);
        QFETCH(QStringList, marked);
        QFETCH(QString, cleaned);
        const MentionMarkers markers = MentionMarkers::parse(text);
        QCOMPARE(sign == u"@" ? markers.names : markers.tags, marked);
        // The other list must stay empty, so a sign never feeds both.
        QCOMPARE(sign == u"@" ? markers.tags : markers.names, QStringList());
        QCOMPARE(markers.cleanedText, cleaned);
    }

    void namesAndTagsTogether() {
        const MentionMarkers markers = MentionMarkers::parse(QStringLiteral("@林远，拔出#青锋剑，@苏雪，看着#青锋剑。"));
        // Names keep the order in which they appear in the text.
        QCOMPARE(markers.names, (QStringList{QStringLiteral("林远"), QStringLiteral("苏雪")}));
        QCOMPARE(markers.tags, QStringList{QStringLiteral("青锋剑")});
        QCOMPARE(markers.cleanedText, QStringLiteral("林远，拔出青锋剑，苏雪，看着青锋剑。"));
        // An absent text and a null string both give the empty value.
        QCOMPARE(MentionMarkers::parse(std::nullopt), MentionMarkers::empty());
        QCOMPARE(MentionMarkers::parse(QString()), MentionMarkers::empty());
    }

    // Character a is recorded in the chapter and so appears in every row; b and c join only when
    // the cleaned text contains an alias or a name.
    void filterTakesRecordedAndNamedCharacters_data() {
        QTest::addColumn<std::optional<QString>>("cleaned");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("recorded only") << std::optional<QString>(QStringLiteral("无人出场。")) << QStringList{QStringLiteral("a")};
        QTest::newRow("an alias hit") << std::optional<QString>(QStringLiteral("小雪笑了。"))
                                      << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("a name hit") << std::optional<QString>(QStringLiteral("陈寒来了。"))
                                    << QStringList{QStringLiteral("a"), QStringLiteral("c")};
        QTest::newRow("cleaned text absent") << std::optional<QString>() << QStringList{QStringLiteral("a")};
        QTest::newRow("cleaned text empty") << std::optional<QString>(QString()) << QStringList{QStringLiteral("a")};
    }
    void filterTakesRecordedAndNamedCharacters() {
        QFETCH(std::optional<QString>, cleaned);
        QFETCH(QStringList, ids);
        // The empty alias of b and the empty name of d are deliberate traps: a string contains the
        // empty string, so a plain search would select both for any text. The record of d is for
        // ch2, which must not count for ch1.
        std::vector<story::StoryCharacterProfile> profiles{
            profile(QStringLiteral("a"), QStringLiteral("林远"), {}, {QStringLiteral("ch1")}),
            profile(QStringLiteral("b"), QStringLiteral("苏雪"), {QString(), QStringLiteral("小雪")}),
            profile(QStringLiteral("c"), QStringLiteral("陈寒")),
            profile(QStringLiteral("d"), QString(), {}, {QStringLiteral("ch2")})};
        QCOMPARE(filteredIds(ContextFilter::select(profiles, QStringLiteral("ch1"), cleaned)), ids);
    }
};

QUILLORY_TEST_CLASS(MentionMarkersTest)
#include "mention_markers_test.moc"
