/*
 * Pins the built-in AI recipes: which ids have one, what their JSON looks like and which
 * temperatures can be looked up by name. Two kinds of name run through the tests and must not be
 * mixed: defaultsFor takes an action id, while the temperature lookups take a function's member
 * name, and the two differ only for summarize. A built-in id leads to a shared instance and an
 * unknown one to a new fallback recipe. A name of the wrong kind therefore raises no error and
 * just gives default values.
 */
#include "test_registry.h"

#include "core/json.h"
#include "features/ai/domain/ai_prompt_recipe.h"
#include "features/ai/domain/ai_prompt_recipe_catalog.h"

#include <QTest>

using namespace quillory;
using namespace quillory::ai;

class AiPromptRecipeCatalogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void actionIdsAndMemberNamesDifferOnlyForSummarize() {
        QStringList ids;
        QStringList names;
        // Both lists are filled in the order of kAiFunctionTypes, so the comparisons fix that
        // order too.
        for (const AiFunctionType type : kAiFunctionTypes) {
            ids << aiFunctionActionId(type);
            names << aiFunctionName(type);
        }
        QCOMPARE(ids, QStringList({"continueWriting", "expand", "condense", "polish", "nextHint",
                                   "analyzeChapter", "summarizeChapter"}));
        QCOMPARE(names.last(), QStringLiteral("summarize"));
        // This lookup goes by member name, so the action id summarizeChapter finds nothing.
        QCOMPARE(aiFunctionTypeFromName(u"summarize"), std::optional(AiFunctionType::summarize));
        QVERIFY(!aiFunctionTypeFromName(u"summarizeChapter"));
    }

    void aBuiltInIdGivesItsOneInstance() {
        const auto byId = AiPromptRecipeCatalog::defaultsFor(QStringLiteral("summarizeChapter"));
        // Pointers are compared, not contents: the id and the function type must lead to the very
        // same object.
        QCOMPARE(byId.get(), AiPromptRecipeCatalog::defaultsForFunction(AiFunctionType::summarize).get());
        QCOMPARE(byId->recipeId, QStringLiteral("summarize_chapter.v1"));
        QCOMPARE(AiPromptRecipeCatalog::defaultsFor(QStringLiteral("expand")).get(),
                 AiPromptRecipeCatalog::defaultsFor(QStringLiteral("expand")).get());
    }

    void anyOtherIdGetsANewFallback_data() {
        QTest::addColumn<QString>("actionId");
        QTest::addColumn<QString>("recipeId");
        // The catalog expects an action id here, so the member name summarize is treated as
        // unknown and does not reach summarize_chapter.v1.
        QTest::newRow("member name") << "summarize"
                                     << "summarize.v1";
        // Ids are case-sensitive, so Expand misses expand_selection.v1.
        QTest::newRow("capital") << "Expand"
                                 << "Expand.v1";
        QTest::newRow("cover") << "generateCover"
                               << "generateCover.v1";
        // An empty id is accepted too. The fallback's recipe id is the action id plus .v1, which
        // leaves just .v1.
        QTest::newRow("empty") << ""
                               << ".v1";
    }
    void anyOtherIdGetsANewFallback() {
        QFETCH(QString, actionId);
        QFETCH(QString, recipeId);
        const auto recipe = AiPromptRecipeCatalog::defaultsFor(actionId);
        QCOMPARE(recipe->recipeId, recipeId);
        // recipe keeps the first object alive during the second call, so two separate objects
        // cannot end up with the same address.
        QVERIFY(recipe.get() != AiPromptRecipeCatalog::defaultsFor(actionId).get());
        // The fallback needs no selection, sets no length limits and uses temperature 0.7. Both
        // placeholders are filled by a single arg call, so a percent sign in the first value could
        // not be taken for the second placeholder.
        const QString expected =
            QStringLiteral(
                R"({"recipeId":"%1","actionId":"%2","inheritsFrom":null,)"
                R"("selectionPolicy":{"requiresSelection":false,"beforeChars":0,"afterChars":0},)"
                R"("outputContract":{"target":"chapterTextPatch","factPolicy":"allowConstrainedNewFacts","minLength":null,)"
                R"("maxLength":null,"candidateCount":1,"lengthInstruction":null},"modelParams":{"temperature":0.7,"topP":null},)"
                R"("qualityChecks":[]})")
                .arg(recipeId, actionId);
        QCOMPARE(json::dumpCompactText(recipe->toJson()), expected);
    }

    // Whole texts are compared, so field order, explicit nulls and number format are all part of
    // the check. Four recipes are written out here; five more are checked by their main values
    // further down.
    void recipeJsonWritesTheContract_data() {
        QTest::addColumn<QString>("actionId");
        QTest::addColumn<QString>("json");
        QTest::newRow("expand")
            << "expand"
            << QString::fromUtf8(
                   R"({"recipeId":"expand_selection.v1","actionId":"expand","inheritsFrom":null,)"
                   R"("selectionPolicy":{"requiresSelection":true,"beforeChars":800,"afterChars":500},)"
                   R"("outputContract":{"target":"chapterTextPatch","factPolicy":"allowDetailOnly",)"
                   R"("minLength":null,"maxLength":1200,"candidateCount":1,"lengthInstruction":)"
                   R"("以【扩写长度目标】中最终给出的有效区间为准；保留原叙事起止节点，不为凑字数增加新事件。"},)"
                   R"("modelParams":{"temperature":0.8,"topP":null},)"
                   R"("qualityChecks":["factConsistency","rhythmFit","noUnrequestedPlotChange"]})");
        // This recipe id ends in .v2, as does the one for chapter titles, and its wording differs
        // from the action id. Built-in recipe ids therefore cannot be derived from action ids the
        // way fallback ids are.
        QTest::newRow("analyzeChapter")
            << "analyzeChapter"
            << QString::fromUtf8(
                   R"({"recipeId":"analyze_chapter_to_story_suggestions.v2","actionId":"analyzeChapter",)"
                   R"("inheritsFrom":null,"selectionPolicy":{"requiresSelection":false,"beforeChars":0,"afterChars":0},)"
                   R"("outputContract":{"target":"chapterAnalysisPatch","factPolicy":"analyzeOnly","minLength":null,)"
                   R"("maxLength":null,"candidateCount":1,"lengthInstruction":null},)"
                   R"("modelParams":{"temperature":0.2,"topP":null},)"
                   R"("qualityChecks":["factConsistency","worldRuleConsistency"]})");
        // The limits and the instruction text have to agree: the text asks for three lines with a
        // hard cap of 160 characters, matching candidateCount 3 and maxLength 160. Change one and
        // the other needs the same change.
        QTest::newRow("nextHint")
            << "nextHint"
            << QString::fromUtf8(
                   R"({"recipeId":"next_sentence.v1","actionId":"nextHint","inheritsFrom":null,)"
                   R"("selectionPolicy":{"requiresSelection":false,"beforeChars":400,"afterChars":0},)"
                   R"("outputContract":{"target":"chapterTextPatch","factPolicy":"forbidNewFacts",)"
                   R"("minLength":1,"maxLength":160,"candidateCount":3,"lengthInstruction":)"
                   R"("每行 20-80 字（硬上限 160 字），只输出三行以“- ”开头的正文候选，不得使用 JSON。"},)"
                   R"("modelParams":{"temperature":0.72,"topP":null},)"
                   R"("qualityChecks":["factConsistency","voiceConsistency","noUnrequestedPlotChange"]})");
        QTest::newRow("generateChapterTitle")
            << "generateChapterTitle"
            << QString::fromUtf8(
                   R"({"recipeId":"generate_chapter_title.v2","actionId":"generateChapterTitle","inheritsFrom":null,)"
                   R"("selectionPolicy":{"requiresSelection":false,"beforeChars":0,"afterChars":0},)"
                   R"("outputContract":{"target":"chapterTitlePatch","factPolicy":"forbidNewFacts","minLength":2,)"
                   R"("maxLength":12,"candidateCount":4,"lengthInstruction":null},)"
                   R"("modelParams":{"temperature":0.7,"topP":null},)"
                   R"("qualityChecks":["titleDedupe","spoilerControl","rhythmFit"]})");
    }
    void recipeJsonWritesTheContract() {
        QFETCH(QString, actionId);
        QFETCH(QString, json);
        QCOMPARE(json::dumpCompactText(AiPromptRecipeCatalog::defaultsFor(actionId)->toJson()), json);
    }

    // The five built-in recipes that are not spelled out as JSON above.
    void theBuiltInTableHoldsEveryRecipe_data() {
        QTest::addColumn<QString>("actionId");
        QTest::addColumn<QString>("recipeId");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        // The column is a plain int, so -1 stands for a recipe without a maximum, as in the
        // summarizeChapter row.
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<int>("candidates");
        QTest::addColumn<double>("temperature");
        QTest::addColumn<int>("checks");
        QTest::newRow("continueWriting") << "continueWriting"
                                         << "continue_writing.v1" << 2400 << 0 << 1500 << 1 << 0.82 << 4;
        QTest::newRow("condense") << "condense"
                                  << "condense_selection.v1" << 1200 << 0 << 2000 << 2 << 0.45 << 2;
        QTest::newRow("polish") << "polish"
                                << "polish_selection.v1" << 1200 << 300 << 1200 << 2 << 0.45 << 3;
        QTest::newRow("summarizeChapter") << "summarizeChapter"
                                          << "summarize_chapter.v1" << 0 << 0 << -1 << 1 << 0.3 << 1;
        QTest::newRow("writeChapter") << "writeChapter"
                                      << "write_chapter.v1" << 0 << 0 << 6000 << 1 << 0.85 << 5;
    }
    void theBuiltInTableHoldsEveryRecipe() {
        QFETCH(QString, actionId);
        QFETCH(QString, recipeId);
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(int, maxLength);
        QFETCH(int, candidates);
        QFETCH(double, temperature);
        QFETCH(int, checks);
        const auto recipe = AiPromptRecipeCatalog::defaultsFor(actionId);
        QCOMPARE(recipe->recipeId, recipeId);
        QCOMPARE(recipe->selectionPolicy.beforeChars, before);
        QCOMPARE(recipe->selectionPolicy.afterChars, after);
        QCOMPARE(recipe->outputContract.maxLength.value_or(-1), maxLength);
        QCOMPARE(recipe->outputContract.candidateCount, candidates);
        QCOMPARE(recipe->modelParams.temperature, temperature);
        // The cast is there because QCOMPARE wants both sides to have the same type, and the
        // column is int.
        QCOMPARE(int(recipe->qualityChecks.size()), checks);
    }

    void temperaturesGoByMemberName() {
        const AiOrderedMap<double> temperatures = AiPromptRecipeCatalog::defaultTemperaturesByFunctionName();
        QCOMPARE(temperatures.keys(), QStringList({"continueWriting", "expand", "condense", "polish",
                                                   "nextHint", "analyzeChapter", "summarize"}));
        // Compared as a list of pairs, so order counts as well as values. The numbers repeat the
        // recipes' own temperatures, for example 0.8 for expand and 0.72 for nextHint, so changing
        // a recipe's temperature means updating this list too.
        const std::vector<std::pair<QString, double>> expected = {
            {"continueWriting", 0.82}, {"expand", 0.8},         {"condense", 0.45}, {"polish", 0.45},
            {"nextHint", 0.72},        {"analyzeChapter", 0.2}, {"summarize", 0.3}};
        QCOMPARE(temperatures.entries(), expected);
        QVERIFY(!temperatures.contains(u"writeChapter"));
        QVERIFY(!temperatures.contains(u"generateChapterTitle"));
        QCOMPARE(AiPromptRecipeCatalog::defaultTemperatureForFunctionName(u"summarize"), 0.3);
        // An action id in place of the member name falls through to the general 0.7, although the
        // summarize recipe itself uses 0.3.
        QCOMPARE(AiPromptRecipeCatalog::defaultTemperatureForFunctionName(u"summarizeChapter"), 0.7);
        // writeChapter has a recipe with 0.85 but is not among the function types, so a lookup by
        // name gives 0.7 here. Its own temperature has to be read from the recipe.
        QCOMPARE(AiPromptRecipeCatalog::defaultTemperatureForFunctionName(u"writeChapter"), 0.7);
        QCOMPARE(AiPromptRecipeCatalog::defaultTemperatureForFunction(AiFunctionType::nextHint), 0.72);
    }
};

QUILLORY_TEST_CLASS(AiPromptRecipeCatalogTest)
#include "ai_prompt_recipe_catalog_test.moc"
