/*
 * Checks the pure rules behind chapter prose, without a server or database: target lengths, the
 * summary minimum, checks on generated text, prompt wording and context recipes. Most of it is
 * table driven, with a data method supplying rows to the test of the same name. The length band
 * derived from a target reappears in the evaluation of an output, which also gathers the mentioned
 * names. Prompts are compared with golden files, so the fixed blocks and target used to build them
 * belong to those files and must change together with them.
 */
#include "test_registry.h"

#include "golden_file.h"

#include "core/app_error.h"
#include "features/ai/application/chapter_prose_generation_coordinator.h"
#include "features/ai/domain/chapter_prose_checks.h"
#include "features/ai/domain/chapter_prose_generation.h"

#include <QTest>

namespace quillory::ai::test {
namespace {

ContextBlock proseBlock(const QString& title, const QString& content) {
    ContextBlock block;
    block.key = title;
    block.title = title;
    block.content = content;
    return block;
}

// One block has spaces around its content, one holds nothing but spaces and one is plain, so the
// golden files pin how the prompt builder treats each kind.
std::vector<ContextBlock> goldenBlocks() {
    return {proseBlock(QStringLiteral("本章概要"), QStringLiteral("  林舟雨夜出城，遇黑衣人。 ")),
            proseBlock(QStringLiteral("空块"), QStringLiteral("   ")),
            proseBlock(QStringLiteral("角色"), QStringLiteral("林舟：少年剑客"))};
}

}  // namespace

class ChapterProseValuesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The choices are 1500, 2000, 2500, 3000, 4000, 5000 and 6000. A tie goes to the lower one:
    // 3500 is 500 away from both 3000 and 4000 and gives 3000. Values outside the range go to the
    // nearest end, and 4400 is 400 from 4000 but 600 from 5000.
    void snapsToTheNearestChoice_data() {
        QTest::addColumn<int>("planned");
        QTest::addColumn<int>("target");
        QTest::newRow("tie 2250") << 2250 << 2000;
        QTest::newRow("tie 3500") << 3500 << 3000;
        QTest::newRow("below") << 900 << 1500;
        QTest::newRow("above") << 8000 << 6000;
        QTest::newRow("no planned words") << 2000 << 2000;
        QTest::newRow("near 4000") << 4400 << 4000;
    }
    void snapsToTheNearestChoice() {
        QFETCH(int, planned);
        QFETCH(int, target);
        QCOMPARE(chapterProseSnapToChoice(planned), target);
    }

    // The band is 15 percent either way: for 2500 that is 375, giving 2125 to 2875. Each of these
    // targets yields whole numbers, so rounding plays no part.
    void bandsOfTheSevenTargets_data() {
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::newRow("1500") << 1500 << 1275 << 1725;
        QTest::newRow("2000") << 2000 << 1700 << 2300;
        QTest::newRow("2500") << 2500 << 2125 << 2875;
        QTest::newRow("3000") << 3000 << 2550 << 3450;
        QTest::newRow("4000") << 4000 << 3400 << 4600;
        QTest::newRow("5000") << 5000 << 4250 << 5750;
        QTest::newRow("6000") << 6000 << 5100 << 6900;
    }
    void bandsOfTheSevenTargets() {
        QFETCH(int, target);
        QFETCH(int, min);
        QFETCH(int, max);
        const ChapterProseGenerationPreferences preferences{.targetChars = target};
        QCOMPARE(preferences.minChars(), min);
        QCOMPARE(preferences.maxChars(), max);
    }

    // 50 is the first length that passes. The missing count and the permission must agree at that
    // edge: 49 lacks one and is refused, 50 lacks none and is accepted.
    void preflightCountsTheMissingCharacters() {
        QCOMPARE(ChapterProsePreflight{49}.missingSummaryChars(), 1);
        QVERIFY(!ChapterProsePreflight{49}.canGenerate());
        QCOMPARE(ChapterProsePreflight{30}.missingSummaryChars(), 20);
        QVERIFY(ChapterProsePreflight{50}.canGenerate());
        QCOMPARE(ChapterProsePreflight{50}.missingSummaryChars(), 0);
    }

