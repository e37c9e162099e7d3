/*
 * Drives the settings cards for chapter titles, covers and the text window around a selection, by
 * mouse and keyboard, and compares what they show, hand on and save. Some tests build a card alone
 * with a callback, which shows what the card does without an owner. Others open the whole page
 * through ConfigRig: stored rows are put in before open, a group is shown, a card is found by
 * object name, and save writes the page's values back to the rows. Expected texts come from the
 * same localisation keys as the cards, so they pin keys and numbers, not wording.
 */
#include "ai_prompt_config_fixture.h"
#include "scoped_language.h"
#include "test_registry.h"

#include "core/json.h"
#include "features/ai/presentation/ai_cover_settings_cards.h"
#include "features/ai/presentation/ai_selection_window_card.h"
#include "features/ai/presentation/ai_title_settings_cards.h"
#include "l10n/localized_text.h"
#include "shared/controls/app_range_slider.h"
#include "shared/controls/switch.h"
#include "shared/panels/panel_segmented_control.h"

#include <QToolButton>

#include <array>
#include <memory>

using namespace quillory;
using namespace quillory::ai;
using quillory::ai::config_test::ConfigRig;

namespace ai_title_cover_window_cards_test {

// Group numbers as showGroup takes them. The editor group is shown with an action name as well,
// which picks the tab.
constexpr int kTitleGroup = 4;
constexpr int kCoverGroup = 5;
constexpr int kEditorGroup = 2;

QString cardsText(const char* key, const l10n::TextArgs& args = {}) { return l10n::textOf(QString::fromLatin1(key), args); }

// The English interface counts titles in words.
QString lengthHint(int minWords, int maxWords) {
    return cardsText("aiPromptTitleLengthHintWords",
                     {{u"min"_qs, QString::number(minWords)}, {u"max"_qs, QString::number(maxWords)}});
}

// Builds the whole expected label from its three numbers, so a wrong count on either side fails
// the comparison as surely as a wrong estimate.
QString estimateText(int before, int after, int tokens) {
    return cardsText("aiPromptSelectionContextEstimate", {{u"before"_qs, QString::number(before)},
                                                          {u"after"_qs, QString::number(after)},
                                                          {u"tokens"_qs, QString::number(tokens)}});
}

// Presses a thumb where it stands, then moves it by arrow keys to the value.
void moveThumb(controls::AppRangeSlider* slider, controls::AppRangeSlider::Thumb thumb, int value) {
    // The click gives this thumb the focus, which decides the thumb the arrow keys act on. With
    // one word to a step, going from 1 to 6 takes five presses of Right.
    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, slider->thumbCentre(thumb));
    QCOMPARE(slider->focusedThumb(), thumb);
    for (;;) {
        const int now = thumb == controls::AppRangeSlider::Thumb::Start ? slider->start() : slider->end();
        if (now == value) return;
        QTest::keyClick(slider, now < value ? Qt::Key_Right : Qt::Key_Left);
        // Read again after the key, so a thumb stopped by a bound or by the other thumb fails the
        // test and does not loop for ever.
        const int moved = thumb == controls::AppRangeSlider::Thumb::Start ? slider->start() : slider->end();
        QVERIFY2(moved != now, "the thumb did not move");
    }
}

// The stored chapter-title preferences, as JSON.
json::Json storedTitle(ConfigRig& rig) {
    // A missing or unreadable row becomes an empty object, so a test that expects stored
    // preferences fails on its comparison and does not read an empty optional.
    return json::parse(rig.rows().value(u"ai.preferences.chapter_title"_qs)).value_or(json::Json::object());
}

}  // namespace ai_title_cover_window_cards_test

using namespace ai_title_cover_window_cards_test;

