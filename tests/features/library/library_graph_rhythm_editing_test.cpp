/*
 * Drives creating, editing, moving, deleting and summary syncing in a story's rhythm outline
 * through LibraryGraphDetailBody, backed by a workspace database. Outline seeds a work and its
 * graph, shows a body over them and records what the body reports in messages, events and planner
 * for the tests to compare. Where a test answers a sheet, it starts the coroutine and keeps the
 * task, finds the open panel, clicks in it, and then runs the task to its end; running it earlier
 * would wait for an answer that never comes. Outcomes are mostly read back from the database or
 * the outline model, so a sheet that merely looks right does not pass.
 */
#include "test_registry.h"

#include "held_database.h"
#include "open_panel.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "screenshots.h"

#include "../story/workspace/workspace_fixture.h"

#include "core/app_error.h"
#include "data/database/app_database.h"
#include "features/library/presentation/library_graph_detail_body.h"
#include "features/library/presentation/library_rhythm_node_sheets.h"
#include "features/library/presentation/library_summary_sync_sheets.h"
#include "features/story/data/rhythm_tree_mutation_service.h"
#include "features/story/data/story_design_graph_seeds.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/domain/story_graph_view_registry.h"
#include "features/story/presentation/rhythm_outline_model.h"
#include "features/story/presentation/rhythm_outline_panel.h"
#include "l10n/localized_text.h"
#include "platform/preferences/preference_store.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace quillory;
using namespace quillory::library;
using quillory::story::test::WorkspaceSpace;
using quillory::test::run;

namespace rhythm_editing_test {

// These have to equal the nodeType strings the seed stores: nodes() filters by plain comparison,
// and a type that matches nothing would leave first() without a node to return.
const QString kBook = QStringLiteral("rhythm_book");
const QString kStage = QStringLiteral("rhythm_major");
const QString kBeat = QStringLiteral("rhythm_minor");

// A seeded outline of a work, shown by a body of its own.
struct Outline {
    // Members initialise in declaration order, and the workspace is opened from this one, so space
    // has to stay above it.
    WorkspaceSpace space;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace{space.open()};
    std::shared_ptr<platform::PreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    QString workId;
    QString graphId;
    // Texts passed to showMessage, in the order they came. The tests compare the whole list, so a
    // message too many fails as surely as a missing one.
    QStringList messages;
    // An ordered log of what happened: a title report adds "reload", and the sync test adds its
    // own marks between them.
    QStringList events;
    // One entry for each report of the planner callback. An empty optional means the planner was
    // told to hold no beat, so the size counts reports and the last entry gives the current state.
    std::vector<std::optional<RhythmTreeMinorBeatSelection>> planner;
    // Declared last and therefore destroyed first: its callbacks hold this and write to the lists
    // above, and its inputs come from the workspace.
    std::unique_ptr<LibraryGraphDetailBody> body;

    // Seeds the work, then its chapters, then the graph. With the default of 0 the work has no
    // chapters, yet the graph still gets its book, stages and beats. Chapters are titled from 1,
    // so 2 gives "Chapter 1" and "Chapter 2". The body is not built here, which lets a test change
    // rows by SQL before show() loads them.
    explicit Outline(int chapters = 0) {
        NouvraWorkDraft draft;
        draft.title = QStringLiteral("The Lamp-Keeper");
        workId = run(workspace->createWork(draft)).id;
        for (int i = 1; i <= chapters; ++i) {
            story::StoryChapterDraft chapter{.title = QStringLiteral("Chapter %1").arg(i)};
            run(story().addChapter(std::move(chapter), workId));
        }
        story::StoryDesignGraphSeeds seeds(workspace->database(), story());
        graphId = run(seeds.createRhythmGraphSeed(QString(), workId, 40)).id;
    }
    story::StoryRepository& story() { return *workspace->storyRepository(); }

    // Builds the inputs, lets adjust change them, then shows the body and waits until the outline
    // is on screen. adjust runs after the defaults are set, so it can add a callback or replace
    // one of them. A later call would replace the body and leave references to the earlier one
    // dangling.
    LibraryGraphDetailBody& show(const std::function<void(LibraryGraphDetailBodyInputs&)>& adjust = {}) {
        LibraryGraphDetailBodyInputs inputs;
        inputs.repository = workspace->storyRepository();
        inputs.preferences = preferences;
        inputs.viewRegistry = std::make_shared<const story::StoryGraphViewRegistry>(
            std::vector<story::StoryGraphViewContribution>{story::createRhythmGraphContribution()});
        inputs.workId = workId;
        inputs.graphId = graphId;
        inputs.showMessage = [this](const QString& text) {
            messages << text;
            return app::ToastHandle();
        };
        // Every reload reports the title again.
        inputs.onTitleChanged = [this](const QString&) { events << QStringLiteral("reload"); };
        inputs.onRhythmMinorPlannerChanged = [this](const std::optional<RhythmTreeMinorBeatSelection>& beat) {
            planner.push_back(beat);
        };
        if (adjust) adjust(inputs);
        body = std::make_unique<LibraryGraphDetailBody>(std::move(inputs));
        body->resize(1000, 700);
        body->show();
        // QTRY_COMPARE leaves its function with a bare return on failure, which a function
        // returning a reference cannot contain; the void lambda takes that return instead. A
        // timeout is therefore recorded as a failure, but show() still hands back the body.
        [this] { QTRY_COMPARE(body->shown(), LibraryGraphDetailBody::Shown::rhythmOutline); }();
        return *body;
    }

