#include "test_registry.h"

#include "../story/workspace/workspace_fixture.h"
#include "latch.h"
#include "open_panel.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"

#include "core/app_error.h"
#include "features/library/presentation/library_ai_workbench.h"
#include "features/library/presentation/library_ai_workbench_graph_health_tab.h"
#include "features/story/application/graph_health_diagnostic_service.h"
#include "features/story/application/story_graph_health_check.h"
#include "features/story/presentation/graph_health_report_content.h"
#include "shell/app_panel.h"
#include "shell/app_sheet.h"

#include <QCoroTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <chrono>
#include <memory>
#include <vector>

using namespace quillory;
using namespace quillory::library;
using quillory::story::test::WorkspaceSpace;

namespace ai_workbench_test {

// The overall score is set by hand and is not the mean of the sections: 78, 100 and 64 average
// about 80.7, not 82. The sheet test counts three section widgets, so adding a section here means
// changing that number too.
story::GraphHealthReport sampleReport() {
    story::GraphHealthReport report;
    report.score = 82;
    story::GraphHealthSectionReport characters{
        .title = QStringLiteral("Characters"), .summary = QStringLiteral("6 characters · 1 without a role"), .score = 78};
    characters.findings.push_back({story::GraphHealthSeverity::warning, QStringLiteral("Lin Wan has no role"),
                                   QStringLiteral("She appears in 14 chapters but has no role tier."),
                                   QStringLiteral("Give her a role in the character library.")});
    // The last field is left empty, so the sample also holds findings without a suggestion.
    characters.findings.push_back({story::GraphHealthSeverity::critical, QStringLiteral("Two profiles named Chen Mo"),
                                   QStringLiteral("The rhythm tree links both."), {}});
    report.sections.push_back(std::move(characters));
    // This section has no findings at all, which covers the full-score case.
    report.sections.push_back({.title = QStringLiteral("Rhythm tree"),
                               .summary = QStringLiteral("24 nodes · 3 stages"),
                               .score = 100});
    story::GraphHealthSectionReport relationships{
        .title = QStringLiteral("Relationships"), .summary = QStringLiteral("9 relations · 2 events"), .score = 64};
    relationships.findings.push_back({story::GraphHealthSeverity::info, QStringLiteral("One relation has no events"),
                                      QStringLiteral("Lin Wan and Gu Heng"), {}});
    report.sections.push_back(std::move(relationships));
    return report;
}

// The check of the tests: it answers on a later turn of the event loop, or
// when the test releases it while holding is set, and throws for a run
// started while failing is set.
class FakeGraphHealth final : public story::GraphHealthDiagnosticService {
public:
    // A QCoro task starts running as soon as it is called, so workIds has its entry before the
    // caller gets the task back. The id is taken by value because the coroutine goes on using its
    // own frame after the caller has moved on.
    QCoro::Task<story::GraphHealthReport> run(QString workId) override {
        workIds << workId;
        // Copied at the start, so changing the flag later affects later runs only.
        // aReplacedRunIsNotShown relies on this to have a failing and a succeeding run out at the
        // same time.
        const bool fail = failing;
        if (holding) {
            // Held through a pointer so that a latch keeps its address when a second run makes the
            // vector grow while the first is still waiting on it.
            held.push_back(std::make_unique<test::Latch>());
            test::Latch::Awaiter released = held.back()->wait();
            co_await released;
        } else {
            // Even one millisecond forces a real suspension. Without it the run would finish
            // inside the call, and the tests could not see the Running state.
            QTimer turn;
            turn.setSingleShot(true);
            turn.start(std::chrono::milliseconds(1));
            co_await turn;
        }
        // Thrown after the wait, so a failure arrives as late as a report does.
        if (fail) throw StateError(QStringLiteral("graph reads failed"));
        co_return sampleReport();
    }