// The interface language is held at English for the whole class. The length tests depend on it, as
// the slider then edits minWords and maxWords and leaves minLength and maxLength alone.
class AiTitleCoverWindowCardsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the first test and cleanupTestCase once after the last, so
    // the language is set before a card is built and given up before the test object goes.
    void initTestCase() { language_ = std::make_unique<quillory::test::ScopedLanguage>(u"en"_qs); }
    void cleanupTestCase() { language_.reset(); }

    void thePreviousTitlesSwitchHidesTheCountAndKeepsIt() {
        ConfigRig rig;
        rig.open();
        rig.showGroup(kTitleGroup);
        auto* card = rig.find<AiTitleContextCard>(u"ai-title-context-card"_qs);
        QVERIFY(card != nullptr);
        // The count starts at its default of 3, so one press gives 4. A value other than the
        // default is needed: if hiding the row reset the count, the later checks for 4 would fail.
        QTest::mouseClick(card->previousCountRow()->stepper()->plusButton(), Qt::LeftButton);
        QCOMPARE(rig.page->values().titlePreferences.previousTitleCount, 4);
        // isVisibleTo asks whether the row would show if the card did, so the answer does not
        // depend on the window being on screen.
        QVERIFY(card->previousCountRow()->isVisibleTo(card));
        QTest::mouseClick(card->previousTitlesSwitch(), Qt::LeftButton);
        QCOMPARE(rig.page->values().titlePreferences.includePreviousTitles, false);
        QVERIFY(!card->previousCountRow()->isVisibleTo(card));
        QCOMPARE(rig.page->values().titlePreferences.previousTitleCount, 4);
        QTest::mouseClick(card->previousTitlesSwitch(), Qt::LeftButton);
        QVERIFY(card->previousCountRow()->isVisibleTo(card));
        QCOMPARE(card->previousCountRow()->stepper()->valueLabel()->text(),
                 u"4"_qs + cardsText("aiPromptUnitChapters"));
        QCOMPARE(rig.page->values().titlePreferences.previousTitleCount, 4);
    }

    // The minus and plus columns say whether each button must be enabled at that value. Previous
    // titles run from 1 to 5 and the window from 0 to 4000. 2500 is no multiple of the step of
    // 200, yet it lies inside the range, so both buttons stay usable.
    void theSteppersStopAtTheirBounds_data() {
        QTest::addColumn<QString>("stepper");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("minus");
        QTest::addColumn<bool>("plus");
        QTest::newRow("previous titles at 1") << "previous" << 1 << false << true;
        QTest::newRow("previous titles at 5") << "previous" << 5 << true << false;
        QTest::newRow("before at 0") << "before" << 0 << false << true;
        QTest::newRow("before at 4000") << "before" << 4000 << true << false;
        QTest::newRow("before off the grid") << "before" << 2500 << true << true;
    }
    void theSteppersStopAtTheirBounds() {
        QFETCH(QString, stepper);
        QFETCH(int, value);
        QFETCH(bool, minus);
        QFETCH(bool, plus);
        // Owns whichever card the row asks for. The stepper pointer below belongs to that card, so
        // the card has to live until the last comparison.
        std::unique_ptr<QWidget> card;
        AiCountStepper* shown = nullptr;
        if (stepper == u"previous") {
            auto* title = new AiTitleContextCard(ChapterTitleGenerationPreferences().copyWith({.previousTitleCount = value}), {});
            shown = title->previousCountRow()->stepper();
            card.reset(title);
        } else {
            auto* window = new AiSelectionWindowCard(u"polish"_qs, {value, 300}, {});
            shown = window->beforeRow()->stepper();
            card.reset(window);
        }
        QCOMPARE(shown->value(), value);
        QCOMPARE(shown->minusButton()->isEnabled(), minus);
        QCOMPARE(shown->plusButton()->isEnabled(), plus);
    }

    // The callback only records and never hands the new window back to the card, so each press
    // starts again from 2500 and 5. Plus gives 2500 + 200 = 2700, minus gives 2300 and not 2500,
    // and plus on the other side gives 5 + 200 = 205. Nothing is rounded to a multiple of 200.
    void aWindowOffTheGridIsSteppedFromItsOwnValueAndKeepsTheOtherSide() {
        QList<AiSelectionContextWindow> delivered;
        AiSelectionWindowCard card(u"expand"_qs, {2500, 5},
                                   [&delivered](const AiSelectionContextWindow& window) { delivered << window; });
        QTest::mouseClick(card.beforeRow()->stepper()->plusButton(), Qt::LeftButton);
        QTest::mouseClick(card.beforeRow()->stepper()->minusButton(), Qt::LeftButton);
        QTest::mouseClick(card.afterRow()->stepper()->plusButton(), Qt::LeftButton);
        QCOMPARE(delivered, (QList<AiSelectionContextWindow>{{2700, 5}, {2300, 5}, {2500, 205}}));
        // The card shows what its owner gives, not what it handed on.
        QCOMPARE(card.beforeRow()->stepper()->value(), 2500);
    }

    // The expected tokens are (before + after) × 0.7. For expand, 800 + 500 = 1300 gives 910. For
    // 2500 and 5 the product is 1753.5, which must become 1754. The two counts are added before
    // rounding.
    void theEstimateIsSevenTenthsOfTheWindow_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("tokens");
        QTest::addColumn<QString>("hintKey");
        QTest::newRow("continueWriting") << "continueWriting" << 2400 << 0 << 1680
                                         << "aiPromptSelectionWindowContinueHint";
        QTest::newRow("nextHint") << "nextHint" << 400 << 0 << 280 << "aiPromptSelectionWindowNextHint";
        QTest::newRow("expand") << "expand" << 800 << 500 << 910 << "aiPromptSelectionWindowRewriteHint";
        QTest::newRow("condense") << "condense" << 1200 << 0 << 840 << "aiPromptSelectionWindowRewriteHint";
        QTest::newRow("polish") << "polish" << 1200 << 300 << 1050 << "aiPromptSelectionWindowRewriteHint";
        QTest::newRow("both at the top") << "polish" << 4000 << 4000 << 5600 << "aiPromptSelectionWindowRewriteHint";
        QTest::newRow("a half rounds up") << "expand" << 2500 << 5 << 1754 << "aiPromptSelectionWindowRewriteHint";
        QTest::newRow("another action has no hint") << "writeChapter" << 100 << 100 << 140 << "";
    }
    void theEstimateIsSevenTenthsOfTheWindow() {
        QFETCH(QString, action);
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(int, tokens);
        QFETCH(QString, hintKey);
        // Rows tagged with the action's own name also pin that action's default window. The rest
        // use made-up windows and skip this. Wrapping one side in QByteArray compares the
        // characters, where two plain char pointers would compare addresses.
        if (QTest::currentDataTag() == QByteArray(action.toLatin1())) {
            QCOMPARE(AiAssistContextRecipe::defaultSelectionWindowFor(action), (AiSelectionContextWindow{before, after}));
        }
        QCOMPARE(AiSelectionWindowCard::estimatedTokens(before, after), tokens);
        AiSelectionWindowCard card(action, {before, after}, {});
        QCOMPARE(card.estimate()->text(), estimateText(before, after, tokens));
        // The hint label exists exactly when the row names a key, so a card without a hint has no
        // label at all, not an empty one.
        QCOMPARE(card.actionHint() != nullptr, !hintKey.isEmpty());
        if (card.actionHint() != nullptr) QCOMPARE(card.actionHint()->text(), l10n::textOf(hintKey));
    }

    void eachEditorTabShowsItsRecipesEffectiveWindow() {
        ConfigRig rig;
        // Put in before open, so that the page loads it. Only condense has a stored recipe here,
        // with a window unlike its default of 1200 and 0, which tells a loaded value from a
        // default one.
        rig.put(u"ai.assist.context_recipes"_qs,
                u"{\"condense\":{\"contentSources\":{},\"graphSources\":{},\"tokenBudget\":900,\"smartTrim\":true,"
                "\"selectionWindow\":{\"beforeChars\":2500,\"afterChars\":5}}}"_qs);
        rig.open();
        rig.showGroup(kEditorGroup, u"condense"_qs);
        auto* card = rig.find<AiSelectionWindowCard>(u"ai-selection-window-card"_qs);
        QVERIFY(card != nullptr);
        QCOMPARE(card->estimate()->text(), estimateText(2500, 5, 1754));
        // No recipe is stored for expand, so its default of 800 and 500 must show, untouched by
        // the window stored for condense. The card is looked up again after the switch.
        rig.showGroup(kEditorGroup, u"expand"_qs);
        QCOMPARE(rig.find<AiSelectionWindowCard>(u"ai-selection-window-card"_qs)->estimate()->text(),
                 estimateText(800, 500, 910));
        // The window card belongs to the editor tabs, so find must give null in these groups.
        for (int group : {1, 3, kTitleGroup, kCoverGroup}) {
            rig.showGroup(group);
            QVERIFY(rig.find<AiSelectionWindowCard>(u"ai-selection-window-card"_qs) == nullptr);
        }
    }

    void aChangedWindowIsSavedInItsRecipeOnly() {
        ConfigRig rig;
        rig.open();
        rig.showGroup(kEditorGroup, u"expand"_qs);
        auto* card = rig.find<AiSelectionWindowCard>(u"ai-selection-window-card"_qs);
        // 800 + 200 = 1000 before and 500 after, so the estimate becomes 1500 × 0.7 = 1050. On the
        // page the change comes back to the card, unlike the card built alone above, which stays
        // at its old value.
        QTest::mouseClick(card->beforeRow()->stepper()->plusButton(), Qt::LeftButton);
        QCOMPARE(card->estimate()->text(), estimateText(1000, 500, 1050));
        rig.save();
        const std::optional<json::Json> recipes = json::parse(rig.rows().value(u"ai.assist.context_recipes"_qs));
        QVERIFY(recipes.has_value());
        QCOMPARE(json::dumpCompactText((*recipes)["expand"]["selectionWindow"]),
                 u"{\"beforeChars\":1000,\"afterChars\":500}"_qs);
        // Other recipes may be written in the same row, but without a window. Storing one for them
        // would fix today's default in the user's settings.
        for (const auto& [key, recipe] : recipes->items()) {
            if (key != "expand") QVERIFY2(!recipe.contains("selectionWindow"), key.c_str());
        }
    }

    // The strategy travels as an int because a data column needs a type known to Qt's meta-object
    // system. The test turns it back into the enum.
    void theBodyStrategySegmentsHandACopyAndShowItsHint_data() {
        QTest::addColumn<int>("segment");
        QTest::addColumn<int>("strategy");
        QTest::addColumn<QString>("hintKey");
        QTest::newRow("summary first") << 0 << int(ChapterTitleBodyStrategy::summaryFirst) << "aiTitleBodySummaryFirstHint";
        QTest::newRow("summary with excerpt") << 1 << int(ChapterTitleBodyStrategy::summaryWithExcerpt)
                                              << "aiTitleBodySummaryExcerptHint";
        QTest::newRow("fulltext") << 2 << int(ChapterTitleBodyStrategy::fulltext) << "aiTitleBodyFulltextHint";
    }
    void theBodyStrategySegmentsHandACopyAndShowItsHint() {
        QFETCH(int, segment);
        QFETCH(int, strategy);
        QFETCH(QString, hintKey);
        // Built on another strategy than the one chosen, with edits of its own.
        const ChapterTitleGenerationPreferences built = ChapterTitleGenerationPreferences().copyWith(
            {.spoilerLevel = u"high"_qs,
             .bodyStrategy = segment == 0 ? ChapterTitleBodyStrategy::fulltext : ChapterTitleBodyStrategy::summaryFirst,
             .previousTitleCount = 5});
        QList<ChapterTitleGenerationPreferences> delivered;
        // Plays the owner's part by giving the changed preferences back to the card. The lambda
        // may refer to the card while it is being constructed, because it runs only after a click.
        AiTitleContextCard card(built, [&](const ChapterTitleGenerationPreferences& changed) {
            delivered << changed;
            card.showPreferences(changed);
        });
        QTest::mouseClick(card.strategySegments()->segment(segment), Qt::LeftButton);
        // showPreferences runs inside the callback. If it reported its own update as a change,
        // there would be more than one delivery.
        QCOMPARE(delivered.size(), 1);
        QVERIFY(delivered[0] == built.copyWith({.bodyStrategy = ChapterTitleBodyStrategy(strategy)}));
        QCOMPARE(card.strategySegments()->selectedIndex(), segment);
        QCOMPARE(card.strategyHint()->text(), l10n::textOf(hintKey));
        QCOMPARE(card.strategySegments()->segment(segment)->text(),
                 cardsText(std::array{"aiTitleBodySummaryFirst", "aiTitleBodySummaryExcerpt",
                                      "aiTitleBodyFulltext"}[std::size_t(segment)]));
    }

    void theTitleContextCardShowsItsFixedSourcesAndSwitches() {
        // The theme switch is turned off and the previous titles left on, so a card that wired
        // both switches to one field would be caught.
        AiTitleContextCard card(ChapterTitleGenerationPreferences().copyWith({.includeThemeSummary = false}), {});
        QStringList labels;
        for (const AiFixedSourceRow* row : card.findChildren<AiFixedSourceRow*>()) {
            labels << row->findChild<QLabel*>(u"ai-fixed-source-label"_qs)->text();
            QCOMPARE(row->findChild<QLabel*>(u"ai-fixed-source-badge"_qs)->text(), cardsText("aiTitleFixedBadge"));
            // The title card's fixed rows carry no hint, while the same row type on the cover card
            // has one.
            QVERIFY(row->hintLabel() == nullptr);
        }
        QCOMPARE(labels, (QStringList{cardsText("aiPromptSourceOriginalTitle"), cardsText("aiPromptSourceChapterSummary")}));
        QVERIFY(card.previousTitlesSwitch()->isChecked());
        QVERIFY(!card.themeSwitch()->isChecked());
        QCOMPARE(card.findChild<QLabel*>(u"ai-title-include-theme-summary-subtitle"_qs)->text(),
                 cardsText("aiTitleIncludeThemeSummaryHint"));
        QCOMPARE(card.findChild<QLabel*>(u"sectionCardTitle"_qs)->text(), cardsText("aiTitleContextTitle"));
    }

    void bothThumbsMetGiveOneLength() {
        ConfigRig rig;
        rig.open();
        rig.showGroup(kTitleGroup);
        auto* card = rig.find<AiTitlePreferencesCard>(u"ai-title-prefs-card"_qs);
        QVERIFY(card != nullptr);
        controls::AppRangeSlider* slider = card->lengthSlider();
        QCOMPARE(slider->minimum(), 1);
        QCOMPARE(slider->maximum(), 12);
        // From 1 to 12 in 11 steps makes one step one word, which is what lets moveThumb reach any
        // whole number with the arrow keys.
        QCOMPARE(slider->steps(), 11);
        QCOMPARE(card->lengthHint()->text(), lengthHint(1, 8));
        moveThumb(slider, controls::AppRangeSlider::Thumb::Start, 6);
        // A failed check inside moveThumb returns from that helper alone, so the test has to look
        // for the failure and stop itself.
        if (QTest::currentTestFailed()) return;
        // The start goes first, from 1 up to 6 while the end still stands at 8. The end then comes
        // down two steps to meet it and keeps the focus for the extra key below.
        moveThumb(slider, controls::AppRangeSlider::Thumb::End, 6);
        if (QTest::currentTestFailed()) return;
        // The end stops at the start: the thumbs meet and do not cross.
        QTest::keyClick(slider, Qt::Key_Left);
        QCOMPARE(rig.page->values().titlePreferences.minWords, 6);
        QCOMPARE(rig.page->values().titlePreferences.maxWords, 6);
        // The Chinese band is left as it was.
        QCOMPARE(rig.page->values().titlePreferences.minLength, 2);
        QCOMPARE(rig.page->values().titlePreferences.maxLength, 12);
        QCOMPARE(card->lengthHint()->text(), lengthHint(6, 6));
        QCOMPARE(slider->labelOf(slider->start()), u"6"_qs);
    }

    // Lengths are whole numbers from 2 to 12. 3.5 and 7.5 become 4 and 8, 0.4 is lifted to 2 and
    // 15.0 cut to 12. When the end falls below the start it is raised to it, so 9 and 4 give 9 and
    // 9.
    void theLengthBandRoundsHalvesAwayAndKeepsItsOrder_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<int>("minLength");
        QTest::addColumn<int>("maxLength");
        QTest::newRow("halves up") << 3.5 << 7.5 << 4 << 8;
        QTest::newRow("below and above the run") << 0.4 << 15.0 << 2 << 12;
        QTest::newRow("end under start") << 9.0 << 4.0 << 9 << 9;
    }
    void theLengthBandRoundsHalvesAwayAndKeepsItsOrder() {
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(int, minLength);
        QFETCH(int, maxLength);
        QCOMPARE(aiTitleLengthBand(start, end), std::make_pair(minLength, maxLength));
    }

    // An unknown stored level must survive a load and a save. The card shows no segment as chosen
    // (-1) and falls back to the medium hint, but the value stays "extreme" until the user picks a
    // level.
    void aSpoilerLevelOutsideTheThreeSelectsNothingAndIsKept() {
        ConfigRig rig;
        rig.put(u"ai.preferences.chapter_title"_qs, u"{\"spoilerLevel\":\"extreme\"}"_qs);
        rig.open();
        rig.showGroup(kTitleGroup);
        auto* card = rig.find<AiTitlePreferencesCard>(u"ai-title-prefs-card"_qs);
        QCOMPARE(card->spoilerSegments()->selectedIndex(), -1);
        QCOMPARE(card->spoilerHint()->text(), cardsText("aiPromptSpoilerHintMedium"));
        QCOMPARE(card->spoilerSegments()->segment(1)->text(), cardsText("aiPromptSpoilerMedium"));
        // Saved before a segment is clicked, to show that the fallback hint does not find its way
        // into the stored level.
        rig.save();
        QCOMPARE(json::dumpCompactText(storedTitle(rig)["spoilerLevel"]), u"\"extreme\""_qs);
        QTest::mouseClick(card->spoilerSegments()->segment(2), Qt::LeftButton);
        QCOMPARE(card->spoilerSegments()->selectedIndex(), 2);
        QCOMPARE(card->spoilerHint()->text(), cardsText("aiPromptSpoilerHintHigh"));
        QCOMPARE(rig.page->values().titlePreferences.spoilerLevel, u"high"_qs);
    }

    void titlePreferencesAreSavedWithTheStrategyAndTheLengths() {
        ConfigRig rig;
        rig.open();
        rig.showGroup(kTitleGroup);
        auto* context = rig.find<AiTitleContextCard>(u"ai-title-context-card"_qs);
        QTest::mouseClick(context->strategySegments()->segment(1), Qt::LeftButton);
        auto* preferences = rig.find<AiTitlePreferencesCard>(u"ai-title-prefs-card"_qs);
        // The start moves from 1 to 4 and the end from 8 to 9, giving the minWords and maxWords
        // expected below.
        moveThumb(preferences->lengthSlider(), controls::AppRangeSlider::Thumb::Start, 4);
        if (QTest::currentTestFailed()) return;
        moveThumb(preferences->lengthSlider(), controls::AppRangeSlider::Thumb::End, 9);
        if (QTest::currentTestFailed()) return;
        QTest::mouseClick(preferences->keepKeywordsSwitch(), Qt::LeftButton);
        rig.save();
        // Compares the whole text, so the names, the order of the keys and the untouched defaults
        // are pinned too. minLength and maxLength stay at 2 and 12 because the slider edited the
        // word counts.
        QCOMPARE(json::dumpCompactText(storedTitle(rig)),
                 u"{\"minLength\":2,\"maxLength\":12,\"keepOriginalKeywords\":true,\"spoilerLevel\":\"medium\","
                 "\"bodyStrategy\":\"summary_with_excerpt\",\"includeThemeSummary\":true,"
                 "\"includePreviousTitles\":true,\"previousTitleCount\":3,\"minWords\":4,\"maxWords\":9}"_qs);
    }

    // Label and hint, or label and value, are joined into one string per row, so a hint that
    // slipped to another row is caught, as is a change of order. A row without a hint label would
    // break the loop, since hintLabel is used unchecked here.
    void theCoverCardsExplainAndHoldNoInput() {
        ConfigRig rig;
        rig.open();
        rig.showGroup(kCoverGroup);
        auto* context = rig.find<AiCoverContextCard>(u"ai-cover-context-card"_qs);
        auto* parameters = rig.find<AiCoverParametersCard>(u"ai-cover-params-card"_qs);
        QVERIFY(context != nullptr && parameters != nullptr);
        QStringList rows;
        for (const AiFixedSourceRow* row : context->findChildren<AiFixedSourceRow*>()) {
            rows << row->findChild<QLabel*>(u"ai-fixed-source-label"_qs)->text() + u" | "_qs + row->hintLabel()->text();
        }
        QCOMPARE(rows, (QStringList{
                           cardsText("aiPromptCoverSourceTitle") + u" | "_qs + cardsText("aiPromptCoverSourceTitleHint"),
                           cardsText("aiPromptCoverSourceSummary") + u" | "_qs + cardsText("aiPromptCoverSourceSummaryHint"),
                           cardsText("aiPromptCoverSourceGenreTitle") + u" | "_qs + cardsText("aiPromptCoverSourceGenreHint"),
                           cardsText("aiPromptCoverSourceProtagonistTitle") + u" | "_qs +
                               cardsText("aiPromptCoverSourceProtagonistHint"),
                           cardsText("aiPromptCoverSourceWorldTitle") + u" | "_qs + cardsText("aiPromptCoverSourceWorldHint"),
                           cardsText("aiPromptCoverSourceGateTitle") + u" | "_qs +
                               cardsText("aiPromptCoverSourceGateHint", {{u"min"_qs, u"50"_qs}}),
                           cardsText("aiPromptCoverSourceAuthor") + u" | "_qs + cardsText("aiPromptCoverSourceAuthorHint"),
                       }));
        QStringList lines;
        for (const QWidget* line : parameters->findChildren<QWidget*>(u"ai-cover-param-line"_qs)) {
            lines << line->findChild<QLabel*>(u"ai-cover-param-label"_qs)->text() + u" | "_qs +
                         line->findChild<QLabel*>(u"ai-cover-param-value"_qs)->text();
        }
        // The count line must be filled with a least of 1, a most of 3 and a default of 1.
        QCOMPARE(lines, (QStringList{
                            cardsText("aiPromptCoverParamCount") + u" | "_qs +
                                cardsText("aiPromptCoverParamCountValue",
                                          {{u"min"_qs, u"1"_qs}, {u"max"_qs, u"3"_qs}, {u"default"_qs, u"1"_qs}}),
                            cardsText("aiPromptCoverParamDrawAuthor") + u" | "_qs + cardsText("aiPromptCoverParamDrawAuthorValue"),
                            cardsText("aiPromptCoverParamExcludePeople") + u" | "_qs +
                                cardsText("aiPromptCoverParamExcludePeopleValue"),
                            cardsText("aiPromptCoverParamNotes") + u" | "_qs + cardsText("aiPromptCoverParamNotesValue"),
                        }));
        // The explaining text is looked for among all labels of the card, so its place there is
        // free.
        QStringList texts;
        for (const QLabel* label : parameters->findChildren<QLabel*>()) texts << label->text();
        QVERIFY(texts.contains(cardsText("aiPromptCoverParamsHint")));
        // Both cards are for reading only, so no child may take the focus, by Tab or by click. A
        // text field or button left at its usual focus policy fails here, and its class name is
        // printed. The casts give the braced list a single element type.
        for (const QWidget* card : {static_cast<QWidget*>(context), static_cast<QWidget*>(parameters)}) {
            for (const QWidget* child : card->findChildren<QWidget*>()) {
                QVERIFY2(child->focusPolicy() == Qt::NoFocus, qPrintable(child->metaObject()->className()));
            }
        }
    }

private:
    // A pointer, because the language scope opens in initTestCase and must last across the
    // separate test calls until cleanupTestCase.
    std::unique_ptr<quillory::test::ScopedLanguage> language_;
};

QUILLORY_TEST_CLASS(AiTitleCoverWindowCardsTest)
#include "ai_title_cover_window_cards_test.moc"