    // Reads the graph from the database at every call, so a list taken before a mutation stays a
    // snapshot to compare with a later one. An empty type lets nodes of every type through.
    std::vector<database::StoryGraphNode> nodes(const QString& type = {}) {
        std::vector<database::StoryGraphNode> found;
        for (database::StoryGraphNode& node : run(story().graphs().getGraphBundle(graphId)).nodes) {
            if (type.isEmpty() || node.nodeType == type) found.push_back(std::move(node));
        }
        return found;
    }
    // Needs at least one node of the type, since front() of an empty vector is undefined. This is
    // the first in the bundle's order, which need not be the first by the payload's "order"; use
    // order() for that.
    database::StoryGraphNode first(const QString& type) { return nodes(type).front(); }
    // The node must have a blockId. The tests that set a book's block_id to NULL must not pass
    // that book here.
    database::StoryBlock block(const database::StoryGraphNode& node) {
        return run(story().blocks().getBlock(*node.blockId)).value();
    }
    json::Json payload(const database::StoryGraphNode& node) {
        return LibraryGraphDetailBody::decodePayload(block(node).payloadJson);
    }
    // A beat belongs to a stage through the parentBlockId in its own payload, which names the
    // stage's block and not its node. The result keeps the order of nodes().
    std::vector<database::StoryGraphNode> beatsOf(const database::StoryGraphNode& stage) {
        std::vector<database::StoryGraphNode> beats;
        for (const database::StoryGraphNode& beat : nodes(kBeat)) {
            if (json::readString(payload(beat), "parentBlockId") == stage.blockId) beats.push_back(beat);
        }
        return beats;
    }
    // The node ids of a type in the service's order.
    QStringList order(const QString& type) {
        // Sorts by the "order" number in each payload, with a missing number counting as 0. The
        // comparator reads both blocks from the database for each comparison, which is slow but
        // harmless for a seeded outline. Numbers of 2, 0, 1 give the ids of the third, first and
        // second place in turn put right: 0, 1, 2.
        std::vector<database::StoryGraphNode> found = nodes(type);
        std::sort(found.begin(), found.end(), [this](const auto& a, const auto& b) {
            return json::readInt(payload(a), "order").value_or(0) < json::readInt(payload(b), "order").value_or(0);
        });
        QStringList ids;
        for (const database::StoryGraphNode& node : found) ids << node.id;
        return ids;
    }
    app::AppPanelLayer* panel() { return test::waitForOpenPanel(*body->window()); }
    story::RhythmTreeMutationService service() {
        return story::RhythmTreeMutationService(workspace->database(), story());
    }
    // Takes the snapshot of the node's summary at the moment of the call and ties the proposed
    // text to it. If the summary is edited afterwards the snapshot is out of date, which is what
    // the "edited meanwhile" row relies on.
    story::SummaryPreparedChange pendingChange(const database::StoryGraphNode& node, const QString& text) {
        const story::SummaryTargetSnapshot target = run(story().readSummaryTarget(graphId, node.id, workId));
        return story::prepareSummaryChange(story::SummarySyncDirection::fromChapterToRhythm, text, target);
    }
};

// Fills the node sheet open above the body and submits it.
void submitNodeSheet(app::AppPanelLayer* layer, const QString& title, const QString& summary) {
    auto* sheet = layer->findChild<RhythmNodeSheet*>();
    // A failed check returns from this helper only; the calling test carries on and must not count
    // on the sheet having been submitted.
    QVERIFY(sheet != nullptr);
    sheet->titleField()->setText(title);
    sheet->summaryField()->setPlainText(summary);
    // Clicking the real button sends the texts through the sheet's own trimming and its check for
    // a blank title.
    QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
}

// Looks for the button inside the given layer alone. When a review lies above the results sheet,
// the caller picks which one is answered by the layer it passes.
void answer(app::AppPanelLayer* layer, const QString& buttonName) {
    QVERIFY(layer != nullptr);
    auto* button = layer->findChild<QPushButton*>(buttonName);
    QVERIFY2(button != nullptr, qPrintable(buttonName));
    QTest::mouseClick(button, Qt::LeftButton);
}

// The window with its open sheet, once the sheet has come in.
void picture(app::AppPanelLayer* layer, const QString& name) {
    QVERIFY(layer != nullptr);
    // Both the layer and its card carry a graphics effect while they come in. A grab before both
    // are gone would catch a half-drawn sheet; the short wait after that leaves time for a last
    // repaint.
    QTRY_VERIFY(layer->graphicsEffect() == nullptr && layer->card()->graphicsEffect() == nullptr);
    QTest::qWait(50);
    QVERIFY(layer->window()->grab().save(test::screenshotPath(QStringLiteral("library/") + name + QStringLiteral(".png"))));
}

QString textOf(app::AppPanelLayer* layer, const QString& name) {
    auto* label = layer->findChild<QLabel*>(name);
    return label != nullptr ? label->text() : QStringLiteral("<none>");
}

// Every row the workspace's outline shows: id, title, range line and chapter number.
void collectShownRows(const QAbstractItemModel& model, const QModelIndex& parent, QStringList& rows) {
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        // Joins the four values into one string, so that a difference in any of them makes the
        // lists differ: a node n1 with title Dawn, a range line R and number 3 becomes
        // "n1|Dawn|R|3".
        rows << QStringList{index.data(story::RhythmOutlineModel::NodeIdRole).toString(), index.data().toString(),
                            index.data(story::RhythmOutlineModel::RangeLineRole).toString(),
                            index.data(story::RhythmOutlineModel::DisplayNumberRole).toString()}
                    .join(u'|');
        // Children follow their parent directly, depth first, so the flat list also shows a node
        // that changed its place or its siblings' order.
        collectShownRows(model, index, rows);
    }
}
QStringList shownRows(LibraryGraphDetailBody& body) {
    QStringList rows;
    collectShownRows(*body.rhythmWorkspace()->outlinePanel()->model(), {}, rows);
    return rows;
}

// What a full reload shows: the rows read again, the work and every chapter.
QStringList shownAfterFullReload(LibraryGraphDetailBody& body) {
    // The spy has to exist before the reload starts, because chaptersApplied may be emitted while
    // reload() is still running. Waiting is needed only if none has arrived by then; an
    // unconditional wait would sit out the full 20 seconds for a signal already sent.
    QSignalSpy applied(body.rhythmWorkspace(), &story::RhythmTreeWorkspace::chaptersApplied);
    run(body.reload());
    if (applied.isEmpty()) applied.wait(20000);
    return shownRows(body);
}

}  // namespace rhythm_editing_test

using namespace rhythm_editing_test;

