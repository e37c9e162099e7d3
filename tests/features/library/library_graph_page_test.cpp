/*
 * Drives a library graph page end to end against a real workspace store, with scripted
 * collaborators in place of dialogs, sharing and AI services. A shared fixture owns the store,
 * preferences and current work, builds pages from default inputs that a test may adjust, and
 * collects the routes and messages those pages send out. Tests seed graphs, open a page, wait
 * until its asynchronous load has settled, then click or call it and compare widgets, stored rows,
 * files and recorded calls. Data functions supply the rows for the test of the same name. The
 * fixture has to outlive its pages, because their callbacks write into it.
 */
#include "test_registry.h"

#include "open_panel.h"
#include "private_session_bus.h"
#include "scoped_language.h"
#include "screenshots.h"
#include "test_locations.h"

#include "../story/workspace/workspace_fixture.h"

#include "core/app_error.h"
#include "core/async_fifo_mutex.h"
#include "data/database/app_database.h"
#include "features/library/presentation/library_graph_detail_body.h"
#include "features/library/presentation/library_graph_page.h"
#include "features/library/presentation/library_graph_page_parts.h"
#include "features/library/presentation/library_work_badge.h"
#include "features/library/presentation/rhythm_tree_chapter_planner_drawer.h"
#include "features/story/application/story_graph_health_check.h"
#include "features/story/data/story_design_graph_seeds.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/domain/story_graph_view_registry.h"
#include "features/story/presentation/rhythm_node_reader_sheet.h"
#include "features/story/presentation/rhythm_tree_workspace.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "platform/photos/picture_gallery_saver.h"
#include "platform/preferences/preference_store.h"
#include "shared/appearance/app_icon_role.h"
#include "shell/app_file_picker.h"
#include "shell/app_share_service.h"

#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

using namespace quillory;
using namespace quillory::library;
using quillory::story::test::WorkspaceSpace;
using quillory::test::run;

namespace graph_page_test {

// Answers every share with the one result given at construction and keeps what it was handed, so a
// test can check both the payload and what the page did with the answer.
class ScriptedShare final : public app::AppShareService {
public:
    explicit ScriptedShare(app::ShareResult answer) : answer_(answer) {}
    QCoro::Task<app::ShareResult> share(app::SharePayload payload) override {
        // The picture is decoded here, during the call, because the page deletes its temporary
        // copy once the share has answered; a check made afterwards would find no file. A payload
        // without paths is recorded as not readable. It must also come before the next line, which
        // moves the payload away.
        readable.push_back(payload.filePaths && !QImage(payload.filePaths->front()).isNull());
        shared.push_back(std::move(payload));
        co_return answer_;
    }
    bool supportsWeChatSessionShare() const override { return false; }
    QCoro::Task<std::optional<app::ShareResult>> shareToWeChatSession(app::SharePayload) override {
        co_return std::nullopt;
    }
    QCoro::Task<bool> showInFileManager(QStringList paths) override {
        // Recorded so that a test can tell whether a kept picture was also pointed out to the
        // user; an empty list means the file manager was not asked for.
        shown << paths;
        co_return true;
    }
    std::vector<app::SharePayload> shared;
    // Whether each shared picture could be read while it was shared.
    std::vector<bool> readable;
    QStringList shown;

private:
    app::ShareResult answer_;
};

// The folder dialog answers with folder, or is cancelled when it is empty.
class ChosenShareFolder final : public app::FileDialogs {
public:
    explicit ChosenShareFolder(QString folder) : folder_(std::move(folder)) {}
    QCoro::Task<std::optional<QStringList>> openFiles(app::FileDialogRequest) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> openFolder(QString title) override {
        // The title is noted before the cancel check, so the number of titles is the number of
        // times the dialog was asked for, answered or not.
        titles << title;
        if (folder_.isEmpty()) co_return std::nullopt;
        co_return folder_;
    }
    QStringList titles;

private:
    QString folder_;
};

// Registers views for the rhythm, world, power and faction graphs. A kind such as timeline has no
// entry of its own here, which the menu and toolbar tests use as their "other kind".
std::shared_ptr<const story::StoryGraphViewRegistry> builtInViews() {
    return std::make_shared<const story::StoryGraphViewRegistry>(std::vector<story::StoryGraphViewContribution>{
        story::createRhythmGraphContribution(), story::createWorldGraphContribution(),
        story::createPowerGraphContribution(), story::createFactionGraphContribution()});
}

// Member order matters: the workspace is opened from space, so space is declared first and
// destroyed last, and both exist before the constructor body creates a work. Pages made here hold
// callbacks that capture this object, so a test declares its GraphSpace before its page, which
// makes the page go first.
struct GraphSpace {
    WorkspaceSpace space;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace{space.open()};
    // Kept in memory and shared by the pages of one space, so a choice made on one page is seen by
    // the next, while separate tests start with nothing stored.
    std::shared_ptr<platform::PreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    // Read at the moment a graph or page is made. A test may assign another work's id, after which
    // graph() and page() use that work and pages already open keep theirs.
    QString workId;
    QStringList pushed;
    QStringList messages;

    GraphSpace() { workId = newWork(); }
    QString newWork() {
        NouvraWorkDraft draft;
        draft.title = QStringLiteral("The Lamp-Keeper");
        // run waits for the task to finish and returns its result, which lets plain test code call
        // the repository's coroutines one after the other.
        return run(workspace->createWork(draft)).id;
    }
    story::StoryRepository& story() { return *workspace->storyRepository(); }
    // Writes a fresh rhythm outline for the current work into the store. The tests find their
    // nodes in it by type: rhythm_book for the book and rhythm_minor for a beat.
    database::StoryGraph outline() {
        story::StoryDesignGraphSeeds seeds(workspace->database(), story());
        return run(seeds.createRhythmGraphSeed(QString(), workId, 12));
    }
    // An empty work means the current one, so graph("world") lands in workId while a third
    // argument can place the graph in another work.
    database::StoryGraph graph(const QString& kind, const QString& title = QString(), const QString& work = {}) {
        return run(story().graphs().createManualGraph(kind, title, work.isEmpty() ? workId : work));
    }
    // Builds a page on default inputs and shows it at once, since several tests check isVisible()
    // or click on widgets. Loading goes on after the return, so callers wait with QTRY macros
    // before they compare anything that depends on it.
    std::unique_ptr<LibraryGraphPage> page(const QString& graphId,
                                           const std::function<void(LibraryGraphPageInputs&)>& adjust = {}) {
        LibraryGraphPageInputs inputs;
        inputs.repository = workspace->storyRepository();
        inputs.preferences = preferences;
        inputs.viewRegistry = builtInViews();
        inputs.workId = workId;
        inputs.graphId = graphId;
        // Reports that there is nothing to go back to, which sends the back button down its other
        // path, through push.
        inputs.pop = [] { return false; };
        inputs.push = [this](const QString& name, const QHash<QString, QString>&, const LibraryWorkRouteQuery& query) {
            // Only the first query pair is written down: the route library-work with tab set to
            // design becomes "library-work?tab=design", and a route without a query is just its
            // name.
            pushed << name + (query.isEmpty() ? QString() : QStringLiteral("?") + query.front().first + QStringLiteral("=") + query.front().second);
        };
        inputs.showMessage = [this](const QString& text) {
            messages << text;
            return app::ToastHandle();
        };
        // Runs after the defaults are set and before the inputs are moved into the page, so a test
        // can replace or clear any of them. Later changes would not reach the page.
        if (adjust) adjust(inputs);
        auto made = std::make_unique<LibraryGraphPage>(std::move(inputs));
        made->resize(1000, 700);
        made->show();
        return made;
    }
    // Makes an outline in the store, opens it and returns only when the body shows it, so callers
    // can use the bundle and the workspace right away.
    std::unique_ptr<LibraryGraphPage> shownOutline(const std::function<void(LibraryGraphPageInputs&)>& adjust = {}) {
        auto made = page(outline().id, adjust);
        // On failure the QTRY macros execute a bare return, which does not compile in a function
        // that returns a pointer, so they sit in a lambda without a result. A timeout therefore
        // leaves only the lambda: the test is marked as failed, but the page is still returned and
        // the caller goes on.
        [&made] {
            QTRY_COMPARE(made->body()->shown(), LibraryGraphDetailBody::Shown::rhythmOutline);
            QTRY_COMPARE(made->graphKind(), QStringLiteral("rhythm_tree"));
        }();
        return made;
    }
    // Reads the nodes from the store and not from a page's bundle, so it proves what was saved
    // rather than what is displayed.
    std::vector<database::StoryGraphNode> nodes(const QString& graphId) {
        return run(story().graphs().getGraphBundle(graphId)).nodes;
    }
};

// Takes the gate and ends without giving it back. Whoever calls this must call unlock() later, or
// everything waiting at the gate stays there.
QCoro::Task<void> takeTurn(AsyncFifoMutex& gate) { co_await gate.lock(); }

// Keeps the database's one transaction open until the gate opens, so every
// call made meanwhile queues behind it.
QCoro::Task<void> holdDatabase(database::AppDatabase& db, AsyncFifoMutex& gate) {
    // The lambda is a coroutine, and its captures live in the lambda object, not in the
    // coroutine's frame. Naming it keeps that object alive in this frame until the transaction has
    // ended; the gate itself is a reference and must live as long.
    auto waitForGate = [&gate](database::Transaction&) -> QCoro::Task<void> { co_await gate.waitTurn(); };
    co_await db.transaction(waitForGate);
}

// Turns a disabled entry into "-" instead of dropping it, so a comparison checks the order and
// number of entries as well as which of them can be used.
QStringList menuIds(const LibraryGraphPage& page) {
    QStringList ids;
    for (const LibraryGraphMenuEntry& entry : page.menuEntries()) ids << (entry.enabled ? entry.id : QStringLiteral("-"));
    return ids;
}

}  // namespace graph_page_test

