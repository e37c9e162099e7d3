/*
 * Checks how AiPromptConfigStore reads and writes recipes and temperatures against a real database
 * in a temporary directory. A test puts raw JSON under a settings key, loads it through the store
 * and compares the result with the built-in defaults, or saves through the store and reads the raw
 * text back. The store calls are asynchronous, and run gives the tests their results. Much of it
 * concerns input that is partly or wholly unusable, where the store has to fall back without
 * failing.
 */
#include "test_registry.h"

#include "core/json.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/domain/ai_assist_context_recipe.h"
#include "features/ai/domain/ai_prompt_recipe_catalog.h"
#include "features/ai/domain/continue_prompt_config.h"
#include "task_runner.h"

#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace quillory::ai;
using quillory::test::run;

namespace ai_store_recipes_test {

// The member order matters: db takes its path from dir, and store takes db. Destruction goes the
// other way, so the directory is removed last.
struct RecipeSpace {
    QTemporaryDir dir;
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    AiPromptConfigStore store{db};

    // The destructor body runs before the members are destroyed, so the database is closed while
    // its directory still exists.
    ~RecipeSpace() { db->close(); }

    void put(const QString& key, const QString& valueJson) {
        run(db->upsert(
            database::AppSettingsEntriesCompanion{.key = key, .valueJson = valueJson, .updatedAt = 1}));
    }
    // A missing row gives a null string, so a test can read a key that was never written.
    QString stored(const QString& key) {
        const auto row = run(db->selectFirst<database::AppSettingsEntry>(QStringLiteral("WHERE key = ?"),
                                                                         database::sqlArgs(key)));
        return row ? row->valueJson : QString();
    }
};

const QString kRecipesKey = QStringLiteral("ai.assist.context_recipes");
// The budget of 1000 differs from the 3200 that expand has by default, so a test can tell whether
// the stored recipe or the default was used.
const QString kValidExpand =
    QStringLiteral(R"({"contentSources":{"selectedText":{"enabled":true,"count":1,"smartFilter":false}},)"
                   R"("graphSources":{},"tokenBudget":1000,"smartTrim":false})");

}  // namespace ai_store_recipes_test

using namespace ai_store_recipes_test;

class AiPromptConfigStoreRecipesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aStoredRecipeReplacesItsDefaultInPlace() {
        RecipeSpace space;
        // An entry that is not an object is skipped by itself: the text for polish and the 7 for
        // condense do not stop expand from loading.
        space.put(kRecipesKey,
                  QStringLiteral(R"({"expand":%1,"polish":"skipped","condense":7})").arg(kValidExpand));
        const AiOrderedMap<AiAssistContextRecipe> recipes = run(space.store.loadAssistRecipes());
        QCOMPARE(recipes.keys(), AiPromptConfigStore::assistActionKeys());
        QCOMPARE(recipes.find(u"expand")->tokenBudget, 1000);
        // The stored JSON has no key member; the recipe gets its key from the name it is stored
        // under.
        QCOMPARE(recipes.find(u"expand")->key, QStringLiteral("expand"));
        QVERIFY(*recipes.find(u"polish") == AiAssistContextRecipe::defaultsFor(QStringLiteral("polish")));
        const ContinuePromptConfig config =
            run(space.store.loadPromptConfigForAction(QStringLiteral("expand")));
        QCOMPARE(config.tokenBudget, 1000);
        // The stored recipe does not list workInfo, so the block is off in the resolved config and
        // is not filled in from a default.
        QVERIFY(!config.workInfo.enabled);
    }

    // An entry that is an object but holds a field of the wrong type counts as damage to the whole
    // row. The valid expand beside it is dropped too, and its budget is 3200 again, not 1000.
    void oneBadEntryDiscardsEveryStoredRecipe_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("budget as text")
            << QStringLiteral(R"({"expand":%1,"polish":{"tokenBudget":"2200"}})").arg(kValidExpand);
        // A count has to be stored as an integer; 5.0 is refused although its value is whole.
        QTest::newRow("count as fraction")
            << QStringLiteral(R"({"expand":%1,"polish":{"graphSources":{"rhythm":{"count":5.0}}}})")
                   .arg(kValidExpand);
        QTest::newRow("not an object") << QStringLiteral(R"([%1])").arg(kValidExpand);
        QTest::newRow("not JSON") << QStringLiteral("{");
    }
    void oneBadEntryDiscardsEveryStoredRecipe() {
        QFETCH(QString, stored);
        RecipeSpace space;
        space.put(kRecipesKey, stored);
        QVERIFY(run(space.store.loadAssistRecipes()) == AiPromptConfigStore::defaultAssistRecipes());
        QCOMPARE(run(space.store.loadPromptConfigForAction(QStringLiteral("expand"))).tokenBudget, 3200);
        // Falling back happens in memory. The load must not replace the damaged text in the table.
        QCOMPARE(space.stored(kRecipesKey), stored);
    }

    void extraKeysFollowInStoredOrder() {
        RecipeSpace space;
        space.put(kRecipesKey,
                  QStringLiteral(R"({"zeta":{"tokenBudget":10},"expand":%1,"alpha":{}})").arg(kValidExpand));
        const AiOrderedMap<AiAssistContextRecipe> recipes = run(space.store.loadAssistRecipes());
        // Nine built-in actions plus zeta and alpha. expand fills its own place and adds nothing
        // to the count, and mid(9) skips the nine.
        QCOMPARE(recipes.size(), 11);
        QCOMPARE(recipes.keys().mid(9), QStringList({"zeta", "alpha"}));
        QCOMPARE(run(space.store.loadAssistRecipe(QStringLiteral("zeta"))).tokenBudget, 10);
        const AiAssistContextRecipe absent =
            run(space.store.loadAssistRecipe(QStringLiteral("summarizeChapter")));
        QVERIFY(absent == AiAssistContextRecipe::defaultsFor(QStringLiteral("summarizeChapter")));
        // A name that is neither stored nor known still gives a recipe, with a budget of 4000 and
        // no sources, and not an error.
        const AiAssistContextRecipe unknown = run(space.store.loadAssistRecipe(QStringLiteral("missing")));
        QCOMPARE(unknown.tokenBudget, 4000);
        QVERIFY(unknown.contentSources.isEmpty() && unknown.graphSources.isEmpty());
    }

    void savedRecipesKeepTheMapsOrder() {
        RecipeSpace space;
        AiOrderedMap<AiAssistContextRecipe> recipes;
        recipes.set(QStringLiteral("polish"), AiAssistContextRecipe::defaultsFor(QStringLiteral("polish")));
        recipes.set(QStringLiteral("custom"),
                    AiAssistContextRecipe::defaultsFor(QStringLiteral("custom"))
                        .copyWith({.selectionWindow = AiSelectionContextWindow{100, 0}}));
        // The map holds two recipes, and the stored row gets those two and no defaults for the
        // rest.
        run(space.store.saveAssistRecipes(recipes));
        const std::optional<json::Json> stored = json::parse(space.stored(kRecipesKey));
        QStringList keys;
        for (const auto& [key, value] : stored->items()) keys << QString::fromStdString(key);
        QCOMPARE(keys, QStringList({"polish", "custom"}));
        QCOMPARE(
            json::dumpCompactText(stored->at("custom")),
            QStringLiteral(R"({"contentSources":{},"graphSources":{},"tokenBudget":4000,"smartTrim":true,)"
                           R"("selectionWindow":{"beforeChars":100,"afterChars":0}})"));
        const AiOrderedMap<AiAssistContextRecipe> loaded = run(space.store.loadAssistRecipes());
        // Loading adds the defaults for the missing actions: nine built-in ones, polish among
        // them, plus custom makes ten.
        QCOMPARE(loaded.size(), 10);
        QCOMPARE(loaded.keys().last(), QStringLiteral("custom"));
        QCOMPARE(loaded.find(u"custom")->effectiveSelectionWindow(), (AiSelectionContextWindow{100, 0}));

        run(space.store.resetAssistRecipes());
        // Reset writes a row with the nine defaults, which is how custom disappears.
        QCOMPARE(json::parse(space.stored(kRecipesKey))->size(), size_t(9));
        QVERIFY(run(space.store.loadAssistRecipes()) == AiPromptConfigStore::defaultAssistRecipes());
    }

    void theAnalysisRecipeResolvesWithItsOverride() {
        RecipeSpace space;
        space.put(kRecipesKey,
                  QStringLiteral(R"({"analyzeChapter":{"contentSources":{"workInfo":{"enabled":false}}}})"));
        const ContinuePromptConfig config =
            run(space.store.loadPromptConfigForAction(QStringLiteral("analyzeChapter")));
        // The recipe switches workInfo off, yet the resolved config has it on, as the analysis
        // action overrides the recipe here. The budget is left out of the JSON and comes out as
        // 4000.
        QCOMPARE(config.workInfo, (ContextBlockConfig{true, 1, false}));
        QCOMPARE(config.currentChapterFulltext, (ContextBlockConfig{true, 1, false}));
        QCOMPARE(config.tokenBudget, 4000);
    }

    void storedTemperaturesAreClampedAndAppended() {
        RecipeSpace space;
        space.put(
            QStringLiteral("ai.temperatures"),
            QStringLiteral(R"({"polish":1.7,"expand":-0.2,"nextHint":"hot","custom":0.4,"other":"x"})"));
        const AiOrderedMap<double> temperatures = run(space.store.loadTemperatures());
        // Numbers are clamped to 0 through 1, so 1.7 becomes 1.0 and -0.2 becomes 0.0. Text is no
        // temperature: nextHint gets 0.72 and the unknown name other gets 0.7. Names without a
        // place of their own follow at the end in stored order.
        const std::vector<std::pair<QString, double>> expected = {
            {"continueWriting", 0.82}, {"expand", 0.0},    {"condense", 0.45},
            {"polish", 1.0},           {"nextHint", 0.72}, {"analyzeChapter", 0.2},
            {"summarize", 0.3},        {"custom", 0.4},    {"other", 0.7}};
        QCOMPARE(temperatures.entries(), expected);
    }

    void unreadableTemperaturesGiveTheDefaults() {
        RecipeSpace space;
        // This is valid JSON but an array, so there are no names to read and the defaults apply as
        // a whole.
        space.put(QStringLiteral("ai.temperatures"), QStringLiteral("[0.5]"));
        QVERIFY(run(space.store.loadTemperatures()) ==
                AiPromptRecipeCatalog::defaultTemperaturesByFunctionName());
    }
};

QUILLORY_TEST_CLASS(AiPromptConfigStoreRecipesTest)
#include "ai_prompt_config_store_recipes_test.moc"