    // A leak is a run of three characters from the next summary that occurs in the output but not
    // in the current summary. 找到藏宝图 has three such runs, and all three drop out once the current
    // summary contains the phrase too.
    void findsNextChapterLeaks_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QStringList>("leaks");
        QTest::newRow("phrase used") << u"他终于找到藏宝图。"_qs << u"出城"_qs << u"找到藏宝图"_qs
                                     << QStringList{u"找到藏"_qs, u"到藏宝"_qs, u"藏宝图"_qs};
        QTest::newRow("also in the summary") << u"他终于找到藏宝图。"_qs << u"要找到藏宝图"_qs << u"找到藏宝图"_qs
                                             << QStringList{};
        // A run holding a Latin letter or digit doesn't count. Of A城门, 城门外, 门外3 and 外3里, just 城门外
        // is left.
        QTest::newRow("latin letter or digit") << u"A城门外3里"_qs << QString() << u"A城门外3里"_qs
                                               << QStringList{u"城门外"_qs};
        // Both possible runs contain 𠀀, which takes two UTF-16 units. Neither is reported, and no
        // half of the pair may show up in a result.
        QTest::newRow("surrogate pair") << u"城𠀀门城"_qs << QString() << u"城𠀀门城"_qs << QStringList{};
        // Nine characters make seven runs, of which the first five are returned.
        QTest::newRow("at most five") << u"一二三四五六七八九"_qs << QString() << u"一二三四五六七八九"_qs
                                      << QStringList{u"一二三"_qs, u"二三四"_qs, u"三四五"_qs, u"四五六"_qs,
                                                     u"五六七"_qs};
        // The result follows the next summary, not the output, where 丙丁戊 comes first. 乙丙丁 is
        // missing because the comma breaks it up in the output.
        QTest::newRow("order of the next summary") << u"丙丁戊，甲乙丙"_qs << QString() << u"甲乙丙丁戊"_qs
                                                   << QStringList{u"甲乙丙"_qs, u"丙丁戊"_qs};
        QTest::newRow("last chapter") << u"甲乙丙"_qs << QString() << QString() << QStringList{};
    }
    void findsNextChapterLeaks() {
        QFETCH(QString, output);
        QFETCH(QString, summary);
        QFETCH(QString, next);
        QFETCH(QStringList, leaks);
        QCOMPARE(ChapterProseChecks::findNextChapterLeaks(output, summary, next), leaks);
    }

    // A name is guessed from the characters in front of a speech or action word such as 说道 or 点头,
    // and it is reported from the second occurrence on, since a single hit is too weak a sign.
    void findsUnknownNames_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("known");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("once") << u"韩立说道：走。"_qs << QStringList{} << QStringList{};
        QTest::newRow("twice") << u"韩立说道：走。韩立点头。"_qs << QStringList{} << QStringList{u"韩立"_qs};
        QTest::newRow("registered") << u"韩立说道：走。韩立点头。"_qs << QStringList{u"韩立"_qs} << QStringList{};
        // A candidate is dropped when it contains a registered name, so 见林舟 isn't taken for a new
        // person.
        QTest::newRow("one character before a name")
            << u"见林舟说道：走。见林舟点头。"_qs << QStringList{u"林舟"_qs} << QStringList{};
        // Registered names are trimmed first: " 舟" becomes 舟, which lies inside 林舟 and rules it
        // out.
        QTest::newRow("one-character name inside") << u"林舟说道：走。林舟点头。"_qs << QStringList{u" 舟"_qs}
                                                  << QStringList{};
        // Containment works one way. The registered 林舟子 is longer than the candidate 林舟 and
        // doesn't excuse it.
        QTest::newRow("longer name around it") << u"林舟说道：走。林舟点头。"_qs << QStringList{u"林舟子"_qs}
                                               << QStringList{u"林舟"_qs};
        QTest::newRow("stop word") << u"。众人点头。众人摇头。众人转身"_qs << QStringList{} << QStringList{};
        QTest::newRow("particles") << u"，看了看向，走着低头，我的说道，看了看向，走着低头，我的说道"_qs
                                   << QStringList{} << QStringList{};
        // 丙丁 has three hits and leads. 甲乙 and 戊己 have two each, so the one that occurs first comes
        // first.
        QTest::newRow("by count then first occurrence")
            << u"，甲乙点头，丙丁点头，丙丁点头，戊己点头，戊己点头，甲乙点头，丙丁转身"_qs << QStringList{}
            << QStringList{u"丙丁"_qs, u"甲乙"_qs, u"戊己"_qs};
    }
    void findsUnknownNames() {
        QFETCH(QString, output);
        QFETCH(QStringList, known);
        QFETCH(QStringList, names);
        QCOMPARE(ChapterProseChecks::findUnknownNames(output, known), names);
    }

    void evaluateCountsAndMentions() {
        // Five characters plus 1690 make 1695 once the outer spaces are trimmed, five short of the
        // lower bound of 1700. Counting the four spaces would give 1699.
        const QString output = u"  林舟拔剑。"_qs + QString(1690, u'字') + u"  "_qs;
        // The empty name is contained in every text, so it has to be skipped explicitly or it
        // would be listed as mentioned.
        const ChapterProseChecks checks = ChapterProseChecks::evaluate(
            u"概要"_qs, {u"林舟"_qs, u""_qs, u"苏晚"_qs}, QString(), 2000, output);
        QCOMPARE(checks.outputChars, 1695);
        QCOMPARE(checks.minChars, 1700);
        QVERIFY(!checks.lengthFits());
        QCOMPARE(checks.mentionedNames, QStringList{u"林舟"_qs});
    }

    void mentionsTheRegisteredNamesItUses_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("known");
        QTest::addColumn<QStringList>("mentioned");
        QTest::newRow("in the list's order") << u"苏晚看向林舟。"_qs << QStringList{u"林舟"_qs, u"韩立"_qs, u"苏晚"_qs}
                                             << QStringList{u"林舟"_qs, u"苏晚"_qs};
        // Names are looked up independently, so overlapping ones are all found: 慕容 within 慕容复, and
        // 容复与林舟 across two others.
        QTest::newRow("names of several lengths")
            << u"慕容复与林舟"_qs << QStringList{u"慕容复"_qs, u"舟"_qs, u"慕容"_qs, u"容复与林舟"_qs}
            << QStringList{u"慕容复"_qs, u"舟"_qs, u"慕容"_qs, u"容复与林舟"_qs};
        QTest::newRow("at the very end and the whole output") << u"林舟"_qs << QStringList{u"舟"_qs, u"林舟"_qs}
                                                              << QStringList{u"舟"_qs, u"林舟"_qs};
        // A name longer than the text must simply be absent, without the search running past the
        // end.
        QTest::newRow("longer than the output") << u"林舟"_qs << QStringList{u"林舟子"_qs} << QStringList{};
        // Unlike the search for unknown names, this one neither trims nor removes repeats. "林舟 "
        // matches because the output has a space after the name, and the two equal entries both
        // stay.
        QTest::newRow("kept as listed, spaces and repeats too")
            << u"林舟 拔剑"_qs << QStringList{u"林舟 "_qs, u"林舟"_qs, u"林舟"_qs, u" 苏晚"_qs}
            << QStringList{u"林舟 "_qs, u"林舟"_qs, u"林舟"_qs};
    }
    void mentionsTheRegisteredNamesItUses() {
        QFETCH(QString, output);
        QFETCH(QStringList, known);
        QFETCH(QStringList, mentioned);
        QCOMPARE(ChapterProseChecks::evaluate(QString(), known, QString(), 2000, output).mentionedNames, mentioned);
    }

    void promptGoldens_data() {
        QTest::addColumn<int>("pov");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("golden");
        QTest::newRow("auto") << int(ChapterProsePov::automatic) << QString() << u"ai/chapter_prose/user_auto.txt"_qs;
        QTest::newRow("third with note") << int(ChapterProsePov::thirdPerson) << u"  多写雨声 "_qs
                                         << u"ai/chapter_prose/user_third_note.txt"_qs;
        QTest::newRow("first") << int(ChapterProsePov::firstPerson) << QString() << u"ai/chapter_prose/user_first.txt"_qs;
    }
    void promptGoldens() {
        QFETCH(int, pov);
        QFETCH(QString, note);
        QFETCH(QString, golden);
        const ChapterProseGenerationPreferences preferences{.targetChars = 2500, .pov = static_cast<ChapterProsePov>(pov)};
        const ChapterProsePrompt prompt = buildChapterProsePrompt(goldenBlocks(), preferences, note);
        // An empty string from the comparison means a match. Every row uses the same system text,
        // so the point of view and the note may affect the user message alone.
        QCOMPARE(quillory::test::goldenMismatch(quillory::test::readGoldenFile(u"ai/chapter_prose/system.txt"_qs),
                                                prompt.system),
                 QString());
        QCOMPARE(quillory::test::goldenMismatch(quillory::test::readGoldenFile(golden), prompt.user), QString());
    }

    // A prompt without any context block is refused instead of being built from the preferences
    // alone.
    void promptRefusesAnEmptyBlockList() {
        QVERIFY_THROWS_EXCEPTION(StateError, buildChapterProsePrompt({}, ChapterProseGenerationPreferences{}, QString()));
    }

    // The stored recipe switches off sources that the full profile needs, lowers their counts and
    // adds one of its own, so each assertion shows which side wins for each profile.
    void resolvesRecipesOverTheAuthorsChoice() {
        AiAssistContextRecipe stored = AiAssistContextRecipe::defaultsFor(u"writeChapter"_qs);
        AiOrderedMap<ContextBlockConfig> content = stored.contentSources;
        content.set(u"prevChapterTail"_qs, ContextBlockConfig{.enabled = false, .count = 1});
        content.set(u"custom"_qs, ContextBlockConfig{.enabled = true, .count = 3});
        AiOrderedMap<ContextBlockConfig> graph = stored.graphSources;
        graph.set(u"character"_qs, ContextBlockConfig{.enabled = false, .count = 2});
        graph.set(u"worldRule"_qs, ContextBlockConfig{.enabled = false, .count = 1});
        stored = stored.copyWith({.contentSources = content, .graphSources = graph});
        stored.tokenBudget = 7000;
        const AiOrderedMap<AiAssistContextRecipe> recipes{{u"writeChapter"_qs, stored}};

        // The full profile turns the needed sources back on and raises the counts, with character
        // going from 2 to 12 and worldRule from 1 to 10. The author's extra source and token
        // budget pass through unchanged.
        const AiAssistContextRecipe full =
            ChapterProseGenerationCoordinator::resolveRecipe(ChapterProseMaterialProfile::fullContext, recipes);
        QCOMPARE(*full.contentSources.find(u"prevChapterTail"), (ContextBlockConfig{true, 1, false}));
        QCOMPARE(*full.contentSources.find(u"custom"), (ContextBlockConfig{true, 3, false}));
        QCOMPARE(*full.graphSources.find(u"character"), (ContextBlockConfig{true, 12, true}));
        QCOMPARE(*full.graphSources.find(u"worldRule"), (ContextBlockConfig{true, 10, false}));
        QCOMPARE(full.tokenBudget, 7000);

        // The summary profile works as a fixed selection: the author's custom source is gone and
        // character is limited to 6, but the token budget still comes from the stored recipe.
        const AiAssistContextRecipe summary =
            ChapterProseGenerationCoordinator::resolveRecipe(ChapterProseMaterialProfile::summaryOnly, recipes);
        QCOMPARE(summary.contentSources.keys(), (QStringList{u"workInfo"_qs, u"currentChapter"_qs, u"userInput"_qs}));
        QCOMPARE(summary.graphSources.keys(), QStringList{u"character"_qs});
        QCOMPARE(*summary.graphSources.find(u"character"), (ContextBlockConfig{true, 6, true}));
        QCOMPARE(summary.tokenBudget, 7000);

        // This profile takes the stored recipe exactly as it is, including the sources switched
        // off in it.
        QCOMPARE(ChapterProseGenerationCoordinator::resolveRecipe(ChapterProseMaterialProfile::withRhythm, recipes),
                 stored);
    }
};

QUILLORY_TEST_CLASS(ChapterProseValuesTest)

}  // namespace quillory::ai::test

#include "chapter_prose_values_test.moc"
