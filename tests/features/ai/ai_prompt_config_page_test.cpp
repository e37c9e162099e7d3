/*
 * Drives the AI settings page through its switches, chips and buttons, and compares the values the
 * page holds, the controls it shows and the rows it leaves in the settings table. A test seeds
 * rows with put before open, edits, then saves, resets or closes. An edit changes the page's
 * values at once but reaches the table on a save, so checks on rig.page->values() and rig.rows()
 * say different things. Expected rows are exact JSON text, so member order counts as well as
 * content. Saves and resets finish later than the press, so a test that presses those buttons
 * itself calls waitIdle before reading the result.
 */
#include "ai_prompt_config_fixture.h"
#include "scoped_language.h"
#include "test_registry.h"

#include "core/json.h"
#include "features/ai/presentation/ai_recipe_tab.h"
#include "features/ai/presentation/ai_writing_preferences_card.h"
#include "l10n/localized_text.h"
#include "shared/controls/app_chips.h"
#include "shared/controls/switch.h"

#include <QTest>

using namespace quillory;
using namespace quillory::ai;
using quillory::ai::config_test::ConfigRig;

namespace ai_prompt_config_page_test {

// Keys of the six rows the page saves. rig.rows() hands them back in a QMap, so the tests see them
// sorted by key and not in the order they were written.
const QString kPageEnabledKey = QStringLiteral("ai.enabled");
const QString kPageTierKey = QStringLiteral("ai.preferences.quality_tier");
const QString kPageReviewKey = QStringLiteral("ai.preferences.result_review");
const QString kPageWritingKey = QStringLiteral("ai.preferences.writing_actions.v1");
const QString kPageRecipesKey = QStringLiteral("ai.assist.context_recipes");
const QString kPageTitleKey = QStringLiteral("ai.preferences.chapter_title");

// Spelled out as text and not built from the preference structs, so a changed default or a
// reordered member makes the comparisons fail. The expand ratio of 1.5 is the second chip on the
// editor card.
const QString kPageDefaultWriting = QStringLiteral(
    R"({"expandRatio":1.5,"condenseRatio":0.6,"polishMode":"natural","continueChars":500,"continueFocus":"auto","nextHintCount":3})");
const QString kPageDefaultTitle = QStringLiteral(
    R"({"minLength":2,"maxLength":12,"keepOriginalKeywords":false,"spoilerLevel":"medium","bodyStrategy":"summary_first","includeThemeSummary":true,"includePreviousTitles":true,"previousTitleCount":3,"minWords":1,"maxWords":8})");
// One recipe as a literal, because pageDefaultRecipesJson takes its text from defaultsFor and
// would follow a change made there without noticing.
const QString kPageDefaultCondense = QStringLiteral(
    R"({"contentSources":{"selectedText":{"enabled":true,"count":1,"smartFilter":false},"nearbyText":{"enabled":true,"count":1,"smartFilter":false},"userInput":{"enabled":true,"count":1,"smartFilter":false}},"graphSources":{"chapterPrompt":{"enabled":false,"count":1,"smartFilter":false},"character":{"enabled":true,"count":3,"smartFilter":true},"rhythm":{"enabled":true,"count":1,"smartFilter":true},"writingNorms":{"enabled":true,"count":1,"smartFilter":false},"worldRule":{"enabled":true,"count":3,"smartFilter":false}},"tokenBudget":2200,"smartTrim":true})");
// A changed expand recipe: one source only, another budget, no trim.
const QString kPageStoredExpand = QStringLiteral(
    R"({"contentSources":{"selectedText":{"enabled":true,"count":1,"smartFilter":false}},"graphSources":{},"tokenBudget":900,"smartTrim":false})");
const QString kPageStoredExtra = QStringLiteral(R"({"contentSources":{},"graphSources":{},"tokenBudget":4000,"smartTrim":true})");

// The order matters: recipes have it on the page and in the stored row. expand is at index 2 and
// polish at index 4, the same indices the editor group reports for them.
const QStringList kPageNineActions = {"continueWriting", "nextHint",       "expand",
                                  "condense",        "polish",         "analyzeChapter",
                                  "writeChapter",    "generateChapterTitle", "generateCover"};

// The member of the stored recipes row, as compact JSON.
QString pageStoredRecipe(const QString& recipesJson, const char* action) {
    // Unreadable JSON and a missing action both give an empty string, so the comparison with the
    // expected recipe fails and the lookup is never tried.
    const std::optional<json::Json> recipes = json::parse(recipesJson);
    if (!recipes || !recipes->contains(action)) return {};
    return json::dumpCompactText((*recipes)[action]);
}

QStringList pageStoredActions(const QString& recipesJson) {
    QStringList keys;
    // Keys come out in stored order. The default row has to begin with continueWriting, not
    // analyzeChapter, so a parser that sorted its members would fail the tests.
    const std::optional<json::Json> recipes = json::parse(recipesJson);
    if (!recipes) return keys;
    for (const auto& [key, value] : recipes->items()) keys << QString::fromStdString(key);
    return keys;
}

// Adds the recipes in the order of kPageNineActions, since the result is compared with the stored
// row as text and another order would not match.
QString pageDefaultRecipesJson() {
    json::Json object = json::Json::object();
    for (const QString& action : kPageNineActions) {
        object[action.toStdString()] = AiAssistContextRecipe::defaultsFor(action).toJson();
    }
    return json::dumpCompactText(object);
}

// The rows as the defaults leave them.
QMap<QString, QString> pageDefaultRows() {
    // The AI switch and the result review use the same member name, so swapped keys show only
    // because the defaults differ, true for the first and false for the second.
    return {{kPageEnabledKey, QStringLiteral(R"({"enabled":true})")},
            {kPageTierKey, QStringLiteral(R"({"qualityTier":"standard"})")},
            {kPageReviewKey, QStringLiteral(R"({"enabled":false})")},
            {kPageWritingKey, kPageDefaultWriting},
            {kPageRecipesKey, pageDefaultRecipesJson()},
            {kPageTitleKey, kPageDefaultTitle}};
}

// Switches chapter summaries of the analysis off, tier to advanced and the expand ratio to 3x.
void pageEditSeveralTabs(ConfigRig& rig) {
    // The press flips the switch, so the helper counts on a tier of standard at the start; from
    // advanced it would go back to standard and the check at the end would fail.
    rig.press(QStringLiteral("ai-quality-tier-switch"));
    rig.showGroup(1);
    AiSourceRow* summaries = rig.row(QStringLiteral("ai-chapter-analysis-context-card"), QStringLiteral("chapterSummaries"));
    // A failed check leaves this helper but not the test that called it, so callers ask
    // currentTestFailed before they go on.
    QVERIFY(summaries != nullptr);
    QTest::mouseClick(summaries->toggle(), Qt::LeftButton);
    rig.showGroup(2, QStringLiteral("expand"));
    auto* card = rig.find<AiWritingPreferencesCard>(QStringLiteral("ai-writing-preferences-card"));
    QVERIFY(card != nullptr);
    auto* choices = qobject_cast<AiNumberChoices*>(card->choiceRows().value(0));
    QVERIFY(choices != nullptr);
    QTest::mouseClick(choices->chips().last(), Qt::LeftButton);
    // The last chip is 3.0. These checks prove that the edits reached the page's values; without
    // them a test about dropping or resetting edits could pass with nothing edited.
    QCOMPARE(rig.page->values().writingPreferences.expandRatio, 3.0);
    QCOMPARE(rig.page->values().qualityTier, QStringLiteral("advanced"));
    QVERIFY(!rig.page->values().recipes.find(u"analyzeChapter")->contentSources.find(u"chapterSummaries")->enabled);
}

}  // namespace ai_prompt_config_page_test

