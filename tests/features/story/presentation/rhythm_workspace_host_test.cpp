/*
 * Runs the workspace against a real story repository, so a drag or a toolbar click is checked by
 * what comes back from storage. An action calls a host callback, which awaits the tree mutation,
 * reads the inputs again and hands them to the live workspace. That work is asynchronous: a test
 * waits on the rebuild counter before it looks at the result. The counter starts at zero and the
 * first build in start() does not raise it, so the first stored change is rebuild 1.
 */
#include "../rhythm_tree_fixture.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "core/spawn_logged.h"
#include "features/story/data/rhythm_tree_view_preferences_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/presentation/rhythm_map_pane.h"
#include "features/story/presentation/rhythm_tree_workspace.h"
#include "platform/preferences/preference_store.h"
#include "shared/tree_canvas/tree_canvas_view.h"
#include "shared/tree_canvas/tree_drag_reorder_controller.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QTest>

using namespace quillory;
using namespace quillory::story;

namespace rhythm_workspace_host_test {

using story::test::kWork;
using story::test::RhythmSpace;

// What the design graph page does for the workspace, over the real
// repository and mutation service: every change is stored, then the
// workspace gets the rows read back.
struct WorkspaceHost {
    // Twelve chapters are split into stage s1 over 1-6, with beats a (1-3) and b (4-6), and stage
    // s2 over 7-12 with the single beat c. The tests address these nodes by the title with "n-" in
    // front, such as n-s1.
    WorkspaceHost() {
        space.createWork(12);
        space.buildTree(QStringLiteral("book:1-12 | s1:1-6 a:1-3 b:4-6 | s2:7-12 c:7-12"));
    }

    // Reads the graph, its blocks and the work afresh on each call, so the inputs show what is
    // stored now and not what an earlier call saw.
    QCoro::Task<RhythmTreeWorkspaceInputs> readInputs() {
        RhythmTreeWorkspaceInputs inputs;
        inputs.controller = &controller;
        inputs.graph.id = QStringLiteral("g");
        inputs.graph.workId = kWork;
        inputs.graph.kind = QStringLiteral("rhythm_tree");
        QCoro::Task<StoryGraphBundle> bundle = space.repository.graphs().getGraphBundle(QStringLiteral("g"));
        inputs.bundle = std::make_shared<const StoryGraphBundle>(co_await bundle);
        QCoro::Task<std::vector<database::StoryBlock>> blocks = space.repository.graphs().listGraphBlocks(QStringLiteral("g"));
        inputs.blocks = std::make_shared<const std::vector<database::StoryBlock>>(co_await blocks);
        QCoro::Task<database::StoryWork> work = space.repository.getWorkOrThrow(kWork);
        inputs.work = co_await work;
        inputs.repository = repository;
        inputs.preferencesStore = store;
        inputs.loadChapters = [this] { return space.repository.listChapters(kWork); };
        inputs.onReorderNode = [this](const database::StoryGraphNode& node, int index) {
            change(space.tree.moveSiblingToIndex(node.id, index));
        };
        inputs.onAddSibling = [this](const database::StoryGraphNode& node) { change(space.tree.createSiblingNode(node.id)); };
        inputs.onAddChild = [this](const database::StoryGraphNode& node) { change(space.tree.createChildNode(node.id)); };
        // The node is taken by value because it then lives in the coroutine frame; a reference
        // could dangle once the save suspends. A save that throws leaves before the refresh, so
        // the workspace keeps its former rows.
        inputs.onSaveBeatRange = [this](database::StoryGraphNode node, int start,
                                        int end) -> QCoro::Task<std::optional<QString>> {
            QCoro::Task<void> saving = space.repository.rebalanceRhythmBeatChapterRange(node.blockId.value_or(QString()), start, end);
            co_await saving;
            QCoro::Task<void> refreshing = refresh();
            co_await refreshing;
            co_return std::nullopt;
        };
        inputs.showMessage = [this](const QString& text) {
            messages << text;
            return app::ToastHandle();
        };
        co_return inputs;
    }
    QCoro::Task<void> refresh() {
        QCoro::Task<RhythmTreeWorkspaceInputs> reading = readInputs();
        RhythmTreeWorkspaceInputs inputs = co_await reading;
        // The workspace is updated in place, not rebuilt, which is what lets a test check that the
        // selection survives new rows.
        if (workspace) workspace->setInputs(std::move(inputs));
        // Raised after setInputs, so a test woken by the counter already finds the new rows in the
        // workspace.
        ++rebuilds;
    }
    void change(QCoro::Task<database::StoryGraphNode> task) {
        // The lambda captures nothing and takes the host and the task as parameters. Parameters
        // are kept in the coroutine frame, while captures would sit in this local object, which is
        // gone when change() returns with the task still running.
        auto apply = [](WorkspaceHost* host, QCoro::Task<database::StoryGraphNode> change) -> QCoro::Task<void> {
            // If the mutation throws, the refresh is skipped and the counter stays put, so the
            // waiting test fails on its timeout.
            co_await change;
            QCoro::Task<void> refreshing = host->refresh();
            co_await refreshing;
        };
        spawnLogged(apply(this, std::move(task)), QStringLiteral("[WorkspaceHost] "));
    }

