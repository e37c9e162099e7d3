// The story design pages a user reaches by their routes, walked in the real
// product over the sample novel: one relationship lane of its bond graph,
// the lane's relationship fields and one of its events, the lane's
// inspector over the graph's page with a required field marked, then, signed in, the
// upward summary of a stage from its outline page up to the check before the
// run, and the AI generation of a stage's children and of a beat's chapter
// plans up to their first sheet, then a beat's chapter planner and the offer
// to review the beats above a changed chapter, a user work's world graph
// on its design graph page, with an organisation added in a region, its
// structure outline and its display settings sheet, and the sample's
// relationships in their workspace with its sheets and the narrow outline
// drawer. Every step keeps a picture in "screenshots/tour-design" and checks
// that each visible button can be read.

#include "test_registry.h"

#include "open_panel.h"
#include "task_runner.h"
#include "tour_fixture.h"
#include "tour_outline_page.h"

#include "core/json.h"
#include "features/library/presentation/design_world_graph_view.h"
#include "features/library/presentation/library_graph_detail_body.h"
#include "features/library/presentation/library_graph_page.h"
#include "features/library/presentation/rhythm_tree_chapter_planner_drawer.h"
#include "features/story/data/bond_graph_store.h"
#include "features/story/data/bond_relationship_view_preferences_store.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/rhythm_tree_mutation_service.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story/data/world_graph_store.h"
#include "features/story/presentation/bond_event_inspector_sheet.h"
#include "features/story/presentation/bond_map_pane.h"
#include "features/story/presentation/bond_relationship_inspector_sheet.h"
#include "features/story/presentation/bond_relationship_workspace.h"
#include "features/story_bible/presentation/library_bond_event_edit_page.h"
#include "features/story_bible/presentation/library_bond_event_list.h"
#include "features/story_bible/presentation/library_bond_events_page.h"
#include "features/story_bible/presentation/library_bond_relationship_edit_page.h"
#include "features/story_bible/presentation/world_entry_form_sheet.h"
#include "features/story_bible/presentation/world_map_pane.h"
#include "features/story_bible/presentation/world_settings_workspace.h"
#include "features/user/application/user_session_controller.h"
#include "platform/preferences/preference_store.h"
#include "shared/tree_canvas/tree_canvas_view.h"
#include "shared/tree_canvas/tree_outline_drawer.h"
#include "shell/app_panel.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

using namespace quillory;

// Every walk runs inside one test slot, because later steps build on earlier ones: the lane whose
// fields were saved is edited again in the inspector, and the outline page opened for the summary
// is reused for generation, the planner and the review notice. Control goes from the slot into
// private helpers that take the product, stores and ids as arguments. A failed check returns from
// the function it stands in and no further, so some calls are followed by a look at
// currentTestFailed().
class StoryDesignTourTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void walksTheDesignPagesOfTheSampleNovel() {
        // The path is the folder for this tour's pictures. The product lives in a member and not
        // in a local, so cleanup() can still shut it down after a failed check has left this
        // function early.
        product_ = std::make_unique<test::TourProduct>(QStringLiteral("tour-design/"));
        test::TourProduct& product = *product_;
        product.start();
        // A failed check inside start() returns from start() alone. Without this test the walk
        // would go on and ask for a window that may not be there.
        if (QTest::currentTestFailed()) return;
        QWidget& window = product.window();
        product.passOnboarding();
        if (QTest::currentTestFailed()) return;

        // The sample novel, once the shelf shows it and its chapters are in.
        const QRegularExpression shelvedWork(QStringLiteral("^desktop-work-main-"));
        // The home widget is looked up again on each poll, and the && keeps findChildren() from
        // being called on null while the home is still missing.
        QTRY_VERIFY_WITH_TIMEOUT(product.find<QWidget>(QStringLiteral("desktop-bookshelf-home")) != nullptr &&
                                     !product.find<QWidget>(QStringLiteral("desktop-bookshelf-home"))
                                          ->findChildren<QWidget*>(shelvedWork)
                                          .isEmpty(),
                                 60000);
        // The work's id is what follows the prefix in the widget's object name. The prefix has 18
        // characters, so "desktop-work-main-abc" gives "abc". The wait above makes first() valid,
        // since the list has at least one entry.
        const QString sampleId = product.find<QWidget>(QStringLiteral("desktop-bookshelf-home"))
                                     ->findChildren<QWidget*>(shelvedWork)
                                     .first()
                                     ->objectName()
                                     .mid(int(qstrlen("desktop-work-main-")));
        const auto workspace = product.root().registry()->get<story::StoryWorkspaceRepository>();
        // The chapter list is queried afresh on each poll. The review notice near the end takes
        // the front of this list, so it must not be empty.
        QTRY_VERIFY_WITH_TIMEOUT(!test::run(workspace->listChapters(sampleId)).empty(), 30000);

