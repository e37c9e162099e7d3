/*
 * Drives DesktopWorkGraphPanel against a database and follows what it shows: a message while no
 * graph can be shown, a create button when the work has none of the panel's kind, and otherwise
 * the page made by the supplied builder. The panel gets the work's graphs through a shared lookup
 * and hands the builder a request, which the tests record and inspect. Answers arrive
 * asynchronously, so the tests poll with the QTRY macros, and hold a transaction open where a
 * pending state must last long enough to be checked. Callbacks point back into the fixture, so it
 * is declared before the panels and outlives them.
 */
#include "test_registry.h"

#include "../story/workspace/workspace_fixture.h"

#include "core/shared_completion.h"
#include "core/uncaught_failure.h"
#include "features/desktop/presentation/desktop_work_graph_panel.h"
#include "features/desktop/presentation/desktop_work_panel_shell.h"
#include "features/story/data/story_graph_store.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "screenshots.h"
#include "task_runner.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <vector>

using namespace quillory;
using namespace quillory::desktop;
using quillory::story::test::WorkspaceSpace;
using quillory::test::run;

namespace graph_panel_test {

// The English text only, so showsLoading gives a meaningful answer only while the language is set
// to English.
const QString kLoading = QStringLiteral("Loading graph…");

// One work over a real database and a builder that records what it is asked for.
struct GraphSpace {
    // Members are initialised in the order they are declared: the lookup takes the workspace and
    // the work id, so it has to stay below both.
    WorkspaceSpace space;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace{space.open()};
    QString workId = run(space.story->createWork({.title = QStringLiteral("Harbour Lights")})).id;
    std::shared_ptr<DesktopWorkGraphLookup> lookup =
        std::make_shared<DesktopWorkGraphLookup>(workspace, workId);
    std::vector<DesktopGraphPageRequest> requests;

    // A graph created at the given time, bypassing the lookup.
    QString addGraph(const QString& kind, qint64 createdAt) {
        // The clock keeps this value after the call, so anything created later without moving it
        // gets the same time.
        space.clock.now = createdAt;
        return run(space.story->graphs().createManualGraph(kind, QStringLiteral("Made elsewhere"), workId))
            .id;
    }
    std::vector<database::StoryGraph> graphsOf(const QString& kind) {
        std::vector<database::StoryGraph> found;
        // Reads the store directly, so checking what was created neither uses nor fills the
        // lookup's cache.
        for (database::StoryGraph& graph : run(space.story->graphs().listGraphs(workId))) {
            if (graph.kind == kind) found.push_back(std::move(graph));
        }
        return found;
    }
    DesktopGraphPageBuilder builder() {
        // Captures this, so the GraphSpace must stay where it is for as long as a panel may call
        // the builder. The label is parented to the widget passed in, which then owns it, and
        // carries the graph id as its text.
        return [this](const DesktopGraphPageRequest& request, QWidget* parent) -> QWidget* {
            requests.push_back(request);
            auto* page = new QLabel(request.graphId, parent);
            page->setObjectName(QStringLiteral("graph-page"));
            return page;
        };
    }
    std::unique_ptr<DesktopWorkGraphPanel> panel(DesktopWorkPanel which, std::function<void()> onClose = {}) {
        auto made =
            std::make_unique<DesktopWorkGraphPanel>(which, lookup, builder(), workId, std::move(onClose));
        made->resize(720, 480);
        return made;
    }
};

// A free coroutine taking pointers, since parameters are copied into the coroutine's frame. A
// lambda coroutine would reach its captures through the lambda object, which may be gone by the
// time it resumes. The pointed-to members must outlive the wait.
QCoro::Task<void> holdGraphDatabase(database::Transaction&, bool* entered, SharedCompletion* release) {
    *entered = true;
    SharedCompletion::Awaiter released = release->wait();
    co_await released;
}

// An open transaction that keeps every other database call waiting until it ends.
struct DatabaseHold {
    explicit DatabaseHold(database::AppDatabase& db)
        : task(db.transaction(
              [this](database::Transaction& tx) { return holdGraphDatabase(tx, &entered, &release); })) {
        // Waits until the transaction body is really running; before that, a query from the test
        // could still get in ahead of it.
        QTRY_VERIFY(entered);
    }
    // The suspended coroutine points at entered and release, so it has to finish before these
    // members are destroyed.
    ~DatabaseHold() { end(); }
    void end() {
        // Makes a second call harmless: a test may end the hold early, and the destructor then
        // finds the task already moved from and must not run it again.
        if (release.isDone()) return;
        release.finish();
        run(std::move(task));
    }
    // These two stay above task. The transaction body may start while task is being initialised,
    // and it writes entered and waits on release; declared after task, entered would be reset to
    // false once the body had already set it.
    bool entered = false;
    SharedCompletion release;
    QCoro::Task<void> task;
};

// Counts the failures nobody caught while it lives.
struct UncaughtFailures {
    UncaughtFailures() {
        setUncaughtFailureHandler([this](const std::exception_ptr&, const QString&) { ++count; });
    }
    // The handler captures this, so leaving it installed would let a later failure write to a
    // destroyed counter.
    ~UncaughtFailures() { setUncaughtFailureHandler({}); }
    int count = 0;
};

bool showsLoading(const DesktopWorkGraphPanel& panel) { return panel.shownMessage() == kLoading; }

}  // namespace graph_panel_test