using namespace graph_page_test;

// The private slots are run by Qt Test: a slot ending in _data fills the table for the slot it is
// named after, which then runs once per row. init and cleanup surround each of those runs, so rows
// share no language setting, and each test builds its own GraphSpace.
class LibraryGraphPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // English is the default for the rows, so literal expectations such as "Story outline" hold
    // whatever language the machine uses.
    void init() { texts_.emplace(QStringLiteral("en")); }
    // Ends the language setting after each row, also when the row failed or had swapped in a
    // language of its own.
    void cleanup() { texts_.reset(); }

    // Expected names are the trimmed title with awkward characters replaced by an underscore, then
    // an underscore and the number. " Act 1: Fog/Road " loses its outer blanks, the colon and the
    // blank after it give two underscores, the slash gives one, and 7 ends it:
    // Act_1__Fog_Road_7.png. A title that is blank throughout falls back to "graph".
    void namesThePictureFile_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blank") << QStringLiteral("  ") << QStringLiteral("graph_7.png");
        QTest::newRow("separators") << QStringLiteral(" Act 1: Fog/Road ") << QStringLiteral("Act_1__Fog_Road_7.png");
        QTest::newRow("asterisk and question") << QStringLiteral("a*b?c") << QStringLiteral("a_b_c_7.png");
        // The tab and the trailing control character each become an underscore, and the joining
        // underscore follows, which is why two stand before the 7.
        QTest::newRow("control") << QStringLiteral("a\tb\x01") << QStringLiteral("a_b__7.png");
        QTest::newRow("wide blank") << QStringLiteral("a\u3000b") << QStringLiteral("a_b_7.png");
    }
    void namesThePictureFile() {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        QCOMPARE(LibraryGraphDetailBody::buildGraphPngFileName(title, 7), expected);
    }

    // The rows fix the order in which a title is chosen. A panel title wins over everything.
    // World, bond and rhythm_tree have a fixed translated name even when "Mine" is stored. Other
    // kinds use their stored title, and a blank one or an unknown graph gets the general name for
    // design graphs.
    void titles_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("expected");
        const QString none;
        QTest::newRow("panel en") << "en" << "bond" << "Mine" << "Relations panel" << "Relations panel";
        QTest::newRow("world en") << "en" << "world" << none << none << "World settings";
        // Qt Test reads a plain char literal as UTF-8 when it fills a QString column, so the
        // Chinese text can be written directly.
        QTest::newRow("world zh") << "zh" << "world" << none << none << "世界设定";
        QTest::newRow("bond en") << "en" << "bond" << "Mine" << none << "Relationships";
        QTest::newRow("outline en") << "en" << "rhythm_tree" << "Mine" << none << "Story outline";
        QTest::newRow("outline zh") << "zh" << "rhythm_tree" << "Mine" << none << "故事大纲";
        QTest::newRow("faction stored") << "en" << "faction" << "Houses" << none << "Houses";
        QTest::newRow("faction blank en") << "en" << "faction" << none << none << "Design Maps";
        QTest::newRow("faction blank zh") << "zh" << "faction" << none << none << "设计图谱";
        QTest::newRow("unknown graph zh") << "zh" << none << none << none << "设计图谱";
    }
    void titles() {
        QFETCH(QString, language);
        QFETCH(QString, kind);
        QFETCH(QString, stored);
        QFETCH(QString, panel);
        QFETCH(QString, expected);
        texts_.reset();
        // Replaces the English set by init before the page is built, so the page is created under
        // the row's language; cleanup ends it.
        texts_.emplace(language);
        GraphSpace space;
        // A row without a kind asks for an id that no graph has, which is how the page comes to
        // have no kind at all.
        const QString graphId = kind.isEmpty() ? QStringLiteral("missing") : space.graph(kind, stored).id;
        auto page = space.page(graphId, [&panel](LibraryGraphPageInputs& inputs) {
            if (!panel.isEmpty()) inputs.title = panel;
        });
        // An unknown graph leaves the kind empty, so comparing the kind alone could not tell that
        // its load has ended. Leaving the loading state is awaited first.
        QTRY_VERIFY(page->body()->shown() != LibraryGraphDetailBody::Shown::loading);
        QTRY_COMPARE(page->graphKind(), kind);
        QTRY_COMPARE(page->titleText(), expected);
        // titleText() is what the page computes; the label is what the user sees. Both are
        // compared so that one cannot change without the other.
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("library-graph-title"))->text(), expected);
    }

    // The menu by the page's case; the read-only notice shows as "-".
    void menuAndToolbar_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QStringList>("menu");
        QTest::addColumn<bool>("toolbar");
        // A read-only work has this same menu for every kind listed below: the notice first, then
        // only the two entries that change nothing.
        const QStringList readOnlyMenu{"-", "export_png", "share"};
        // The AI entries wait for their services.
        const QStringList generic{"add", "export_png", "share", "-", "-", "-"};
        // Kinds with a workspace of their own have display settings where the generic kinds have
        // an add entry and the AI entries.
        const QStringList display{"export_png", "display_settings"};
        for (const char* kind : {"rhythm_tree", "bond", "world", "power", "faction", "timeline"}) {
            QTest::newRow(qPrintable(QStringLiteral("read-only %1").arg(kind))) << kind << true << readOnlyMenu << false;
        }
        QTest::newRow("outline") << "rhythm_tree" << false << display << false;
        QTest::newRow("bond") << "bond" << false << display << false;
        QTest::newRow("world") << "world" << false << display << false;
        QTest::newRow("power") << "power" << false << generic << false;
        QTest::newRow("faction") << "faction" << false << generic << false;
        // Only here is the bottom toolbar expected: an editable graph of a kind without a view of
        // its own. The same kind in a read-only work has none, and the missing graph in the next
        // row is treated as editable and generic.
        QTest::newRow("other kind") << "timeline" << false << generic << true;
        QTest::newRow("empty kind") << "" << false << generic << true;
    }
    void menuAndToolbar() {
        QFETCH(QString, kind);
        QFETCH(bool, readOnly);
        QFETCH(QStringList, menu);
        QFETCH(bool, toolbar);
        GraphSpace space;
        // Has to run before the page is opened, because the page reads the work's source while
        // loading. The statement has no WHERE, so it marks all works in this test's store as model
        // essays.
        if (readOnly) space.space.sql(QStringLiteral("UPDATE story_works SET source_type = 'model_essay'"));
        const QString graphId = kind.isEmpty() ? QStringLiteral("missing") : space.graph(kind).id;
        auto page = space.page(graphId);
        // A missing graph never gets a kind to wait for, so the end of its load is recognised by
        // the not-found state.
        if (kind.isEmpty()) {
            QTRY_COMPARE(page->body()->shown(), LibraryGraphDetailBody::Shown::notFound);
        } else {
            QTRY_COMPARE(page->graphKind(), kind);
            // Awaited as well as the kind, since the menu below depends on both and is compared
            // without a retry.
            QTRY_COMPARE(page->isReadOnly(), readOnly);
        }
        QCOMPARE(menuIds(*page), menu);
        QCOMPARE(page->showsBottomToolbar(), toolbar);
        // The widget must exist for every kind, as it is used without a null check; what differs
        // is whether it is visible. It is expected for these three kinds in read-only works too.
        QCOMPARE(page->findChild<QWidget*>(QStringLiteral("library-graph-outline"))->isVisible(),
                 kind == QStringLiteral("rhythm_tree") || kind == QStringLiteral("world") || kind == QStringLiteral("bond"));
        // Only other kinds sit in the framed shell.
        QCOMPARE(page->findChild<LibraryGraphCanvasShell*>() != nullptr, kind == "timeline" || kind.isEmpty());
    }

    // The AI entries of the generic menu by what is registered; "-" is disabled.
    void aiEntries_data() {
        QTest::addColumn<bool>("aiOn");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QStringList>("entries");
        // The words are searched for one by one, so a row names the services it registers in a
        // single string and leaves out the one it wants missing.
        const QString all = QStringLiteral("analyze history inbox health");
        QTest::newRow("everything, AI on") << true << all
                                           << QStringList{"analyze_book", "analysis_history", "ai_inbox", "inspect_graph_health"};
        // With AI off the analysis entry is left out altogether, which makes the list one shorter.
        // History, inbox and the health check stay usable, as they do not depend on the switch.
        QTest::newRow("everything, AI off") << false << all
                                            << QStringList{"analysis_history", "ai_inbox", "inspect_graph_health"};
        QTest::newRow("no analysis flow") << true << "history inbox health"
                                          << QStringList{"analysis_history", "ai_inbox", "inspect_graph_health"};
        // Missing pages are handled differently from a missing analysis flow: history and inbox
        // keep their places as disabled entries, while analyze_book disappears when it has no
        // flow.
        QTest::newRow("no pages") << true << "analyze health" << QStringList{"analyze_book", "-", "-", "inspect_graph_health"};
        QTest::newRow("no health check") << true << "analyze history inbox"
                                         << QStringList{"analyze_book", "analysis_history", "ai_inbox", "-"};
    }
    void aiEntries() {
        QFETCH(bool, aiOn);
        QFETCH(QString, given);
        QFETCH(QStringList, entries);
        GraphSpace space;
        QStringList opened;
        // A power graph is used because its editable menu is the generic one, where the AI entries
        // are found.
        auto page = space.page(space.graph(QStringLiteral("power")).id, [&](LibraryGraphPageInputs& inputs) {
            inputs.loadAiEnabled = [aiOn]() -> QCoro::Task<bool> { co_return aiOn; };
            // Builds one recorder per service. The name is copied into each, while opened is
            // shared, so all recorders write to the same list, such as "history:" followed by the
            // work's id.
            const auto opener = [&opened](const QString& name) {
                return [&opened, name](QWidget*, QString workId) -> QCoro::Task<void> {
                    opened << name + QStringLiteral(":") + workId;
                    co_return;
                };
            };
            if (given.contains(QStringLiteral("analyze"))) inputs.ai.analyzeBook = opener(QStringLiteral("analyze"));
            if (given.contains(QStringLiteral("history"))) inputs.ai.openAnalysisHistory = opener(QStringLiteral("history"));
            if (given.contains(QStringLiteral("inbox"))) inputs.ai.openAiInbox = opener(QStringLiteral("inbox"));
            if (given.contains(QStringLiteral("health"))) {
                // The real health check runs on the page's repository here; only the display of
                // its report is replaced by a recorder.
                inputs.ai.graphHealth = [](std::shared_ptr<story::StoryRepository> repository) {
                    return std::shared_ptr<story::GraphHealthDiagnosticService>(
                        std::make_shared<story::StoryGraphHealthCheck>(std::move(repository)));
                };
                inputs.ai.showGraphHealthReport = [&opened](QWidget*, const story::GraphHealthReport& report) -> QCoro::Task<void> {
                    opened << QStringLiteral("report:%1").arg(report.sections.size());
                    co_return;
                };
            }
        });
        QTRY_COMPARE(page->graphKind(), QStringLiteral("power"));
        QTRY_COMPARE(page->aiEnabled(), aiOn);
        // The first three entries are add, export_png and share, already covered by the menu test;
        // from index 3 on come the AI entries.
        QCOMPARE(menuIds(*page).mid(3), entries);
        // The "-" placeholders are run as well. No entry has that id, so they must open nothing,
        // just like a disabled entry.
        for (const QString& id : entries) page->runMenuEntry(id);
        // A disabled or left-out entry opens nothing, even when asked for.
        page->runMenuEntry(QStringLiteral("analyze_book"));
        QStringList expected;
        if (entries.contains(QStringLiteral("analyze_book"))) expected << QStringLiteral("analyze:") + space.workId;
        if (entries.contains(QStringLiteral("analysis_history"))) expected << QStringLiteral("history:") + space.workId;
        if (entries.contains(QStringLiteral("ai_inbox"))) expected << QStringLiteral("inbox:") + space.workId;
        // analyze_book is expected twice when it is offered: once from the loop over the entries
        // and once from the extra call after it. With everything registered and AI on that makes
        // five calls: two analyses, history, inbox and the report.
        if (entries.contains(QStringLiteral("analyze_book"))) expected << QStringLiteral("analyze:") + space.workId;
        if (entries.contains(QStringLiteral("inspect_graph_health"))) expected << QStringLiteral("report:6");
        QTRY_COMPARE(opened.size(), expected.size());
        // Each entry starts its own task and the health check takes longer than the recorders, so
        // the order of arrival is not part of the rule. Both lists are sorted before they are
        // compared.
        std::sort(opened.begin(), opened.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(opened, expected);
    }

    // The outline's summary impact offers the synchronisation only while AI is on.
    void theSummarySyncFollowsTheSwitch_data() {
        QTest::addColumn<bool>("aiOn");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void theSummarySyncFollowsTheSwitch() {
        QFETCH(bool, aiOn);
        GraphSpace space;
        auto page = space.shownOutline([aiOn](LibraryGraphPageInputs& inputs) {
            inputs.loadAiEnabled = [aiOn]() -> QCoro::Task<bool> { co_return aiOn; };
            // The service is registered in both rows, so a missing button can only come from the
            // switch.
            inputs.ai.runSummarySync = [](QWidget*, QString, QString, story::SummaryPropagationIntent,
                                          QString) -> QCoro::Task<story::SummaryBatchResult> { co_return {}; };
        });
        QTRY_COMPARE(page->aiEnabled(), aiOn);
        QString beat;
        for (const database::StoryGraphNode& node : page->body()->bundle()->nodes) {
            if (node.nodeType == QStringLiteral("rhythm_minor")) beat = node.id;
        }
        // The task stays open as long as the sheet does, so it is kept and not run here; waiting
        // for it now would never end, because the click that closes the sheet comes later.
        QCoro::Task<void> showing = page->body()->showSummaryImpact(beat);
        app::AppPanelLayer* layer = test::waitForOpenPanel(*page);
        QVERIFY(layer != nullptr);
        QCOMPARE(layer->findChild<QPushButton*>(QStringLiteral("summary-impact-upward")) != nullptr, aiOn);
        QTest::mouseClick(layer->findChild<QPushButton*>(QStringLiteral("summary-impact-close")), Qt::LeftButton);
        // Waits until the closed sheet's task has finished, so nothing of it is still under way
        // when the page is called directly below.
        run(std::move(showing));
        // Turned off after it was handed out, the page still refuses.
        bool refused = false;
        try {
            // Goes around the button and calls the page itself. With AI off it must throw the
            // StateError with the page's own message; with AI on the scripted service returns an
            // empty result and nothing is thrown.
            run(page->runSummarySync(beat, story::SummaryPropagationIntent::summarizeUpward));
        } catch (const StateError& error) {
            refused = error.message() == LibraryGraphPage::kAiDisabledMessage;
        }
        QCOMPARE(refused, !aiOn);
    }

    // The node reader's Summarize runs the page's summary of its node over
    // the page; a new summary shows the outline read again.
    void theReadersSummarizeRunsThePagesSummary_data() {
        QTest::addColumn<bool>("given");
        QTest::addColumn<bool>("summarised");
        QTest::newRow("a new summary") << true << true;
        QTest::newRow("none") << true << false;
        QTest::newRow("not given") << false << false;
    }
    void theReadersSummarizeRunsThePagesSummary() {
        QFETCH(bool, given);
        QFETCH(bool, summarised);
        GraphSpace space;
        QStringList asked;
        QWidget* shownOver = nullptr;
        auto page = space.shownOutline([&asked, &shownOver, given, summarised](LibraryGraphPageInputs& inputs) {
            // Leaving the callback unset is the "not given" case, where the reader must not offer
            // the button at all.
            if (!given) return;
            inputs.ai.summarizeNode = [&asked, &shownOver, summarised](
                                          QWidget* context, QString workId,
                                          story::RhythmTreeOutlineNode node) -> QCoro::Task<std::optional<QString>> {
                asked << workId + QStringLiteral(":") + node.id();
                // The widget handed to the service is where its own dialogs would open; it is
                // compared with the page below, so the reader sheet must not pass itself.
                shownOver = context;
                std::optional<QString> summary;
                if (summarised) summary = QStringLiteral("灯塔看守人第一次点亮了灯。");
                co_return summary;
            };
        });
        // The workspace prepares its outline after the body has shown it, and the reader needs a
        // node from that outline.
        QTRY_VERIFY(page->body()->rhythmWorkspace()->isOutlineStateReady());
        QString beat;
        for (const database::StoryGraphNode& node : page->body()->bundle()->nodes) {
            if (node.nodeType == QStringLiteral("rhythm_minor")) beat = node.id;
        }
        page->body()->rhythmWorkspace()->openNodeReader(beat);
        app::AppPanelLayer* layer = test::waitForOpenPanel(*page);
        QVERIFY(layer != nullptr);
        story::RhythmNodeReaderSheet* reader = nullptr;
        // The search is repeated on each try, because the panel layer can be open before the
        // reader has been put into it. The assignment leaves the last result in reader.
        QTRY_VERIFY((reader = layer->findChild<story::RhythmNodeReaderSheet*>()) != nullptr);
        auto* summarize = reader->findChild<QPushButton*>(QStringLiteral("rhythm-detail-summarize"));
        QCOMPARE(summarize != nullptr, given);
        if (!given) return;
        // Holding the earlier bundle keeps its address in use, so a different pointer after the
        // click really means that the outline was read again.
        const std::shared_ptr<const story::StoryGraphBundle> before = page->body()->bundle();
        // Connected before the click; a summary that settles quickly would otherwise be missed and
        // the wait would time out.
        QSignalSpy settled(reader, &story::RhythmNodeReaderSheet::settled);
        QTest::mouseClick(summarize, Qt::LeftButton);
        QTRY_COMPARE(settled.count(), 1);
        QCOMPARE(asked, QStringList{space.workId + QStringLiteral(":") + beat});
        QCOMPARE(shownOver, page.get());
        // Only a summary with text causes a reload. When the service answers without one, the page
        // keeps the very same bundle.
        QCOMPARE(page->body()->bundle() != before, summarised);
        if (summarised) QCOMPARE(reader->node().summary, QStringLiteral("灯塔看守人第一次点亮了灯。"));
    }

    // The chapter detail sheet's draft button reaches the page's prose sheet
    // over the page, for the page's work.
    void theOutlinesProseDraftOpensOverThePage() {
        GraphSpace space;
        QStringList asked;
        QWidget* shownOver = nullptr;
        auto page = space.shownOutline([&asked, &shownOver](LibraryGraphPageInputs& inputs) {
            inputs.ai.openProseGeneration = [&asked, &shownOver](QWidget* context, QString chapterId,
                                                                 QString workId) -> QCoro::Task<void> {
                asked << workId + QStringLiteral(":") + chapterId;
                shownOver = context;
                co_return;
            };
        });
        QTRY_VERIFY(page->body()->rhythmWorkspace()->isOutlineStateReady());
        // The chapter id is made up and need not exist: the page is expected to pass it on
        // unchanged, together with its own work's id.
        page->body()->rhythmWorkspace()->openProseGeneration(QStringLiteral("c-7"));
        QTRY_COMPARE(asked, QStringList{space.workId + QStringLiteral(":c-7")});
        QCOMPARE(shownOver, page.get());
    }

    // answer is the object name of the dialog button to click, or "fail" for a confirmed run that
    // throws. notices counts the offers shown and runs the summary runs started. The book is the
    // top of the tree, so nothing is offered; with AI off the offer is still made, but its action
    // leads nowhere.
    void theAncestorOffer_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("aiOn");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("notices");
        QTest::addColumn<int>("runs");
        QTest::newRow("no ancestors") << "book" << true << "" << 0 << 0;
        QTest::newRow("AI off: the action does nothing") << "beat" << false << "" << 1 << 0;
        QTest::newRow("cancelled") << "beat" << true << "rhythm-parent-check-cancel" << 1 << 0;
        QTest::newRow("confirmed") << "beat" << true << "rhythm-parent-check-start" << 1 << 1;
        QTest::newRow("failed") << "beat" << true << "fail" << 1 << 1;
    }
    void theAncestorOffer() {
        QFETCH(QString, target);
        QFETCH(bool, aiOn);
        QFETCH(QString, answer);
        QFETCH(int, notices);
        QFETCH(int, runs);
        GraphSpace space;
        std::vector<std::function<void()>> actions;
        QStringList sent;
        const bool failing = answer == QStringLiteral("fail");
        auto page = space.shownOutline([&](LibraryGraphPageInputs& inputs) {
            inputs.loadAiEnabled = [aiOn]() -> QCoro::Task<bool> { co_return aiOn; };
            inputs.showActionNotice = [&actions](const QString&, const QString&, std::function<void()> action) {
                // The action is kept instead of shown, so the test decides when the user presses
                // it.
                actions.push_back(std::move(action));
                return app::ToastHandle();
            };
            inputs.ai.runSummarySync = [&sent, failing](QWidget*, QString source, QString,
                                                        story::SummaryPropagationIntent intent,
                                                        QString) -> QCoro::Task<story::SummaryBatchResult> {
                // The mark after the node id records the direction, "^" for upward and "v" for
                // anything else, so one string checks both the node and the intent.
                sent << source + (intent == story::SummaryPropagationIntent::summarizeUpward ? "^" : "v");
                // Thrown when the coroutine is awaited by the page, which has to turn it into a
                // message and not let it escape.
                if (failing) throw StateError(QStringLiteral("quota"));
                co_return {};
            };
        });
        QTRY_COMPARE(page->aiEnabled(), aiOn);
        QString id;
        for (const database::StoryGraphNode& node : page->body()->bundle()->nodes) {
            // For a beat the loop goes on to the end and keeps the last rhythm_minor in the
            // bundle; for the book it looks for the rhythm_book node.
            if (node.nodeType == (target == QStringLiteral("book") ? QStringLiteral("rhythm_book") : QStringLiteral("rhythm_minor"))) {
                id = node.id;
            }
        }
        // Returns once the offer has been made and does not wait for an answer, so the number of
        // notices can be compared at once.
        run(page->offerChapterAncestorReview(id));
        QCOMPARE(int(actions.size()), notices);
        if (notices == 0) return;
        actions.front()();
        if (!aiOn) {
            // That nothing opens cannot be awaited as an event, so the test gives the page a short
            // while and then checks that there is still no panel.
            QTest::qWait(50);
            QVERIFY(test::openPanel(*page) == nullptr);
        } else {
            app::AppPanelLayer* dialog = test::waitForOpenPanel(*page);
            QVERIFY(dialog != nullptr);
            // The failing row has no button of its own name: it presses start like the confirmed
            // row and differs only in what the service does.
            QTest::mouseClick(dialog->findChild<QPushButton*>(failing ? QStringLiteral("rhythm-parent-check-start") : answer),
                              Qt::LeftButton);
        }
        if (runs == 0) {
            QTest::qWait(50);
            QVERIFY(sent.isEmpty());
            return;
        }
        // Exactly one run, from the beat upward. A second run or another direction would change
        // the list.
        QTRY_COMPARE(sent, QStringList{id + QStringLiteral("^")});
        if (failing) {
            // The text of the error, here "quota", must be carried into the translated message.
            QTRY_COMPARE(space.messages, QStringList{l10n::textOf(QStringLiteral("rhythmTree.drawer.parentCheckFailed"),
                                                                  {{QStringLiteral("error"), QStringLiteral("quota")}})});
            return;
        }
        // The results of the run show in the body's sheet.
        QTRY_VERIFY(test::openPanel(*page) != nullptr &&
                    test::openPanel(*page)->options().contentKey == QStringLiteral("summary-sync-results-sheet"));
        QTest::mouseClick(test::openPanel(*page)->findChild<QPushButton*>(QStringLiteral("summary-sync-close")), Qt::LeftButton);
        QTRY_VERIFY(test::openPanel(*page) == nullptr);
    }

    // Pins both thresholds from each side. 519 is below the first and takes the whole area; 520
    // gives 0.88 * 520 = 457.6; 899 still gives about 791; from 900 on the width is a fixed 372,
    // so the drawer becomes narrower there although the area grows.
    void theDrawerWidth_data() {
        QTest::addColumn<double>("area");
        QTest::addColumn<double>("width");
        QTest::newRow("narrow: all of it") << 519.0 << 519.0;
        QTest::newRow("520: 0.88 of it") << 520.0 << 457.6;
        QTest::newRow("899") << 899.0 << 0.88 * 899.0;
        QTest::newRow("900 and over: 372") << 900.0 << 372.0;
    }
    void theDrawerWidth() {
        QFETCH(double, area);
        QFETCH(double, width);
        // The widths come from floating-point products, so they are compared with a relative
        // tolerance and not bit by bit.
        QVERIFY(qFuzzyCompare(LibraryGraphPage::plannerDrawerWidth(area), width));
    }

    // A beat's planner request slides the drawer in at the right edge; its
    // close clears the beat and the drawer goes.
    void thePlannerDrawerFollowsTheBeat() {
        GraphSpace space;
        auto page = space.shownOutline();
        QString beat;
        for (const database::StoryGraphNode& node : page->body()->bundle()->nodes) {
            // The empty check keeps the first beat, unlike the loops above that end with the last
            // one.
            if (node.nodeType == QStringLiteral("rhythm_minor") && beat.isEmpty()) beat = node.id;
        }
        page->body()->openRhythmMinorPlanner(beat);
        QVERIFY(page->minorBeat().has_value());
        QCOMPARE(page->minorBeat()->nodeId, beat);
        RhythmTreeChapterPlannerDrawer* drawer = page->plannerDrawer();
        QVERIFY(drawer != nullptr);
        QWidget* area = drawer->parentWidget();
        // Retried because the drawer slides in and reaches its width only after a while. The width
        // is cut to whole pixels by the same int conversion as in the drawer's geometry.
        QTRY_COMPARE(drawer->width(), int(LibraryGraphPage::plannerDrawerWidth(area->width())));
        // QRect::right() is one less than left plus width, but the same holds on both sides of the
        // comparison, so equal values mean that the edges meet.
        QCOMPARE(drawer->geometry().right(), area->rect().right());
        QTRY_VERIFY(!drawer->isLoading());
        QCOMPARE(drawer->selection().nodeId, beat);
        QTest::mouseClick(drawer->findChild<QToolButton*>(QStringLiteral("rhythm-drawer-close")),
                          Qt::LeftButton);
        // The beat is cleared at once by the click, in the page and in the body, while the drawer
        // itself needs time to leave; only its removal is awaited.
        QVERIFY(!page->minorBeat());
        QVERIFY(!page->body()->selectedRhythmMinorBeat());
        QTRY_VERIFY(page->plannerDrawer() == nullptr);
    }

    // With AI off nothing but the ancestor offer is handed to the body and
    // the drawer; a missing service hands out only its own callback's absence.
    void theAiCallbacksFollowTheSwitchAndTheServices_data() {
        // Each row registers everything except the one service named in missing, so a failure
        // points at a single link between a service and the callback or action that depends on it.
        QTest::addColumn<bool>("aiOn");
        QTest::addColumn<QString>("missing");
        QTest::newRow("AI on, everything") << true << "";
        QTest::newRow("AI off") << false << "";
        QTest::newRow("no node summary flow") << true << "summary";
        QTest::newRow("no outline generation flow") << true << "children";
        QTest::newRow("no chapter generation flow") << true << "chapters";
        QTest::newRow("no summary relay") << true << "relay";
        QTest::newRow("no AI panel") << true << "panel";
        QTest::newRow("no status badge") << true << "status";
        QTest::newRow("no whole-book analysis") << true << "book";
    }
    void theAiCallbacksFollowTheSwitchAndTheServices() {
        QFETCH(bool, aiOn);
        QFETCH(QString, missing);
        GraphSpace space;
        // The outline's first beat starts at the work's first chapter.
        story::StoryChapterDraft draft;
        draft.title = QStringLiteral("The first lamp");
        // Has to be stored before shownOutline seeds the outline. Without a chapter the first
        // planner slot would be empty and the checks of its actions below would have nothing to
        // work on.
        run(space.story().addChapter(draft, space.workId));
        auto page = space.shownOutline([&](LibraryGraphPageInputs& inputs) {
            inputs.loadAiEnabled = [aiOn]() -> QCoro::Task<bool> { co_return aiOn; };
            inputs.ai.runSummarySync = [](QWidget*, QString, QString, story::SummaryPropagationIntent,
                                          QString) -> QCoro::Task<story::SummaryBatchResult> {
                co_return {};
            };
            inputs.ai.summarizeNode =
                [](QWidget*, QString, story::RhythmTreeOutlineNode) -> QCoro::Task<std::optional<QString>> {
                co_return std::nullopt;
            };
            inputs.ai.generateChildren = [](QWidget*, QString,
                                            story::RhythmTreeOutlineNode) -> QCoro::Task<void> { co_return; };
            inputs.ai.generateChapters = [](QWidget*, QString, story::RhythmTreeOutlineNode,
                                            story::RhythmTreeOutlineNode) -> QCoro::Task<bool> {
                co_return false;
            };
            inputs.ai.generateOutlines = [](QWidget*, story::SummaryAiPrompt) -> QCoro::Task<QString> {
                co_return {};
            };
            inputs.openAiPanel = [](QString) -> QCoro::Task<void> { co_return; };
            inputs.ai.statusLook = [](const story::ChapterAnalysisStatusSnapshot&) {
                return PlannerStatusLook{QStringLiteral("Too short"), QString(), Qt::white, Qt::gray,
                                         Qt::black};
            };
            // The removals have to follow the assignments, or the service would be put back.
            // analyzeBook is assigned further down, so its own removal comes after that.
            if (missing == QStringLiteral("summary")) inputs.ai.summarizeNode = {};
            if (missing == QStringLiteral("children")) inputs.ai.generateChildren = {};
            if (missing == QStringLiteral("chapters")) inputs.ai.generateChapters = {};
            if (missing == QStringLiteral("relay")) inputs.ai.generateOutlines = {};
            if (missing == QStringLiteral("panel")) inputs.openAiPanel = {};
            inputs.ai.analyzeBook = [](QWidget*, QString) -> QCoro::Task<void> { co_return; };
            if (missing == QStringLiteral("status")) inputs.ai.statusLook = {};
            if (missing == QStringLiteral("book")) inputs.ai.analyzeBook = {};
        });
        QTRY_COMPARE(page->aiEnabled(), aiOn);
        QString beat;
        for (const database::StoryGraphNode& node : page->body()->bundle()->nodes) {
            if (node.nodeType == QStringLiteral("rhythm_minor") && beat.isEmpty()) beat = node.id;
        }
        page->body()->openRhythmMinorPlanner(beat);
        RhythmTreeChapterPlannerDrawer* drawer = page->plannerDrawer();
        QVERIFY(drawer != nullptr);
        // Two things arrive separately: the drawer's data and the AI switch it takes from the
        // page. Slots and actions are read without a retry below, so both must be in place.
        QTRY_VERIFY(!drawer->isLoading() && drawer->aiEnabled() == aiOn);
        const LibraryGraphDetailBody::AiCallbacks given = page->body()->aiCallbacks();
        // The row that removes no service but turns AI off expects all five callbacks to be empty;
        // with AI on, only the callback of the missing service may be empty.
        QCOMPARE(bool(given.runSummarySync), aiOn);
        QCOMPARE(bool(given.summarizeNode), aiOn && missing != QStringLiteral("summary"));
        QCOMPARE(bool(given.generateChildren), aiOn && missing != QStringLiteral("children"));
        QCOMPARE(bool(given.generateChapters), aiOn && missing != QStringLiteral("chapters"));
        QCOMPARE(bool(given.analyzeBook), aiOn && missing != QStringLiteral("book"));
        // Makes sure that slot 0 holds a chapter, because the actions of that slot are examined
        // next. It is 0 when there is one and -1 otherwise.
        const int first = drawer->buildSlots().front().chapter ? 0 : -1;
        QCOMPARE(first, 0);
        bool prose = false;
        bool analyse = false;
        for (const auto& [action, enabled] : drawer->slotModel().actions(0)) {
            // The two actions are judged differently: proseReview counts as soon as it is listed,
            // while analyze must also be enabled. Without the relay the first is not listed;
            // without the AI panel the second cannot be used.
            if (action == PlannerSlotAction::proseReview) prose = true;
            if (action == PlannerSlotAction::analyze) analyse = enabled;
        }
        QCOMPARE(prose, aiOn && missing != QStringLiteral("relay"));
        QCOMPARE(analyse, aiOn && missing != QStringLiteral("panel"));
        if (aiOn) {
            // The status of the chapter is worked out after the drawer has loaded, hence the
            // retry. It is checked only with AI on.
            QTRY_COMPARE(drawer->slotModel().index(0).data(PlannerSlotModel::StatusLabelRole).isValid(),
                         missing != QStringLiteral("status"));
        }
        // Called anyway, a flow refuses while AI is off.
        QString refused;
        try {
            run(page->generateChapterOutlines({QStringLiteral("s"), QStringLiteral("u")}));
        } catch (const StateError& error) {
            refused = error.message();
        }
        // Two reasons lead to a refusal: AI is off, or the relay is missing. Only the first has
        // its message compared, on the next line.
        QCOMPARE(refused.isEmpty(), aiOn && missing != QStringLiteral("relay"));
        if (!aiOn) QCOMPARE(refused, LibraryGraphPage::kAiDisabledMessage);
    }

    // What the node reader's flows reach through the page: a new summary
    // reloads the outline, generated children always, generated chapters
    // only when something was written.
    void theFlowsRefreshByTheirRule_data() {
        // answer is what the scripted flow returns, where it returns anything. Children have no
        // result to judge by, so their flow reloads although answer is false.
        QTest::addColumn<QString>("flow");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("a node summary with a text") << "summary" << true << true;
        QTest::newRow("a node summary without") << "summary" << false << false;
        QTest::newRow("children, whatever came of it") << "children" << false << true;
        QTest::newRow("chapters written") << "chapters" << true << true;
        QTest::newRow("chapters not written") << "chapters" << false << false;
    }
    void theFlowsRefreshByTheirRule() {
        QFETCH(QString, flow);
        QFETCH(bool, answer);
        QFETCH(bool, reloads);
        GraphSpace space;
        auto page = space.shownOutline([answer](LibraryGraphPageInputs& inputs) {
            inputs.ai.summarizeNode =
                [answer](QWidget*, QString,
                         story::RhythmTreeOutlineNode) -> QCoro::Task<std::optional<QString>> {
                std::optional<QString> summary;
                if (answer) summary = QStringLiteral("灯又亮了。");
                co_return summary;
            };
            inputs.ai.generateChildren = [](QWidget*, QString,
                                            story::RhythmTreeOutlineNode) -> QCoro::Task<void> { co_return; };
            inputs.ai.generateChapters = [answer](QWidget*, QString, story::RhythmTreeOutlineNode,
                                                  story::RhythmTreeOutlineNode) -> QCoro::Task<bool> {
                co_return answer;
            };
        });
        QTRY_VERIFY(page->body()->rhythmWorkspace()->isOutlineStateReady());
        // The flows are called through the callbacks stored in the workspace, the same ones the
        // reader uses, so the test covers the hand-over from page to body to workspace as well.
        const story::RhythmTreeWorkspaceInputs& reader = page->body()->rhythmWorkspace()->inputs();
        const std::shared_ptr<const story::StoryGraphBundle> before = page->body()->bundle();
        if (flow == QStringLiteral("summary")) {
            // An empty node is enough, since the scripted flows ignore it and only the reload
            // afterwards matters.
            run(reader.onSummarizeNode(story::RhythmTreeOutlineNode{}));
        } else if (flow == QStringLiteral("children")) {
            run(reader.onGenerateChildren(story::RhythmTreeOutlineNode{}));
        } else {
            run(reader.onGenerateChapters(story::RhythmTreeOutlineNode{}, story::RhythmTreeOutlineNode{}));
        }
        // The reload is part of the flow's task, so once run has returned the bundle is already
        // the new one and no retry is needed.
        QCOMPARE(page->body()->bundle() != before, reloads);
    }

    void aFailedHealthCheckSaysSo() {
        GraphSpace space;
        bool shown = false;
        auto page = space.page(space.graph(QStringLiteral("faction")).id, [&shown](LibraryGraphPageInputs& inputs) {
            // AI is off on purpose: the health check must run and report its failure even then.
            inputs.loadAiEnabled = []() -> QCoro::Task<bool> { co_return false; };
            inputs.ai.graphHealth = [](std::shared_ptr<story::StoryRepository> repository) {
                return std::shared_ptr<story::GraphHealthDiagnosticService>(
                    std::make_shared<story::StoryGraphHealthCheck>(std::move(repository)));
            };
            inputs.ai.showGraphHealthReport = [&shown](QWidget*, const story::GraphHealthReport&) -> QCoro::Task<void> {
                shown = true;
                co_return;
            };
        });
        QTRY_VERIFY(!page->aiEnabled());
        // A text where a number is read fails the check.
        const database::StoryGraph outline = space.outline();
        space.space.sql(QStringLiteral("UPDATE story_blocks SET payload_json = '{\"startChapter\":\"one\"}' "
                                       "WHERE kind = 'rhythm_minor'"));
        (void)outline;
        // The failure must end inside the page: the call finishes normally, no report is shown,
        // and the one message tells the user.
        run(page->openGraphHealthReport());
        QVERIFY(!shown);
        QCOMPARE(space.messages, QStringList{QStringLiteral("Graph health check failed")});
    }

    void closingAWorldGuideHidesItForEveryWorldGraph() {
        GraphSpace space;
        const database::StoryGraph first = space.graph(QStringLiteral("world"));
        auto page = space.page(first.id);
        QTRY_VERIFY(page->showsGuide());
        auto* card = page->findChild<QWidget*>(QStringLiteral("library-graph-guide"));
        QVERIFY(card->findChild<QLabel*>(QStringLiteral("noticeDescription"))->text().contains(
            QStringLiteral("Start from world rules")));
        // The choice is written to the preferences that the next pages of this space share.
        QTest::mouseClick(card->findChild<QToolButton*>(QStringLiteral("noticeClose")), Qt::LeftButton);
        QTRY_VERIFY(!page->showsGuide());

        // A new work and a new graph rule out that the closed card was remembered per work or per
        // graph; only the kind is the same.
        space.workId = space.newWork();
        auto other = space.page(space.graph(QStringLiteral("world")).id);
        // The guide is also absent before the graph is known, so the kind is awaited first.
        // Otherwise the next check would pass without proving anything.
        QTRY_COMPARE(other->graphKind(), QStringLiteral("world"));
        QVERIFY(!other->showsGuide());
        // Another kind still has its card.
        auto power = space.page(space.graph(QStringLiteral("power")).id);
        // The choice is kept per kind: closing the world card must leave the power card in place.
        QTRY_VERIFY(power->showsGuide());
    }

    void unknownGraphShowsNotFound() {
        GraphSpace space;
        auto page = space.page(QStringLiteral("missing"));
        // An id without a graph is a state of its own, separate from a load that failed, and it
        // has no guide card.
        QTRY_COMPARE(page->body()->shown(), LibraryGraphDetailBody::Shown::notFound);
        QVERIFY(!page->showsGuide());
    }

    void aFailedReloadKeepsTheEarlierBundle() {
        GraphSpace space;
        auto page = space.shownOutline();
        const std::shared_ptr<const story::StoryGraphBundle> before = page->body()->bundle();
        // Renaming the table makes the next read of the nodes fail while the page still holds what
        // it read before.
        space.space.sql(QStringLiteral("ALTER TABLE story_graph_nodes RENAME TO story_graph_nodes_gone"));
        // The reload ends normally although the read fails. The outline stays on show, and the
        // bundle is the same object and not an equal copy.
        run(page->body()->reload());
        QCOMPARE(page->body()->shown(), LibraryGraphDetailBody::Shown::rhythmOutline);
        QCOMPARE(page->body()->bundle(), before);
    }

    // A placeholder appears when the outline's view is not registered, and also for power, which
    // is registered but is not drawn as an outline. The icon is passed as an int so that the
    // column needs no metatype for the enum.
    void placeholders_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::newRow("outline without its view") << "rhythm_tree" << false << "Rhythm tree"
                                                  << int(appearance::AppIconRole::timeline);
        QTest::newRow("power") << "power" << true << "power" << int(appearance::AppIconRole::hub);
    }
    void placeholders() {
        QFETCH(QString, kind);
        QFETCH(bool, registered);
        QFETCH(QString, title);
        QFETCH(int, icon);
        GraphSpace space;
        auto page = space.page(space.graph(kind).id, [registered](LibraryGraphPageInputs& inputs) {
            // An empty registry takes the place of the built-in one, so the page finds no view for
            // rhythm_tree and falls back to the placeholder.
            if (!registered) inputs.viewRegistry = std::make_shared<const story::StoryGraphViewRegistry>();
        });
        QTRY_COMPARE(page->body()->shown(), LibraryGraphDetailBody::Shown::placeholder);
        auto* placeholder = page->findChild<LibraryGraphPlaceholder*>();
        QCOMPARE(placeholder->titleText(), title);
        // The icon role is read from a property of the label, as the drawn picture itself would
        // not reveal which role it came from.
        QCOMPARE(placeholder->findChild<QLabel*>(QStringLiteral("library-graph-placeholder-icon"))->property("iconRole").toInt(), icon);
        QTRY_COMPARE(page->graphKind(), kind);
        QTRY_VERIFY(placeholder->isVisible());
        if (kind == QStringLiteral("power")) page->grab().save(test::screenshotPath(QStringLiteral("library/graph-placeholder.png")));
        // There is no graph to picture: exporting does nothing and says nothing.
        QVERIFY(run(page->body()->capturePng()).isEmpty());
        // With a placeholder there is no picture, so both calls must return quietly. A failure
        // message would show up in the list compared below.
        run(page->body()->exportPng());
        run(page->body()->sharePng());
        QCOMPARE(space.messages, QStringList());
    }

    // largest is the order of a node that already exists, or -1 for an empty graph. New nodes go
    // one after the largest: 1 in an empty graph, 5 after 4. The typed title is trimmed, and one
    // that is blank adds nothing.
    void theGenericAdd_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("largest");
        QTest::addColumn<QString>("label");
        QTest::addColumn<qint64>("order");
        QTest::newRow("blank") << QStringLiteral("   ") << qint64(-1) << QString() << qint64(0);
        QTest::newRow("empty graph") << QStringLiteral(" Word ") << qint64(-1) << QStringLiteral("Word") << qint64(1);
        QTest::newRow("after the largest") << QStringLiteral("Word") << qint64(4) << QStringLiteral("Word") << qint64(5);
    }
    void theGenericAdd() {
        QFETCH(QString, typed);
        QFETCH(qint64, largest);
        QFETCH(QString, label);
        QFETCH(qint64, order);
        GraphSpace space;
        const database::StoryGraph graph = space.graph(QStringLiteral("timeline"));
        if (largest >= 0) {
            story::StoryGraphNodeDraft draft{graph.id, std::nullopt, QStringLiteral("manual"), QStringLiteral("Old"),
                                             json::Json::object(), largest};
            run(space.story().graphs().createGraphNode(std::move(draft)));
        }
        auto page = space.page(graph.id);
        QTRY_COMPARE(page->graphKind(), QStringLiteral("timeline"));
        QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("library-graph-toolbar-add")), Qt::LeftButton);
        app::AppPanelLayer* layer = test::waitForOpenPanel(*page);
        QVERIFY(layer);
        auto* field = layer->findChild<QLineEdit*>(QStringLiteral("graph-add-node-title"));
        field->setText(typed);
        // Return in the title field confirms the dialog, so no button has to be found.
        QTest::keyClick(field, Qt::Key_Return);
        const std::size_t before = largest >= 0 ? 1 : 0;
        if (label.isEmpty()) {
            // A blank title still closes the dialog. Only afterwards is the number of stored nodes
            // compared, when nothing more can be written by it.
            QTRY_VERIFY(layer->isFinished());
            QCOMPARE(space.nodes(graph.id).size(), before);
            return;
        }
        QTRY_COMPARE(space.nodes(graph.id).size(), before + 1);
        // The new node has the largest order in the graph and is expected as the last one in the
        // bundle.
        const database::StoryGraphNode made = space.nodes(graph.id).back();
        QCOMPARE(made.label, label);
        QCOMPARE(made.nodeType, QStringLiteral("manual"));
        QCOMPARE(made.payloadJson, QStringLiteral("{\"source\":\"manual\"}"));
        QCOMPARE(made.sortOrder, order);
        // The body must count the node just made: after adding one at 5, the next order is 6, so a
        // second add does not get the same place.
        QCOMPARE(run(page->body()->nextGraphSortOrder()), order + 1);
    }

    // Edits a derived node through the inspector sheet, first with a label that is refused and
    // then with a valid one, and checks what is written back to the store.
    void theInspectorNeedsALabelAndKeepsThePayload() {
        GraphSpace space;
        const database::StoryGraph graph = space.graph(QStringLiteral("timeline"));
        story::StoryGraphNodeDraft draft{graph.id, std::nullopt, QStringLiteral("chapter_beat"), QStringLiteral("Fog"),
                                         json::Json{{"source", "derived"}, {"chapterId", "c-1"}, {"weight", 3}}, 1};
        const database::StoryGraphNode node = run(space.story().graphs().createGraphNode(std::move(draft)));
        auto page = space.page(graph.id);
        QTRY_COMPARE(page->graphKind(), QStringLiteral("timeline"));
        // editNode finishes only when the sheet is closed, so its task is kept while the test
        // types and clicks, and is awaited after the save.
        QCoro::Task<void> editing = page->body()->editNode(node);
        app::AppPanelLayer* layer = test::waitForOpenPanel(*page);
        QVERIFY(layer);
        // The layer carries a graphics effect while it opens; waiting until that is gone keeps the
        // screenshot from catching it halfway.
        QTRY_VERIFY(layer->graphicsEffect() == nullptr);
        page->grab().save(test::screenshotPath(QStringLiteral("library/graph-inspector.png")));
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        const QStringList badges = layer->findChild<LibraryBadgeStrip*>(QStringLiteral("graph-inspector-badges"))->labels();
        // The badges come in a fixed order: node type, source, chapter, then the block badge. The
        // chapter badge shows the id from the payload, c-1.
        QCOMPARE(badges, (QStringList{texts.designGraphInspectorNodeType(texts.designGraphInspectorNodeTypeChapterBeat()),
                                      texts.designGraphInspectorSource(texts.designGraphInspectorSourceDerived()),
                                      texts.designGraphInspectorChapter(QStringLiteral("c-1")),
                                      texts.designGraphNodeBlockBadge()}));
        auto* label = layer->findChild<QLineEdit*>(QStringLiteral("graph-inspector-label"));
        auto* save = layer->findChild<QPushButton*>(QStringLiteral("graph-inspector-save"));
        label->setText(QStringLiteral("  "));
        QTest::mouseClick(save, Qt::LeftButton);
        // A label of blanks is refused and the sheet stays open, so what the user has typed is not
        // lost.
        QVERIFY(!layer->isFinished());
        label->setText(QStringLiteral(" Fog rises "));
        layer->findChild<QPlainTextEdit*>(QStringLiteral("graph-inspector-summary"))->setPlainText(QStringLiteral(" Grey "));
        QTest::mouseClick(save, Qt::LeftButton);
        run(std::move(editing));
        const database::StoryGraphNode saved = space.nodes(graph.id).front();
        QCOMPARE(saved.label, QStringLiteral("Fog rises"));
        // Only the summary is added, at the end and trimmed. The keys the inspector does not edit,
        // chapterId and weight, keep their values and their order, and the number stays a number.
        QCOMPARE(saved.payloadJson, QStringLiteral("{\"source\":\"derived\",\"chapterId\":\"c-1\",\"weight\":3,\"summary\":\"Grey\"}"));
        QCOMPARE(space.messages, QStringList{texts.designGraphInspectorSavedSnackBar(QStringLiteral("Fog rises"))});
    }

    void editWithoutASelectionAsksForOne() {
        GraphSpace space;
        auto page = space.page(space.graph(QStringLiteral("timeline")).id);
        QTRY_COMPARE(page->graphKind(), QStringLiteral("timeline"));
        QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("library-graph-toolbar-edit")), Qt::LeftButton);
        // Nothing is selected in a freshly opened graph, so the edit button must ask for a node
        // and open no panel.
        QTRY_COMPARE(space.messages, QStringList{l10n::AppLocalizations::of().designGraphSelectNodeFirst()});
    }

    // An empty answer means saved, which the body reports by returning no text at all. The other
    // rows cover a node without a block, a block id that is not stored, the book node, whose block
    // is not a beat, and a page closed before the save was done.
    void theBeatRangeAnswers_data() {
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("closedWhileSaving");
        QTest::addColumn<QString>("answer");
        QTest::newRow("no block") << "no block" << false << "当前节点没有可写入的数据块";
        QTest::newRow("missing block") << "missing block" << false << "未找到当前节奏节点";
        QTest::newRow("refused") << "book" << false << "未找到目标小节奏";
        QTest::newRow("page closed") << "beat" << true << "页面已关闭";
        QTest::newRow("saved") << "beat" << false << "";
    }
    void theBeatRangeAnswers() {
        QFETCH(QString, node);
        QFETCH(bool, closedWhileSaving);
        QFETCH(QString, answer);
        GraphSpace space;
        auto page = space.shownOutline();
        const std::shared_ptr<const story::StoryGraphBundle> bundle = page->body()->bundle();
        database::StoryGraphNode target;
        for (const database::StoryGraphNode& each : bundle->nodes) {
            if (each.nodeType == (node == QStringLiteral("book") ? QStringLiteral("rhythm_book") : QStringLiteral("rhythm_minor"))) {
                target = each;
                break;
            }
        }
        // Both changes are made to the test's copy of the node; the bundle and the store keep the
        // real block id.
        if (node == QStringLiteral("no block")) target.blockId.reset();
        if (node == QStringLiteral("missing block")) target.blockId = QStringLiteral("gone");
        // The range saved is the one the block already has, so the values themselves give no
        // reason for a refusal. Where no block is found, an empty one is decoded and the range
        // falls back to chapter 1 to 1.
        const json::Json range = LibraryGraphDetailBody::decodePayload(
            run(space.story().blocks().getBlock(target.blockId.value_or(QString()))).value_or(database::StoryBlock{}).payloadJson);
        const int start = int(json::readInt(range, "startChapter").value_or(1));
        const int end = int(json::readInt(range, "endChapter").value_or(start));
        AsyncFifoMutex gate;
        std::optional<QCoro::Task<void>> holding;
        if (closedWhileSaving) {
            // The test takes the gate itself, so the transaction started next stays open until
            // gate.unlock() below.
            run(takeTurn(gate));
            // Started before the save, so that the save has to queue behind the open transaction.
            // In the other order it could finish before the page is closed.
            holding.emplace(holdDatabase(*space.workspace->database(), gate));
        }
        QCoro::Task<std::optional<QString>> saving = page->body()->saveBeatRange(target, start, end);
        if (closedWhileSaving) {
            QTest::qWait(20);
            // Proves that the save is really waiting. If it were already done, closing the page
            // would test nothing.
            QVERIFY(!saving.isReady());
            // The page goes while its save is pending, and only then is the database released. The
            // save must notice this when it resumes and answer that the page is closed, without
            // touching the page's widgets.
            page.reset();
            gate.unlock();
            run(std::move(*holding));
        }
        const std::optional<QString> answered = run(std::move(saving));
        QCOMPARE(answered.value_or(QString()), answer);
        // Tells a save without a message from one that answers with an empty text, which value_or
        // on the line above makes look alike.
        QCOMPARE(answered.has_value(), !answer.isEmpty());
    }

    void exportsThePicture_data() {
        QTest::addColumn<QString>("gallery");
        QTest::addColumn<bool>("saved");
        QTest::newRow("pictures folder") << "folder" << true;
        QTest::newRow("unwritable folder") << "unwritable" << false;
        QTest::newRow("no gallery") << "none" << false;
    }
    void exportsThePicture() {
        QFETCH(QString, gallery);
        QFETCH(bool, saved);
        QTemporaryDir temporary;
        const QString folder = QDir(temporary.path()).filePath(QStringLiteral("Pictures/Quillory"));
        if (gallery == QStringLiteral("unwritable")) {
            // A plain file takes the name Pictures, so the folder Pictures/Quillory cannot be
            // created under it. Unlike withdrawn permissions, this also stops a user with full
            // rights.
            QFile blocker(QDir(temporary.path()).filePath(QStringLiteral("Pictures")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        GraphSpace space;
        auto page = space.shownOutline([&](LibraryGraphPageInputs& inputs) {
            // With "none" the saver stays unset, and the export is expected to fail with the same
            // message as for a folder that cannot be written.
            if (gallery != QStringLiteral("none")) inputs.gallerySaver = std::make_shared<platform::PicturesFolderGallerySaver>(folder);
        });
        run(page->body()->exportPng());
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        QCOMPARE(space.messages, QStringList{saved ? texts.designGraphExportSuccess() : texts.designGraphShareFailed()});
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.png")});
        QCOMPARE(files.size(), saved ? 1 : 0);
        if (saved) {
            // The name starts with the outline's own title; what follows the underscore differs
            // from run to run, so only the beginning is compared.
            QVERIFY(files.front().startsWith(QStringLiteral("节奏树_")));
            QVERIFY(!QImage(QDir(folder).filePath(files.front())).isNull());
        }
    }

    // Mailed or dismissed, the picture's temporary copy goes; where nothing
    // takes it, it is kept in the folder the user picks and shown there.
    void sharesThePicture_data() {
        // The result is passed as an int and turned back into the enum in the test. An empty
        // folder closes the dialog without a choice. The outcome is silent, kept or failed,
        // meaning no message, a saved copy with its message, or the failure message.
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("mailed") << int(app::ShareResult::Success) << QString() << "silent";
        QTest::newRow("dismissed") << int(app::ShareResult::Dismissed) << QString() << "silent";
        QTest::newRow("nothing takes it, a folder picked") << int(app::ShareResult::Unavailable) << "Shared" << "kept";
        QTest::newRow("nothing takes it, the folder dialog closed") << int(app::ShareResult::Unavailable) << QString() << "silent";
        QTest::newRow("nothing takes it, the folder unwritable") << int(app::ShareResult::Unavailable) << "blocked" << "failed";
    }
    void sharesThePicture() {
        QFETCH(int, result);
        QFETCH(QString, folder);
        QFETCH(QString, outcome);
        QTemporaryDir root;
        // The folder itself does not exist yet: for "Shared" the path is Shared/pictures under the
        // test's root, so keeping the picture includes creating both levels.
        const QString chosen = folder.isEmpty() ? QString() : root.filePath(folder + QStringLiteral("/pictures"));
        // A file with the name of the parent folder prevents pictures from being created below it,
        // which makes the copy fail.
        if (folder == QStringLiteral("blocked")) {
            QFile blocker(root.filePath(folder));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        GraphSpace space;
        auto share = std::make_shared<ScriptedShare>(static_cast<app::ShareResult>(result));
        auto dialogs = std::make_shared<ChosenShareFolder>(chosen);
        auto page = space.shownOutline([&](LibraryGraphPageInputs& inputs) {
            inputs.share = share;
            inputs.filePicker = std::make_shared<app::AppFilePicker>(dialogs);
        });
        run(page->body()->sharePng());
        QCOMPARE(share->shared.size(), std::size_t(1));
        const app::SharePayload& payload = share->shared.front();
        QVERIFY(payload.type == app::SharePayloadType::File);
        QCOMPARE(payload.subject.value_or(QString()), QStringLiteral("节奏树"));
        // The picture could be read while it was being shared; together with the checks below,
        // which find it gone, this fixes the lifetime of the temporary copy.
        QCOMPARE(share->readable, std::vector<bool>{true});
        const QString temporary = payload.filePaths->front();
        QVERIFY(QFileInfo(temporary).fileName().startsWith(QStringLiteral("节奏树_")));
        QVERIFY(!QFileInfo::exists(temporary));
        // The folder around the temporary file must go as well, as it was made for this one share.
        QVERIFY(!QFileInfo::exists(QFileInfo(temporary).absolutePath()));
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        // The dialog appears only when nothing takes the picture. A dismissed share was the user's
        // decision and must not lead to another question.
        QCOMPARE(dialogs->titles.size(), result == int(app::ShareResult::Unavailable) ? 1 : 0);
        if (outcome == QStringLiteral("kept")) {
            // The kept copy has the same file name as the temporary one, so its path can be worked
            // out from the payload.
            const QString kept = QDir(chosen).filePath(QFileInfo(temporary).fileName());
            QVERIFY(!QImage(kept).isNull());
            QCOMPARE(space.messages, QStringList{texts.designGraphShareSavedInstead(QDir::toNativeSeparators(kept))});
            QCOMPARE(share->shown, QStringList{kept});
        } else {
            QCOMPARE(space.messages, outcome == QStringLiteral("failed") ? QStringList{texts.designGraphShareFailed()} : QStringList());
            QVERIFY(share->shown.isEmpty());
        }
    }

    // Through the desktop's own services on a bus of the test's: the portal
    // mails the picture; without one it is kept where the user picks and
    // shown in the file manager when one answers. The temporary copy goes.
    void sharesThroughTheDesktop_data() {
        // services lists the words passed to the script that plays the desktop: "sent" for a
        // portal that takes the mail, "none" for no portal, and "file-manager" for one that can
        // show files. kept tells whether the picture ends up in the chosen folder.
        QTest::addColumn<QStringList>("services");
        QTest::addColumn<bool>("kept");
        QTest::newRow("the portal mails it") << QStringList{QStringLiteral("sent")} << false;
        QTest::newRow("no portal, a file manager")
            << QStringList{QStringLiteral("none"), QStringLiteral("file-manager")} << true;
        QTest::newRow("no portal, no file manager") << QStringList{QStringLiteral("none")} << true;
    }
    void sharesThroughTheDesktop() {
        QFETCH(QStringList, services);
        QFETCH(bool, kept);
        // Some machines cannot start a bus of their own; there the rows are skipped and not
        // failed.
        if (!test::privateSessionBusPossible()) QSKIP("no private session bus here");
        test::PrivateSessionBus bus;
        QVERIFY(bus.start());
        test::StandInService desktop;
        // The bus has to run first, because the service connects to its address. It is also
        // declared first, so it is still there when the service is taken down.
        QVERIFY(desktop.start(bus.address,
                              QDir(test::sourceFolder()).filePath(QStringLiteral("tests/platform/system/email_portal.py")),
                              services));
        QTemporaryDir root;
        const QString chosen = root.filePath(QStringLiteral("pictures"));
        // Connection names are shared by the whole process, so the row's tag is added to keep one
        // row from picking up another's connection.
        const QString connectionName = QStringLiteral("graph-share-") + QString::fromLatin1(QTest::currentDataTag());
        {
            // The block around this makes the share service and the page let go of the connection
            // before disconnectFromBus below; a copy still held would keep it open.
            auto share = std::make_shared<app::PlatformAppShareService>(
                [](const QUrl&) { return false; }, QString(), QString(),
                QDBusConnection::connectToBus(bus.address, connectionName));
            GraphSpace space;
            auto page = space.shownOutline([&](LibraryGraphPageInputs& inputs) {
                inputs.share = share;
                inputs.filePicker = std::make_shared<app::AppFilePicker>(std::make_shared<ChosenShareFolder>(chosen));
            });
            // The temporary folder of this test alone, so that what is left in it shows.
            const QString temporary = root.filePath(QStringLiteral("tmp"));
            QVERIFY(QDir().mkpath(temporary));
            // qgetenv gives an empty value for a variable that is not set, so the guard below
            // treats empty as unset and removes the variable again.
            const QByteArray previousTemporary = qgetenv("TMPDIR");
            // Qt looks up TMPDIR for the temporary path on Unix, so files made during the share
            // land in this folder.
            qputenv("TMPDIR", QFile::encodeName(temporary));
            // The check macros leave the function at the first failure. The guard restores the
            // variable then too, so later tests do not write into a folder that has been deleted.
            const auto restore = qScopeGuard([previousTemporary] {
                if (previousTemporary.isEmpty()) {
                    qunsetenv("TMPDIR");
                } else {
                    qputenv("TMPDIR", previousTemporary);
                }
            });
            run(page->body()->sharePng());
            QStringList heard;
            if (!kept) {
                // The service's output can arrive in pieces, so heard grows from try to try until
                // the subject, the path and the start of the attachment are there.
                QTRY_VERIFY((heard << desktop.lines()).size() >= 3);
                QCOMPARE(heard.front(), QStringLiteral("subject 节奏树"));
                // The canonical path is used because the temporary folder may lie behind a
                // symbolic link, while the service names the resolved file.
                QVERIFY2(heard.at(1).startsWith(QStringLiteral("from ") + QDir(temporary).canonicalPath()), qPrintable(heard.at(1)));
                QVERIFY(heard.at(1).endsWith(QStringLiteral(".png")));
                // A PNG file begins with the byte 0x89, which is not valid UTF-8 on its own and
                // turns into the replacement character when read as text; the letters PNG follow.
                // So the attachment is the picture itself and not an empty file.
                QCOMPARE(heard.at(2), QStringLiteral("attachment \uFFFDPNG"));
                QCOMPARE(space.messages, QStringList());
                // The chosen folder was never created, which shows that a mailed picture leaves no
                // second copy.
                QVERIFY(!QDir(chosen).exists());
            } else {
                const QStringList files = QDir(chosen).entryList({QStringLiteral("*.png")});
                QCOMPARE(files.size(), 1);
                const QString path = QDir(chosen).filePath(files.front());
                QVERIFY(!QImage(path).isNull());
                QCOMPARE(space.messages, QStringList{l10n::AppLocalizations::of().designGraphShareSavedInstead(
                                             QDir::toNativeSeparators(path))});
                if (services.contains(QStringLiteral("file-manager"))) {
                    QTRY_VERIFY(!(heard << desktop.lines()).isEmpty());
                    // The file manager must be given a fully encoded file URL, because the name
                    // contains Chinese characters.
                    QCOMPARE(heard, QStringList{QStringLiteral("show ") + QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)});
                }
            }
            // Hidden entries are listed as well, so any leftover from the share shows up, be it
            // the picture or the folder made for it.
            QCOMPARE(QDir(temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        }
        QDBusConnection::disconnectFromBus(connectionName);
    }

    void outlineShowsTheWorkspaceAndPicturesItAtTwiceItsSize() {
        GraphSpace space;
        auto page = space.shownOutline();
        QCOMPARE(page->titleText(), QStringLiteral("Story outline"));
        QTRY_VERIFY(page->showsGuide());
        // The capture needs an outline that is laid out; one taken earlier could picture an
        // unfinished workspace.
        QTRY_VERIFY(page->body()->rhythmWorkspace()->isOutlineStateReady());
        page->grab().save(test::screenshotPath(QStringLiteral("library/graph-outline.png")));
        // The picture is taken as the capture starts; a layout pass may still
        // resize the workspace while it is encoded.
        const QSize pictured = page->body()->rhythmWorkspace()->size() * 2;
        const QImage picture = QImage::fromData(run(page->body()->capturePng()), "PNG");
        // Both sides are doubled: a workspace of 900 by 600 would have to give a picture of 1800
        // by 1200 pixels.
        QCOMPARE(picture.size(), pictured);
    }

    // A first load that cannot read the graph's rows, or has no store to read,
    // shows the failed state instead of waiting for ever.
    void aFailedFirstLoadShowsTheFailedState_data() {
        // The first two rows rename a table the load reads from; an empty statement stands for the
        // row in which the page gets no repository.
        QTest::addColumn<QString>("breaking");
        QTest::newRow("blocks") << QStringLiteral("ALTER TABLE story_blocks RENAME TO story_blocks_gone");
        QTest::newRow("work") << QStringLiteral("ALTER TABLE story_works RENAME TO story_works_gone");
        QTest::newRow("no repository") << QString();
    }
    void aFailedFirstLoadShowsTheFailedState() {
        QFETCH(QString, breaking);
        GraphSpace space;
        const database::StoryGraph graph = space.outline();
        // The outline has to be written before the table is renamed, or the seeding would fail
        // instead of the load.
        if (!breaking.isEmpty()) space.space.sql(breaking);
        auto page = space.page(graph.id, [&breaking](LibraryGraphPageInputs& inputs) {
            if (breaking.isEmpty()) inputs.repository.reset();
        });
        QTRY_COMPARE(page->body()->shown(), LibraryGraphDetailBody::Shown::failed);
        auto* failed = page->findChild<QLabel*>(QStringLiteral("library-graph-failed"));
        QVERIFY(failed && failed->isVisible() && !failed->text().isEmpty());
        // No workspace may be left behind a failed load, as it would have no bundle to show.
        QVERIFY(!page->body()->rhythmWorkspace());
    }

    void backWithNothingToPopOpensTheDesignTab() {
        GraphSpace space;
        auto page = space.page(QStringLiteral("missing"));
        auto* back = page->findChild<QWidget*>(QStringLiteral("library-graph-back"));
        QVERIFY(back != nullptr);
        // Clicked without waiting for the load, since the way back must work in any state of the
        // page. The space's pop answers false, so the page pushes the work's route with the design
        // tab.
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(space.pushed, QStringList{QStringLiteral("library-work?tab=design")});
    }

    // An embedded page has no back button and ends with a close button that calls onClose. The
    // panel's title also beats the stored title "Ties", although bond graphs do not use that in
    // any case.
    void embeddedHasThePanelTitleAndCloseLast() {
        GraphSpace space;
        int closed = 0;
        auto page = space.page(space.graph(QStringLiteral("bond"), QStringLiteral("Ties")).id,
                               [&closed](LibraryGraphPageInputs& inputs) {
                                   inputs.embedded = true;
                                   inputs.title = QStringLiteral("Panel");
                                   inputs.onClose = [&closed] { ++closed; };
                               });
        QTRY_COMPARE(page->graphKind(), QStringLiteral("bond"));
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("library-graph-back")) == nullptr);
        QCOMPARE(page->titleText(), QStringLiteral("Panel"));
        // findChildren lists the buttons in the order they were added to the bar, so the last one
        // in the list is the last one in the bar.
        const QList<QToolButton*> buttons =
            page->findChild<QWidget*>(QStringLiteral("library-graph-bar"))->findChildren<QToolButton*>();
        QVERIFY(!buttons.isEmpty());
        QCOMPARE(buttons.back()->objectName(), QStringLiteral("desktop-graph-panel-close"));
        QTest::mouseClick(buttons.back(), Qt::LeftButton);
        QCOMPARE(closed, 1);
    }

private:
    // Optional so that init and cleanup can start and end it around each row, and titles can
    // replace it with another language.
    std::optional<test::ScopedLanguage> texts_;
};

// Adds the class to the registered tests. The moc include after it is needed because a class with
// Q_OBJECT is defined in this source file; without it the link would fail for want of the class's
// meta-object.
QUILLORY_TEST_CLASS(LibraryGraphPageTest)
#include "library_graph_page_test.moc"
