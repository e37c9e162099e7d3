/*
 * Runs the path from an accepted chapter analysis to refreshed summaries of the outline above that
 * chapter, with the real sheet against a fake server. A three-level outline is stored first, then
 * four replies are queued: the analysis and one summary for each level. Accepting the analysis
 * starts the summary calls, and holding the first reply keeps the progress notice on screen long
 * enough to check. Once it is released, the sheet must close, the notice must change to the final
 * count, and the calls and settlements must add up.
 */
#include "ai_panel_sheet_fixture.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "core/spawn_logged.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_graph_store.h"
#include "shell/toast_overlay.h"

#include <QFileInfo>
#include <QSignalSpy>

namespace quillory::ai::test {

namespace {

// The book, its one stage and its one beat over chapter 1, written by the system.
void outlineOverChapterOne(MapperSpace& space) {
    // Each level is stored as a block with a graph node pointing at it. Blocks name their parent
    // in the payload and nodes are joined by edges, so both links describe the same tree.
    story::StoryRepository& repository = space.repository;
    const QString graphId = quillory::test::run(repository.graphs().createManualGraph(
                                                    QStringLiteral("rhythm_tree"), QStringLiteral("大纲"), story::test::kWork))
                                .id;
    struct Level {
        const char* kind;
        const char* level;
        const char* title;
        const char* edge;
    };
    // Parents come before children, because each row needs the ids its predecessor was given. The
    // top row has no edge.
    const Level levels[] = {{"rhythm_book", "book", "全书", nullptr},
                            {"rhythm_major", "major", "第一幕", "book_to_major"},
                            {"rhythm_minor", "minor", "雨夜", "major_to_minor"}};
    QString parentBlock;
    QString parentNode;
    int order = 0;
    for (const Level& level : levels) {
        // Every level spans chapter 1 to chapter 1, which puts all three above the chapter the
        // test analyses.
        Json payload = {{"level", level.level}, {"graphId", graphId.toStdString()}, {"startChapter", 1}, {"endChapter", 1}};
        // The top block gets no parent key at all, not an empty one.
        if (!parentBlock.isEmpty()) payload["parentBlockId"] = parentBlock.toStdString();
        story::StoryBlockDraft block{.workId = story::test::kWork,
                                     .kind = QString::fromLatin1(level.kind),
                                     .title = QString::fromUtf8(level.title),
                                     .payload = payload,
                                     .sourceType = QStringLiteral("ai")};
        const QString blockId = quillory::test::run(repository.blocks().createBlock(std::move(block))).id;
        story::StoryGraphNodeDraft node{.graphId = graphId,
                                        .blockId = blockId,
                                        .nodeType = QString::fromLatin1(level.kind),
                                        .title = QString::fromUtf8(level.title),
                                        .order = order++};
        const QString nodeId = quillory::test::run(repository.graphs().createGraphNode(std::move(node))).id;
        // The book has no parent node to start an edge from. The stage and the beat each get one
        // edge, two in all.
        if (level.edge != nullptr) {
            story::StoryGraphEdgeDraft edge{.graphId = graphId,
                                            .fromNodeId = parentNode,
                                            .toNodeId = nodeId,
                                            .edgeType = QString::fromLatin1(level.edge)};
            quillory::test::run(repository.graphs().createGraphEdge(std::move(edge)));
        }
        // Carries this level's ids to the next round, which links to them as its parent.
        parentBlock = blockId;
        parentNode = nodeId;
    }
}

// A complete summary reply with its own billing part, so that each call answered with it also
// produces a settlement.
FakeQuilloryServer::Reply summaryAnswer(const char* summary) {
    return aigateway::jsonAnswer(Json{{"summary", summary},
                                      {"turn", "转折"},
                                      {"openThreads", Json::array({"线一"})},
                                      {"entityChanges", Json::array()}},
                                 aigateway::billing(1, 50));
}

QStringList shownNotices(QWidget& window) {
    QStringList texts;
    for (const app::ToastCard* card : window.findChildren<app::ToastCard*>()) {
        // Cards that are hidden but still children of the window are skipped; otherwise a notice
        // already gone would count as shown.
        if (!card->isVisible()) continue;
        if (auto* label = card->findChild<QLabel*>(u"toastTitle"_qs)) texts << label->text();
    }
    return texts;
}

}  // namespace

class AiPanelAncestorRefreshTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void anAnalysisAppliedAtOnceRefreshesTheOutlineAboveTheChapter() {
        const quillory::test::ScopedProductLook look;
        const quillory::test::ScopedLanguage english(u"en"_qs);
        SheetRig rig;
        rig.window.resize(760, 960);
        outlineOverChapterOne(rig.space);
        // Replies are taken in the order they are queued: first the analysis, then the summaries
        // from the beat up to the book.
        rig.server.enqueue(u"POST"_qs, kSheetJsonRoute, aigateway::jsonAnswer(sheetAnalysis()));
        // The first summary waits, so the progress can be seen.
        rig.server.enqueue(u"POST"_qs, kSheetJsonRoute, FakeQuilloryServer::held(summaryAnswer("雨夜出城。")));
        rig.server.enqueue(u"POST"_qs, kSheetJsonRoute, summaryAnswer("第一幕：出城。"));
        rig.server.enqueue(u"POST"_qs, kSheetJsonRoute, summaryAnswer("全书：一场出走。"));
        AiPanelSheet& sheet = rig.open(AiFunctionType::analyzeChapter);
        quillory::test::run(sheet.startRun());
        // The sheet must reach review before the accept button is used, since there is nothing to
        // accept earlier.
        QTRY_COMPARE(sheet.controller().snapshot().phase, AiSessionPhase::reviewing);
        // Attached after the analysis has been answered and before accepting, so the spy counts
        // the settlements of the summary calls alone.
        QSignalSpy billed(&aiBillingSettlementProvider(), &AiBillingSettlementNotifier::changed);
        sheet.findChild<AiResultActions*>()->acceptButton()->click();
        // A held count of 1 means the first summary request has arrived and is waiting, so the
        // refresh is surely under way when the notice is checked.
        QTRY_COMPARE(rig.server.heldCount(), 1);
        QVERIFY(shownNotices(rig.window).contains(l10n::textOf(u"i18nAiPanelSummarizing"_qs)));
        QVERIFY(QFileInfo::exists(quillory::test::saveProductScreenshot(rig.window, u"ai/panel_ancestor_refresh_running"_qs)));
        // From here the refresh can finish: the held reply goes out and the two queued ones answer
        // the calls that follow.
        rig.server.releaseHeld();
        const std::optional<QVariant> closed = rig.closedWith();
        // The sheet closes without handing a value back, since the analysis was applied on the
        // spot.
        QVERIFY(!closed || !closed->isValid());
        // The count is 3, one for each outline level. With an empty hint the text must match the
        // notice exactly.
        const QString updated =
            l10n::textOf(u"i18nAiPanelUpdated"_qs, {{u"count"_qs, u"3"_qs}, {u"hint"_qs, QString()}});
        // The refresh finishes in the background, so the notice is polled for. On failure the
        // message lists the notices that were on screen.
        QTRY_VERIFY2(shownNotices(rig.window).contains(updated), qPrintable(shownNotices(rig.window).join(u" | ")));
        // The progress notice must be gone, not merely joined by the final one.
        QVERIFY(!shownNotices(rig.window).contains(l10n::textOf(u"i18nAiPanelSummarizing"_qs)));
        // One settlement per summary call, the analysis's own came before.
        QCOMPARE(rig.server.requestsTo(u"POST"_qs, kSheetJsonRoute).size(), 4);
        QCOMPARE(billed.count(), 3);
        QVERIFY(QFileInfo::exists(quillory::test::saveProductScreenshot(rig.window, u"ai/panel_ancestor_refresh_done"_qs)));
    }
};

QUILLORY_TEST_CLASS(AiPanelAncestorRefreshTest)

}  // namespace quillory::ai::test

#include "ai_panel_ancestor_refresh_test.moc"