    RhythmTreeWorkspace& start(int width = 1100, int height = 680) {
        workspace = std::make_unique<RhythmTreeWorkspace>(quillory::test::run(readInputs()));
        workspace->resize(width, height);
        workspace->show();
        QTest::qWait(30);
        return *workspace;
    }
    bool waitForRebuild(int count) {
        // Returns as soon as the count is reached, or false after five seconds. It compares with
        // "at least", so extra rebuilds do no harm.
        return QTest::qWaitFor([&] { return rebuilds >= count; }, 5000);
    }
    // Reads the order from the workspace's own outline and not from the database, so a match shows
    // that the stored change has come all the way back.
    QStringList stageOrder() const {
        QStringList titles;
        // Held here: a range over the temporary's member outlives the outline.
        const std::shared_ptr<const RhythmTreeOutline> outline = workspace->buildOutline();
        for (const RhythmTreeOutlineNode& stage : outline->root().children) titles << stage.title;
        return titles;
    }

    RhythmSpace space;
    // The repository is a member of space, so the deleter does nothing; an ordinary shared_ptr
    // would delete an object it does not own.
    std::shared_ptr<StoryRepository> repository{&space.repository, [](StoryRepository*) {}};
    std::shared_ptr<platform::MemoryPreferenceStore> memory = std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<const RhythmTreeViewPreferencesStore> store = std::make_shared<const RhythmTreeViewPreferencesStore>(memory);
    RhythmTreeWorkspaceController controller;
    std::unique_ptr<RhythmTreeWorkspace> workspace;
    int rebuilds = 0;
    QStringList messages;
};

// Goes from scene to canvas to global coordinates, the form the drag calls take. The result fits
// the current layout only, so ask again after a rebuild, and the id must be on the canvas.
QPointF hostCardCentre(RhythmTreeWorkspace& workspace, const QString& id) {
    tree_canvas::TreeCanvasView* canvas = workspace.map()->canvas();
    const tree_canvas::TreeCanvasNode* node = canvas->graph()->node(id);
    return canvas->canvasLocalToGlobal(canvas->sceneToCanvasLocal(node->rect().center()));
}

}  // namespace rhythm_workspace_host_test

using namespace rhythm_workspace_host_test;

class RhythmWorkspaceHostTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aDragReordersTheStoredStages() {
        WorkspaceHost host;
        RhythmTreeWorkspace& workspace = host.start();
        QCOMPARE(host.stageOrder(), (QStringList{QStringLiteral("s1"), QStringLiteral("s2")}));
        tree_canvas::TreeDragReorderController& drag = *workspace.map()->dragController();
        workspace.map()->startNodeDrag(QStringLiteral("n-s2"), hostCardCentre(workspace, QStringLiteral("n-s2")));
        QVERIFY(drag.isDragging());
        // The drop point is 40 above the centre of s1, which places s2 ahead of it: s1, s2 becomes
        // s2, s1.
        drag.update(hostCardCentre(workspace, QStringLiteral("n-s1")) - QPointF(0, 40));
        workspace.map()->endNodeDrag();
        QVERIFY(host.waitForRebuild(1));
        QCOMPARE(host.stageOrder(), (QStringList{QStringLiteral("s2"), QStringLiteral("s1")}));
        QVERIFY(host.messages.isEmpty());
    }

    void addActStoresAStageAndTheWorkspaceShowsIt() {
        WorkspaceHost host;
        RhythmTreeWorkspace& workspace = host.start();
        workspace.selectNode(QStringLiteral("n-s1"));
        workspace.toolbar()->findChild<QAbstractButton*>(QStringLiteral("rhythm-toolbar-add-act"))->click();
        // Checked before the wait: the toolbar has already let go of its node when click()
        // returns, ahead of the stored change.
        QVERIFY(!workspace.toolbarNodeId());
        QVERIFY(host.waitForRebuild(1));
        // The tree starts with two stages, so one added act makes three.
        QCOMPARE(host.stageOrder().size(), 3);
        // The same graph with new rows keeps the selection.
        QCOMPARE(workspace.selectedNodeId(), std::optional<QString>(QStringLiteral("n-s1")));
    }

    void screenshotOfStoredRows() {
        // Look and language are declared before the host, so they are in force while the workspace
        // is built and are destroyed after it.
        const quillory::test::ScopedProductLook look;
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        WorkspaceHost host;
        RhythmTreeWorkspace& workspace = host.start();
        workspace.toggleOutlineEntry(QStringLiteral("n-s1"), true);
        workspace.map()->toggleChapterExpansion(QStringLiteral("n-b"));
        workspace.selectNode(QStringLiteral("n-b"));
        QVERIFY(QFileInfo::exists(quillory::test::saveProductScreenshot(workspace, QStringLiteral("story/rhythm-workspace-host-en"))));
    }
};

QUILLORY_TEST_CLASS(RhythmWorkspaceHostTest)
#include "rhythm_workspace_host_test.moc"
