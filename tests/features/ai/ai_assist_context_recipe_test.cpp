/*
 * Checks how an AI action's context recipe is built from defaults or stored JSON, written back,
 * and turned into the prompt configuration. Most tests feed a small JSON text through
 * recipeTestRead, then look at the recipe itself or at the result of toPromptConfig. The expected
 * values fix the reading rules: misshapen containers fall back to defaults, scalar members of
 * another type throw, and window sizes are clamped or defaulted. The tests share no state, so
 * their order does not matter. A change to a default number in the domain code has to be matched
 * here.
 */
#include "test_registry.h"

#include "core/json.h"
#include "features/ai/domain/ai_assist_context_recipe.h"
#include "features/ai/domain/ai_domain_errors.h"
#include "features/ai/domain/continue_prompt_config.h"

#include <QTest>

using namespace quillory;
using namespace quillory::ai;

namespace {

// The braces fill enabled, count and smartFilter in that order, so the expected values below
// depend on the member order of ContextBlockConfig.
ContextBlockConfig recipeTestOn(int count, bool filtered = false) { return {true, count, filtered}; }
ContextBlockConfig recipeTestOff(int count) { return {false, count, false}; }

// The parse result is dereferenced without a test, so stored must be valid JSON. Failures examined
// through this helper therefore come from fromJson and not from the parser.
AiAssistContextRecipe recipeTestRead(const QString& key, const QString& stored) {
    return AiAssistContextRecipe::fromJson(key, *json::parse(stored));
}

}  // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data supplies the rows for
// the slot of the same name without that ending, so the two must be renamed together.
class AiAssistContextRecipeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theContinueRecipeResolvesToItsConfiguration() {
        // Blocks that are off still carry a count, for example 5 for faction and 10 for worldRule.
        // The comparison covers these as well, so a changed count on a disabled block fails the
        // test.
        const ContinuePromptConfig expected{
            .workInfo = recipeTestOn(1),
            .chapterSummaries = recipeTestOn(5),
            .chapterFulltext = recipeTestOn(2, true),
            .currentChapterFulltext = recipeTestOff(5),
            .tokenBudget = 5000,
            .chapterPrompt = recipeTestOn(1),
            .character = recipeTestOn(10, true),
            .faction = recipeTestOff(5),
            .rhythm = recipeTestOn(3, true),
            .rhythmNeighbors = recipeTestOff(5),
            .bondEvent = recipeTestOn(5, true),
            .powerStage = recipeTestOff(5),
            .worldRule = recipeTestOff(10),
            .writingNorms = recipeTestOn(1),
            .userInput = recipeTestOn(1),
            .prevChapterTail = recipeTestOff(5),
            .nextChapterSummary = recipeTestOff(5),
        };
        const AiAssistContextRecipe recipe =
            AiAssistContextRecipe::defaultsFor(QStringLiteral("continueWriting"));
        QVERIFY(recipe.smartTrim);
        QVERIFY(!recipe.selectionWindow);
        // The list is compared in order. It holds currentChapter, yet the expected configuration
        // keeps currentChapterFulltext off: for this action, having that source does not switch on
        // the full text block.
        QCOMPARE(recipe.contentSources.keys(),
                 QStringList({"workInfo", "currentChapter", "nearbyText", "chapterSummaries",
                              "chapterFulltext", "userInput"}));
        // The texts are compared before the objects because QCOMPARE prints both strings on a
        // mismatch, which shows the differing field. The QVERIFY after it would report no more
        // than a false condition.
        QCOMPARE(json::dumpCompactText(recipe.toPromptConfig().toJson()),
                 json::dumpCompactText(expected.toJson()));
        QVERIFY(recipe.toPromptConfig() == expected);
    }

    void theAnalysesAlwaysReadWorkAndChapter_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("workInfoEnabled");
        QTest::addColumn<int>("workInfoCount");
        // Every row reads the same stored block, disabled with count 7 and smart filter on. The
        // two analysis keys override it with enabled, count 1 and no filter, while writeChapter
        // keeps what was stored.
        QTest::newRow("analyzeChapter") << "analyzeChapter" << true << 1;
        QTest::newRow("summarizeChapter") << "summarizeChapter" << true << 1;
        QTest::newRow("writeChapter") << "writeChapter" << false << 7;
    }
    void theAnalysesAlwaysReadWorkAndChapter() {
        QFETCH(QString, key);
        QFETCH(bool, workInfoEnabled);
        QFETCH(int, workInfoCount);
        const ContinuePromptConfig config =
            recipeTestRead(
                key, R"({"contentSources":{"workInfo":{"enabled":false,"count":7,"smartFilter":true}}})")
                .toPromptConfig();
        QCOMPARE(config.workInfo.enabled, workInfoEnabled);
        QCOMPARE(config.workInfo.count, workInfoCount);
        // One flag serves three checks. A forced block is enabled and unfiltered, and the stored
        // block is disabled and filtered, so the filter is the opposite of workInfoEnabled in
        // every row.
        QCOMPARE(config.workInfo.smartFilter, !workInfoEnabled);
        QCOMPARE(config.currentChapterFulltext.enabled, workInfoEnabled);
        // The stored text has no tokenBudget, so 4000 is the fallback for a missing budget,
        // whichever of the three keys is read.
        QCOMPARE(config.tokenBudget, 4000);
    }

    void summariesFallBackToTheSingularSource() {
        const auto singular =
            recipeTestRead(QStringLiteral("x"), R"({"contentSources":{"chapterSummary":{"count":2}}})");
        // The stored block gives a count and nothing else. Equality with an enabled, unfiltered
        // block also shows that a missing enabled reads as true and a missing smartFilter as
        // false.
        QCOMPARE(singular.toPromptConfig().chapterSummaries, recipeTestOn(2));
        const auto both = recipeTestRead(
            QStringLiteral("x"),
            R"({"contentSources":{"chapterSummary":{"count":2},"chapterSummaries":{"count":9}}})");
        // With both names stored, the plural one wins outright: the result is 9, neither 2 nor the
        // sum 11.
        QCOMPARE(both.toPromptConfig().chapterSummaries, recipeTestOn(9));
    }

    void readingIsLenientAboutShapeOnly_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("budget");
        QTest::addColumn<bool>("smartTrim");
        QTest::addColumn<int>("contentCount");
        // A bare true in place of an object still counts as one source and reads as a default
        // block, so the size is 1 and not 0.
        QTest::newRow("bare block") << R"({"contentSources":{"workInfo":true}})" << 4000 << true << 1;
        // An array or a text where an object of sources belongs gives an empty map, and the
        // members beside it are still read: smartTrim false arrives.
        QTest::newRow("sources not an object")
            << R"({"contentSources":[1],"graphSources":"x","smartTrim":false})" << 4000 << false << 0;
        QTest::newRow("budget") << R"({"tokenBudget":900,"contentSources":{}})" << 900 << true << 0;
    }
    void readingIsLenientAboutShapeOnly() {
        QFETCH(QString, stored);
        QFETCH(int, budget);
        QFETCH(bool, smartTrim);
        QFETCH(int, contentCount);
        const AiAssistContextRecipe recipe = recipeTestRead(QStringLiteral("polish"), stored);
        QCOMPARE(recipe.key, QStringLiteral("polish"));
        QCOMPARE(recipe.tokenBudget, budget);
        QCOMPARE(recipe.smartTrim, smartTrim);
        QCOMPARE(recipe.contentSources.size(), contentCount);
        QVERIFY(recipe.graphSources.isEmpty());
        // The guard is needed because find is dereferenced at once, and workInfo exists in the
        // first row alone.
        if (contentCount > 0) QCOMPARE(*recipe.contentSources.find(u"workInfo"), ContextBlockConfig());
    }

    void aMemberOfAnotherTypeFailsTheReading_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("budget as text") << R"({"tokenBudget":"4000"})";
        // The number's JSON type decides, not its value: 4000.0 is a whole number but is written
        // as a fraction, so it is refused just like the text "4000".
        QTest::newRow("budget as fraction") << R"({"tokenBudget":4000.0})";
        QTest::newRow("count as fraction") << R"({"graphSources":{"rhythm":{"count":5.0}}})";
        QTest::newRow("count as text") << R"({"graphSources":{"rhythm":{"count":"5"}}})";
        QTest::newRow("enabled as text") << R"({"contentSources":{"workInfo":{"enabled":"true"}}})";
        QTest::newRow("smart trim as number") << R"({"smartTrim":1})";
    }
    void aMemberOfAnotherTypeFailsTheReading() {
        QFETCH(QString, stored);
        QVERIFY_THROWS_EXCEPTION(AiValueTypeError, recipeTestRead(QStringLiteral("expand"), stored));
    }

    void theWindowIsClampedOrDefaulted_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        // The members are treated one by one. 9000 is cut to the upper bound 4000, while the text
        // falls back to 800. That 800 is not the after size of the expand action, which is 500
        // when no window is stored at all.
        QTest::newRow("too far and text") << R"({"beforeChars":9000,"afterChars":"x"})" << 4000 << 800;
        QTest::newRow("negative") << R"({"beforeChars":-5})" << 0 << 800;
        // Unlike tokenBudget, a fractional size does not throw; 900.0 is replaced by the default
        // 800 and not rounded to 900.
        QTest::newRow("fraction") << R"({"beforeChars":900.0,"afterChars":120})" << 800 << 120;
    }
    void theWindowIsClampedOrDefaulted() {
        QFETCH(QString, stored);
        QFETCH(int, before);
        QFETCH(int, after);
        const auto recipe =
            recipeTestRead(QStringLiteral("expand"), QStringLiteral(R"({"selectionWindow":%1})").arg(stored));
        QCOMPARE(recipe.selectionWindow, std::optional(AiSelectionContextWindow{before, after}));
        // The key is expand, whose own default is 800 and 500. Matching the stored sizes here
        // shows that a stored window takes precedence over the action's default.
        QCOMPARE(recipe.effectiveSelectionWindow(), (AiSelectionContextWindow{before, after}));
    }

    void aRecipeWithoutWindowUsesTheActionsDefault() {
        const AiAssistContextRecipe recipe = AiAssistContextRecipe::defaultsFor(QStringLiteral("expand"));
        const json::Json written = recipe.toJson();
        // An unset window must stay out of the JSON. Written as numbers, it would come back as a
        // set window, and the round trip below would no longer give an equal recipe.
        QVERIFY(!written.contains("selectionWindow"));
        const AiAssistContextRecipe back = AiAssistContextRecipe::fromJson(recipe.key, written);
        QVERIFY(back == recipe);
        QCOMPARE(back.effectiveSelectionWindow(), (AiSelectionContextWindow{800, 500}));
        QCOMPARE(AiAssistContextRecipe::defaultSelectionWindowFor(QStringLiteral("generateCover")),
                 (AiSelectionContextWindow{0, 0}));

        // The copy changes the window alone; the budget of 3200 and the content sources must come
        // through from the expand defaults.
        const auto windowed = recipe.copyWith({.selectionWindow = AiSelectionContextWindow{10, 20}});
        QCOMPARE(json::dumpCompactText(windowed.toJson().at("selectionWindow")),
                 QStringLiteral(R"({"beforeChars":10,"afterChars":20})"));
        QCOMPARE(windowed.tokenBudget, 3200);
        QVERIFY(windowed.contentSources == recipe.contentSources);
    }

    void recipesWriteSourcesInOrder() {
        const AiAssistContextRecipe recipe =
            AiAssistContextRecipe::defaultsFor(QStringLiteral("generateChapterTitle"));
        // Comparing the whole text pins the order of sources and members as well as their values.
        // The unset selection window leaves no trace in it.
        QCOMPARE(json::dumpCompactText(recipe.toJson()),
                 QStringLiteral(
                     R"({"contentSources":{"originalTitle":{"enabled":true,"count":1,"smartFilter":false},)"
                     R"("chapterSummary":{"enabled":true,"count":1,"smartFilter":false},)"
                     R"("currentChapterFulltext":{"enabled":true,"count":1,"smartFilter":false},)"
                     R"("previousChapterTitles":{"enabled":true,"count":8,"smartFilter":false}},)"
                     R"("graphSources":{"rhythm":{"enabled":true,"count":2,"smartFilter":true}},)"
                     R"("tokenBudget":2500,"smartTrim":true})"));
        const AiAssistContextRecipe other = AiAssistContextRecipe::defaultsFor(QStringLiteral("custom"));
        QCOMPARE(other.tokenBudget, 4000);
        QVERIFY(other.contentSources.isEmpty() && other.graphSources.isEmpty());
    }

    void theConfigurationIsLookedUpByFieldName() {
        const ContinuePromptConfig& general = ContinuePromptConfig::generalFallback();
        QCOMPARE(general[u"character"], std::optional(recipeTestOn(10, true)));
        QCOMPARE(general[u"nextChapterSummary"], std::optional(recipeTestOff(1)));
        // Lookup finds context blocks and nothing else. tokenBudget is a field but a plain number,
        // and currentChapter names a recipe source and no field, so both give an empty optional.
        QVERIFY(!general[u"tokenBudget"]);
        QVERIFY(!general[u"currentChapter"]);
        const json::Json written = general.toJson();
        QStringList keys;
        for (const auto& [name, value] : written.items()) keys << QString::fromStdString(name);
        // The budget sits fifth, between the blocks, so the written order is that of the expected
        // configuration in the first test and not blocks first.
        QCOMPARE(keys,
                 QStringList({"workInfo", "chapterSummaries", "chapterFulltext", "currentChapterFulltext",
                              "tokenBudget", "chapterPrompt", "character", "faction", "rhythm",
                              "rhythmNeighbors", "bondEvent", "powerStage", "worldRule", "writingNorms",
                              "userInput", "prevChapterTail", "nextChapterSummary"}));
        // A budget of zero is written out and not skipped as if it were unset.
        QVERIFY(written.at("tokenBudget") == json::Json(0));
        const ContinuePromptConfig& analysis = ContinuePromptConfig::analysisFallback();
        QCOMPARE(analysis.chapterSummaries, recipeTestOff(5));
        QCOMPARE(analysis.worldRule, recipeTestOn(20));
        QCOMPARE(analysis.powerStage, recipeTestOn(10, true));
        QCOMPARE(analysis.tokenBudget, 0);
    }
};

// The moc output is included below because a class with Q_OBJECT is defined in this source file
// and not in a header.
QUILLORY_TEST_CLASS(AiAssistContextRecipeTest)
#include "ai_assist_context_recipe_test.moc"