        // The sample's bond graph from the built-in template: its first lane that has events.
        story::StoryRepository& stories = *workspace->storyRepository();
        // This id is used for the lane routes, for the graph page and again in
        // walkBondWorkspace(), so all of them show the same seeded graph.
        const QString graphId = test::run(stories.bonds().createBondGraphSeed(std::nullopt, sampleId)).id;
        const story::StoryGraphBundle bundle = test::run(stories.graphs().getGraphBundle(graphId));
        QString laneId;
        QString eventId;
        // Takes the first lane in bundle order that has events and skips those without. Both ids
        // are set in the same pass, so the event belongs to the lane and the two can be joined in
        // one route.
        for (const database::StoryGraphNode& lane : bundle.nodes) {
            if (lane.nodeType != u"bond_character") continue;
            const std::vector<database::StoryGraphNode> events = story_bible::bondLaneEvents(bundle.nodes, lane.id);
            if (events.empty()) continue;
            laneId = lane.id;
            eventId = events.front().id;
            break;
        }
        // The lane id is set just before the event id, so this one check covers both.
        QVERIFY2(!eventId.isEmpty(), "the seeded bond graph has a lane with events");
        // Passing the three values in one arg() call replaces them together, so a percent sign
        // inside an id is not taken for a placeholder. Ids s, g and l give
        // "/library/work/s/graph/g/relationship/l"; the edit and event routes below are this path
        // with a suffix.
        const QString lanePath = QStringLiteral("/library/work/%1/graph/%2/relationship/%3").arg(sampleId, graphId, laneId);

        product.root().router()->push(lanePath);
        story_bible::LibraryBondEventsPage* events = nullptr;
        // The assignment sits inside the polled condition, so the pointer is refreshed on each try
        // and isLoading() is asked of a page that was found.
        QTRY_VERIFY_WITH_TIMEOUT((events = product.find<story_bible::LibraryBondEventsPage>(
                                      QStringLiteral("library-bond-events-page"))) != nullptr &&
                                     !events->isLoading(),
                                 15000);
        // The click below aims at row 0, which needs at least one row in the model.
        QVERIFY(events->events()->rowCount() > 0);
        QTRY_VERIFY(product.pagesAtRest());
        // step() hands back a text that is empty when the picture passed. Checking it with
        // QVERIFY2 puts that text into the failure message.
        QString seen = product.step(window, QStringLiteral("10-bond-lane-events"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));

