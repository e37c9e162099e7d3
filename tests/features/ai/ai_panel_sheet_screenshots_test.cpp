/*
 * Saves pictures of the AI panel in five states: ready to expand, mid-stream, with two candidates,
 * with a chapter analysis and with next-line suggestions. Each test sets the product look and
 * Chinese before it builds its SheetRig, so the widgets are made under both, and sizes the window
 * before the panel opens. Where a run is needed, the server's answer is queued before startRun,
 * and the picture waits until the controller's snapshot shows the wanted state. saveSheetShot then
 * stores the picture and checks the buttons in it.
 */
#include "ai_panel_sheet_fixture.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "core/spawn_logged.h"
#include "features/ai/domain/ai_assist_context_recipe.h"
#include "features/ai/domain/ai_quality_review.h"

#include <QFileInfo>

namespace quillory::ai::test {

namespace {

// The window the panel opens over: a desktop dialog of 640 by 0.7 or 0.52 of its height.
constexpr QSize kShotWindow(760, 960);

// The first sentence is 13 characters long with its full stop, so left(13) gives that sentence
// alone and mid(13) starts at the second one. left(24) ends inside the second sentence. An edit to
// this text moves those cuts.
const QString kShotSelection = QStringLiteral(
    "林舟推开门，雨声涌了进来。檐下的灯笼被风吹得摇晃，照出一地碎光。他在门槛上站了一会儿，才迈步走进雨里。");

// A failed check returns from this helper alone: the running test is marked as failed, but the
// caller's next lines still run.
void saveSheetShot(SheetRig& rig, const QString& name) {
    // The event loop turns for 120 ms, which gives posted layouts and repaints time to finish
    // before the picture.
    QTest::qWait(120);
    QVERIFY(QFileInfo::exists(quillory::test::saveProductScreenshot(rig.window, QStringLiteral("ai/") + name)));
    const QStringList illegible = quillory::test::illegibleButtons(rig.window);
    QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
}

}  // namespace

class AiPanelSheetScreenshotsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void anExpansionReadyWithItsRangesRatioAndContext() {
        const quillory::test::ScopedProductLook look;
        const quillory::test::ScopedLanguage chinese(QStringLiteral("zh"));
        SheetRig rig;
        rig.window.resize(kShotWindow);
        // The three ranges differ in length: 24 characters, the whole text, and six copies of it
        // for the chapter.
        AiPanelSheet& sheet = rig.open(AiFunctionType::expand,
                                       {sheetTarget(AiPanelInputScope::selection, kShotSelection.left(24)),
                                        sheetTarget(AiPanelInputScope::paragraph, kShotSelection),
                                        sheetTarget(AiPanelInputScope::chapter, kShotSelection.repeated(6))});
        QVERIFY(sheet.findChild<AiWritingScopeControl*>() != nullptr);
        QVERIFY(sheet.findChild<AiWritingRatioControl*>()->slider() != nullptr);
        sheet.findChild<AiWritingAdvancedContext*>()->setExpanded(true);
        sheet.findChild<AiWritingFocusControl*>()->chips()[4]->click();
        saveSheetShot(rig, QStringLiteral("panel_expand_ready"));
    }

    void aContinuationStreamingWithItsCursor() {
        const quillory::test::ScopedProductLook look;
        const quillory::test::ScopedLanguage chinese(QStringLiteral("zh"));
        SheetRig rig;
        rig.window.resize(kShotWindow);
        AiPanelSheet& sheet = rig.open(AiFunctionType::continueWriting);
        const QString streamed = kShotSelection.mid(13);
        // The text goes out at once while the closing event is held back, so the panel stays in
        // its streaming state for as long as the picture needs.
        rig.server.enqueue(u"POST"_qs, kSheetStreamRoute,
                           FakeQuilloryServer::eventStream({FakeQuilloryServer::StreamPart{aigateway::chunkEvent(streamed)},
                                                            aigateway::heldPart(aigateway::doneEvent())}));
        // Started without waiting for its end: the run cannot finish before releaseHeld below, so
        // waiting here would block the test.
        spawnLogged(sheet.startRun(), u"[test] "_qs);
        QTRY_COMPARE(sheet.controller().snapshot().streamingText, streamed);
        QVERIFY(sheet.streamingView() != nullptr && sheet.streamingView()->isStreaming());
        saveSheetShot(rig, QStringLiteral("panel_generating"));
        // Let go only after the picture. The wait that follows sees the run through to its end
        // before the rig is destroyed.
        rig.server.releaseHeld();
        QTRY_COMPARE(sheet.controller().snapshot().phase, AiSessionPhase::reviewing);
    }