using graph_panel_test::GraphSpace;

// Lets the panel type serve as a QTest column. The macro specialises a template of the global
// namespace, so it stands outside any other.
Q_DECLARE_METATYPE(quillory::desktop::DesktopWorkPanel)

class DesktopWorkGraphPanelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void placeholderWhileGraphCannotShow_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("withBuilder");
        QTest::addColumn<QString>("message");
        QTest::newRow("no builder en") << "en" << false << "Graph view is unavailable on this surface.";
        QTest::newRow("no builder zh") << "zh" << false << "当前界面暂未挂载图谱视图。";
        QTest::newRow("loading en") << "en" << true << "Loading graph…";
        QTest::newRow("loading zh") << "zh" << true << "正在加载图谱…";
    }
    void placeholderWhileGraphCannotShow() {
        QFETCH(QString, language);
        QFETCH(bool, withBuilder);
        QFETCH(QString, message);
        const test::ScopedLanguage texts(language);
        GraphSpace space;
        // Written before the hold begins, because the hold would keep this call waiting as well.
        space.addGraph(QStringLiteral("world"), 1000);
        graph_panel_test::DatabaseHold busy(*space.space.db);
        // An empty builder stands for a surface that cannot show graphs; the panel then reports
        // that at once and makes no lookup.
        const DesktopGraphPageBuilder builder = withBuilder ? space.builder() : DesktopGraphPageBuilder{};
        DesktopWorkGraphPanel panel(DesktopWorkPanel::world, space.lookup, builder, space.workId, {});

        QCOMPARE(panel.objectName(), QStringLiteral("desktop-work-panel-world"));
        QCOMPARE(panel.shownMessage(), message);
        auto* shell = qobject_cast<DesktopPanelShell*>(panel.currentContent());
        QVERIFY(shell != nullptr);
        QCOMPARE(shell->objectName(), QStringLiteral("desktop-work-panel-world"));
        QCOMPARE(shell->title(), desktopWorkPanelTitle(DesktopWorkPanel::world));
        QCOMPARE(shell->findChild<QLabel*>(QStringLiteral("desktop-graph-message"))->text(), message);
        QVERIFY(shell->findChild<QPushButton*>(QStringLiteral("desktop-graph-create")) == nullptr);
        // With a builder the lookup counts as cached while its query is still waiting; without one
        // it was not asked at all.
        QCOMPARE(space.lookup->hasCachedLookup(), withBuilder);
        // The world graph exists: the loading placeholder gives way to its page.
        busy.end();
        if (withBuilder) QTRY_COMPARE(space.requests.size(), std::size_t(1));
        QCOMPARE(space.requests.size(), std::size_t(withBuilder ? 1 : 0));
    }

    void olderGraphOfKindOpens() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        GraphSpace space;
        // The newer one is written first, so the order comes from the creation time.
        space.addGraph(QStringLiteral("bond"), 2000);
        const QString older = space.addGraph(QStringLiteral("bond"), 1000);
        // The oldest graph of the three but of another kind, so choosing by age alone would open
        // the wrong one.
        space.addGraph(QStringLiteral("world"), 500);
        int closes = 0;
        const auto panel = space.panel(DesktopWorkPanel::relations, [&closes] { ++closes; });

        QTRY_COMPARE(space.requests.size(), std::size_t(1));
        const DesktopGraphPageRequest& request = space.requests.front();
        QCOMPARE(request.graphId, older);
        QCOMPARE(request.kind, QStringLiteral("bond"));
        QCOMPARE(request.title, QStringLiteral("Relationships"));
        QCOMPARE(request.workId, space.workId);
        // The request carries the panel's close callback on to the page, whose own header needs
        // it.
        request.onClose();
        QCOMPARE(closes, 1);
        // The page draws its own header: no shell around it.
        QCOMPARE(panel->currentContent()->objectName(), QStringLiteral("graph-page"));
        QCOMPARE(panel->currentContent()->parentWidget(), panel.get());
        QVERIFY(panel->shownMessage().isEmpty());
        QVERIFY(panel->findChild<DesktopPanelShell*>() == nullptr);
    }

    void createReplacesEmptyPlaceholder_data() {
        QTest::addColumn<DesktopWorkPanel>("which");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("emptyText");
        QTest::addColumn<QString>("title");
        // The title column is both the panel's English title and the title expected on the graph
        // it creates.
        QTest::newRow("relations") << DesktopWorkPanel::relations << "bond"
                                   << "No relationship graph yet"
                                   << "Relationships";
        QTest::newRow("outline") << DesktopWorkPanel::outline << "rhythm_tree"
                                 << "No story outline yet"
                                 << "Story outline";
        QTest::newRow("world") << DesktopWorkPanel::world << "world"
                               << "No world building graph yet"
                               << "World building";
    }
    void createReplacesEmptyPlaceholder() {
        QFETCH(DesktopWorkPanel, which);
        QFETCH(QString, kind);
        QFETCH(QString, emptyText);
        QFETCH(QString, title);
        const test::ScopedLanguage english(QStringLiteral("en"));
        GraphSpace space;
        // A graph of another kind does not count.
        space.addGraph(kind == u"bond" ? QStringLiteral("world") : QStringLiteral("bond"), 1000);
        int closes = 0;
        const auto panel = space.panel(which, [&closes] { ++closes; });
        // A widget counts as visible only when its ancestors are shown, so the visibility checks
        // at the end need the panel on screen.
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        QTRY_COMPARE(panel->shownMessage(), emptyText);
        QCOMPARE(DesktopWorkGraphPanel::graphKind(which), kind);
        auto* create = panel->findChild<QPushButton*>(QStringLiteral("desktop-graph-create"));
        QVERIFY(create != nullptr);
        QCOMPARE(create->text(), QStringLiteral("Create this graph"));

        QTest::mouseClick(create, Qt::LeftButton);
        QTRY_COMPARE(space.requests.size(), std::size_t(1));
        const std::vector<database::StoryGraph> made = space.graphsOf(kind);
        QCOMPARE(made.size(), std::size_t(1));
        QCOMPARE(made.front().title, title);
        QCOMPARE(made.front().status, QStringLiteral("draft"));
        QCOMPARE(space.requests.front().graphId, made.front().id);
        // Replaced in place: the panel stays open and the placeholder is gone.
        QCOMPARE(closes, 0);
        QVERIFY(panel->isVisible());
        // The page takes the placeholder's place on a later turn under load.
        QTRY_COMPARE(panel->currentContent()->objectName(), QStringLiteral("graph-page"));
        QTRY_VERIFY(panel->currentContent()->isVisible());
        QVERIFY(panel->findChild<QPushButton*>(QStringLiteral("desktop-graph-create")) == nullptr);
    }

    void lookupListsOnceUntilGraphCreated() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        GraphSpace space;
        const auto first = space.panel(DesktopWorkPanel::relations);
        QTRY_COMPARE(first->shownMessage(), QStringLiteral("No relationship graph yet"));

        // Made behind the lookup's back: a second panel over the same lookup does not see it.
        const QString elsewhere = space.addGraph(QStringLiteral("bond"), space.space.clock.now + 1000);
        const auto second = space.panel(DesktopWorkPanel::relations);
        // Even a cached answer may reach the panel on a later turn, so the loading text has to go
        // before the message is compared.
        QTRY_VERIFY(!graph_panel_test::showsLoading(*second));
        QCOMPARE(second->shownMessage(), QStringLiteral("No relationship graph yet"));
        QVERIFY(space.requests.empty());

        // Creating lists again; the graph made elsewhere is the older one and opens.
        second->show();
        QVERIFY(QTest::qWaitForWindowExposed(second.get()));
        // Makes the graph created by the click strictly newer than the one made elsewhere. With a
        // start time of T they get T + 2000 and T + 1000; with equal times the choice between them
        // would not follow from age.
        space.space.clock.now += 1000;
        QTest::mouseClick(second->findChild<QPushButton*>(QStringLiteral("desktop-graph-create")),
                          Qt::LeftButton);
        QTRY_COMPARE(space.requests.size(), std::size_t(1));
        QCOMPARE(space.requests.front().graphId, elsewhere);
        // The click did add a graph of its own; the panel opened the older one all the same.
        QCOMPARE(space.graphsOf(QStringLiteral("bond")).size(), std::size_t(2));
        QVERIFY(space.lookup->hasCachedLookup());
    }

    void failuresKeepThePlaceholder() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        GraphSpace space;
        graph_panel_test::UncaughtFailures failures;
        // Without the table both the listing and the creation fail.
        space.space.sql(QStringLiteral("DROP TABLE story_graphs"));
        const auto panel = space.panel(DesktopWorkPanel::outline);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        // A failed listing ends in the same message as an empty one, so the create button is still
        // offered.
        QTRY_COMPARE(panel->shownMessage(), QStringLiteral("No story outline yet"));

        auto* create = panel->findChild<QPushButton*>(QStringLiteral("desktop-graph-create"));
        // Keeps the creation pending, so the disabled button can be seen before the failure
        // enables it again.
        graph_panel_test::DatabaseHold busy(*space.space.db);
        QTest::mouseClick(create, Qt::LeftButton);
        QVERIFY(!create->isEnabled());
        busy.end();
        QTRY_VERIFY(create->isEnabled());
        QCOMPARE(panel->shownMessage(), QStringLiteral("No story outline yet"));
        // Comparing pointers shows that the placeholder was kept, not rebuilt with a button that
        // looks the same.
        QCOMPARE(panel->findChild<QPushButton*>(QStringLiteral("desktop-graph-create")), create);
        // The failed attempt leaves a cached lookup behind, and the count below shows that neither
        // error escaped as an uncaught failure.
        QVERIFY(space.lookup->hasCachedLookup());
        QVERIFY(space.requests.empty());
        QCOMPARE(failures.count, 0);
    }

    void emptyOutlineScreenshot() {
        const test::ScopedProductLook look;
        const test::ScopedLanguage english(QStringLiteral("en"));
        GraphSpace space;
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(16, 16, 16, 16);
        auto* panel = new DesktopWorkGraphPanel(DesktopWorkPanel::outline, space.lookup, space.builder(),
                                                space.workId, [] {});
        // The layout hands the panel to the window, which deletes it. The window is declared after
        // the fixture and so goes first, while the builder's captured pointer is still valid.
        column->addWidget(panel);
        window.resize(760, 520);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(panel->shownMessage(), QStringLiteral("No story outline yet"));
        QVERIFY(test::illegibleButtons(window).isEmpty());
        QVERIFY(window.grab().save(test::screenshotPath(QStringLiteral("desktop/graph-panel-empty.png"))));
    }
};

// The .moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file,
// not in a header.
QUILLORY_TEST_CLASS(DesktopWorkGraphPanelTest)
#include "desktop_work_graph_panel_test.moc"