        // A card opens its event's page over the lane; leaving it unsaved comes back to the list.
        QTest::mouseClick(events->eventList()->viewport(), Qt::LeftButton, {},
                          events->eventList()->visualRect(events->events()->index(0)).center());
        story_bible::LibraryBondEventEditPage* eventPage = nullptr;
        // Finding the page is not enough: its form can still be null then, and the picture has to
        // show the filled page.
        QTRY_VERIFY_WITH_TIMEOUT((eventPage = product.find<story_bible::LibraryBondEventEditPage>(
                                      QStringLiteral("library-bond-event-edit-page"))) != nullptr &&
                                     eventPage->form() != nullptr,
                                 15000);
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(window, QStringLiteral("11-bond-event-edit"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        QVERIFY(product.root().router()->pop());
        QTRY_VERIFY(product.pagesAtRest());
        // The list page stayed under the event page, so the same pointer is used again here. Its
        // loading is waited for, so the next route is not pushed in the middle of it.
        QTRY_VERIFY(!events->isLoading());

        product.root().router()->push(lanePath + QStringLiteral("/edit"));
        story_bible::LibraryBondRelationshipEditPage* relationship = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((relationship = product.find<story_bible::LibraryBondRelationshipEditPage>(
                                      QStringLiteral("library-bond-relationship-edit-page"))) != nullptr &&
                                     !relationship->isLoading(),
                                 15000);
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(window, QStringLiteral("12-bond-relationship-edit"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        // Its save stores the fields and closes the page.
        for (const char* name : {"library-bond-relationship-type", "library-bond-relationship-state"}) {
            // A field that already has text keeps it; one that is empty or holds nothing but
            // spaces gets a value. The save therefore runs with both fields filled, and the
            // inspector step further down relies on the type having text.
            auto* field = relationship->findChild<QLineEdit*>(QString::fromLatin1(name));
            QVERIFY(field != nullptr);
            if (field->text().trimmed().isEmpty()) field->setText(QStringLiteral("旧识"));
        }
        // Closing may delete the page, which would leave the plain pointer dangling. The guarded
        // pointer turns null in that case, so either deletion or being hidden counts as closed.
        const QPointer<QWidget> shown(relationship);
        relationship->save();
        QTRY_VERIFY(shown.isNull() || !shown->isVisibleTo(&window));
        QTRY_VERIFY(product.pagesAtRest());

        // Reaches the event by its id in the route, with no click on a card. The event page opened
        // earlier was popped, so the page found here is the new one.
        product.root().router()->push(lanePath + QStringLiteral("/event/") + eventId);
        QTRY_VERIFY_WITH_TIMEOUT((eventPage = product.find<story_bible::LibraryBondEventEditPage>(
                                      QStringLiteral("library-bond-event-edit-page"))) != nullptr &&
                                     eventPage->form() != nullptr,
                                 15000);
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(window, QStringLiteral("13-bond-event-edit-by-route"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));

        // The relationship graph's page edits a lane in its inspector; a
        // save with the state cleared marks that field.
        product.root().router()->push(QStringLiteral("/library/work/%1/graph/%2").arg(sampleId, graphId));
        library::LibraryGraphPage* bondPage = nullptr;
        // The page is there before its graph is loaded, and the bundle stays null until then. The
        // selection below needs the loaded nodes.
        QTRY_VERIFY_WITH_TIMEOUT(
            (bondPage = product.find<library::LibraryGraphPage>(QStringLiteral("library-graph-page"))) != nullptr &&
                bondPage->body()->bundle() != nullptr,
            30000);
        QTRY_VERIFY(product.pagesAtRest());
        // editSelectedNode() takes no id and works on the current selection, so the lane has to be
        // selected first.
        bondPage->body()->setSelectedNodeId(laneId);
        // The task is kept and not run to its end here, because it stays open as long as the
        // inspector does. The clicks below have to happen in between; once Cancel is pressed,
        // test::run() collects the finished task.
        QCoro::Task<void> editingLane = bondPage->body()->editSelectedNode();
        story::BondRelationshipInspectorSheet* inspector = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (inspector = product.find<story::BondRelationshipInspectorSheet>(QStringLiteral("bond-relationship-inspector"))) !=
                nullptr,
            15000);
        // A guarded pointer, because the layer goes away when the sheet closes and panelGone() is
        // asked about it afterwards.
        QPointer<app::AppPanelLayer> inspectorLayer = test::openPanel(window);
        QVERIFY(inspectorLayer != nullptr);
        // A graphics effect on the layer or its card changes how they are painted. The picture
        // waits until neither has one, which is the panel's settled state. The same wait comes
        // before the other panel pictures.
        QTRY_VERIFY(inspectorLayer->graphicsEffect() == nullptr && inspectorLayer->card()->graphicsEffect() == nullptr);
        inspector->stateField()->clear();
        QTest::mouseClick(inspector->saveButton(), Qt::LeftButton);
        // Two things are checked: the cleared state is marked, and the type, which still has its
        // text, is not. An error shown on both fields would fail here.
        QTRY_VERIFY(inspector->showsStateError() && !inspector->showsTypeError());
        seen = product.step(window, QStringLiteral("13b-bond-relationship-inspector"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        QTest::mouseClick(inspector->cancelButton(), Qt::LeftButton);
        // Cancel lets the pending edit finish. Running it out before the page is popped keeps the
        // coroutine from outliving the page it works on.
        test::run(std::move(editingLane));
        QTRY_VERIFY(test::TourProduct::panelGone(inspectorLayer));
        QVERIFY(product.root().router()->pop());
        QTRY_VERIFY(product.pagesAtRest());

        // Signed in, a stage's Summarize on the outline page checks the run
        // before anything is sent; cancelling there sends nothing.
        product.root().registry()->get<user::UserSessionController>()->applyTokenRefresh(
            QStringLiteral("tour-jwt"), json::Json{{"id", "tour-author"}, {"nickname", "林晚"}});
        QString outlineId;
        // With more than one outline the last in the list would win, as the loop has no break. An
        // id that stays empty is caught by the check below.
        for (const database::StoryGraph& graph : test::run(stories.graphs().listGraphs(sampleId))) {
            if (graph.kind == u"rhythm_tree") outlineId = graph.id;
        }
        QVERIFY2(!outlineId.isEmpty(), "the sample novel has a story outline");
        product.root().router()->push(QStringLiteral("/library/work/%1/graph/%2").arg(sampleId, outlineId));
        library::LibraryGraphPage* graphPage = test::waitForOutlinePage(product);
        // The helper gives a null page when the outline did not come up, and everything from here
        // on goes through this pointer.
        QVERIFY(graphPage != nullptr);
        QString stageId;
        // The isEmpty() test keeps the first stage in bundle order; later ones do not overwrite
        // it.
        for (const database::StoryGraphNode& node : graphPage->body()->bundle()->nodes) {
            if (node.nodeType == u"rhythm_major" && stageId.isEmpty()) stageId = node.id;
        }
        QVERIFY2(!stageId.isEmpty(), "the outline has a stage");
        // The Summarize button pressed next is found once the stage's reader is open, so the
        // reader comes first.
        graphPage->body()->rhythmWorkspace()->openNodeReader(stageId);
        QAbstractButton* summarize = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (summarize = product.find<QAbstractButton>(QStringLiteral("rhythm-detail-summarize"))) != nullptr, 15000);
        QTest::mouseClick(summarize, Qt::LeftButton);
        QWidget* preflight = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (preflight = product.find<QWidget>(QStringLiteral("rhythm-node-summary-preflight"))) != nullptr, 15000);
        QPointer<app::AppPanelLayer> layer;
        // The reader is a panel as well, so an open panel alone proves nothing. The layer counts
        // once the preflight is inside it; otherwise the wait for closing could be made on the
        // reader's layer.
        QTRY_VERIFY((layer = test::openPanel(window)) != nullptr &&
                    layer->findChild<QWidget*>(QStringLiteral("rhythm-node-summary-preflight")) != nullptr);
        QTRY_VERIFY(layer->graphicsEffect() == nullptr && layer->card()->graphicsEffect() == nullptr);
        seen = product.step(window, QStringLiteral("14-rhythm-node-summary-preflight"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        // Cancel closes the preflight and leaves the reader under it open, which is why
        // closeReaders() runs before the next reader is opened.
        QTest::mouseClick(preflight->findChild<QAbstractButton*>(QStringLiteral("rhythm-summary-cancel")), Qt::LeftButton);
        QTRY_VERIFY(test::TourProduct::panelGone(layer));

        // The stage's Generate asks how many children before anything is
        // sent; a beat's asks how many chapter slots, or says why none can be.
        // The sample's stages all have beats, so a new, summarised one is added to the book.
        QString bookId;
        for (const database::StoryGraphNode& node : graphPage->body()->bundle()->nodes) {
            if (node.nodeType == u"rhythm_book") bookId = node.id;
        }
        QVERIFY2(!bookId.isEmpty(), "the outline has its book");
        // Works on the same database and repository as the product, so the new stage ends up in
        // the sample's own outline. The open page does not learn of it from here and is reloaded
        // below.
        story::RhythmTreeMutationService mutations(workspace->database(), stories);
        const database::StoryGraphNode added = test::run(mutations.createChildNode(bookId));
        // The second text is the stage's summary. The generation step that follows is meant for a
        // stage with a summary and no beats yet.
        test::run(mutations.updateNode(added.id, QStringLiteral("尾声"), QStringLiteral("林照回到边城，灯火重燃。")));
        // Must come before the reader is opened: the added stage is not in the page's loaded
        // bundle until the reload is done.
        test::run(graphPage->body()->reload());
        generateFromReader(product, added.id, QStringLiteral("15-rhythm-outline-count"));
        // generateFromReader() reports a failure by returning early, which does not stop this
        // function. Going on would look for the beat's buttons with a sheet still in the way.
        if (QTest::currentTestFailed()) return;
        QString beatId;
        for (const database::StoryGraphNode& node : graphPage->body()->bundle()->nodes) {
            if (node.nodeType == u"rhythm_minor" && beatId.isEmpty()) beatId = node.id;
        }
        QVERIFY2(!beatId.isEmpty(), "the outline has a beat");
        // The stage's reader also has a button named "rhythm-detail-generate". Were it still open,
        // the lookup below could find that one and generate for the stage and not for the beat.
        closeReaders(window);
        graphPage->body()->rhythmWorkspace()->openNodeReader(beatId);
        QWidget* chapterStep = nullptr;
        QAbstractButton* generate = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (generate = product.find<QAbstractButton>(QStringLiteral("rhythm-detail-generate"))) != nullptr, 15000);
        QTest::mouseClick(generate, Qt::LeftButton);
        // Which of the two sheets comes depends on the beat, and both are accepted. When the count
        // sheet is missing, the first assignment gives null and the second lookup is tried, so the
        // pointer ends on whichever sheet is open.
        QTRY_VERIFY_WITH_TIMEOUT((chapterStep = product.find<QWidget>(QStringLiteral("rhythm-chapter-count"))) != nullptr ||
                                     (chapterStep = product.find<QWidget>(QStringLiteral("rhythm-chapter-blocked"))) != nullptr,
                                 15000);
        QTRY_VERIFY((layer = test::openPanel(window)) != nullptr && layer->graphicsEffect() == nullptr &&
                    layer->card()->graphicsEffect() == nullptr);
        seen = product.step(window, QStringLiteral("16-rhythm-chapter-generation"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        // The two sheets name their closing button differently, so the name is chosen by the sheet
        // found: "rhythm-chapter-blocked-close" for the blocked one, "rhythm-chapter-count-cancel"
        // for the other.
        const bool blocked = chapterStep->objectName() == u"rhythm-chapter-blocked";
        QTest::mouseClick(chapterStep->findChild<QAbstractButton*>(blocked ? QStringLiteral("rhythm-chapter-blocked-close")
                                                                          : QStringLiteral("rhythm-chapter-count-cancel")),
                          Qt::LeftButton);
        QTRY_VERIFY(test::TourProduct::panelGone(layer));

        // The beat's chapter planner slides in from its toolbar button and
        // closes with its own close button.
        closeReaders(window);
        // The planner is opened from the toolbar for the selected beat, so the beat is selected
        // here without opening its reader.
        graphPage->body()->rhythmWorkspace()->selectNode(beatId);
        QAbstractButton* plan = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (plan = product.find<QAbstractButton>(QStringLiteral("rhythm-toolbar-chapters"))) != nullptr &&
                plan->isVisible(),
            15000);
        QTest::mouseClick(plan, Qt::LeftButton);
        library::RhythmTreeChapterPlannerDrawer* drawer = nullptr;
        // The drawer exists before it has finished sliding in. It counts as open when its loading
        // is over and its width equals the final width worked out from its parent's width, cut to
        // whole pixels as widget widths are.
        QTRY_VERIFY_WITH_TIMEOUT((drawer = graphPage->plannerDrawer()) != nullptr && !drawer->isLoading() &&
                                     drawer->width() == int(library::LibraryGraphPage::plannerDrawerWidth(
                                                            drawer->parentWidget()->width())),
                                 15000);
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(window, QStringLiteral("17-rhythm-chapter-planner"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        // A chapter summary accepted there offers to review the beats above
        // it, in a notice that stays until answered or closed.
        const QString firstChapter = test::run(workspace->listChapters(sampleId)).front().id;
        // The offer is called directly, without accepting a summary first. front() is valid
        // because the start of the walk waited for a chapter list that is not empty.
        test::run(graphPage->offerChapterAncestorReview(firstChapter));
        QAbstractButton* review = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((review = product.find<QAbstractButton>(QStringLiteral("toastAction"))) != nullptr &&
                                     review->isVisible(),
                                 15000);
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(window, QStringLiteral("18-rhythm-ancestor-review-notice"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        // The notice is closed before the drawer, so it is out of the way when the drawer's own
        // close button is clicked.
        QTest::mouseClick(product.find<QAbstractButton>(QStringLiteral("toastClose")), Qt::LeftButton);
        QTest::mouseClick(drawer->findChild<QAbstractButton*>(QStringLiteral("rhythm-drawer-close")),
                          Qt::LeftButton);
        QTRY_VERIFY(graphPage->plannerDrawer() == nullptr);
        // Closing the drawer must also let go of the beat it was opened for, not just remove the
        // widget.
        QVERIFY(!graphPage->minorBeat());
        // The two remaining walks do not use the outline. The first creates a work of its own; the
        // second goes back to the seeded bond graph and its lane.
        walkWorldGraphPage(product, *workspace);
        walkBondWorkspace(product, stories, graphId, laneId);
    }

    // Qt Test calls this after the test function, also when a check failed. The product is null if
    // the function never got as far as creating it. shutdown() comes before the reset, while the
    // object is still whole.
    void cleanup() {
        if (!product_) return;
        product_->shutdown();
        product_.reset();
    }

private:
    // The node readers left open, so the next one's buttons are the ones found.
    static void closeReaders(QWidget& window) {
        // Readers can lie on top of one another, so the loop runs until no panel is open. Each one
        // must be gone before the next lookup, or the same closing layer would be found again and
        // get a second Escape.
        while (QPointer<app::AppPanelLayer> layer = test::openPanel(window)) {
            QTest::keyClick(layer.data(), Qt::Key_Escape);
            QTRY_VERIFY(test::TourProduct::panelGone(layer));
        }
    }

    // Opens the stage's reader, presses Generate and keeps a picture of the
    // count sheet once its preview is in, then cancels it.
    void generateFromReader(test::TourProduct& product, const QString& stageId, const QString& step) {
        QWidget& window = product.window();
        // Looks the outline page up itself, so callers pass just the product, the stage and the
        // picture's name. Checks that fail in here return to the caller, which has to test
        // currentTestFailed().
        library::LibraryGraphPage* graphPage = test::waitForOutlinePage(product);
        QVERIFY(graphPage != nullptr);
        closeReaders(window);
        graphPage->body()->rhythmWorkspace()->openNodeReader(stageId);
        QAbstractButton* pressed = nullptr;
        // A click on a hidden or disabled button would do nothing, and the wait for the sheet
        // would then time out with a misleading message. Hence visible and enabled, not merely
        // found.
        QTRY_VERIFY_WITH_TIMEOUT((pressed = product.find<QAbstractButton>(QStringLiteral("rhythm-detail-generate"))) != nullptr &&
                                     pressed->isVisible() && pressed->isEnabled(),
                                 15000);
        QTest::mouseClick(pressed, Qt::LeftButton);
        QWidget* shown = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((shown = product.find<QWidget>(QStringLiteral("rhythm-outline-count"))) != nullptr, 15000);
        QAbstractButton* generate = shown->findChild<QAbstractButton*>(QStringLiteral("rhythm-outline-generate"));
        // The sheet is shown before its preview has arrived and enables its own Generate button
        // afterwards. That button is watched but not pressed, so nothing is generated.
        QTRY_VERIFY_WITH_TIMEOUT(generate->isEnabled(), 15000);
        QPointer<app::AppPanelLayer> layer;
        QTRY_VERIFY((layer = test::openPanel(window)) != nullptr &&
                    layer->findChild<QWidget*>(QStringLiteral("rhythm-outline-count")) != nullptr);
        QTRY_VERIFY(layer->graphicsEffect() == nullptr && layer->card()->graphicsEffect() == nullptr);
        const QString seen = product.step(window, step);
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        // Cancels the count sheet alone. The stage's reader stays open and is closed by the
        // caller.
        QTest::mouseClick(shown->findChild<QAbstractButton*>(QStringLiteral("rhythm-outline-cancel")), Qt::LeftButton);
        QTRY_VERIFY(test::TourProduct::panelGone(layer));
    }

    // A user work's world graph with regions and organisations on the design
    // graph page: the map with a focused region, an organisation added in it
    // through the entry form, the structure outline from the page's button,
    // then the display settings sheet from the page's menu.
    void walkWorldGraphPage(test::TourProduct& product, story::StoryWorkspaceRepository& workspace) {
        // The work, its graph and its entries are written through the stores before the route is
        // pushed, so the page loads them all at once. Just the organisation in the salt coast is
        // added through the form.
        QWidget& window = product.window();
        story::StoryRepository& stories = *workspace.storyRepository();
        library::NouvraWorkDraft work;
        work.title = QStringLiteral("盐海灯火");
        const QString workId = test::run(workspace.createWork(work)).id;
        const database::StoryGraph graph = test::run(stories.worlds().createWorldGraphSeed(workId, QStringLiteral("zh")));
        // Writes one entry and returns its id. The content doubles as the summary, and the
        // category is carried in the payload. Order numbers may repeat across categories: the
        // first region, faction, item and growth entry all have 100.
        const auto add = [&](const char* category, const char* title, const char* content, qint64 order) {
            json::Json payload = json::Json::object();
            payload["category"] = category;
            payload["enabled"] = true;
            payload["content"] = content;
            payload["summary"] = content;
            payload["sourceType"] = "user";
            story::WorldEntryDraft draft{.workId = workId,
                                         .graphId = graph.id,
                                         .title = QString::fromUtf8(title),
                                         .content = QString::fromUtf8(content),
                                         .payload = std::move(payload),
                                         .sourceType = QStringLiteral("manual"),
                                         .sortOrder = order};
            // createWorldEntry() takes the transaction it writes in, so one is opened for each
            // entry. The draft is captured by reference, which holds because test::run() waits for
            // the result before the draft goes out of scope.
            return test::run(workspace.database()->transaction([&](database::Transaction& tx) {
                                 return stories.worlds().createWorldEntry(draft, tx);
                             })).id;
        };
        // The border town is given the lamp keepers below, while the salt coast starts without an
        // organisation. The wandering monks stay outside both regions, so the map has to show all
        // three cases.
        const QString border = add("region", "边城", "雾气常年不散的驿站小城，灯塔守着唯一的山道。", 100);
        const QString coast = add("region", "盐海", "盐田连着旧港，潮水退去时露出沉船。", 101);
        const QString keepers = add("faction", "守灯人", "世代守着云栈灯的人，只认灯火不认官府。", 100);
        add("faction", "游方僧", "不属任何地域的行脚僧人。", 102);
        add("item", "名册", "记着守灯人姓名的旧册，缺了一页。", 100);
        add("growth", "引灯", "能点燃寻常灯火。", 100);
        add("growth", "照夜", "灯火可照穿浓雾。", 101);
        test::run(stories.graphs().setWorldFactionRegion(keepers, graph.id, border));

        product.root().router()->push(QStringLiteral("/library/work/%1/graph/%2").arg(workId, graph.id));
        library::LibraryGraphPage* graphPage = nullptr;
        // The pushed page once it has slid in: until then the page under it may be the one shown.
        QTRY_VERIFY_WITH_TIMEOUT(
            product.pagesAtRest() &&
                (graphPage = product.find<library::LibraryGraphPage>(QStringLiteral("library-graph-page"))) != nullptr &&
                graphPage->body()->worldView() != nullptr,
            30000);
        story_bible::WorldSettingsWorkspace* world = graphPage->body()->worldView()->workspace();
        // With a move duration of zero the canvas jumps to a selected node, so the pictures do not
        // catch it halfway.
        world->map()->canvas()->setMoveDuration(0);
        // The canvas needs both a graph and a generation above zero, which means it has been laid
        // out at least once, before a node can be selected on it.
        QTRY_VERIFY(world->map()->canvas()->graph() != nullptr && world->map()->canvas()->generation() > 0);
        auto* structure = graphPage->findChild<QAbstractButton*>(QStringLiteral("library-graph-outline"));
        QVERIFY(structure != nullptr);
        QTRY_VERIFY(structure->isVisible());
        // This selection does two jobs: it focuses the region for the picture, and
        // findSelectedNode() passes it on as the parent of the organisation added next.
        world->selectNode(coast);
        QTRY_VERIFY(product.pagesAtRest());
        QString seen = product.step(window, QStringLiteral("19-world-graph-page"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));

        // An organisation in the salt coast, as the region's add button asks for it.
        world->inputs().add(story::WorldEntryCategory::faction, graphPage->body()->findSelectedNode(*graphPage->body()->bundle()));
        QPointer<app::AppPanelLayer> layer;
        QTRY_VERIFY((layer = test::openPanel(window)) != nullptr && layer->graphicsEffect() == nullptr &&
                    layer->card()->graphicsEffect() == nullptr);
        auto* form = layer->findChild<story_bible::WorldEntryFormSheet*>();
        QVERIFY(form != nullptr);
        // Shows that the form took its region from the selected node; the test does not set it in
        // the form.
        QCOMPARE(form->regionId(), coast);
        form->findChild<QLineEdit*>(QStringLiteral("world-entry-form-title"))->setText(QStringLiteral("盐商会"));
        form->findChild<QPlainTextEdit*>(QStringLiteral("world-entry-form-content"))
            ->setPlainText(QStringLiteral("握着盐引与船契的商会，旧港的每条船都要向它交税。"));
        seen = product.step(window, QStringLiteral("20-world-entry-form"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        QTest::mouseClick(form->findChild<QAbstractButton*>(QStringLiteral("world-entry-form-submit")), Qt::LeftButton);
        QTRY_VERIFY(test::TourProduct::panelGone(layer));
        QString guild;
        // The form does not hand back the new id, so the entry is found by its title. The page's
        // bundle is fetched anew on each poll, because it takes in the new node some time after
        // the sheet has closed.
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            for (const database::StoryGraphNode& node : graphPage->body()->bundle()->nodes) {
                if (node.label == QStringLiteral("盐商会")) guild = node.id;
            }
            return !guild.isEmpty();
        }(), 15000);
        // Read from the store and not from the page, so the check covers what was saved. The
        // expected id is wrapped in an optional because regionOf() may find no region and QCOMPARE
        // needs both sides of one type.
        const story::StoryGraphBundle bundle = test::run(stories.graphs().getGraphBundle(graph.id));
        QCOMPARE(story::WorldGraphStore::regionOf(bundle, guild), std::optional<QString>(coast));
        world->selectNode(guild);
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(window, QStringLiteral("21-world-faction-added"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));

        // The page's structure button and its display settings entry reach the workspace.
        const bool sidePanel = world->sidePanelFlag();
        QTest::mouseClick(structure, Qt::LeftButton);
        QTRY_VERIFY(world->sidePanelFlag() != sidePanel);
        QTRY_VERIFY(product.pagesAtRest());
        seen = product.step(window, QStringLiteral("22-world-structure"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        QTest::mouseClick(structure, Qt::LeftButton);
        QTRY_VERIFY(world->sidePanelFlag() == sidePanel);

        graphPage->runMenuEntry(QStringLiteral("display_settings"));
        QTRY_VERIFY((layer = test::openPanel(window)) != nullptr && layer->graphicsEffect() == nullptr &&
                    layer->card()->graphicsEffect() == nullptr);
        // A panel being open does not say which one it is. The content key shows that the menu
        // entry led to the world's display settings.
        QCOMPARE(layer->options().contentKey, QStringLiteral("world-display-settings-sheet"));
        seen = product.step(window, QStringLiteral("23-world-display-settings"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        layer->dismiss();
        QTRY_VERIFY(test::TourProduct::panelGone(layer));
    }

    // The sample's bond graph in the relationship workspace, hosted in a
    // window of its own as the design graph page will host it: the right-down
    // map with summaries and the outline panel, the top-down map with elbows,
    // a lane's reader with its character, the display settings and, in a
    // narrow window, the outline drawer.
    void walkBondWorkspace(test::TourProduct& product, story::StoryRepository& stories, const QString& graphId,
                           const QString& laneId) {
        // The preferences are kept in memory, so this walk leaves the product's stored settings
        // alone. The summary flag is written before the workspace is built, so that its first load
        // already finds it.
        auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
        preferences->writeBool(story::BondRelationshipViewPreferencesStore::kShowSummaryKey, true);
        // Declared before the host on purpose: locals are destroyed in reverse order, so the host
        // and the workspace it owns are gone before the controller they point to.
        story::BondRelationshipWorkspaceController controller;
        QWidget host;
        host.setObjectName(QStringLiteral("bond-workspace-host"));
        host.resize(1280, 720);
        story::BondRelationshipWorkspaceInputs inputs;
        inputs.bundle = test::run(stories.graphs().getGraphBundle(graphId));
        inputs.fallbackTitle = inputs.bundle.graph.title;
        inputs.controller = &controller;
        // The walk looks at the workspace without changing the graph, so selecting, adding,
        // editing, deleting and reordering are given empty callbacks.
        inputs.onNodeSelected = [](const story::BondOutlineNode&) {};
        inputs.onAddRelationship = [] {};
        inputs.onAddEvent = [](const story::BondOutlineNode&) {};
        inputs.onEditNode = [](const story::BondOutlineNode&) {};
        inputs.onDeleteNode = [](const story::BondOutlineNode&) {};
        inputs.onReorderRelationship = [](const story::BondOutlineNode&, int) {};
        // Holds the repository by reference, so the repository must outlive the host. The
        // character part of the lane's reader further down depends on this loader.
        inputs.loadCharacterProfile = [&stories](QString blockId) {
            return stories.characters().getCharacterProfile(std::move(blockId));
        };
        inputs.preferencesStore = std::make_shared<const story::BondRelationshipViewPreferencesStore>(preferences);
        // The host owns the workspace through Qt's parent link, so it is not deleted here. The
        // inputs are moved in and must not be read afterwards.
        auto* bonds = new story::BondRelationshipWorkspace(std::move(inputs), &host);
        bonds->map()->canvas()->setMoveDuration(0);
        // The host has no layout, so the workspace is sized by hand here and again when the host
        // is made narrower.
        bonds->setGeometry(host.rect());
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Three things get ready separately: the stored preferences, the outline's state and the
        // first layout of the map. A picture taken earlier could lack the summaries or the outline
        // panel.
        QTRY_VERIFY(bonds->preferences().showSummary && bonds->isOutlineStateReady() &&
                    bonds->map()->canvas()->generation() > 0);
        bonds->selectNode(laneId);
        QString seen = product.step(host, QStringLiteral("24-bond-workspace"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));

        // The generation is noted before the change. A new layout raises it, so waiting for a
        // higher number makes sure the picture shows the top-down map and not the one before it.
        const int generation = bonds->map()->canvas()->generation();
        bonds->updatePreferences(bonds->preferences().copyWith(tree_canvas::TreeOrientation::TopBottom,
                                                               tree_canvas::TreeEdgeStyle::Orthogonal));
        QTRY_VERIFY(bonds->map()->canvas()->generation() > generation);
        seen = product.step(host, QStringLiteral("25-bond-workspace-top-down"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));

        bonds->openNodeReader(laneId);
        QPointer<app::AppPanelLayer> layer;
        QTRY_VERIFY((layer = test::openPanel(host)) != nullptr && layer->graphicsEffect() == nullptr &&
                    layer->card()->graphicsEffect() == nullptr);
        QCOMPARE(layer->options().contentKey, QStringLiteral("bond-node-reader-sheet"));
        // The sheet opens before the character's profile has been loaded, so this part is waited
        // for separately after the panel has settled.
        QTRY_VERIFY(layer->findChild<QWidget*>(QStringLiteral("bond-reader-character")) != nullptr);
        seen = product.step(host, QStringLiteral("26-bond-node-reader"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        layer->dismiss();
        QTRY_VERIFY(test::TourProduct::panelGone(layer));

        // Goes through the controller given to the workspace in its inputs, which is also how
        // showOutline() reaches it below.
        controller.showDisplaySettings();
        QTRY_VERIFY((layer = test::openPanel(host)) != nullptr && layer->graphicsEffect() == nullptr &&
                    layer->card()->graphicsEffect() == nullptr);
        QCOMPARE(layer->options().contentKey, QStringLiteral("bond-display-settings-sheet"));
        seen = product.step(host, QStringLiteral("27-bond-display-settings"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        layer->dismiss();
        QTRY_VERIFY(test::TourProduct::panelGone(layer));

        // At 700 pixels, down from 1280, the outline comes as a drawer. The workspace must get the
        // new size before showOutline() is called, as its width decides which form the outline
        // takes.
        host.resize(700, 720);
        bonds->setGeometry(host.rect());
        controller.showOutline();
        // The drawer's panel slides in from the side, and an x of 0 means it has reached its place
        // at the left edge.
        QTRY_VERIFY(bonds->drawer() != nullptr && bonds->drawer()->panel()->x() == 0);
        seen = product.step(host, QStringLiteral("28-bond-outline-drawer"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
    }

    // Set at the start of the walk and emptied in cleanup(). The helpers get the product as an
    // argument and do not read this member.
    std::unique_ptr<test::TourProduct> product_;
};

QUILLORY_TEST_CLASS(StoryDesignTourTest)
#include "story_design_tour_test.moc"