    bool failing = false;
    bool holding = false;
    // One for each held run, in the order they started.
    std::vector<std::unique_ptr<test::Latch>> held;
    // One entry for each started run, in order, failed and replaced runs included. An empty list
    // proves that no check was started.
    QStringList workIds;
};

// What the workbench is given: the fake check, counted as it is made, and
// pages that tell what they were built for.
struct WorkbenchInputs {
    // The factory below hands out this same object on every call, so its flags and records cover
    // all runs of a test.
    std::shared_ptr<FakeGraphHealth> check = std::make_shared<FakeGraphHealth>();
    // Gets the story repository of each factory call; its size is the number of times the check
    // was made.
    QList<std::shared_ptr<story::StoryRepository>> checksMadeFor;

    // The graphHealth lambda captures this, so these inputs must outlive every copy of the
    // returned services that may still call it.
    LibraryAiWorkbenchServices services() {
        LibraryAiWorkbenchServices services;
        services.graphHealth = [this](std::shared_ptr<story::StoryRepository> story) {
            checksMadeFor << story;
            return std::shared_ptr<story::GraphHealthDiagnosticService>(check);
        };
        // The report widget is created with the given parent, so Qt's parent-child ownership
        // deletes it along with the tab.
        services.graphHealthReport = [](const story::GraphHealthReport& report, QWidget* parent) -> QWidget* {
            return new story::GraphHealthReportContent(report, nullptr, parent);
        };
        services.historyPage = page(QStringLiteral("history"));
        services.inboxPage = page(QStringLiteral("inbox"));
        services.eventsPage = page(QStringLiteral("events"));
        return services;
    }
    // Returns a builder that is called later, so the name is captured by value. For "history" and
    // "work-1" the label reads "history of work-1", which lets a test see both the page and the
    // work it was built for.
    static LibraryAiWorkbenchPageBuilder page(const QString& name) {
        return [name](std::shared_ptr<story::StoryWorkspaceRepository> repository, QString workId, QWidget* parent) {
            auto* label = new QLabel(name + QStringLiteral(" of ") + workId, parent);
            label->setObjectName(QStringLiteral("embedded-page"));
            // Records whether a repository arrived as a plain bool, which the test can read
            // without knowing the page's type.
            label->setProperty("hasRepository", repository != nullptr);
            return label;
        };
    }
};

// The member order matters. The workspace is opened from space, so space comes first. Destruction
// runs in reverse, so the window and the widgets in it go first, while the inputs and the
// workspace they refer to are still alive.
struct WorkbenchSpace {
    WorkspaceSpace space;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace{space.open()};
    WorkbenchInputs inputs;
    QWidget window;

    WorkbenchSpace() { window.resize(900, 700); }
    // The window owns the returned body. The check is passed apart from the services, so a test
    // can pass null to get a workbench without one. There is no layout in the window, which is why
    // the body is sized by hand.
    LibraryAiWorkbenchBody* showBody(std::shared_ptr<story::GraphHealthDiagnosticService> check) {
        auto* body = new LibraryAiWorkbenchBody(workspace, QStringLiteral("work-1"), inputs.services(),
                                                std::move(check), &window);
        body->resize(window.size());
        window.show();
        return body;
    }
};

// DisplayRole gives the visible labels. Any other role gives the tab data, where the body keeps
// its language-independent keys.
QStringList tabTexts(const QTabBar& bar, int role) {
    QStringList texts;
    for (int index = 0; index < bar.count(); ++index) {
        texts << (role == Qt::DisplayRole ? bar.tabText(index) : bar.tabData(index).toString());
    }
    return texts;
}

// The tab's key doubles as its object name. The result is null if the root holds no such tab, and
// callers use it unchecked.
LibraryAiWorkbenchGraphHealthTab* healthTabOf(const QWidget& root) {
    return root.findChild<LibraryAiWorkbenchGraphHealthTab*>(LibraryAiWorkbenchBody::kHealthTabKey);
}

// The text of the tab's visible message; empty when it shows none.
QString healthMessage(const QWidget& tab) {
    // isVisible() is also false when a parent is hidden, so this gives an empty string for a tab
    // that is not on screen, even if its label has text.
    auto* message = tab.findChild<QLabel*>(QStringLiteral("library-ai-workbench-health-message"));
    return message && message->isVisible() ? message->text() : QString();
}

QWidget* visibleChild(const QWidget& root, const QString& name) {
    // Goes through all children of that name because a hidden one may come first; findChild would
    // stop at it.
    for (QWidget* child : root.findChildren<QWidget*>(name)) {
        if (child->isVisible()) return child;
    }
    return nullptr;
}

}  // namespace ai_workbench_test

