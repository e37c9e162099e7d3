/*
 * Checks the settings cards that edit writing preferences and context sources: what they show for
 * a given recipe, what a click reports and what ends up stored. Some tests build one card alone
 * and capture its callback, while others drive the whole page through a ConfigRig, whose window
 * and database last for a single test. A rig test opens the page, shows a group, looks up its
 * controls, clicks, and then reads the page's recipe or, after a save, the stored rows. That order
 * matters because the rig finds just the widgets that are currently shown. Card layouts are
 * compared as lists of short text tokens, so order counts as much as content.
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

#include <QToolButton>

using namespace quillory;
using namespace quillory::ai;
using quillory::ai::config_test::ConfigRig;

namespace ai_prompt_config_cards_test {

QString cardsKey(const char* name) { return QString::fromLatin1(name); }

// The card as read top to bottom: "# caption", "[chips]" and "key count" rows, " off" when switched off.
QStringList cardsOutline(const AiRecipeSourcesCard& card) {
    QStringList outline;
    for (const AiSourceCardItem& item : card.items()) {
        switch (item.kind) {
        case AiSourceCardItem::Kind::caption: outline << u"# "_qs + item.text; break;
        case AiSourceCardItem::Kind::fixedChips: outline << u'[' + item.chips.join(u", ") + u']'; break;
        case AiSourceCardItem::Kind::row: {
            // The config comes from the live row widget, not from the item, so the outline shows
            // what the row would report now. The lookup is not checked for null, so a row item
            // needs a widget under the same key.
            const ContextBlockConfig config = card.row(item.row.key)->config();
            // A row with count 10 that is switched off becomes "worldRule 10 off", so the count
            // stays visible in the comparison even when the source is disabled.
            outline << item.row.key + u' ' + QString::number(config.count) + (config.enabled ? u""_qs : u" off"_qs);
            break;
        }
        // Other kinds of item add no line, so an outline comparison does not notice them.
        default: break;
        }
    }
    return outline;
}

// "#key" is a caption by its text key, "[a b]" the chips of sources, anything else a row.
QStringList cardsExpectedOutline(const QStringList& tokens) {
    QStringList outline;
    for (const QString& token : tokens) {
        if (token.startsWith(u'#')) {
            outline << u"# "_qs + l10n::textOf(token.mid(1));
        } else if (token.startsWith(u'[')) {
            QStringList labels;
            // Dropping the first and last character removes the brackets, so "[workInfo
            // currentChapter]" is split into two keys and becomes their two labels joined by a
            // comma and a space. The split relies on source keys holding no spaces.
            for (const QString& source : token.mid(1, token.size() - 2).split(u' ')) labels << aiSourceLabel(source);
            outline << u'[' + labels.join(u", ") + u']';
        } else {
            outline << token;
        }
    }
    return outline;
}

QStringList cardsChipTexts(const QList<controls::AppChip*>& chips) {
    QStringList texts;
    for (const controls::AppChip* chip : chips) texts << chip->text();
    return texts;
}

// Returns the index of the first checked chip, or -1 when none is checked. A second checked chip
// would go unnoticed.
int cardsCheckedChip(const QList<controls::AppChip*>& chips) {
    for (int i = 0; i < chips.size(); ++i) {
        if (chips[i]->isChecked()) return i;
    }
    return -1;
}

// Frame builder handed to the writing card. The tests find the title label through the card
// itself, which works because the frame ends up among its descendants.
QWidget* cardsFrame(const QString& title, QWidget* body) { return new AiSettingsCard(title, body); }

}  // namespace ai_prompt_config_cards_test

using namespace ai_prompt_config_cards_test;

// Qt Test runs the private slots and feeds each test from the slot of the same name with _data,
// when there is one. The tests build their own cards or rig, so the language guard is the only
// state they share.
class AiPromptConfigCardsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Before the _data functions, which look texts up too.
    void initTestCase() { language_ = std::make_unique<quillory::test::ScopedLanguage>(u"en"_qs); }
    // Ends the language scope once the last test has run instead of leaving it to the destruction
    // of the test object.
    void cleanupTestCase() { language_.reset(); }

    void theWritingChipsShowTheirValuesAndTheStoredOneSelected_data() {
        QTest::addColumn<QString>("action");
        // The stored expand or condense ratio.
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<int>("selected");
        // The selected column is a chip index: a stored 2.0 matches the third chip, index 2, whose
        // label drops the decimal part.
        QTest::newRow("expand 2.0") << "expand" << 2.0 << QStringList{"1.2×", "1.5×", "2×", "2.5×", "3×"} << 2;
        // Condense chips run from the largest share to the smallest, so 0.2 is the last one,
        // "20%", at index 3.
        QTest::newRow("condense") << "condense" << 0.2 << QStringList{"80%", "60%", "40%", "20%"} << 3;
        QStringList polish;
        for (const char* id : {"natural", "concise", "vivid", "emotional"}) polish << aiPolishLabel(cardsKey(id));
        // The ratio is a filler here, since the test applies it for expand and condense alone.
        // Index 0 therefore checks that default preferences select the first polish style.
        QTest::newRow("polish") << "polish" << 0.0 << polish << 0;
        QStringList lengths;
        for (int count : {300, 500, 800}) {
            lengths << l10n::textOf(u"aiWritingCharacterCount"_qs, {{u"count"_qs, QString::number(count)}});
        }
        // Index 1 expects the middle length, 500, from default preferences.
        QTest::newRow("continue length") << "continueWriting" << 0.0 << lengths << 1;
    }
    void theWritingChipsShowTheirValuesAndTheStoredOneSelected() {
        QFETCH(QString, action);
        QFETCH(double, ratio);
        QFETCH(QStringList, labels);
        QFETCH(int, selected);
        AiWritingPreferences preferences;
        if (action == u"expand") preferences.expandRatio = ratio;
        if (action == u"condense") preferences.condenseRatio = ratio;
        AiWritingPreferencesCard card(preferences, action, cardsFrame, {});
        // An empty list gives a null row, both casts below then fail, and the test ends in a
        // failed comparison of labels instead of a crash.
        QWidget* row = card.choiceRows().value(0);
        QList<controls::AppChip*> chips;
        // Number choices and string choices are different widget types, so both casts are tried
        // and the chips come from the one that fits.
        if (auto* numbers = qobject_cast<AiNumberChoices*>(row)) chips = numbers->chips();
        if (auto* ids = qobject_cast<AiStringChoices*>(row)) chips = ids->chips();
        QCOMPARE(cardsChipTexts(chips), labels);
        QCOMPARE(cardsCheckedChip(chips), selected);
        QCOMPARE(card.findChild<QLabel*>(u"sectionCardTitle"_qs)->text(), l10n::textOf(u"aiWritingDefaultsTitle"_qs));
    }

    void tappingTheSelectedChipReportsTheSameValuesAgain() {
        QList<AiWritingPreferences> delivered;
        AiWritingPreferences preferences;
        // A value other than the fixed three, so that the check on the delivered copy proves the
        // count was replaced and not merely passed through.
        preferences.nextHintCount = 9;
        AiWritingPreferencesCard card(preferences, u"expand"_qs, cardsFrame,
                                      [&delivered](const AiWritingPreferences& changed) { delivered << changed; });
        auto* ratios = qobject_cast<AiNumberChoices*>(card.choiceRows().value(0));
        QTest::mouseClick(ratios->chips().at(1), Qt::LeftButton);
        // The chip is already selected now. The second click must still call back, with equal
        // values, and must not uncheck the chip as a plain toggle would.
        QTest::mouseClick(ratios->chips().at(1), Qt::LeftButton);
        QCOMPARE(delivered.size(), 2);
        QVERIFY(delivered[0] == delivered[1]);
        QCOMPARE(delivered[0].expandRatio, 1.5);
        // The copy always keeps the fixed count of three hints.
        QCOMPARE(delivered[0].nextHintCount, 3);
        QVERIFY(ratios->chips().at(1)->isChecked());
    }

    void theNextHintCardOnlySaysTheCountIsFixed() {
        AiWritingPreferencesCard card(AiWritingPreferences(), u"nextHint"_qs, cardsFrame, {});
        QVERIFY(card.findChildren<controls::AppChip*>().isEmpty());
        QCOMPARE(card.findChild<QLabel*>(u"ai-writing-fixed-next-hint"_qs)->text(),
                 l10n::textOf(u"aiWritingFixedNextHintCount"_qs));
    }

    void anUnknownActionGetsTheTitledCardWithAnEmptyBody() {
        AiWritingPreferencesCard card(AiWritingPreferences(), u"analyzeChapter"_qs, cardsFrame, {});
        QVERIFY(card.choiceRows().isEmpty());
        // The title is the single label, so the body adds no text for an action the card does not
        // know.
        QCOMPARE(card.findChildren<QLabel*>().size(), 1);
        QCOMPARE(card.findChild<QLabel*>()->text(), l10n::textOf(u"aiWritingDefaultsTitle"_qs));
    }

    void aTappedRatioIsStoredAsADouble() {
        ConfigRig rig;
        rig.open();
        rig.showGroup(2, u"expand"_qs);
        // Looked up after the group and action are shown, because the rig returns a card only
        // while it is visible within the page.
        auto* ratios = qobject_cast<AiNumberChoices*>(
            rig.find<AiWritingPreferencesCard>(u"ai-writing-preferences-card"_qs)->choiceRows().value(0));
        QTest::mouseClick(ratios->chips().at(2), Qt::LeftButton);
        QCOMPARE(cardsCheckedChip(ratios->chips()), 2);
        // Waits until the page has finished writing, so the rows read next hold the new value.
        rig.save();
        // Compares the raw text because the decimal point is the point of the test: a stored 2
        // instead of 2.0 must fail. The prefix also fixes expandRatio as the first key and leaves
        // the others open.
        QVERIFY2(rig.rows().value(u"ai.preferences.writing_actions.v1"_qs).startsWith(u"{\"expandRatio\":2.0,"),
                 qPrintable(rig.rows().value(u"ai.preferences.writing_actions.v1"_qs)));
    }

    void theEditorCardShowsWhatTheDefaultRecipeHolds_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("outline");
        const QString graph = u"#aiPromptGraphSourcesTitle"_qs;
        const QString constraints = u"#aiPromptEditorConstraintSourcesTitle"_qs;
        const QString sequence = u"#aiPromptSequenceSourcesTitle"_qs;
        const QString autoSources = u"#aiPromptEditorAutoSourcesTitle"_qs;
        // The outline follows the order on screen, with the chips before the rows. "worldRule 10
        // off" means the default recipe keeps a count for a source that starts switched off.
        QTest::newRow("continueWriting")
            << "continueWriting"
            << QStringList{autoSources, "[currentChapter nearbyText userInput]", "#aiPromptEditorBaseSourcesTitle",
                           "workInfo 1", sequence, "chapterSummaries 5", "chapterFulltext 2", constraints,
                           "chapterPrompt 1", "writingNorms 1", graph, "character 10", "rhythm 3", "worldRule 10 off",
                           "bondEvent 5"};
        // A caption is expected only where rows follow it. This action has no base or sequence
        // rows, so neither of those captions appears.
        QTest::newRow("nextHint") << "nextHint"
                                  << QStringList{autoSources, "[currentChapter nearbyText selectedText userInput]",
                                                 constraints, "chapterPrompt 1", graph, "character 4", "rhythm 1",
                                                 "worldRule 3", "bondEvent 3"};
        QTest::newRow("expand") << "expand"
                                << QStringList{autoSources, "[currentChapter nearbyText selectedText userInput]",
                                               sequence, "chapterSummaries 1", constraints, "chapterPrompt 1",
                                               "writingNorms 1", graph, "character 6", "rhythm 2", "worldRule 5"};
        QTest::newRow("condense") << "condense"
                                  << QStringList{autoSources, "[currentChapter nearbyText selectedText userInput]",
                                                 constraints, "chapterPrompt 1 off", "writingNorms 1", graph,
                                                 "character 3", "rhythm 1", "worldRule 3"};
        // The only editor action here whose chips include styleSample.
        QTest::newRow("polish") << "polish"
                                << QStringList{autoSources,
                                               "[currentChapter nearbyText selectedText styleSample userInput]",
                                               constraints, "chapterPrompt 1", "writingNorms 1", graph, "character 4",
                                               "rhythm 1", "worldRule 3"};
    }
    void theEditorCardShowsWhatTheDefaultRecipeHolds() {
        QFETCH(QString, action);
        QFETCH(QStringList, outline);
        // The factory returns a raw pointer and no parent is given, so the unique pointer deletes
        // the card when the test ends. The empty callback is enough because nothing is clicked.
        std::unique_ptr<AiRecipeSourcesCard> card(aiEditorSourcesCard(action, AiAssistContextRecipe::defaultsFor(action), {}));
        QCOMPARE(cardsOutline(*card), cardsExpectedOutline(outline));
    }

    void theAnalysisAndProseCardsShowTheirDefaults_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("outline");
        // In this card and the prose card the chips come first without a caption, and rhythm
        // belongs to the sequence rows. In the editor cards rhythm sits under the graph caption.
        QTest::newRow("analysis") << "analyzeChapter"
                                  << QStringList{"[workInfo currentChapter currentChapterFulltext outlineTargets "
                                                 "unresolvedForeshadowing]",
                                                 "#aiPromptSequenceSourcesTitle", "chapterSummaries 1",
                                                 "chapterFulltext 5 off", "rhythm 10", "rhythmNeighbors 1 off",
                                                 "#aiPromptGraphSourcesTitle", "character 20", "worldRule 20",
                                                 "bondEvent 10", "faction 10", "powerStage 10"};
        QTest::newRow("prose") << "writeChapter"
                               << QStringList{"[workInfo currentChapter]", "#aiPromptSequenceSourcesTitle",
                                              "chapterSummaries 1", "rhythm 4", "rhythmNeighbors 1",
                                              "#aiPromptLinkSourcesTitle", "prevChapterTail 1", "nextChapterSummary 1",
                                              "chapterPrompt 1", "#aiPromptGraphSourcesTitle", "character 12",
                                              "bondEvent 8", "faction 5", "powerStage 5", "worldRule 10",
                                              "#aiPromptWritingNormsTitle", "writingNorms 1"};
    }
    void theAnalysisAndProseCardsShowTheirDefaults() {
        QFETCH(QString, action);
        QFETCH(QStringList, outline);
        const AiAssistContextRecipe recipe = AiAssistContextRecipe::defaultsFor(action);
        // Any action other than analyzeChapter builds the prose card, so a new data row for a
        // third kind of card needs its own case here.
        std::unique_ptr<AiRecipeSourcesCard> card(action == u"analyzeChapter" ? aiChapterAnalysisSourcesCard(action, recipe, {})
                                                                            : aiChapterProseSourcesCard(action, recipe, {}));
        QCOMPARE(cardsOutline(*card), cardsExpectedOutline(outline));
    }

    void switchingOnAMissingSourceAppendsItWithCountFive() {
        ConfigRig rig;
        rig.open();
        rig.showGroup(1);
        AiSourceRow* fulltext = rig.row(u"ai-chapter-analysis-context-card"_qs, u"chapterFulltext"_qs);
        // Asks whether the stepper would show if its row did, so the answer does not depend on the
        // window being on screen.
        QVERIFY(!fulltext->stepper()->isVisibleTo(fulltext));
        QTest::mouseClick(fulltext->toggle(), Qt::LeftButton);
        const AiAssistContextRecipe recipe = rig.page->recipeFor(u"analyzeChapter"_qs);
        // The recipe keeps its sources in order, and the one just switched on has to come last,
        // behind those already there.
        QCOMPARE(recipe.contentSources.keys().last(), u"chapterFulltext"_qs);
        // The values are enabled, count and smartFilter. The count matches the 5 that the row
        // shows while off. The inner parentheses stop the commas in the braces from splitting the
        // macro argument.
        QVERIFY((*recipe.contentSources.find(u"chapterFulltext") == ContextBlockConfig{true, 5, false}));
        QVERIFY(fulltext->stepper()->isVisibleTo(fulltext));
        QCOMPARE(fulltext->stepper()->valueLabel()->text(), u"5"_qs + l10n::textOf(u"aiPromptUnitChapters"_qs));
        QVERIFY(!fulltext->stepper()->plusButton()->isEnabled());
        QVERIFY(fulltext->stepper()->minusButton()->isEnabled());
        QTest::mouseClick(fulltext->stepper()->minusButton(), Qt::LeftButton);
        // One press goes from 5 to 3, so this row does not step by one. The recipe is fetched
        // again because the copy taken above still holds 5.
        QCOMPARE(rig.page->recipeFor(u"analyzeChapter"_qs).contentSources.find(u"chapterFulltext")->count, 3);
        QCOMPARE(fulltext->stepper()->value(), 3);
    }

    void aSourceSwitchedOffKeepsItsCountAndHidesItsStepper() {
        ConfigRig rig;
        rig.open();
        rig.showGroup(1);
        AiSourceRow* summaries = rig.row(u"ai-chapter-analysis-context-card"_qs, u"chapterSummaries"_qs);
        // The default count of 1 is already the minimum.
        QVERIFY(!summaries->stepper()->minusButton()->isEnabled());
        QTest::mouseClick(summaries->stepper()->plusButton(), Qt::LeftButton);
        QTest::mouseClick(summaries->toggle(), Qt::LeftButton);
        // The press on plus made it 2, and switching off changes only the enabled flag. Switching
        // on again below must bring back 2, not the default.
        QVERIFY((*rig.page->recipeFor(u"analyzeChapter"_qs).contentSources.find(u"chapterSummaries") ==
                 ContextBlockConfig{false, 2, false}));
        QVERIFY(!summaries->stepper()->isVisibleTo(summaries));
        QTest::mouseClick(summaries->toggle(), Qt::LeftButton);
        QVERIFY(summaries->stepper()->isVisibleTo(summaries));
        QCOMPARE(summaries->stepper()->value(), 2);
        // Stepping up to the row's maximum disables plus.
        for (int i = 0; i < 12; ++i) {
            // Twelve rounds are more than the eight presses that lead from 2 to 10 in steps of
            // one. The check skips the remaining rounds once plus is disabled.
            if (summaries->stepper()->plusButton()->isEnabled()) {
                QTest::mouseClick(summaries->stepper()->plusButton(), Qt::LeftButton);
            }
        }
        QCOMPARE(summaries->stepper()->value(), 10);
        QVERIFY(!summaries->stepper()->plusButton()->isEnabled());
    }

    void aStepperDisablesMinusAtItsMinimumAndPlusAtItsMaximum_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("minus");
        QTest::addColumn<bool>("plus");
        QTest::newRow("minimum") << 1 << false << true;
        QTest::newRow("between") << 2 << true << true;
        QTest::newRow("maximum") << 3 << true << false;
        // A value beyond the range is displayed as it is, 5, with plus disabled. Pressing minus
        // then sends 3, since 5 - 1 = 4 is clamped into the range 1 to 3, while a value of 2 sends
        // 1.
        QTest::newRow("above") << 5 << true << false;
    }
    void aStepperDisablesMinusAtItsMinimumAndPlusAtItsMaximum() {
        QFETCH(int, value);
        QFETCH(bool, minus);
        QFETCH(bool, plus);
        QList<int> sent;
        AiCountStepper stepper({value, 1, 3, 1, {}, [&sent](int next) { sent << next; }});
        QCOMPARE(stepper.minusButton()->isEnabled(), minus);
        QCOMPARE(stepper.plusButton()->isEnabled(), plus);
        QCOMPARE(stepper.valueLabel()->text(), QString::number(value));
        // At the minimum there is no press to test, because the button is disabled.
        if (minus) {
            QTest::mouseClick(stepper.minusButton(), Qt::LeftButton);
            QCOMPARE(sent, QList<int>{std::clamp(value - 1, 1, 3)});
        }
    }

    void theHintsOfRowsWithoutACountFollowTheirSwitch_data() {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("hint");
        // The 20 in the hint is the default count of the character source in the analysis recipe.
        // The row shows it as text because it offers no stepper.
        QTest::newRow("graph hits") << 1 << "ai-chapter-analysis-context-card" << "character"
                                    << l10n::textOf(u"aiPromptAutoSelectHint"_qs, {{u"count"_qs, u"20"_qs}});
        // No action is chosen for group 2, so this relies on the tab opening with one that has a
        // workInfo row. Among the editor defaults listed above, only continueWriting has it.
        QTest::newRow("single item") << 2 << "ai-prompt-editor-sources-card" << "workInfo"
                                     << l10n::textOf(u"aiPromptSingleItemHint"_qs);
    }
    void theHintsOfRowsWithoutACountFollowTheirSwitch() {
        QFETCH(int, group);
        QFETCH(QString, card);
        QFETCH(QString, source);
        QFETCH(QString, hint);
        ConfigRig rig;
        rig.open();
        rig.showGroup(group);
        AiSourceRow* row = rig.row(card, source);
        // These rows have no stepper at all, unlike a switched off row with a count, which merely
        // hides its stepper.
        QVERIFY(row->stepper() == nullptr);
        QVERIFY(row->hintLabel()->isVisibleTo(row));
        QCOMPARE(row->hintLabel()->text(), hint);
        QTest::mouseClick(row->toggle(), Qt::LeftButton);
        QVERIFY(!row->hintLabel()->isVisibleTo(row));
        // A row's own hint stays whether it is on or off.
        AiSourceRow* rhythm = rig.row(card, u"rhythm"_qs);
        // The rhythm source is on by default in both cards, so this click switches it off.
        QTest::mouseClick(rhythm->toggle(), Qt::LeftButton);
        QCOMPARE(rhythm->hintLabel()->text(), l10n::textOf(u"aiPromptRhythmChainHint"_qs));
        QVERIFY(rhythm->hintLabel()->isVisibleTo(rhythm));
    }

    void aRecipeWithTheSingleSummaryEditsItUnderTheSummariesLabel() {
        AiAssistContextRecipe recipe = AiAssistContextRecipe::defaultsFor(u"continueWriting"_qs);
        // Replaces all default content sources, so the recipe holds the singular key and no
        // chapterSummaries entry.
        recipe.contentSources = {{u"chapterSummary"_qs, ContextBlockConfig{true, 2, false}}};
        QList<std::pair<QString, ContextBlockConfig>> changes;
        std::unique_ptr<AiRecipeSourcesCard> card(aiEditorSourcesCard(
            u"continueWriting"_qs, recipe,
            [&changes](const QString&, AiSourceGroup group, const QString& source, const ContextBlockConfig& config) {
                // A failed comparison returns from the callback only, before the change is
                // recorded, so the size check after the click fails as well.
                QCOMPARE(group, AiSourceGroup::content);
                changes.append({source, config});
            }));
        QVERIFY(card->row(u"chapterSummaries"_qs) == nullptr);
        AiSourceRow* summary = card->row(u"chapterSummary"_qs);
        QVERIFY(summary != nullptr);
        // The row borrows the label of the plural source, but its edits must be reported under the
        // stored key. Otherwise the change would land on a source this recipe does not have.
        QCOMPARE(summary->findChild<QLabel*>(u"ai-source-label"_qs)->text(), aiSourceLabel(u"chapterSummaries"_qs));
        QTest::mouseClick(summary->stepper()->plusButton(), Qt::LeftButton);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes[0].first, u"chapterSummary"_qs);
        // One press on plus raises the stored 2 to 3.
        QCOMPARE(changes[0].second.count, 3);
    }

    void theBudgetCardReportsTheRecipeAndTheTitleAndCoverTabsHaveNone() {
        ConfigRig rig;
        rig.open();
        rig.showGroup(3);
        auto* budget = rig.find<AiRecipeBudgetCard>(u"ai-recipe-budget-card"_qs);
        QVERIFY(budget != nullptr);
        QCOMPARE(budget->textLabel()->text(),
                 l10n::textOf(u"aiPromptBudgetSummary"_qs,
                              {{u"tokens"_qs, u"12000"_qs}, {u"trim"_qs, l10n::textOf(u"aiPromptTrimEnabled"_qs)}}));
        for (int group : {4, 5}) {
            rig.showGroup(group);
            // The lookup skips hidden widgets, so a budget card left in the tab of group 3 would
            // not count here.
            QVERIFY(rig.find<AiRecipeBudgetCard>(u"ai-recipe-budget-card"_qs) == nullptr);
            auto* tab = qobject_cast<AiRecipeTab*>(rig.page->groupView(group)->currentContent());
            // The overview and the action's own cards.
            QCOMPARE(tab->cards().size(), 2);
        }
    }

    void sourcesWithoutARowKeepTheirStoredValuesThroughASave() {
        ConfigRig rig;
        AiAssistContextRecipe prose = AiAssistContextRecipe::defaultsFor(u"writeChapter"_qs);
        // The prose card has no row for userInput, so an unusual value shows whether saving writes
        // back the stored entry or something rebuilt from the visible rows.
        prose.contentSources.set(u"userInput"_qs, ContextBlockConfig{false, 4, true});
        AiAssistContextRecipe cover = AiAssistContextRecipe::defaultsFor(u"generateCover"_qs);
        cover.contentSources.set(u"tags"_qs, ContextBlockConfig{true, 7, false});
        json::Json stored = json::Json::object();
        stored["writeChapter"] = prose.toJson();
        stored["generateCover"] = cover.toJson();
        // Has to be in the database before the page opens, because opening waits for the first
        // load and the page should start from these recipes.
        rig.put(u"ai.assist.context_recipes"_qs, json::dumpCompactText(stored));
        rig.open();
        rig.showGroup(3);
        // Changes one visible source of the same recipe, so the save rewrites the entry that also
        // holds the hidden userInput values.
        QTest::mouseClick(rig.row(u"ai-chapter-prose-context-card"_qs, u"rhythm"_qs)->toggle(), Qt::LeftButton);
        rig.save();
        const std::optional<json::Json> saved = json::parse(rig.rows().value(u"ai.assist.context_recipes"_qs));
        QVERIFY(saved.has_value());
        QCOMPARE(json::dumpCompactText((*saved)["writeChapter"]["contentSources"]["userInput"]),
                 u"{\"enabled\":false,\"count\":4,\"smartFilter\":true}"_qs);
        // Only the enabled flag differs from before the click: the default count of 4 and the
        // smart filter stay.
        QCOMPARE(json::dumpCompactText((*saved)["writeChapter"]["graphSources"]["rhythm"]),
                 u"{\"enabled\":false,\"count\":4,\"smartFilter\":true}"_qs);
        // The cover recipe was never shown or edited, so its whole text must match what was
        // stored, including the count of 7 for tags.
        QCOMPARE(json::dumpCompactText((*saved)["generateCover"]), json::dumpCompactText(cover.toJson()));
    }

private:
    // Held by pointer so that the scope can begin in initTestCase and end in cleanupTestCase.
    std::unique_ptr<quillory::test::ScopedLanguage> language_;
};

// The moc include comes after the class because the generated code for a Q_OBJECT class in a
// source file needs its full definition.
QUILLORY_TEST_CLASS(AiPromptConfigCardsTest)
#include "ai_prompt_config_cards_test.moc"
