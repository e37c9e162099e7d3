/*
 * Clicks through the summary flow from the reader's Summarize button to the Done button, with a
 * fake server standing in for the gateway. WorkspaceSpace seeds the chapters and outline, builds
 * the workspace from inputs(), and gives it a callback that runs the flow and records its result.
 * The test queues the model's reply first, then uses showing() to wait for each panel before
 * clicking in it. At the end it compares both the text handed back to the caller and the text
 * stored in the block with that reply.
 */
#include "test_registry.h"
#include "ladder_space.h"
#include "open_panel.h"

#include "core/api_base_url_resolver.h"
#include "features/ai/presentation/rhythm_node_summary_flow.h"
#include "features/story/data/rhythm_tree_view_preferences_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/presentation/rhythm_node_reader_sheet.h"
#include "features/story/presentation/rhythm_tree_workspace.h"
#include "platform/preferences/preference_store.h"

#include <QPushButton>
#include <QTest>

namespace quillory::ai::test {

namespace {

// The rhythm workspace as the design graph page hosts it, over the real
// repository, with the node reader's Summarize opening the summary flow.
struct WorkspaceSpace : LadderSpace {
    QWidget window;
    std::shared_ptr<platform::MemoryPreferenceStore> memory = std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<const story::RhythmTreeViewPreferencesStore> store =
        std::make_shared<const story::RhythmTreeViewPreferencesStore>(memory);
    story::RhythmTreeWorkspaceController controller;
    std::unique_ptr<story::RhythmTreeWorkspace> workspace;
    // Two layers: the outer optional is empty until the flow has ended, the inner one holds what
    // the flow gave back, which may be no summary.
    std::optional<std::optional<QString>> returned;

    // inputs() reads the graph and its blocks a single time, so the outline has to be stored
    // before the workspace is built.
    WorkspaceSpace() {
        installApiBaseUrlResolver([this] { return gateway.server.apiBaseUrl(); });
        summarisedChapters(4);
        outline({u"=book 1-4"_qs, u"+s 1-4"_qs, u"-a 1-2"_qs, u"-b 3-4"_qs}, u"ai"_qs);
        window.resize(1100, 760);
        window.show();
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&window);
        workspace = std::make_unique<story::RhythmTreeWorkspace>(inputs(), &window);
        workspace->resize(window.size());
        workspace->show();
        QTest::qWait(200);
    }
    // The resolver's lambda captures this, so it is replaced before the object goes. The workspace
    // is released first, while the window, the controller and the resolver still exist.
    ~WorkspaceSpace() {
        workspace.reset();
        installApiBaseUrlResolver({});
    }

    story::RhythmTreeWorkspaceInputs inputs() {
        story::RhythmTreeWorkspaceInputs made;
        made.controller = &controller;
        made.graph.id = graphId;
        made.graph.workId = kWork;
        made.graph.kind = u"rhythm_tree"_qs;
        made.bundle = std::make_shared<const story::StoryGraphBundle>(run(repository.graphs().getGraphBundle(graphId)));
        made.blocks = std::make_shared<const std::vector<database::StoryBlock>>(
            run(repository.graphs().listGraphBlocks(graphId)));
        made.work = run(repository.getWorkOrThrow(kWork));
        made.preferencesStore = store;
        made.loadChapters = [this] { return repository.listChapters(kWork); };
        made.onSaveNode = [](database::StoryGraphNode, QString, QString, QString) -> QCoro::Task<bool> { co_return true; };
        // The node is taken by value because the coroutine can suspend, and a reference to the
        // caller's argument might not outlive that.
        made.onSummarizeNode = [this](story::RhythmTreeOutlineNode node) -> QCoro::Task<std::optional<QString>> {
            RhythmNodeSummaryFlowServices services;
            services.db = db;
            services.clock = &clock;
            services.network = gateway.network.get();
            services.timers = gateway.timers;
            auto token = gateway.token;
            AiAccessTokenReader reader = [token] { return gatewayRigReadToken(token); };
            QCoro::Task<std::optional<QString>> shown =
                showRhythmNodeSummaryFlow(std::move(reader), &window, std::move(node), {}, repository, kWork, services);
            const std::optional<QString> summary = co_await shown;
            returned = summary;
            co_return summary;
        };
        made.showMessage = [](const QString&) { return app::ToastHandle(); };
        return made;
    }
    // Looks the layer and the widget up again at each poll, because a panel may open some time
    // after the click that asked for it. Being found does not end the wait: the widget has to be
    // visible too.
    QWidget* showing(const QString& key) {
        QWidget* found = nullptr;
        [[maybe_unused]] const bool shown = QTest::qWaitFor(
            [&] {
                app::AppPanelLayer* layer = quillory::test::openPanel(window);
                found = layer != nullptr ? layer->findChild<QWidget*>(key) : nullptr;
                return found != nullptr && found->isVisible();
            },
            10000);
        return found;
    }
};

}  // namespace

class RhythmNodeSummaryWorkspaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theReadersSummarizeRunsTheFlow() {
        WorkspaceSpace space;
        space.reply(ladderReply(u"甲的新概要。"_qs));
        space.workspace->openNodeReader(space.nodes[u"a"_qs]);
        QWidget* reader = space.showing(u"rhythm-detail-summarize"_qs);
        QVERIFY(reader);
        QTest::mouseClick(qobject_cast<QPushButton*>(reader), Qt::LeftButton);
        QWidget* sheet = space.showing(u"rhythm-node-summary-preflight"_qs);
        QVERIFY(sheet);
        QTest::mouseClick(sheet->findChild<QPushButton*>(u"rhythm-summary-start"_qs), Qt::LeftButton);
        QWidget* result = space.showing(u"rhythm-node-summary-result"_qs);
        QVERIFY(result);
        QTest::mouseClick(result->findChild<QPushButton*>(u"rhythm-summary-done"_qs), Qt::LeftButton);
        // The callback is a coroutine that resumes from the event loop, so the result is polled
        // for. Without the wait, the next line could dereference an empty optional.
        QTRY_VERIFY_WITH_TIMEOUT(space.returned.has_value(), 10000);
        QCOMPARE(*space.returned, std::optional(u"甲的新概要。"_qs));
        QCOMPARE(space.blockOf(u"a"_qs).summary, u"甲的新概要。"_qs);
    }
};

QUILLORY_TEST_CLASS(RhythmNodeSummaryWorkspaceTest)

}  // namespace quillory::ai::test

#include "rhythm_node_summary_workspace_test.moc"