using namespace ai_workbench_test;

class LibraryAiWorkbenchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The labels are listed in tab order, since the test compares them with the bar from left to
    // right.
    void theTabsFollowTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("en") << "en"
                            << QStringList{QStringLiteral("Analysis history"), QStringLiteral("Pending review"),
                                           QStringLiteral("Plot events"), QStringLiteral("Graph health")};
        QTest::newRow("zh") << "zh"
                            << QStringList{QStringLiteral("分析历史"), QStringLiteral("待审决议"),
                                           QStringLiteral("剧情事件"), QStringLiteral("图谱体检")};
    }
    void theTabsFollowTheLanguage() {
        QFETCH(QString, language);
        QFETCH(QStringList, labels);
        // Set before the body is built and kept until the test ends, so the texts are made in this
        // language.
        const test::ScopedLanguage texts(language);
        WorkbenchSpace space;
        LibraryAiWorkbenchBody* body = space.showBody(space.inputs.check);
        QCOMPARE(tabTexts(*body->tabBar(), Qt::DisplayRole), labels);
        // The keys are the same in both rows: the language changes the labels, not the way tabs
        // are addressed.
        QCOMPARE(tabTexts(*body->tabBar(), Qt::UserRole),
                 (QStringList{LibraryAiWorkbenchBody::kHistoryTabKey, LibraryAiWorkbenchBody::kInboxTabKey,
                              LibraryAiWorkbenchBody::kEventsTabKey, LibraryAiWorkbenchBody::kHealthTabKey}));
        QCOMPARE(body->tabBar()->currentIndex(), 0);
        // The other features' pages sit in their tabs, built for the work.
        const QStringList pages{QStringLiteral("history"), QStringLiteral("inbox"), QStringLiteral("events")};
        const QStringList keys{LibraryAiWorkbenchBody::kHistoryTabKey, LibraryAiWorkbenchBody::kInboxTabKey,
                               LibraryAiWorkbenchBody::kEventsTabKey};
        // Pairs the two lists by index. The health tab is left out because it is the workbench's
        // own and holds no embedded page.
        for (int index = 0; index < keys.size(); ++index) {
            auto* page = body->tabView(keys.at(index))->findChild<QLabel*>(QStringLiteral("embedded-page"));
            QVERIFY(page != nullptr);
            QCOMPARE(page->text(), pages.at(index) + QStringLiteral(" of work-1"));
            QVERIFY(page->property("hasRepository").toBool());
        }
        // The check waits until its tab is shown.
        QVERIFY(space.inputs.check->workIds.isEmpty());
    }

    void aFailedCheckOffersARetryThatShowsTheReport_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("failedText");
        QTest::addColumn<QString>("retryText");
        QTest::newRow("en") << "en" << "Graph health check failed" << "Retry";
        QTest::newRow("zh") << "zh" << "图谱体检运行失败" << "重新体检";
    }
    void aFailedCheckOffersARetryThatShowsTheReport() {
        QFETCH(QString, language);
        QFETCH(QString, failedText);
        QFETCH(QString, retryText);
        const test::ScopedProductLook look;
        const test::ScopedLanguage texts(language);
        WorkbenchSpace space;
        space.window.show();
        // Must be set before the tab is opened, since the fake reads it at the start of a run.
        space.inputs.check->failing = true;
        // The task is kept and not awaited here, because the test has to work with the sheet while
        // it is open. It is run to its end after the dismissal below.
        QCoro::Task<void> showing = showLibraryAiWorkbenchSheet(&space.window, space.workspace,
                                                                QStringLiteral("work-1"), space.inputs.services());
        app::AppPanelLayer* sheet = test::waitForOpenPanel(space.window);
        QVERIFY(sheet != nullptr);
        const app::AppPanelOptions& options = sheet->options();
        QCOMPARE(options.contentKey, QStringLiteral("library-ai-workbench-sheet"));
        QCOMPARE(options.maxWidth, 640.0);
        QVERIFY(!options.showHeader);
        // The expected share comes from the same helper that sheets use, so it follows the
        // window's size. With minimum and maximum equal, the sheet keeps its height whichever tab
        // is shown.
        const double fraction = app::appSheetContentHeightFraction(app::AppSurfaceContext::of(&space.window), 0.7);
        QCOMPARE(options.minHeightFraction, std::optional<double>(fraction));
        QCOMPARE(options.maxHeightFraction, std::optional<double>(fraction));
        // Opening the sheet makes the check once, for the story repository of the workspace it was
        // given. Making it does not run it.
        QCOMPARE(space.inputs.checksMadeFor.size(), 1);
        QVERIFY(space.inputs.checksMadeFor.constFirst() == space.workspace->storyRepository());

        auto* body = sheet->findChild<LibraryAiWorkbenchBody*>();
        QVERIFY(body != nullptr);
        // Showing the tab starts the first run. The fake suspends on its timer, so Running can be
        // checked right away, before the event loop turns.
        body->selectTab(LibraryAiWorkbenchBody::kHealthTabKey);
        LibraryAiWorkbenchGraphHealthTab* tab = healthTabOf(*body);
        QCOMPARE(tab->state(), LibraryAiWorkbenchGraphHealthTab::State::Running);
        QVERIFY(visibleChild(*tab, QStringLiteral("library-ai-workbench-health-progress")) != nullptr);
        QTRY_COMPARE(tab->state(), LibraryAiWorkbenchGraphHealthTab::State::Failed);
        QCOMPARE(healthMessage(*tab), failedText);
        auto* retry = qobject_cast<QPushButton*>(visibleChild(*tab, QStringLiteral("library-ai-workbench-health-retry")));
        QVERIFY(retry != nullptr);
        QCOMPARE(retry->text(), retryText);

        // Cleared before the click, because the new run copies the flag as it starts.
        space.inputs.check->failing = false;
        // The click is handled within this call, so the tab must be back in Running, with its
        // progress showing, on the next line.
        QTest::mouseClick(retry, Qt::LeftButton);
        QCOMPARE(tab->state(), LibraryAiWorkbenchGraphHealthTab::State::Running);
        QVERIFY(visibleChild(*tab, QStringLiteral("library-ai-workbench-health-progress")) != nullptr);
        QTRY_COMPARE(tab->state(), LibraryAiWorkbenchGraphHealthTab::State::Reported);
        QTRY_VERIFY(visibleChild(*tab, QStringLiteral("library-ai-workbench-health-report")) != nullptr);
        // Success must also clear what the failure left behind: the retry button and the message.
        QVERIFY(visibleChild(*tab, QStringLiteral("library-ai-workbench-health-retry")) == nullptr);
        QCOMPARE(healthMessage(*tab), QString());
        // One widget for each section of sampleReport().
        QCOMPARE(tab->findChildren<QWidget*>(QStringLiteral("graph-health-section")).size(), 3);
        // Two runs for the same work: the failed one and the retry.
        QCOMPARE(space.inputs.check->workIds, (QStringList{QStringLiteral("work-1"), QStringLiteral("work-1")}));
        // The body fills the sheet's fixed height.
        auto* box = sheet->findChild<QWidget*>(QStringLiteral("appPanelContent"));
        // The expected height is the box's inner area less its layout margins, which is the space
        // the layout can give to the body.
        QCOMPARE(body->height(), box->contentsRect().marginsRemoved(box->layout()->contentsMargins()).height());
        // The language is part of the name, so the two rows write separate pictures, such as
        // library/ai_workbench_health_en.
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(space.window, QStringLiteral("library/ai_workbench_health_") + language)));

        // Dismissed first, so that the task waiting on the open sheet can finish when it is run
        // next.
        QVERIFY(sheet->dismiss());
        test::run(std::move(showing));
    }

    // Uses the tab without a body around it and with the real check, so the states are driven by
    // real reads and not by the fake's flags.
    void theRealCheckReportsAWorkAndFailsForAMissingOne() {
        const test::ScopedLanguage texts(QStringLiteral("en"));
        WorkbenchSpace space;
        library::NouvraWorkDraft draft;
        draft.title = QStringLiteral("Lanterns");
        // The repository assigns the id, so it is taken from the created work. test::run drives
        // the asynchronous call to its result.
        const QString workId = test::run(space.workspace->createWork(draft)).id;
        const auto check = std::make_shared<story::StoryGraphHealthCheck>(space.workspace->storyRepository());

        LibraryAiWorkbenchGraphHealthTab reported(check, space.inputs.services().graphHealthReport, workId);
        // Showing the tab is enough to start its check; nobody selects it here.
        reported.show();
        QTRY_COMPARE(reported.state(), LibraryAiWorkbenchGraphHealthTab::State::Reported);
        // The real check gives six sections even for a work that has just a title, against three
        // in the sample report.
        QCOMPARE(reported.findChildren<QWidget*>(QStringLiteral("graph-health-section")).size(), 6);

        LibraryAiWorkbenchGraphHealthTab missing(check, space.inputs.services().graphHealthReport,
                                                 QStringLiteral("absent"));
        missing.show();
        QTRY_COMPARE(missing.state(), LibraryAiWorkbenchGraphHealthTab::State::Failed);
        QCOMPARE(healthMessage(missing), QStringLiteral("Graph health check failed"));
        auto* retry = qobject_cast<QPushButton*>(visibleChild(missing, QStringLiteral("library-ai-workbench-health-retry")));
        QVERIFY(retry != nullptr);
        // Trying again cannot help while the work is absent. The tab must end in Failed once more
        // and offer the button again, not stay in Running.
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(missing.state(), LibraryAiWorkbenchGraphHealthTab::State::Failed);
        QTRY_VERIFY(visibleChild(missing, QStringLiteral("library-ai-workbench-health-retry")) != nullptr);
    }

    // Two runs overlap and end in the opposite order. Run 0 starts with failing set and run 1 with
    // it cleared; run 1 reports first, then run 0 throws. The late failure belongs to a replaced
    // run and must not displace the report.
    void aReplacedRunIsNotShown() {
        const test::ScopedLanguage texts(QStringLiteral("en"));
        WorkbenchSpace space;
        FakeGraphHealth& check = *space.inputs.check;
        // Both flags are set before the tab is selected, since selecting it starts run 0.
        check.holding = true;
        check.failing = true;
        LibraryAiWorkbenchBody* body = space.showBody(space.inputs.check);
        body->selectTab(LibraryAiWorkbenchBody::kHealthTabKey);
        LibraryAiWorkbenchGraphHealthTab* tab = healthTabOf(*body);
        // The retry starts while the failing run is still out, and ends first.
        check.failing = false;
        tab->retry();
        // The retry started a second run at once and did not wait for the first.
        QCOMPARE(check.held.size(), 2u);
        // The state is compared without waiting, so releasing the latch has to carry the run
        // through to the tab within this call.
        check.held.at(1)->release();
        QCOMPARE(tab->state(), LibraryAiWorkbenchGraphHealthTab::State::Reported);
        // Run 0 kept its own copy of the flag, so it still fails here although failing is now
        // false.
        check.held.at(0)->release();
        QCOMPARE(tab->state(), LibraryAiWorkbenchGraphHealthTab::State::Reported);
        QVERIFY(visibleChild(*tab, QStringLiteral("library-ai-workbench-health-report")) != nullptr);
    }

    void aTabSwitchKeepsTheReport() {
        const test::ScopedLanguage texts(QStringLiteral("en"));
        WorkbenchSpace space;
        LibraryAiWorkbenchBody* body = space.showBody(space.inputs.check);
        body->selectTab(LibraryAiWorkbenchBody::kHealthTabKey);
        LibraryAiWorkbenchGraphHealthTab* tab = healthTabOf(*body);
        QTRY_VERIFY(visibleChild(*tab, QStringLiteral("library-ai-workbench-health-report")) != nullptr);
        // Kept to compare the pointer later: the same widget must come back, not an equal one
        // built anew.
        QWidget* report = visibleChild(*tab, QStringLiteral("library-ai-workbench-health-report"));

        body->selectTab(LibraryAiWorkbenchBody::kInboxTabKey);
        QVERIFY(!tab->isVisible());
        body->selectTab(LibraryAiWorkbenchBody::kHealthTabKey);
        QCOMPARE(visibleChild(*tab, QStringLiteral("library-ai-workbench-health-report")), report);
        QCOMPARE(tab->state(), LibraryAiWorkbenchGraphHealthTab::State::Reported);
        // Returning to the tab did not start a second check. Only the first showing does so by
        // itself.
        QCOMPARE(space.inputs.check->workIds.size(), 1);
    }

    void withoutTheCheckTheTabSaysItIsNotAvailable() {
        const test::ScopedLanguage texts(QStringLiteral("zh"));
        WorkbenchSpace space;
        // A null check is a valid input and means the feature is missing, which is a state of its
        // own and not a failure.
        LibraryAiWorkbenchBody* body = space.showBody(nullptr);
        body->selectTab(LibraryAiWorkbenchBody::kHealthTabKey);
        LibraryAiWorkbenchGraphHealthTab* tab = healthTabOf(*body);
        QCOMPARE(tab->state(), LibraryAiWorkbenchGraphHealthTab::State::Unavailable);
        QCOMPARE(healthMessage(*tab), QStringLiteral("图谱体检暂不可用"));
        // No retry is offered, because there is nothing to run.
        QVERIFY(visibleChild(*tab, QStringLiteral("library-ai-workbench-health-retry")) == nullptr);
    }

    void thePanelMakesItsServicesAgainOnlyForAnotherRepository() {
        const test::ScopedLanguage texts(QStringLiteral("en"));
        WorkbenchSpace space;
        // A second repository object opened on the same space. The panel tells repositories apart
        // by object, so this one counts as another.
        const std::shared_ptr<story::StoryWorkspaceRepository> other{space.space.open()};
        auto* panel = new LibraryAiWorkbenchPanel(space.workspace, QStringLiteral("work-1"), space.inputs.services(),
                                                  &space.window);
        // Before it is shown, the panel has built no body and asked for no check.
        QVERIFY(panel->body() == nullptr);
        QVERIFY(space.inputs.checksMadeFor.isEmpty());
        panel->resize(space.window.size());
        // Showing the window shows the panel inside it, and that builds the body within this call.
        space.window.show();
        QVERIFY(panel->body() != nullptr);
        QCOMPARE(space.inputs.checksMadeFor.size(), 1);

        // Another work of the same repository: a fresh body over the same services.
        panel->setWork(space.workspace, QStringLiteral("work-2"));
        // setWork() replaced the body, so it is fetched from the panel again; a pointer to the
        // earlier one must not be used.
        panel->body()->selectTab(LibraryAiWorkbenchBody::kHealthTabKey);
        QTRY_COMPARE(healthTabOf(*panel->body())->state(), LibraryAiWorkbenchGraphHealthTab::State::Reported);
        // work-1 is absent because its health tab was never shown, so its check never ran.
        QCOMPARE(space.inputs.check->workIds, QStringList{QStringLiteral("work-2")});
        QCOMPARE(space.inputs.checksMadeFor.size(), 1);

        // The work id stays the same and the repository differs, which alone is enough to make the
        // check a second time.
        panel->setWork(other, QStringLiteral("work-2"));
        QCOMPARE(space.inputs.checksMadeFor.size(), 2);
        // The new body starts on the first tab, although the health tab was selected in the one it
        // replaced.
        QCOMPARE(panel->body()->tabBar()->currentIndex(), 0);
    }
};

QUILLORY_TEST_CLASS(LibraryAiWorkbenchTest)

#include "library_ai_workbench_test.moc"