using namespace ai_prompt_config_page_test;

class AiPromptConfigPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The table starts empty, so what the page shows comes from the built-in defaults, and opening
    // must not write them. The first save then stores the rows in full, although no value was
    // touched.
    void aFirstStartShowsTheDefaultsAndSaveStoresExactlyTheSixRows() {
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        ConfigRig rig;
        rig.open();
        const AiPromptConfigValues& shown = rig.page->values();
        QVERIFY(shown.aiEnabled);
        QVERIFY(!shown.resultReview);
        QCOMPARE(shown.qualityTier, QStringLiteral("standard"));
        QCOMPARE(shown.recipes.keys(), kPageNineActions);
        QVERIFY(shown.recipes == AiPromptConfigStore::defaultAssistRecipes());
        QVERIFY(shown.titlePreferences == ChapterTitleGenerationPreferences());
        QVERIFY(shown.writingPreferences == AiWritingPreferences());
        QVERIFY(rig.find<controls::Switch>(QStringLiteral("ai-enabled-switch"))->isChecked());
        QVERIFY(!rig.find<controls::Switch>(QStringLiteral("ai-result-review-switch"))->isChecked());
        QVERIFY(!rig.find<controls::Switch>(QStringLiteral("ai-quality-tier-switch"))->isChecked());
        QVERIFY(rig.rows().isEmpty());

        rig.save();
        const QMap<QString, QString> rows = rig.rows();
        QCOMPARE(rows.keys(), pageDefaultRows().keys());
        QCOMPARE(rows, pageDefaultRows());
        QCOMPARE(pageStoredActions(rows.value(kPageRecipesKey)), kPageNineActions);
        QCOMPARE(pageStoredRecipe(rows.value(kPageRecipesKey), "condense"), kPageDefaultCondense);
        QCOMPARE(rig.toastTexts("toastTitle"), QStringList{l10n::textOf(QStringLiteral("aiPromptSettingsSaved"))});
        QCOMPARE(rig.toastTimes, QList<std::chrono::milliseconds>{std::chrono::milliseconds(1000)});
    }

    void aStoredRecipeReplacesItsDefaultWholeAndAnExtraActionIsKept() {
        ConfigRig rig;
        rig.put(kPageRecipesKey, QStringLiteral(R"({"expand":%1,"laterAction":%2})").arg(kPageStoredExpand, kPageStoredExtra));
        rig.open();
        const AiPromptConfigValues& shown = rig.page->values();
        // expand keeps its place among the nine although it is the first member stored;
        // laterAction has no place there and goes to the end.
        QCOMPARE(shown.recipes.keys(), kPageNineActions + QStringList{"laterAction"});
        const AiAssistContextRecipe expand = rig.page->recipeFor(QStringLiteral("expand"));
        // The stored recipe is not merged with the default: it names selectedText alone, so no
        // other source is filled in and the budget is 900. polish, absent from the row, keeps its
        // default.
        QCOMPARE(expand.contentSources.keys(), QStringList{"selectedText"});
        QVERIFY(expand.graphSources.isEmpty());
        QCOMPARE(expand.tokenBudget, 900);
        QVERIFY(!expand.smartTrim);
        QVERIFY(rig.page->recipeFor(QStringLiteral("polish")) == AiAssistContextRecipe::defaultsFor(u"polish"_qs));
        // The editor card shows what the stored recipe holds, nothing of the default.
        rig.showGroup(2, QStringLiteral("expand"));
        auto* sources = rig.find<AiRecipeSourcesCard>(QStringLiteral("ai-prompt-editor-sources-card"));
        QVERIFY(sources != nullptr);
        // A source the recipe does not hold has no row at all, which is not the same as a row that
        // is switched off.
        QVERIFY(sources->row(QStringLiteral("chapterSummaries")) == nullptr);
        QVERIFY(sources->row(QStringLiteral("character")) == nullptr);

        rig.save();
        const QString recipes = rig.rows().value(kPageRecipesKey);
        QCOMPARE(pageStoredActions(recipes), kPageNineActions + QStringList{"laterAction"});
        // Loading and saving give back the same text, with the empty graphSources kept and nothing
        // filled in.
        QCOMPARE(pageStoredRecipe(recipes, "expand"), kPageStoredExpand);
        QCOMPARE(pageStoredRecipe(recipes, "laterAction"), kPageStoredExtra);
    }

    void editsOnSeveralTabsAreDroppedWhenThePageCloses() {
        ConfigRig rig;
        // With one row stored, the comparison after closing catches a changed row as well as a new
        // one, such as a quality tier written by the close.
        rig.put(kPageWritingKey, kPageDefaultWriting);
        rig.open();
        pageEditSeveralTabs(rig);
        if (QTest::currentTestFailed()) return;
        rig.close();
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(rig.rows(), (QMap<QString, QString>{{kPageWritingKey, kPageDefaultWriting}}));
        // The next visit reads what is stored.
        rig.open();
        QCOMPARE(rig.page->values().qualityTier, QStringLiteral("standard"));
    }

    // Reset has two layers to clear: stored rows that differ from the defaults (expand with budget
    // 10 and a window, AI switched off) and, on top of them, edits that were never saved.
    void resetReplacesUnsavedEditsWithTheStoredDefaults() {
        ConfigRig rig;
        rig.put(kPageRecipesKey,
                QStringLiteral(R"({"expand":{"contentSources":{},"graphSources":{},"tokenBudget":10,"smartTrim":true,"selectionWindow":{"beforeChars":200,"afterChars":0}}})"));
        rig.put(kPageEnabledKey, QStringLiteral(R"({"enabled":false})"));
        rig.open();
        pageEditSeveralTabs(rig);
        if (QTest::currentTestFailed()) return;
        rig.page->updateSelectionWindow(QStringLiteral("polish"), AiSelectionContextWindow{400, 400});
        rig.press(QStringLiteral("ai-prompt-reset-button"));
        rig.waitIdle();

        // Two rows were stored before. Reset writes the other four as well, so the table ends up
        // as it does after a first save.
        QCOMPARE(rig.rows(), pageDefaultRows());
        // The comparison above would also hold if defaultsFor returned a window, so its absence is
        // checked on its own.
        QVERIFY(!rig.rows().value(kPageRecipesKey).contains(u"selectionWindow"));
        const AiPromptConfigValues& shown = rig.page->values();
        // The whole struct is compared, so a value the reset left behind shows here even if no
        // control below reveals it. The empty braces stand for default-built preferences.
        QVERIFY(shown == (AiPromptConfigValues{AiPromptConfigStore::defaultAssistRecipes(), {}, true, u"standard"_qs, false, {}}));
        // The cards show the defaults in place: the editor group still shows expand.
        QCOMPARE(rig.page->groupView(2)->selectedActionIndex(), 2);
        // The switch belongs to group 0 and is not found while the editor group shows, so
        // showGroup(0) has to come before its state is read.
        QVERIFY(rig.find<controls::Switch>(QStringLiteral("ai-quality-tier-switch")) == nullptr);
        rig.showGroup(0);
        QVERIFY(rig.find<controls::Switch>(QStringLiteral("ai-enabled-switch"))->isChecked());
        QVERIFY(!rig.find<controls::Switch>(QStringLiteral("ai-quality-tier-switch"))->isChecked());
        rig.showGroup(1);
        QVERIFY(rig.row(QStringLiteral("ai-chapter-analysis-context-card"), QStringLiteral("chapterSummaries"))
                    ->toggle()
                    ->isChecked());
        rig.showGroup(2);
        auto* expand = qobject_cast<AiNumberChoices*>(
            rig.find<AiWritingPreferencesCard>(QStringLiteral("ai-writing-preferences-card"))->choiceRows().value(0));
        // Chip 1 stands for 1.5 and must take the selection back from the 3.0 chip, which the
        // edits had chosen.
        QVERIFY(expand->chips().at(1)->isChecked());
        QVERIFY(!expand->chips().last()->isChecked());
        QCOMPARE(rig.toastTexts("toastTitle"), QStringList{l10n::textOf(QStringLiteral("aiPromptSettingsReset"))});
    }

    void aSelectionWindowIsSavedWithItsRecipe() {
        ConfigRig rig;
        rig.open();
        rig.page->updateSelectionWindow(QStringLiteral("polish"), AiSelectionContextWindow{600, 200});
        rig.save();
        const QString polish = pageStoredRecipe(rig.rows().value(kPageRecipesKey), "polish");
        // The window is the last member of the recipe: the first closing brace ends the window,
        // the second the recipe. Its two numbers differ, so swapped sides would show.
        QVERIFY2(polish.endsWith(QStringLiteral(R"("selectionWindow":{"beforeChars":600,"afterChars":200}})")),
                 qPrintable(polish));
        QVERIFY(!pageStoredRecipe(rig.rows().value(kPageRecipesKey), "expand").contains(u"selectionWindow"));
    }

    void theGroupsOpenOnTheirFirstActionAndKeepEditsAcrossActions() {
        ConfigRig rig;
        rig.open();
        // The service group: its summary above its card, no selector.
        AiSettingsGroupView* service = rig.page->groupView(0);
        QVERIFY(service->selector() == nullptr);
        auto* summary = rig.find<QWidget>(QStringLiteral("ai-group-summary-card"));
        auto* card = rig.find<QWidget>(QStringLiteral("ai-service-card"));
        QVERIFY(summary != nullptr && card != nullptr);
        // Both positions are mapped to the page, since y() alone is relative to a widget's own
        // parent.
        QVERIFY(summary->mapTo(rig.page, QPoint()).y() < card->mapTo(rig.page, QPoint()).y());

        rig.showGroup(1);
        QVERIFY(rig.page->groupView(1)->selector() != nullptr);
        QCOMPARE(rig.page->groupView(1)->currentContent()->objectName(), QStringLiteral("ai-recipe-tab-analyzeChapter"));
        QVERIFY(rig.find<QWidget>(QStringLiteral("ai-prompt-config-group-tab-bar-") +
                                  l10n::textOf(QStringLiteral("aiPromptGroupAnalysis"))) != nullptr);
        rig.press(QStringLiteral("ai-prompt-config-action-tab-wholeBookOverview"));
        QCOMPARE(rig.page->groupView(1)->currentContent()->objectName(), QStringLiteral("ai-whole-book-analysis-tab"));
        // The whole-book tab is an action without a recipe. Opening it must not add one to the
        // map, because a save stores extra actions too.
        QVERIFY(!rig.page->values().recipes.contains(u"wholeBookOverview"));

        rig.showGroup(2);
        AiSettingsGroupView* editor = rig.page->groupView(2);
        QCOMPARE(editor->currentContent()->objectName(), QStringLiteral("ai-recipe-tab-continueWriting"));
        AiSourceRow* character = rig.row(QStringLiteral("ai-prompt-editor-sources-card"), QStringLiteral("character"));
        QTest::mouseClick(character->toggle(), Qt::LeftButton);
        rig.press(QStringLiteral("ai-prompt-config-action-tab-polish"));
        QCOMPARE(editor->selectedActionIndex(), 4);
        // The old tab fades out over the new one; the same action again changes nothing.
        QVERIFY(editor->isFading());
        // The fade has to end first; otherwise isFading after the repeated press could still stem
        // from the earlier change of tab.
        QTRY_VERIFY(!editor->isFading());
        rig.press(QStringLiteral("ai-prompt-config-action-tab-polish"));
        QVERIFY(!editor->isFading());
        QVERIFY(rig.find<controls::AppChip>(QStringLiteral("ai-prompt-config-action-tab-polish"))->isChecked());
        // Another source is switched off here than in continueWriting, so an edit that landed in
        // the wrong action's recipe would show below.
        QTest::mouseClick(rig.row(QStringLiteral("ai-prompt-editor-sources-card"), QStringLiteral("rhythm"))->toggle(),
                          Qt::LeftButton);
        rig.press(QStringLiteral("ai-prompt-config-action-tab-continueWriting"));
        QVERIFY(!rig.row(QStringLiteral("ai-prompt-editor-sources-card"), QStringLiteral("character"))->toggle()->isChecked());
        QVERIFY(!rig.page->recipeFor(u"continueWriting"_qs).graphSources.find(u"character")->enabled);
        QVERIFY(!rig.page->recipeFor(u"polish"_qs).graphSources.find(u"rhythm")->enabled);
        // The other groups keep their selection while another one shows.
        rig.showGroup(1);
        QCOMPARE(rig.page->groupView(1)->selectedActionIndex(), 1);

        for (int group : {3, 4, 5}) {
            rig.showGroup(group);
            AiSettingsGroupView* view = rig.page->groupView(group);
            QVERIFY(view->selector() == nullptr);
            QVERIFY(view->currentContent()->findChild<QWidget*>(QStringLiteral("ai-group-summary-card")) == nullptr);
        }
    }

    void theQualitySwitchSavesAdvanced() {
        ConfigRig rig;
        rig.open();
        rig.press(QStringLiteral("ai-quality-tier-switch"));
        rig.press(QStringLiteral("ai-result-review-switch"));
        rig.press(QStringLiteral("ai-enabled-switch"));
        rig.save();
        const QMap<QString, QString> rows = rig.rows();
        QCOMPARE(rows.value(kPageTierKey), QStringLiteral(R"({"qualityTier":"advanced"})"));
        QCOMPARE(rows.value(kPageReviewKey), QStringLiteral(R"({"enabled":true})"));
        QCOMPARE(rows.value(kPageEnabledKey), QStringLiteral(R"({"enabled":false})"));
        // The second press undoes the first, and this save has to overwrite a tier row that
        // already exists, where the first save had to create it.
        rig.press(QStringLiteral("ai-quality-tier-switch"));
        rig.save();
        QCOMPARE(rig.rows().value(kPageTierKey), QStringLiteral(R"({"qualityTier":"standard"})"));
    }

    void theReviewSubtitleEndsWithTheSentenceOfTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("ending");
        // The endings are written out here, while the first part of the subtitle comes from the
        // localized texts. Both languages join the two with a plain space.
        QTest::newRow("zh") << "zh" << "全文分析仍采用安全自动采纳、冲突待审核，不受此开关控制。";
        QTest::newRow("en") << "en" << "Whole-book analysis uses safe automatic adoption with conflicts sent for "
                                       "review; this switch does not affect it.";
    }
    void theReviewSubtitleEndsWithTheSentenceOfTheLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, ending);
        const quillory::test::ScopedLanguage scope(language);
        ConfigRig rig;
        rig.open();
        const QString subtitle = rig.find<QLabel>(QStringLiteral("ai-result-review-switch-subtitle"))->text();
        QCOMPARE(subtitle, l10n::textOf(QStringLiteral("aiPromptResultReviewHint")) + u' ' + ending);
    }

    void aSaveFailingAtItsFourthWriteSaysSoAndKeepsTheFirstThree() {
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        ConfigRig rig;
        rig.open();
        rig.press(QStringLiteral("ai-quality-tier-switch"));
        // A copy taken before the failing save, to show afterwards that the page has kept the
        // edits and can save them again.
        const AiPromptConfigValues edited = rig.page->values();
        for (const char* event : {"INSERT", "UPDATE"}) {
            // An upsert can reach the table as an insert or an update, so both are refused. ABORT
            // undoes the failing statement alone and leaves rows written by earlier ones. The
            // marker is filled twice, for example refuse_writing_INSERT BEFORE INSERT.
            rig.sql(QStringLiteral("CREATE TEMP TRIGGER refuse_writing_%1 BEFORE %1 ON app_settings_entries "
                                   "WHEN NEW.key = 'ai.preferences.writing_actions.v1' BEGIN "
                                   "SELECT RAISE(ABORT, 'disk is full'); END")
                        .arg(QString::fromLatin1(event)));
        }
        rig.save();
        // The three rows written before the refused one stay. The recipes and title rows are
        // missing too, so the save stops at its first failure and does not try the rest.
        QCOMPARE(rig.rows().keys(), (QStringList{kPageEnabledKey, kPageTierKey, kPageReviewKey}));
        QCOMPARE(rig.rows().value(kPageTierKey), QStringLiteral(R"({"qualityTier":"advanced"})"));
        QVERIFY(rig.page->values() == edited);
        QCOMPARE(rig.toastTexts("toastTitle"), QStringList{l10n::textOf(QStringLiteral("aiPromptSettingsSaveFailed"))});
        const QStringList descriptions = rig.toastTexts("toastDescription");
        QCOMPARE(descriptions.size(), 1);
        QVERIFY2(descriptions.first().contains(u"disk is full"), qPrintable(descriptions.first()));

        // Save again once the fault is gone: all six.
        rig.sql(QStringLiteral("DROP TRIGGER refuse_writing_INSERT"));
        rig.sql(QStringLiteral("DROP TRIGGER refuse_writing_UPDATE"));
        rig.save();
        QCOMPARE(rig.rows().size(), 6);
        QCOMPARE(rig.rows().value(kPageWritingKey), kPageDefaultWriting);
    }

    void withoutAStoreThePageShowsTheDefaultsAndNoSaveSucceeds() {
        ConfigRig rig;
        // The store goes before open, so the page never has one to read from. It falls back to the
        // defaults, and a press on save or reset ends in a failure toast.
        rig.store.reset();
        rig.open();
        QCOMPARE(rig.page->values().recipes.keys(), kPageNineActions);
        rig.save();
        rig.press(QStringLiteral("ai-prompt-reset-button"));
        rig.waitIdle();
        QCOMPARE(rig.toastTexts("toastTitle"),
                 (QStringList{l10n::textOf(QStringLiteral("aiPromptSettingsSaveFailed")),
                              l10n::textOf(QStringLiteral("aiPromptSettingsResetFailed"))}));
    }

    void saveAndResetPressedTogetherLeaveTheLaterPressStored_data() {
        QTest::addColumn<bool>("saveFirst");
        QTest::newRow("save, then reset") << true;
        QTest::newRow("reset, then save") << false;
    }
    void saveAndResetPressedTogetherLeaveTheLaterPressStored() {
        QFETCH(bool, saveFirst);
        ConfigRig rig;
        rig.open();
        rig.press(QStringLiteral("ai-quality-tier-switch"));
        rig.press(QStringLiteral("ai-result-review-switch"));
        const QString first = saveFirst ? QStringLiteral("ai-prompt-save-button") : QStringLiteral("ai-prompt-reset-button");
        const QString second = saveFirst ? QStringLiteral("ai-prompt-reset-button") : QStringLiteral("ai-prompt-save-button");
        rig.press(first);
        // There is no wait between the presses, so the second has to take its turn behind the
        // first. If a save pressed after the reset wrote the values from before it, advanced would
        // end up in the table.
        rig.press(second);
        QVERIFY(rig.page->isWriting());
        rig.waitIdle();
        // A save after a reset writes what the reset left on the page.
        QCOMPARE(rig.rows(), pageDefaultRows());
        QCOMPARE(rig.page->values().qualityTier, QStringLiteral("standard"));
    }
};

// The Q_OBJECT class is declared in this source file, so its moc output has to be included after
// it; without that the meta-object code would be missing at link time.
QUILLORY_TEST_CLASS(AiPromptConfigPageTest)
#include "ai_prompt_config_page_test.moc"
