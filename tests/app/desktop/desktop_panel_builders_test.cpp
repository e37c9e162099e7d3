/*
 * Builds the desktop shell's chapter detail and graph panels from a service registry and checks
 * what they show, ask for and write back. BuilderSpace supplies a story workspace with one work
 * and one chapter, and records AI panel requests instead of showing a panel.
 * SignedInBuilderSession adds an account and a scripted server for the title test, which goes
 * through the AI text endpoint. Both fixtures hand out pointers to themselves, and the session
 * also sets process-wide hooks, so they have to outlive the widgets built over them.
 */
#include "test_registry.h"

#include "../../features/story/workspace/workspace_fixture.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/modules/library_app_module.h"
#include "app/shell/app_desktop_shell.h"
#include "features/ai/presentation/ai_panel_sheet.h"
#include "features/library/presentation/library_graph_detail_body.h"
#include "features/library/presentation/library_graph_page.h"
#include "features/story/data/story_design_graph_seeds.h"
#include "features/story/data/world_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/presentation/rhythm_tree_workspace.h"
#include "task_runner.h"
#include "../../features/user/fake_user_auth_repository.h"
#include "ai_gateway_events.h"
#include "fake_quillory_server.h"
#include "fake_single_shot_timer.h"

#include "core/api_base_url_resolver.h"
#include "features/ai/presentation/chapter_title_generation_sheet.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/application/user_session_notifier.h"
#include "features/user/data/explicit_sign_out_marker.h"
#include "features/user/data/shared_preferences_user_identity_snapshot_store.h"
#include "platform/preferences/preference_store.h"
#include "shell/app_panel.h"
#include "shell/app_toast_service.h"

#include <QPushButton>
#include <QToolButton>
#include <QTest>

#include <memory>
#include <vector>

using namespace quillory;
using quillory::story::test::WorkspaceSpace;
using quillory::test::run;

namespace desktop_panel_builders_test {

// A workspace with one work and chapter, and the registry the desktop shell
// reads, with or without the AI panel.
struct BuilderSpace {
    // The member initializers have already run here, so the workspace is open and the registry
    // exists. The work is created before the chapter because addChapter needs its id.
    explicit BuilderSpace(bool withAiPanel) {
        registry->registerSingleton(workspace);
        app::ensureStoryGraphViewRegistry(*registry);
        if (withAiPanel) {
            // The service keeps `this`, so a copied or moved BuilderSpace would leave it writing
            // to the old object's `requests`. It answers nullopt, which means the caller gets no
            // acceptance and the test sees just the request.
            registry->registerSingleton(std::make_shared<ai::AiPanelService>(
                ai::AiPanelService{[this](ai::AiPanelRequest request) -> QCoro::Task<std::optional<ai::AiPanelAcceptance>> {
                    requests.push_back(request);
                    co_return std::nullopt;
                }}));
        }
        library::NouvraWorkDraft draft;
        draft.title = QStringLiteral("The Lamp-Keeper");
        workId = run(workspace->createWork(draft)).id;
        // This is the chapter as it was when created. Later writes through the repository do not
        // change it, so tests that need the current state read the chapter again.
        chapter = run(workspace->storyRepository()->addChapter(
            {QStringLiteral("Fog"), library::NouvraChapterKind::Chapter}, workId));
    }

    // Declared first because `workspace` is opened from it. Members are destroyed in reverse, so
    // the registry and this struct's workspace pointer go before the space beneath them.
    WorkspaceSpace space;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace{space.open()};
    std::shared_ptr<app::AppServiceRegistry> registry = std::make_shared<app::AppServiceRegistry>();
    std::vector<ai::AiPanelRequest> requests;
    QString workId;
    database::StoryChapter chapter;
};

// A signed-in session over the scripted account fake, the one the product's AI clients read.
struct SignedInBuilderSession {
    SignedInBuilderSession() {
        // One in-memory store serves both the identity snapshots and the sign-out marker, so the
        // two see the same preferences and nothing is left behind for the next test.
        auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
        user::UserSessionControllerServices services;
        services.repository = std::make_shared<user::test::FakeUserAuthRepository>();
        services.snapshots = std::make_shared<user::SharedPreferencesUserIdentitySnapshotStore>(preferences);
        services.signOutMarker = std::make_shared<user::ExplicitSignOutMarker>(preferences);
        services.timer = std::make_shared<quillory::test::FakeSingleShotTimer>();
        controller = std::make_unique<user::UserSessionController>(std::nullopt, std::move(services));
        // The provider gets a raw pointer while `controller` keeps ownership, so the destructor
        // has to dispose the provider before the members are destroyed.
        user::userSessionProvider().init(controller.get());
        // A failed check in a constructor would not end the test function, so the outcome is kept
        // for the test to verify.
        signedIn = run(controller->signInWithPassword(QStringLiteral("a@b.c"), QStringLiteral("pw")));
        // The resolver asks the server for its address at each call and holds `this`, so it must
        // be replaced before this object is gone.
        installApiBaseUrlResolver([this] { return server.apiBaseUrl(); });
    }
    ~SignedInBuilderSession() {
        // Both hooks are global. They are reset in the destructor body, while the server and the
        // controller they refer to still exist.
        installApiBaseUrlResolver({});
        user::userSessionProvider().dispose();
    }
    // Declared before the controller, so the controller is destroyed while the server is still
    // there.
    quillory::test::FakeQuilloryServer server;
    std::unique_ptr<user::UserSessionController> controller;
    bool signedIn = false;
};

}  // namespace desktop_panel_builders_test