// The tests that touch a story each build their own Outline, so no test depends on what another
// one wrote. A slot whose name ends in _data fills the table for the slot of the same name, which
// then runs once per row.
class LibraryGraphRhythmEditingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every row, so the texts that tests look up with l10n::textOf and the ones on
    // screen come from the same language.
    void init() { texts_.emplace(QStringLiteral("en")); }
    void cleanup() { texts_.reset(); }

    void creatingNeedsASelection() {
        Outline outline;
        LibraryGraphDetailBody& body = outline.show();
        // Nothing is selected, so the task has to finish without an answer from the test; a sheet
        // opened here would keep run() waiting.
        run(body.createRhythmNode(true));
        QCOMPARE(outline.messages, QStringList{l10n::textOf(QStringLiteral("designGraphSelectNodeFirst"))});
        QVERIFY(test::openPanel(*body.window()) == nullptr);
    }

    // A row fills either refusal or madeType, never both: a refusal means nothing is made, and an
    // empty refusal means one node of madeType appears.
    void creating_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("asChild");
        QTest::addColumn<QString>("titleKey");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("madeType");
        // A refused creation still opens its sheet and is turned down only after submitting, which
        // is why this row has a title to check as well as a refusal.
        QTest::newRow("child of a beat") << kBeat << true << "rhythmTree.toolbar.addChild"
                                         << story::RhythmTreeMutationService::kBeatHasNoChildrenMessage << "";
        QTest::newRow("sibling of the book") << kBook << false << "rhythmTree.toolbar.addSibling"
                                             << story::RhythmTreeMutationService::kBookHasNoSiblingsMessage << "";
        QTest::newRow("stage under the book") << kBook << true << "rhythmTree.toolbar.addAct" << "" << kStage;
        QTest::newRow("beat under a stage") << kStage << true << "rhythmTree.toolbar.addBeat" << "" << kBeat;
        // A sibling of a beat is itself a beat, so the sheet is titled addBeat here although
        // asChild is false; the addSibling title belongs to the book's row.
        QTest::newRow("beat beside a beat") << kBeat << false << "rhythmTree.toolbar.addBeat" << "" << kBeat;
    }
    void creating() {
        QFETCH(QString, from);
        QFETCH(bool, asChild);
        QFETCH(QString, titleKey);
        QFETCH(QString, refusal);
        QFETCH(QString, madeType);
        Outline outline;
        LibraryGraphDetailBody& body = outline.show();
        const std::vector<database::StoryGraphNode> before = outline.nodes();
        body.setSelectedNodeId(outline.first(from).id);
        // A QCoro task starts at once and runs up to its first wait, here the sheet. It is kept in
        // a variable because the sheet must be answered before the task can be run to its end.
        QCoro::Task<void> creating = body.createRhythmNode(asChild);
        app::AppPanelLayer* layer = outline.panel();
        QVERIFY(layer != nullptr);
        QCOMPARE(layer->options().title, l10n::textOf(titleKey));
        QCOMPARE(layer->options().contentKey, QStringLiteral("rhythm-node-create-sheet"));
        QCOMPARE(layer->options().maxWidth, 560.0);
        // The blanks are there to be trimmed: "  Night market  " has to be stored as "Night
        // market", and the summary likewise.
        submitNodeSheet(layer, QStringLiteral("  Night market  "), QStringLiteral(" Lanterns go out. "));
        run(std::move(creating));
        const std::vector<database::StoryGraphNode> after = outline.nodes();
        if (!refusal.isEmpty()) {
            // The refusal is told exactly once, and the unchanged count shows that nothing was
            // half made before it.
            QCOMPARE(outline.messages, QStringList{refusal});
            QCOMPARE(after.size(), before.size());
            return;
        }
        // Joined into one string so that an unexpected message appears in the failure output,
        // where a comparison of sizes would hide its text.
        QCOMPARE(outline.messages.join(u'|'), QString());
        QCOMPARE(after.size(), before.size() + 1);
        // The new node is the one whose id was not there before. The size check above comes first:
        // with one node more than before there is an id to find, and made can be dereferenced.
        const auto made = std::find_if(after.begin(), after.end(), [&before](const database::StoryGraphNode& node) {
            return std::none_of(before.begin(), before.end(),
                                [&node](const database::StoryGraphNode& old) { return old.id == node.id; });
        });
        QCOMPARE(made->nodeType, madeType);
        const database::StoryBlock block = outline.block(*made);
        QCOMPARE(block.title, QStringLiteral("Night market"));
        QCOMPARE(block.summary, QStringLiteral("Lanterns go out."));
        // The range is the service's.
        const json::Json payload = outline.payload(*made);
        QVERIFY(json::readInt(payload, "startChapter").has_value());
        // The fallbacks are chosen so that a missing value fails: with neither number present this
        // compares 0 >= 1. A range of a single chapter, such as 4 to 4, passes.
        QVERIFY(json::readInt(payload, "endChapter").value_or(0) >= json::readInt(payload, "startChapter").value_or(1));
        // The body and the workspace each keep a selection, and both have to have moved to the new
        // node.
        QCOMPARE(body.selectedNodeId(), std::optional<QString>(made->id));
        QCOMPARE(body.rhythmWorkspace()->selectedNodeId(), std::optional<QString>(made->id));
    }

    // The page may close while a new node is made and named: it is still made and named.
    void aNodeMadeAsThePageClosesIsStillNamed() {
        Outline outline;
        LibraryGraphDetailBody& body = outline.show();
        const std::size_t before = outline.nodes(kBeat).size();
        body.setSelectedNodeId(outline.first(kBeat).id);
        QCoro::Task<void> creating = body.createRhythmNode(false);
        app::AppPanelLayer* layer = outline.panel();
        QVERIFY(layer != nullptr);
        // The database is held before the sheet is submitted. Held any later, the mutation could
        // finish before the body is destroyed, and the test would no longer cover a page closing
        // halfway.
        auto held = std::make_unique<test::HeldDatabase>(*outline.workspace->database());
        submitNodeSheet(layer, QStringLiteral("Night market"), QStringLiteral("Lanterns go out."));
        // The panel has to be gone first, since that shows the sheet has given its answer and the
        // creation has something to resume with.
        QTRY_VERIFY(test::openPanel(*body.window()) == nullptr);
        // The sheet's answer resumes the creation through a posted call; it
        // then waits for the held database with its mutation under way.
        QCoreApplication::sendPostedEvents();
        // From here the coroutine goes on without its body, so whatever it still does must not
        // reach into it. The held database is released only afterwards, which lets the waiting
        // mutation continue.
        outline.body.reset();
        held.reset();
        run(std::move(creating));
        const std::vector<database::StoryGraphNode> beats = outline.nodes(kBeat);
        QCOMPARE(beats.size(), before + 1);
        // The count alone would also accept a beat that was made but never got its title, so the
        // title is looked for too.
        QVERIFY(std::any_of(beats.begin(), beats.end(), [&outline](const database::StoryGraphNode& beat) {
            return outline.block(beat).title == QStringLiteral("Night market");
        }));
    }

    // An empty title or summary in a row means "leave the node's own text". impact tells whether
    // the summary impact sheet is expected to follow the edit.
    void editing_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("impact");
        QTest::newRow("beat title only") << kBeat << "Renamed" << "" << false;
        // %1 stands for the summary the node already has. A summary S is submitted as " \nS  ",
        // which trims back to S and so counts as no change and opens no impact sheet.
        QTest::newRow("stage blanks around the summary") << kStage << "" << " \n%1  " << false;
        QTest::newRow("beat new summary") << kBeat << "" << "A new turn" << true;
        QTest::newRow("book new summary") << kBook << "The book" << "All of it" << true;
    }
    void editing() {
        QFETCH(QString, type);
        QFETCH(QString, title);
        QFETCH(QString, summary);
        QFETCH(bool, impact);
        Outline outline;
        LibraryGraphDetailBody& body = outline.show();
        const database::StoryGraphNode node = outline.first(type);
        const database::StoryBlock before = outline.block(node);
        QCoro::Task<void> editing = body.editRhythmNode(node);
        app::AppPanelLayer* layer = outline.panel();
        QCOMPARE(layer->options().title, l10n::textOf(QStringLiteral("designGraphActionEditNode")));
        auto* sheet = layer->findChild<RhythmNodeSheet*>();
        // Prefilled with the node's texts.
        QCOMPARE(sheet->titleField()->text(), before.title);
        QCOMPARE(sheet->summaryField()->toPlainText(), before.summary);
        submitNodeSheet(layer, title.isEmpty() ? before.title : title,
                        summary.isEmpty() ? before.summary : summary.arg(before.summary));
        if (impact) {
            // The node sheet closes and the impact sheet opens after it, so the open panel is
            // asked for anew at every try; for a moment it may be null or still the old one. In a
            // row without impact nobody answers such a sheet, so it would hold up the task or be
            // found by the check after it.
            QTRY_VERIFY(test::openPanel(*body.window()) != nullptr &&
                        test::openPanel(*body.window())->options().contentKey == QStringLiteral("summary-impact-sheet"));
            answer(test::openPanel(*body.window()), QStringLiteral("summary-impact-close"));
        }
        run(std::move(editing));
        QVERIFY(test::openPanel(*body.window()) == nullptr);
        const database::StoryBlock after = outline.block(node);
        QCOMPARE(after.title, title.isEmpty() ? before.title : title);
        const json::Json was = LibraryGraphDetailBody::decodePayload(before.payloadJson);
        const json::Json now = LibraryGraphDetailBody::decodePayload(after.payloadJson);
        // Editing texts must leave the chapter range alone. The values are compared as optionals,
        // so a range that was missing has to stay missing.
        QCOMPARE(json::readInt(now, "startChapter"), json::readInt(was, "startChapter"));
        QCOMPARE(json::readInt(now, "endChapter"), json::readInt(was, "endChapter"));
    }

    void aBookWithoutABlockIsEditedThroughItsWork() {
        Outline outline;
        database::StoryGraphNode book = outline.first(kBook);
        // Done before show(), so that the body loads the book without its block. The copy in hand
        // is cleared as well, because editRhythmNode is given that copy and it should agree with
        // the stored row.
        outline.space.sql(QStringLiteral("UPDATE story_graph_nodes SET block_id = NULL WHERE id = ?"), {book.id});
        book.blockId.reset();
        LibraryGraphDetailBody& body = outline.show();
        QCoro::Task<void> editing = body.editRhythmNode(book);
        app::AppPanelLayer* layer = outline.panel();
        // With no block to read from, the sheet is prefilled from the work, and the new title has
        // to end up there too.
        QCOMPARE(layer->findChild<RhythmNodeSheet*>()->titleField()->text(), QStringLiteral("The Lamp-Keeper"));
        submitNodeSheet(layer, QStringLiteral("The Lamp-Keeper's Daughter"), QString());
        run(std::move(editing));
        QCOMPARE(run(outline.story().getWorkOrThrow(outline.workId)).title, QStringLiteral("The Lamp-Keeper's Daughter"));
    }

    // The expected message doubles as the key by which the test picks its set-up. The blank
    // message matches none of the set-ups and therefore takes the last path, where the error is
    // thrown by hand.
    void refusalsShowAsTheyStand_data() {
        QTest::addColumn<QString>("refusal");
        using Service = story::RhythmTreeMutationService;
        QTest::newRow("delete the book") << Service::kBookNotDeletableMessage;
        QTest::newRow("delete the only stage") << Service::kLastStageMessage;
        QTest::newRow("delete the only beat") << Service::kLastBeatMessage;
        QTest::newRow("move the book") << Service::kBookNotMovableMessage;
        QTest::newRow("missing block") << Service::kMissingBlockMessage;
        QTest::newRow("blank message") << QStringLiteral("  ");
    }
    void refusalsShowAsTheyStand() {
        QFETCH(QString, refusal);
        using Service = story::RhythmTreeMutationService;
        Outline outline;
        story::RhythmTreeMutationService service = outline.service();
        QString target;
        if (refusal == Service::kBookNotDeletableMessage || refusal == Service::kBookNotMovableMessage) {
            target = outline.first(kBook).id;
        } else if (refusal == Service::kLastStageMessage) {
            const std::vector<database::StoryGraphNode> stages = outline.nodes(kStage);
            // Starts at 1 to leave the front stage as the only one. With three stages, the second
            // and third are deleted, and these deletions must succeed for the refusal to be about
            // the last one.
            for (std::size_t i = 1; i < stages.size(); ++i) run(service.deleteNode(stages[i].id));
            target = stages.front().id;
        } else if (refusal == Service::kLastBeatMessage) {
            // Only the beats of one stage are thinned out. The other stages keep theirs, so the
            // refusal concerns the last beat of a stage and not the last beat of the graph.
            const std::vector<database::StoryGraphNode> beats = outline.beatsOf(outline.first(kStage));
            for (std::size_t i = 1; i < beats.size(); ++i) run(service.deleteNode(beats[i].id));
            target = beats.front().id;
        } else if (refusal == Service::kMissingBlockMessage) {
            const database::StoryGraphNode beat = outline.first(kBeat);
            // The beat is read before its block is deleted, so its id can still serve as the
            // target of the deletion that follows.
            outline.space.sql(QStringLiteral("DELETE FROM story_blocks WHERE id = ?"), {*beat.blockId});
            target = beat.id;
        }
        LibraryGraphDetailBody& body = outline.show();
        // Counted after the set-up has deleted its nodes, so the comparison at the end concerns
        // the refused action alone.
        const auto before = outline.nodes();
        bool done = true;
        if (refusal == Service::kBookNotMovableMessage) {
            // The confirmation is asked even for the book; the refusal comes from the service once
            // the move has been confirmed.
            QCoro::Task<void> moving = body.reorderRhythmNode(outline.first(kBook), 1);
            answer(outline.panel(), QStringLiteral("rhythm-move-confirm-button"));
            run(std::move(moving));
        } else if (!target.isEmpty()) {
            // confirmDeleteRhythmNode takes no node and works on the selection, so the target has
            // to be selected first.
            body.setSelectedNodeId(target);
            QCoro::Task<void> deleting = body.confirmDeleteRhythmNode();
            answer(outline.panel(), QStringLiteral("rhythm-delete-confirm-button"));
            run(std::move(deleting));
        } else {
            // The co_return after the throw is never reached, but it makes the lambda a coroutine.
            // The error is then raised through the awaited task, as a service's would be, and
            // runRhythmMutation answers it with false and a message.
            done = run(body.runRhythmMutation([refusal]() -> QCoro::Task<std::optional<database::StoryGraphNode>> {
                throw StateError(refusal);
                co_return std::nullopt;
            }));
            QVERIFY(!done);
        }
        // A message of blanks would show as an empty notice, so a general retry text takes its
        // place; "  " trims to nothing and is replaced, while the service's own messages are shown
        // word for word.
        const QString shown = refusal.trimmed().isEmpty() ? l10n::textOf(QStringLiteral("communityRetryTitle")) : refusal;
        QCOMPARE(outline.messages, QStringList{shown});
        QCOMPARE(outline.nodes().size(), before.size());
    }

    void moving_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("cancelled") << false;
        QTest::newRow("confirmed") << true;
    }
    void moving() {
        QFETCH(bool, confirm);
        Outline outline;
        LibraryGraphDetailBody& body = outline.show();
        const QStringList before = outline.order(kStage);
        // Moving the first stage on by one place needs a second one to move past.
        QVERIFY(before.size() >= 2);
        database::StoryGraphNode stage;
        // The stage is looked up by id because nodes() need not list the stages in their payload
        // order.
        for (const auto& node : outline.nodes(kStage)) {
            if (node.id == before.front()) stage = node;
        }
        body.setSelectedNodeId(stage.id);
        QCoro::Task<void> moving = body.reorderRhythmNode(stage, 1);
        app::AppPanelLayer* layer = outline.panel();
        QCOMPARE(layer->options().title, l10n::textOf(QStringLiteral("rhythmTree.mobile.moveConfirmTitle")));
        answer(layer, confirm ? QStringLiteral("rhythm-move-confirm-button") : QStringLiteral("rhythm-move-cancel"));
        run(std::move(moving));
        QStringList expected = before;
        // Swaps the first two places: stages a, b, c become b, a, c. Without confirmation the
        // order has to stay as it was.
        if (confirm) expected.move(0, 1);
        QCOMPARE(outline.order(kStage), expected);
        // Holds for both rows: the stage stays selected after a move and after a cancelled one.
        QCOMPARE(body.selectedNodeId(), std::optional<QString>(stage.id));
    }

    // An edit reads back only what it changed: the rows after it are the
    // rows a full reload shows, ranges and renumbered chapters included.
    void anEditShowsWhatAFullReloadShows_data() {
        // "move" and "range" have branches of their own in the mutation below; "title" and "work"
        // share the last one and differ only in the node they rename.
        QTest::addColumn<QString>("edit");
        QTest::newRow("stage moved") << QStringLiteral("move");
        QTest::newRow("beat retitled") << QStringLiteral("title");
        QTest::newRow("beat widened") << QStringLiteral("range");
        QTest::newRow("book without a block renamed") << QStringLiteral("work");
    }
    void anEditShowsWhatAFullReloadShows() {
        QFETCH(QString, edit);
        Outline outline(40);
        if (edit == QStringLiteral("work")) {
            outline.space.sql(QStringLiteral("UPDATE story_graph_nodes SET block_id = NULL WHERE id = ?"),
                              {outline.first(kBook).id});
        }
        LibraryGraphDetailBody& body = outline.show();
        // The chapters arrive after the outline itself. If the rows were taken earlier, the later
        // difference might come from the chapters loading and not from the edit.
        QTRY_COMPARE(body.rhythmWorkspace()->chapters().all().size(), std::size_t(40));
        const QStringList before = shownRows(body);
        const QStringList stages = outline.order(kStage);
        const database::StoryGraphNode beat = outline.beatsOf(outline.first(kStage)).front();
        story::RhythmTreeMutationService service = outline.service();
        const QString nodeId = edit == QStringLiteral("move")   ? stages.front()
                               : edit == QStringLiteral("work") ? outline.first(kBook).id
                                                                : beat.id;
        // The mutation returns the changed node, and the body uses the outcome to refresh its rows
        // without a full reload. service is captured by reference and must live until run()
        // returns.
        const bool done = run(body.runRhythmMutation(
            [&service, edit, nodeId]() -> QCoro::Task<std::optional<database::StoryGraphNode>> {
                if (edit == QStringLiteral("move")) {
                    QCoro::Task<database::StoryGraphNode> moving = service.moveSiblingToIndex(nodeId, 1);
                    co_return co_await moving;
                }
                if (edit == QStringLiteral("range")) {
                    QCoro::Task<database::StoryGraphNode> widening =
                        service.updateNode(nodeId, QStringLiteral("Widened"), QString(), std::nullopt, 1, 3);
                    co_return co_await widening;
                }
                QCoro::Task<database::StoryGraphNode> retitling =
                    service.updateNode(nodeId, QStringLiteral("Retitled"), QStringLiteral("Changed"));
                co_return co_await retitling;
            }));
        QVERIFY(done);
        // Taken before the full reload further down; afterwards the rows would show the reload's
        // work and the comparison would prove nothing.
        const QStringList after = shownRows(body);
        // Guards against an edit without effect, for which the rows before, after and following a
        // reload would all be equal.
        QVERIFY(after != before);
        QCOMPARE(after, shownAfterFullReload(body));
        QCOMPARE(body.selectedNodeId(), std::optional<QString>(nodeId));
    }

    // A change from elsewhere: through the database the next edit reads it;
    // behind its back, the next full reload still does.
    void editsFromElsewhere_data() {
        // Both rows rename the same chapter. With true it goes through the repository, whose
        // changes the body can learn of; with false it is plain SQL, which tells nobody.
        QTest::addColumn<bool>("notified");
        QTest::newRow("through the database") << true;
        QTest::newRow("behind its back") << false;
    }
    void editsFromElsewhere() {
        QFETCH(bool, notified);
        Outline outline(6);
        LibraryGraphDetailBody& body = outline.show();
        QTRY_COMPARE(body.rhythmWorkspace()->chapters().all().size(), std::size_t(6));
        const database::StoryChapter chapter = run(outline.story().listChapters(outline.workId)).front();
        const QString renamed = QStringLiteral("Renamed elsewhere");
        if (notified) {
            run(outline.story().renameChapter(chapter.id, renamed));
        } else {
            outline.space.sql(QStringLiteral("UPDATE story_chapters SET title = ? WHERE id = ?"), {renamed, chapter.id});
        }
        const database::StoryGraphNode beat = outline.first(kBeat);
        // Calls the workspace's save request directly, which edits a beat and has nothing to do
        // with the renamed chapter. What matters is whether the rows read after it also pick up
        // the new chapter title.
        QVERIFY(run(body.rhythmWorkspace()->inputs().onSaveNode(beat, QStringLiteral("Beat renamed"), QString(), QString())));
        const auto shows = [](const QStringList& rows, const QString& text) {
            return std::any_of(rows.begin(), rows.end(), [&text](const QString& row) { return row.contains(text); });
        };
        QVERIFY(shows(shownRows(body), QStringLiteral("Beat renamed")));
        // Required only for the change made through the database. For the other row nothing is
        // claimed about this moment, only about the full reload below.
        if (notified) QVERIFY(shows(shownRows(body), renamed));
        const QStringList full = shownAfterFullReload(body);
        QVERIFY(shows(full, renamed));
        QVERIFY(shows(full, QStringLiteral("Beat renamed")));
        // The next edit after that keeps what the full reload read.
        QVERIFY(run(body.rhythmWorkspace()->inputs().onSaveNode(beat, QStringLiteral("Beat again"), QString(), QString())));
        // Guards against an edit that falls back on chapters read before the reload, which would
        // bring the old title back.
        QVERIFY(shows(shownRows(body), renamed));
    }

    void deletingClearsTheSelectionAndClosesThePlanner() {
        Outline outline;
        LibraryGraphDetailBody& body = outline.show();
        const database::StoryGraphNode beat = outline.first(kBeat);
        body.setSelectedNodeId(beat.id);
        // Opening the planner adds the first report, with the beat in it. The deletion then has to
        // add the second, an empty one, because the planner would otherwise go on pointing at a
        // node that is gone.
        body.openRhythmMinorPlanner(beat.id);
        QCOMPARE(outline.planner.size(), std::size_t(1));
        QVERIFY(outline.planner.back().has_value());
        QCoro::Task<void> deleting = body.confirmDeleteRhythmNode();
        answer(outline.panel(), QStringLiteral("rhythm-delete-confirm-button"));
        run(std::move(deleting));
        QVERIFY(!body.selectedNodeId());
        QCOMPARE(outline.planner.size(), std::size_t(2));
        QVERIFY(!outline.planner.back().has_value());
        const std::vector<database::StoryGraphNode> left = outline.nodes();
        QVERIFY(std::none_of(left.begin(), left.end(), [&beat](const auto& node) { return node.id == beat.id; }));
    }

    // Follows the list of reports through a series of calls: a stage gives an empty report, a beat
    // a filled one, the same beat again none, clearing an empty one, and clearing again none. That
    // makes three reports for five calls.
    void thePlannerSelection() {
        Outline outline;
        const database::StoryGraphNode beat = outline.first(kBeat);
        json::Json payload = outline.payload(beat);
        // Takes the range out of the payload before the body loads it, to see what the planner
        // makes of a beat without one.
        payload.erase("startChapter");
        payload.erase("endChapter");
        outline.space.sql(QStringLiteral("UPDATE story_blocks SET payload_json = ? WHERE id = ?"),
                          {json::dumpCompactText(payload), *beat.blockId});
        LibraryGraphDetailBody& body = outline.show();
        body.openRhythmMinorPlanner(outline.first(kStage).id);
        QCOMPARE(outline.planner.size(), std::size_t(1));
        // Only a beat can be planned. Asking for a stage still reports, but with no selection.
        QVERIFY(!outline.planner.back().has_value());
        body.openRhythmMinorPlanner(beat.id);
        body.openRhythmMinorPlanner(beat.id);
        // The second call for the same beat adds nothing, so the count is 2 and not 3.
        QCOMPARE(outline.planner.size(), std::size_t(2));
        const RhythmTreeMinorBeatSelection chosen = outline.planner.back().value();
        QCOMPARE(chosen.nodeId, beat.id);
        QCOMPARE(chosen.blockId, *beat.blockId);
        QCOMPARE(chosen.workId, outline.workId);
        // Missing numbers fall back to chapter 1, so the beat covers 1 to 1, a single chapter.
        QCOMPARE(chosen.startChapter, 1);
        QCOMPARE(chosen.endChapter, 1);
        QCOMPARE(chosen.chapterCount, 1);
        body.clearRhythmMinorPlanner();
        body.clearRhythmMinorPlanner();
        // Clearing a planner that is already empty is not reported a second time.
        QCOMPARE(outline.planner.size(), std::size_t(3));
    }

    // The workspace's own requests select their node first.
    void theWorkspaceRequests() {
        Outline outline;
        LibraryGraphDetailBody& body = outline.show();
        const story::RhythmTreeWorkspaceInputs& requests = body.rhythmWorkspace()->inputs();
        const database::StoryGraphNode beat = outline.first(kBeat);
        // Nothing has been selected so far in this test, so the selection checked below can only
        // come from the request itself.
        QVERIFY(run(requests.onSaveNode(beat, QStringLiteral("Saved inline"), QStringLiteral("Inline summary"), QString())));
        QCOMPARE(outline.block(beat).title, QStringLiteral("Saved inline"));
        QCOMPARE(body.selectedNodeId(), std::optional<QString>(beat.id));
        // Takes the last beat so that the selection has to move away from the first one, which the
        // save has just selected.
        const database::StoryGraphNode other = outline.nodes(kBeat).back();
        body.rhythmWorkspace()->inputs().onOpenChapterPlanner(other);
        QCOMPARE(body.selectedNodeId(), std::optional<QString>(other.id));
        QCOMPARE(outline.planner.size(), std::size_t(1));
        QCOMPARE(outline.planner.back().value().nodeId, other.id);
        // This request is called without a task to run, so the test waits for the panel to open
        // and, after cancelling, polls until it has closed.
        body.rhythmWorkspace()->inputs().onAddChild(outline.first(kStage));
        app::AppPanelLayer* layer = outline.panel();
        QCOMPARE(layer->options().title, l10n::textOf(QStringLiteral("rhythmTree.toolbar.addBeat")));
        answer(layer, QStringLiteral("rhythm-node-cancel"));
        QTRY_VERIFY(test::openPanel(*body.window()) == nullptr);
        QCOMPARE(body.selectedNodeId(), std::optional<QString>(outline.first(kStage).id));
        // A new selection keeps the planner; only an empty one closes it.
        QCOMPARE(outline.planner.size(), std::size_t(1));
    }

    // answered is false where submitting must not close the sheet. Only the title decides that: a
    // blank one is refused, while an empty summary is accepted.
    void theNodeSheet_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("answered");
        QTest::newRow("blank title") << "   " << "kept" << false;
        QTest::newRow("trimmed") << "  Dawn " << "\n Light \n" << true;
        QTest::newRow("empty summary") << "Dawn" << "" << true;
    }
    void theNodeSheet() {
        QFETCH(QString, title);
        QFETCH(QString, summary);
        QFETCH(bool, answered);
        // The sheet needs only a widget to lie over, so this test does without a body and without
        // a database.
        QWidget host;
        host.resize(900, 700);
        host.show();
        QCoro::Task<std::optional<RhythmNodeSheetResult>> asking =
            showRhythmNodeEditSheet(&host, QStringLiteral("Old"), QStringLiteral("Before"));
        app::AppPanelLayer* layer = test::waitForOpenPanel(host);
        auto* sheet = layer->findChild<RhythmNodeSheet*>();
        QCOMPARE(sheet->titleField()->text(), QStringLiteral("Old"));
        QCOMPARE(sheet->summaryField()->toPlainText(), QStringLiteral("Before"));
        // The focus arrives once the window is active and the sheet has settled, so it is waited
        // for and not checked at once.
        QTRY_VERIFY(sheet->titleField()->hasFocus());
        submitNodeSheet(layer, title, summary);
        if (!answered) {
            // A refused submit produces no signal to wait for, so the test gives the sheet a
            // moment in which it could wrongly close. Afterwards the task is still waiting, and
            // cancelling ends it with an empty optional.
            QTest::qWait(50);
            QVERIFY(!asking.isReady());
            QVERIFY(!layer->isFinished());
            QTest::mouseClick(layer->findChild<QPushButton*>(QStringLiteral("rhythm-node-cancel")), Qt::LeftButton);
            QVERIFY(!run(std::move(asking)).has_value());
            return;
        }
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments. "  Dawn " and "\n Light \n" come back as "Dawn" and "Light".
        QCOMPARE(run(std::move(asking)), (RhythmNodeSheetResult{title.trimmed(), summary.trimmed()}));
    }

    // script is a comma-separated list of steps, each a word with the index of a pending change
    // where one is needed. offered holds the indices whose blocks must be offered, in order;
    // subtitles holds a text key for each pending row as it stands after the script.
    void theResultsSheet_data() {
        QTest::addColumn<int>("pending");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QStringList>("subtitles");
        const QString review = QStringLiteral("rhythmTree.syncResult.needsReview");
        const QString accepted = QStringLiteral("rhythmTree.syncResult.accepted");
        const QString kept = QStringLiteral("rhythmTree.syncResult.keptOriginal");
        QTest::newRow("one pending, no keep-all") << 1 << "" << QStringList{} << QStringList{review};
        // Keeping the current text in a single review leaves the row open: its subtitle still asks
        // for review, unlike after keep-all.
        QTest::newRow("keep current writes nothing") << 2 << "keep 0" << QStringList{} << QStringList{review, review};
        // Change 1 is accepted first, so keep-all settles only 0 and 2. The two open steps then
        // click a kept and an accepted row, and neither may bring up a review again.
        QTest::newRow("keep all after one acceptance") << 3 << "accept 1,keepAll,open 0,open 1"
                                                       << QStringList{"1"} << QStringList{kept, accepted, kept};
        // Offers follow the order of acceptance and not the order of the rows, hence "2" before
        // "0". Row 1 was never touched and still asks for review.
        QTest::newRow("two acceptances in order") << 3 << "accept 2,accept 0" << QStringList{"2", "0"}
                                                  << QStringList{accepted, review, accepted};
        // The node's summary changes after the proposal was prepared, so accepting is refused,
        // nothing is offered and the row stays open.
        QTest::newRow("edited meanwhile") << 1 << "edit 0,accept 0" << QStringList{} << QStringList{review};
    }
    void theResultsSheet() {
        QFETCH(int, pending);
        QFETCH(QString, script);
        QFETCH(QStringList, offered);
        QFETCH(QStringList, subtitles);
        Outline outline;
        LibraryGraphDetailBody& body = outline.show();
        const std::vector<database::StoryGraphNode> beats = outline.nodes(kBeat);
        story::SummaryBatchResult result;
        result.unchanged << QStringLiteral("chapter-u");
        result.failed.emplace_back(QStringLiteral("chapter-f"), QStringLiteral("timed out"));
        QStringList blocks;
        // Each proposal belongs to a beat of its own, and blocks keeps the block ids at the same
        // indices, so there must be at least as many beats as pending changes.
        for (int i = 0; i < pending; ++i) {
            result.pending.push_back(outline.pendingChange(beats[std::size_t(i)], QStringLiteral("Proposed %1").arg(i)));
            blocks << *beats[std::size_t(i)].blockId;
        }
        QStringList offers;
        QCoro::Task<void> showing = showSummarySyncResultsSheet(
            &body, outline.graphId,
            [&offers](QString id) -> QCoro::Task<void> {
                offers << id;
                co_return;
            },
            outline.workspace->storyRepository(), result, outline.workId,
            [&outline](const QString& text) {
                outline.messages << text;
                return app::ToastHandle();
            });
        app::AppPanelLayer* layer = outline.panel();
        QCOMPARE(layer->options().contentKey, QStringLiteral("summary-sync-results-sheet"));
        QVERIFY(layer->options().minHeightFraction.has_value());
        // Equal fractions give the sheet one fixed height, whatever happens to its rows.
        QCOMPARE(layer->options().minHeightFraction, layer->options().maxHeightFraction);
        // Keep-all appears from two pending changes upwards; for one it would do no more than the
        // row's own review.
        QCOMPARE(layer->findChild<QPushButton*>(QStringLiteral("summary-sync-keep-all")) != nullptr, pending >= 2);
        auto* list = layer->findChild<QListView*>(QStringLiteral("summary-sync-rows"));
        // Watches the model for as long as the script changes it and fails the test if a row
        // change is announced inconsistently.
        QAbstractItemModelTester tester(list->model());
        // With the unchanged and the failed entry added above, one row stands before the pending
        // ones, so pending change i is found in row 1 + i.
        const int firstPending = 1;
        // Computed afresh for each click, because rows may be laid out anew after a step. The
        // rectangle is in viewport coordinates, which is why the clicks go to the viewport.
        const auto rowRect = [list](int row) { return list->visualRect(list->model()->index(row, 0)); };
        // "accept 1,keepAll,open 0,open 1" runs as four steps; keepAll has no number and its index
        // stays an unused 0. An empty script yields no steps, since empty parts are skipped.
        for (const QString& step : script.split(u',', Qt::SkipEmptyParts)) {
            const QStringList parts = step.split(u' ');
            const int index = parts.size() > 1 ? parts[1].toInt() : 0;
            if (parts[0] == QStringLiteral("keepAll")) {
                QTest::mouseClick(layer->findChild<QPushButton*>(QStringLiteral("summary-sync-keep-all")), Qt::LeftButton);
            } else if (parts[0] == QStringLiteral("edit")) {
                // Writes through the service while the results sheet is open, so the snapshot
                // inside the pending change no longer matches the stored summary.
                run(outline.service().updateNode(beats[std::size_t(index)].id, QStringLiteral("t"), QStringLiteral("Edited")));
            } else if (parts[0] == QStringLiteral("open")) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowRect(firstPending + index).center());
                // A review that should not open gives no signal to wait for, so a short wait gives
                // it the chance to appear before the top panel is compared.
                QTest::qWait(50);
                QCOMPARE(test::openPanel(*body.window()), layer);
            } else {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowRect(firstPending + index).center());
                QTRY_VERIFY(test::openPanel(*body.window()) != layer);
                app::AppPanelLayer* review = test::openPanel(*body.window());
                QCOMPARE(review->options().contentKey, QStringLiteral("summary-change-review-sheet"));
                // Makes sure the click hit the intended row: the review has to show the text
                // proposed for this very index.
                QCOMPARE(textOf(review, QStringLiteral("summary-review-suggested")), QStringLiteral("Proposed %1").arg(index));
                // Noted before the answer, because accepting adds exactly one message, whether the
                // change was written or refused. Keeping the current text adds none to wait for.
                const qsizetype told = outline.messages.size();
                const bool keep = parts[0] == QStringLiteral("keep");
                answer(review, keep ? QStringLiteral("summary-review-keep") : QStringLiteral("summary-review-accept"));
                QTRY_COMPARE(test::openPanel(*body.window()), layer);
                // An accepted change is written, or refused, before its row changes.
                if (!keep) QTRY_COMPARE(outline.messages.size(), told + 1);
            }
        }
        // Settled rows keep their places, so each pending change can still be read from the row it
        // started in.
        for (int i = 0; i < pending; ++i) {
            QCOMPARE(list->model()->index(firstPending + i, 0).data(SummarySyncResultsModel::SubtitleRole).toString(),
                     l10n::textOf(subtitles[i]));
        }
        answer(layer, QStringLiteral("summary-sync-close"));
        run(std::move(showing));
        QStringList expectedOffers;
        // The results sheet offers block ids, so the indices of the row are translated: "2"
        // becomes the block of the third beat.
        for (const QString& index : offered) expectedOffers << blocks[index.toInt()];
        QCOMPARE(offers, expectedOffers);
        for (int i = 0; i < pending; ++i) {
            // The stored summary has to equal the proposal exactly for the accepted indices and
            // for no others, which catches a write that should not have happened as well as a
            // missing one.
            const bool written = offered.contains(QString::number(i));
            QCOMPARE(outline.block(beats[std::size_t(i)]).summary == QStringLiteral("Proposed %1").arg(i), written);
        }
        if (script.contains(QStringLiteral("edit"))) {
            // The refusal is the only message, and it names the reason: the summary changed while
            // the proposal was waiting.
            QCOMPARE(outline.messages.size(), 1);
            QVERIFY(outline.messages.front().contains(story::kSummaryChangedWhilePendingMessage));
        }
    }

    void aReadyChangeIsRefusedBeforeAnySheet() {
        Outline outline;
        LibraryGraphDetailBody& body = outline.show();
        story::SummaryPreparedChange change = outline.pendingChange(outline.first(kBeat), QStringLiteral("x"));
        // The state is set by hand to one that the review does not take. The call must throw
        // before it shows anything, so it is given no message callback.
        change.state = story::SummaryProposalState::ready;
        bool refused = false;
        try {
            run(showSummaryChangeReviewSheet(&body, outline.graphId, change, outline.workspace->storyRepository(),
                                             outline.workId, {}));
        } catch (const StateError& error) {
            // The message is compared because StateError is used for other failures as well; a
            // different one leaves refused false.
            refused = error.message() == kSummaryReviewOnlyPendingMessage;
        }
        QVERIFY(refused);
        QVERIFY(test::openPanel(*body.window()) == nullptr);
        // Zero counts still show.
        QCoro::Task<void> showing = body.showSummarySyncResult({});
        app::AppPanelLayer* layer = outline.panel();
        // An empty result still opens the sheet, and its four counts have to read 0 and not be
        // left out.
        QCOMPARE(textOf(layer, QStringLiteral("summary-sync-counts")),
                 l10n::textOf(QStringLiteral("rhythmTree.syncResult.summary"),
                              {{QStringLiteral("applied"), QStringLiteral("0")},
                               {QStringLiteral("unchanged"), QStringLiteral("0")},
                               {QStringLiteral("pending"), QStringLiteral("0")},
                               {QStringLiteral("failed"), QStringLiteral("0")}}));
        answer(layer, QStringLiteral("summary-sync-close"));
        run(std::move(showing));
    }

    void theImpactSheet_data() {
        QTest::addColumn<bool>("sync");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("chapters");
        QTest::addColumn<bool>("upward");
        QTest::addColumn<bool>("downward");
        // Here the stage has chapters, but without a sync callback there is nothing to start, so
        // neither button is offered.
        QTest::newRow("without the sync") << false << kStage << 12 << false << false;
        // A beat always has its stage above it to summarise into, but with no chapters there is
        // nothing below it to pass the summary down to.
        QTest::newRow("beat over no chapter") << true << kBeat << 0 << true << false;
        QTest::newRow("stage with chapters") << true << kStage << 12 << true << true;
    }
    void theImpactSheet() {
        QFETCH(bool, sync);
        QFETCH(QString, type);
        QFETCH(int, chapters);
        QFETCH(bool, upward);
        QFETCH(bool, downward);
        Outline outline(chapters);
        LibraryGraphDetailBody& body = outline.show([sync](LibraryGraphDetailBodyInputs& inputs) {
            if (sync) {
                // Only the presence of this callback matters here. No button that would call it is
                // clicked.
                inputs.onRunSummarySync = [](QString, story::SummaryPropagationIntent) -> QCoro::Task<story::SummaryBatchResult> {
                    co_return story::SummaryBatchResult{};
                };
            }
        });
        const database::StoryGraphNode node = outline.first(type);
        QCoro::Task<void> showing = body.showSummaryImpact(node.id);
        app::AppPanelLayer* layer = outline.panel();
        QCOMPARE(layer->options().contentKey, QStringLiteral("summary-impact-sheet"));
        // Ancestors run from the nearest outwards: a stage shows just the book, a beat shows its
        // stage, an arrow and then the book.
        QCOMPARE(textOf(layer, QStringLiteral("summary-impact-ancestor-path")),
                 type == kStage ? outline.first(kBook).label : outline.first(kStage).label + QStringLiteral(" → ") + outline.first(kBook).label);
        QCOMPARE(layer->findChild<QPushButton*>(QStringLiteral("summary-impact-upward")) != nullptr, upward);
        QCOMPARE(layer->findChild<QPushButton*>(QStringLiteral("summary-impact-downward")) != nullptr, downward);
        if (type == kStage) {
            // Beats and, below each, the ids of its chapters, depth first.
            const QStringList path = textOf(layer, QStringLiteral("summary-impact-descendant-path")).split(QStringLiteral(" → "));
            const std::vector<database::StoryGraphNode> beats = outline.beatsOf(node);
            QCOMPARE(path.front(), beats.front().label);
            const std::vector<database::StoryChapter> listed = run(outline.story().listChapters(outline.workId));
            const int start = int(json::readInt(outline.payload(beats.front()), "startChapter").value_or(1));
            // Chapter numbers start at 1 and the list at 0: a beat starting at chapter 1 must be
            // followed by the id at index 0.
            QCOMPARE(path.at(1), listed.at(std::size_t(start - 1)).id);
            // The last beat has to come after the first beat and its first chapter, which rules
            // out a path that lists all beats before any chapter.
            QVERIFY(path.indexOf(beats.back().label) > 1);
        } else {
            QCOMPARE(textOf(layer, QStringLiteral("summary-impact-descendants")),
                     l10n::textOf(QStringLiteral("rhythmTree.summaryImpact.descendants"), {{QStringLiteral("count"), QStringLiteral("0")}}));
        }
        answer(layer, QStringLiteral("summary-impact-close"));
        run(std::move(showing));
    }

    // events is the full order of marks for each outcome. Cancelling calls nothing, and a failed
    // sync leaves only its own mark, with neither results nor a reload.
    void synchronising_data() {
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("cancelled") << "cancel" << QStringList{};
        QTest::newRow("succeeded") << "success" << QStringList{"sync", "results", "offer", "reload"};
        QTest::newRow("failed") << "failure" << QStringList{"sync"};
    }
    void synchronising() {
        QFETCH(QString, outcome);
        QFETCH(QStringList, events);
        Outline outline;
        const database::StoryGraphNode beat = outline.first(kBeat);
        const database::StoryGraphNode stage = outline.first(kStage);
        LibraryGraphDetailBody& body = outline.show([&outline, &outcome, &stage](LibraryGraphDetailBodyInputs& inputs) {
            inputs.onRunSummarySync = [&outline, &outcome, &stage](QString, story::SummaryPropagationIntent intent)
                -> QCoro::Task<story::SummaryBatchResult> {
                outline.events << QStringLiteral("sync");
                // Thrown from inside the callback, so a wrong intent takes the failure path and
                // breaks the comparison of events and messages.
                if (intent != story::SummaryPropagationIntent::summarizeUpward) throw StateError(QStringLiteral("wrong intent"));
                if (outcome == QStringLiteral("failure")) throw StateError(QStringLiteral("relay down"));
                story::SummaryBatchResult result;
                // The sync is asked for on a beat, but the proposal is for the stage above it, the
                // direction of summarizeUpward.
                result.pending.push_back(outline.pendingChange(stage, QStringLiteral("A stage, retold")));
                co_return result;
            };
            inputs.onOfferAncestorReview = [&outline](QString id) -> QCoro::Task<void> {
                outline.events << QStringLiteral("offer");
                outline.messages << id;
                co_return;
            };
        });
        // Loading the body has already reported its title and so logged a reload. Clearing here
        // leaves only what the sync causes.
        outline.events.clear();
        outline.messages.clear();
        QCoro::Task<void> syncing = body.confirmAndSyncSummary(beat.id, story::SummaryPropagationIntent::summarizeUpward);
        app::AppPanelLayer* question = outline.panel();
        QCOMPARE(question->options().title, l10n::textOf(QStringLiteral("rhythmTree.summarySync.title")));
        if (outcome == QStringLiteral("cancel")) {
            answer(question, QStringLiteral("summary-sync-cancel"));
            run(std::move(syncing));
            QCOMPARE(outline.events, events);
            return;
        }
        answer(question, QStringLiteral("summary-sync-start"));
        if (outcome == QStringLiteral("success")) {
            QTRY_VERIFY(test::openPanel(*body.window()) != nullptr &&
                        test::openPanel(*body.window())->options().contentKey == QStringLiteral("summary-sync-results-sheet"));
            // Marked by the test itself when it sees the sheet, which places the sheet between the
            // sync and the offer in the log.
            outline.events << QStringLiteral("results");
            app::AppPanelLayer* results = test::openPanel(*body.window());
            auto* list = results->findChild<QListView*>(QStringLiteral("summary-sync-rows"));
            // The result holds one pending change and nothing else, so its row is the very first.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
            QTRY_VERIFY(test::openPanel(*body.window()) != results);
            answer(test::openPanel(*body.window()), QStringLiteral("summary-review-accept"));
            QTRY_COMPARE(test::openPanel(*body.window()), results);
            // The sheet is closed only after the accepted change has been reported, so that
            // closing does not overtake it.
            QTRY_COMPARE(outline.messages.size(), 1);
            answer(results, QStringLiteral("summary-sync-close"));
        }
        run(std::move(syncing));
        QCOMPARE(outline.events, events);
        if (outcome == QStringLiteral("success")) {
            // The accepted block reached the offer as its node.
            QCOMPARE(outline.messages, (QStringList{l10n::textOf(QStringLiteral("rhythmTree.changeReview.updated")), stage.id}));
        } else {
            // The error's own text is placed into the message, and it is the only message of the
            // failed run.
            QCOMPARE(outline.messages, QStringList{l10n::textOf(QStringLiteral("rhythmTree.summarySync.failed"),
                                                                {{QStringLiteral("error"), QStringLiteral("relay down")}})});
        }
    }

    void aFailedPreviewShowsItsError() {
        Outline outline;
        LibraryGraphDetailBody& body = outline.show();
        run(body.showSummaryImpact(QStringLiteral("no-such-node")));
        QCOMPARE(outline.messages.size(), 1);
        // An empty error leaves just the fixed beginning of the text, so the test does not depend
        // on how the unknown node is described. This works as long as the error stands at the end
        // of the text.
        QVERIFY(outline.messages.front().startsWith(
            l10n::textOf(QStringLiteral("rhythmTree.summaryImpact.failed"), {{QStringLiteral("error"), QString()}})));
        QVERIFY(test::openPanel(*body.window()) == nullptr);
    }

    void picturesTheSheets() {
        // The language is changed before the body is built, so that the body and the sheets above
        // it take their texts from the new one. cleanup() drops it after the test.
        texts_.reset();
        texts_.emplace(QStringLiteral("zh"));
        test::ScopedProductLook look;
        Outline outline(40);
        LibraryGraphDetailBody& body = outline.show([](LibraryGraphDetailBodyInputs& inputs) {
            // Supplied only so that the impact sheet offers its two sync buttons, which should be
            // in the picture.
            inputs.onRunSummarySync = [](QString, story::SummaryPropagationIntent) -> QCoro::Task<story::SummaryBatchResult> {
                co_return story::SummaryBatchResult{};
            };
        });
        // Waits for the outline behind the sheets as well, since the pictures take in the whole
        // window.
        QTRY_VERIFY(body.rhythmWorkspace()->isOutlineStateReady());
        body.setSelectedNodeId(outline.first(kBook).id);
        QCoro::Task<void> creating = body.createRhythmNode(true);
        app::AppPanelLayer* layer = outline.panel();
        layer->findChild<RhythmNodeSheet*>()->titleField()->setText(QStringLiteral("第四幕：归灯"));
        picture(layer, QStringLiteral("rhythm-node-create-sheet"));
        // Each sheet is closed with cancel or close, so the outline stays as seeded for the
        // pictures after it.
        answer(layer, QStringLiteral("rhythm-node-cancel"));
        run(std::move(creating));

        QCoro::Task<void> editing = body.editRhythmNode(outline.first(kBeat));
        picture(outline.panel(), QStringLiteral("rhythm-node-edit-sheet"));
        answer(outline.panel(), QStringLiteral("rhythm-node-cancel"));
        run(std::move(editing));

        QCoro::Task<void> impact = body.showSummaryImpact(outline.first(kStage).id);
        layer = outline.panel();
        QVERIFY(layer->findChild<QPushButton*>(QStringLiteral("summary-impact-upward")) != nullptr);
        QVERIFY(layer->findChild<QPushButton*>(QStringLiteral("summary-impact-downward")) != nullptr);
        picture(layer, QStringLiteral("summary-impact-sheet"));
        answer(layer, QStringLiteral("summary-impact-close"));
        run(std::move(impact));

        // The result below uses the beats at indices 0 to 4, so the seed has to provide at least
        // five. It puts something into every group, so each kind of row appears in one picture.
        const std::vector<database::StoryGraphNode> beats = outline.nodes(kBeat);
        story::SummaryBatchResult result;
        result.applied << *beats[2].blockId;
        result.unchanged << *beats[3].blockId;
        result.pending.push_back(outline.pendingChange(beats[0], QStringLiteral("守灯人在雾夜里发现灯芯被人换过，决定独自追查。")));
        result.pending.push_back(outline.pendingChange(beats[1], QStringLiteral("集市散场后，线索指向河对岸的旧仓库。")));
        result.failed.emplace_back(*beats[4].blockId, QStringLiteral("来源概要为空，无法进行同步"));
        QCoro::Task<void> showing = body.showSummarySyncResult(result);
        layer = outline.panel();
        picture(layer, QStringLiteral("summary-sync-results-sheet"));
        auto* list = layer->findChild<QListView*>(QStringLiteral("summary-sync-rows"));
        // Row 2 has to be one of the pending rows, since only those open a review; the check below
        // fails if it is not.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(2, 0)).center());
        QTRY_VERIFY(test::openPanel(*body.window()) != layer);
        picture(test::openPanel(*body.window()), QStringLiteral("summary-change-review-sheet"));
        answer(test::openPanel(*body.window()), QStringLiteral("summary-review-keep"));
        QTRY_COMPARE(test::openPanel(*body.window()), layer);
        answer(layer, QStringLiteral("summary-sync-close"));
        run(std::move(showing));
    }

private:
    // Optional because the language has to be exchanged within a test and given up after each one,
    // not held for the life of the class.
    std::optional<test::ScopedLanguage> texts_;
};

// Registers the class with the test runner. The moc include after it is needed because a class
// with Q_OBJECT is defined here in a .cpp file.
QUILLORY_TEST_CLASS(LibraryGraphRhythmEditingTest)
#include "library_graph_rhythm_editing_test.moc"