    void twoCandidatesWithACautionAndTheRetryPresets() {
        const quillory::test::ScopedProductLook look;
        const quillory::test::ScopedLanguage chinese(QStringLiteral("zh"));
        SheetRig rig;
        rig.window.resize(kShotWindow);
        // A chapter not stored, polished with every source off: no context, a caution.
        rig.space.chapterId = u"gone"_qs;
        AiPromptConfigStore store(rig.space.db);
        AiOrderedMap<AiAssistContextRecipe> recipes = run(store.loadAssistRecipes());
        AiAssistContextRecipe recipe = *recipes.find(u"polish");
        for (AiOrderedMap<ContextBlockConfig>* sources : {&recipe.contentSources, &recipe.graphSources}) {
            // The binding holds a copy of the entry, so the switched-off config counts only once
            // set() has put it back under its key. The recipe is a copy too, and goes back into
            // the map after the loops.
            for (auto [key, config] : sources->entries()) {
                config.enabled = false;
                sources->set(key, config);
            }
        }
        recipes.set(u"polish"_qs, recipe);
        // Stored before the panel opens, so that the run reads the recipe without sources.
        run(store.saveAssistRecipes(recipes));
        AiPanelSheet& sheet =
            rig.open(AiFunctionType::polish, {sheetTarget(AiPanelInputScope::selection, kShotSelection.left(13))});
        rig.streams({u"【候选 1】\n林舟推开门，冷雨裹着风声一齐涌进屋里，灯火晃了晃。\n"_qs,
                     u"【候选 2】\n门一开，雨声便扑了进来，林舟在门槛上站了一瞬，才迈步出去。"_qs});
        run(sheet.startRun());
        QTRY_COMPARE(sheet.controller().snapshot().phase, AiSessionPhase::reviewing);
        QCOMPARE(int(sheet.controller().snapshot().candidates.size()), 2);
        QCOMPARE(sheet.controller().snapshot().qualityReview->level, AiQualityLevel::caution);
        QVERIFY(section(sheet, u"aiPanelRetryPresets"_qs) != nullptr);
        saveSheetShot(rig, QStringLiteral("panel_reviewing"));
    }

    void aChapterAnalysisResult() {
        const quillory::test::ScopedProductLook look;
        const quillory::test::ScopedLanguage chinese(QStringLiteral("zh"));
        SheetRig rig;
        rig.window.resize(kShotWindow);
        rig.server.enqueue(u"POST"_qs, kSheetJsonRoute, aigateway::jsonAnswer(sheetAnalysis()));
        AiPanelSheet& sheet = rig.open(AiFunctionType::analyzeChapter);
        run(sheet.startRun());
        QTRY_COMPARE(sheet.controller().snapshot().phase, AiSessionPhase::reviewing);
        QVERIFY(sheet.findChild<AiChapterAnalysisResultView*>() != nullptr);
        saveSheetShot(rig, QStringLiteral("panel_chapter_analysis"));
    }

    void theNextLinePanel() {
        const quillory::test::ScopedProductLook look;
        const quillory::test::ScopedLanguage chinese(QStringLiteral("zh"));
        SheetRig rig;
        rig.window.resize(kShotWindow);
        AiPanelSheet& sheet = rig.open(AiFunctionType::nextHint);
        rig.streams({u"1. 雨停了，屋檐还在滴水。\n2. 门外传来一声马嘶。\n3. 灯笼忽然灭了。"_qs});
        run(sheet.startRun());
        QTRY_COMPARE(sheet.controller().snapshot().phase, AiSessionPhase::reviewing);
        saveSheetShot(rig, QStringLiteral("panel_next_line"));
    }
};

QUILLORY_TEST_CLASS(AiPanelSheetScreenshotsTest)

}  // namespace quillory::ai::test

#include "ai_panel_sheet_screenshots_test.moc"