using namespace desktop_panel_builders_test;

// Q_OBJECT in a source file needs the .moc include at the end. Qt Test pairs a test with its rows
// by name, so a test and its `_data` function must be renamed together.
class DesktopPanelBuildersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theChapterDetailSummarizesThroughTheAiPanel_data() {
        QTest::addColumn<bool>("withAiPanel");
        QTest::newRow("registered") << true;
        QTest::newRow("absent") << false;
    }
    void theChapterDetailSummarizesThroughTheAiPanel() {
        QFETCH(bool, withAiPanel);
        BuilderSpace space(withAiPanel);
        // Declared before `detail`, which is therefore deleted first and leaves its parent's child
        // list. The other order would delete the detail twice.
        QWidget panel;
        const desktop::DesktopChapterDetailBuilder build = app::desktopChapterDetailBuilder(space.registry);
        std::unique_ptr<QWidget> detail(
            build(space.workspace->storyRepository(), space.workId, space.chapter, {}, &panel));
        auto* summarize = detail->findChild<QPushButton*>(QStringLiteral("chapter-detail-summarize"));
        // The button exists exactly when the service is registered: the "absent" row expects
        // findChild to give null.
        QCOMPARE(summarize != nullptr, withAiPanel);
        // Null here can be just the "absent" row, since the comparison above has ended the test in
        // the other case.
        if (!summarize) return;
        QTest::mouseClick(summarize, Qt::LeftButton);
        // The request may come after the click returns, so the check polls while events are
        // processed.
        QTRY_COMPARE(space.requests.size(), std::size_t(1));
        const ai::AiPanelRequest& request = space.requests.front();
        QVERIFY(request.action == ai::AiFunctionType::analyzeChapter);
        QCOMPARE(request.chapterId, space.chapter.id);
        QCOMPARE(request.workId, space.workId);
        // The anchor is the parent passed to the builder, not the detail widget built inside it.
        QCOMPARE(request.anchor.data(), &panel);
        QVERIFY(request.repository == space.workspace);
    }

    void theChapterDetailGeneratesAndWritesATitle() {
        // Created before the space and the window, so the account and the server outlive the
        // widgets that use them.
        SignedInBuilderSession session;
        QVERIFY(session.signedIn);
        // No AI panel service is registered, and the title button must still be there: it does not
        // depend on that service.
        BuilderSpace space(false);
        QWidget window;
        window.resize(900, 700);
        space.registry->registerSingleton(
            std::make_shared<app::AppToastService>([&window] { return &window; }));
        // The call writes outline and title together, so the present title is passed to keep it.
        // `space.chapter` is not refreshed, which leaves the new outline in the repository alone.
        run(space.workspace->storyRepository()->updateChapterOutline(space.chapter.id, QString(130, u'雾'),
                                                                     space.chapter.title));
        json::Json candidates = json::Json::array();
        const std::pair<const char*, const char*> styled[] = {
            {"balanced", "灯塔守夜"}, {"poetic", "雾中灯影"}, {"plain", "守灯人"}, {"suspense", "谁熄了灯"}};
        for (const auto& [style, title] : styled) {
            candidates.push_back(json::Json{{"style", style}, {"title", title}, {"reason", "fits"}});
        }
        // Queued before the first click, so the answer is ready when the sheet asks for it.
        session.server.enqueue(QStringLiteral("POST"), QStringLiteral("/ai/text/json"),
                               quillory::test::aigateway::jsonAnswer(json::Json{{"candidates", candidates}}));
        int reloads = 0;
        // The window owns the panel, and the panel is the parent handed to the builder, so neither
        // is deleted by hand.
        auto* panel = new QWidget(&window);
        window.show();
        const desktop::DesktopChapterDetailBuilder build = app::desktopChapterDetailBuilder(space.registry);
        QWidget* detail = build(space.workspace->storyRepository(), space.workId, space.chapter, [&] { ++reloads; }, panel);
        auto* generate = detail->findChild<QToolButton*>(QStringLiteral("chapter-detail-generate-title"));
        QVERIFY(generate != nullptr);
        generate->click();
        ai::ChapterTitleGenerationSheet* sheet = nullptr;
        // The search starts at the window because the sheet is not looked for inside the detail.
        // The assignment sits in the condition so that each retry searches again.
        QTRY_VERIFY((sheet = window.findChild<ai::ChapterTitleGenerationSheet*>()) != nullptr);
        QTRY_VERIFY(!sheet->isLoading());
        auto* start = sheet->findChild<QPushButton*>(QStringLiteral("chapter-title-toolbar-right"));
        QVERIFY(start != nullptr);
        QTRY_VERIFY(start->isEnabled());
        QTest::mouseClick(start, Qt::LeftButton);
        QTRY_VERIFY(sheet->result().has_value());
        // The first apply button belongs to the first candidate, "balanced", which is why its
        // title is the one expected below.
        QTest::mouseClick(window.findChildren<QPushButton*>(QStringLiteral("chapter-title-candidate-apply")).first(),
                          Qt::LeftButton);
        // Each retry reads the chapter from the repository, so this passes once the title is
        // stored and not merely displayed.
        QTRY_COMPARE(run(space.workspace->storyRepository()->getChapterOrThrow(space.chapter.id)).title,
                     QStringLiteral("灯塔守夜"));
        QTRY_COMPARE(reloads, 1);
    }

    // Without the view registry the work frame offers no design graph view.
    void noGraphPanelsWithoutTheViewRegistry() {
        // BuilderSpace would not do here, since its constructor already creates the view registry.
        WorkspaceSpace space;
        auto registry = std::make_shared<app::AppServiceRegistry>();
        registry->registerSingleton(std::shared_ptr<story::StoryWorkspaceRepository>(space.open()));
        // The builder comes back as an empty function. It is fetched again after the registration,
        // which is when it becomes callable.
        QVERIFY(!app::desktopGraphPageBuilder(registry));
        app::ensureStoryGraphViewRegistry(*registry);
        QVERIFY(app::desktopGraphPageBuilder(registry));
    }

    void aGraphPanelsWorkspaceReachesTheAiPanel() {
        BuilderSpace space(true);
        story::StoryDesignGraphSeeds seeds(space.workspace->database(), *space.workspace->storyRepository());
        const database::StoryGraph graph = run(seeds.createEmptyRhythmGraph(space.workId));
        QWidget panel;
        desktop::DesktopGraphPageRequest request;
        request.workId = space.workId;
        request.graphId = graph.id;
        // The page is a child of `panel`, which deletes it. The cast gives null if the builder
        // returns some other widget.
        auto* page = qobject_cast<library::LibraryGraphPage*>(
            app::desktopGraphPageBuilder(space.registry)(request, &panel));
        QVERIFY(page);
        // The graph loads after the page is built, so the rhythm workspace is not read until the
        // body shows it.
        QTRY_COMPARE(page->body()->shown(), library::LibraryGraphDetailBody::Shown::rhythmOutline);
        const story::RhythmTreeWorkspaceInputs& inputs = page->body()->rhythmWorkspace()->inputs();
        QVERIFY(inputs.openAiPanel);
        // run waits for the task to end, and the recording service answers at once, so the next
        // check needs no polling.
        run(inputs.openAiPanel(space.chapter.id));
        QCOMPARE(space.requests.size(), std::size_t(1));
        QCOMPARE(space.requests.front().chapterId, space.chapter.id);
        QVERIFY(space.requests.front().action == ai::AiFunctionType::analyzeChapter);
    }

    // A world graph in the work frame's panel shows its workspace with the structure button.
    void aWorldGraphPanelShowsItsWorkspace() {
        BuilderSpace space(true);
        const database::StoryGraph graph =
            run(space.workspace->storyRepository()->worlds().createWorldGraphSeed(space.workId, QStringLiteral("en")));
        QWidget panel;
        panel.resize(1000, 700);
        desktop::DesktopGraphPageRequest request;
        request.workId = space.workId;
        request.graphId = graph.id;
        auto* page = qobject_cast<library::LibraryGraphPage*>(
            app::desktopGraphPageBuilder(space.registry)(request, &panel));
        QVERIFY(page);
        // A child reports itself visible when its ancestors are shown too, so the outline check
        // below depends on this call.
        panel.show();
        QTRY_COMPARE(page->body()->shown(), library::LibraryGraphDetailBody::Shown::world);
        QTRY_VERIFY(page->findChild<QWidget*>(QStringLiteral("library-graph-outline"))->isVisible());
        QVERIFY(page->body()->worldController().isAttached());
    }
};

QUILLORY_TEST_CLASS(DesktopPanelBuildersTest)
#include "desktop_panel_builders_test.moc"
