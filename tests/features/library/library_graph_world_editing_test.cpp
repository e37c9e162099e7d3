/*
 * Drives LibraryGraphDetailBody end to end against a real story workspace: adding, editing,
 * deleting and reordering world entries, adding power stages and factions, and checking what was
 * written. Each test builds a Graph, fills it through the repository, calls show() and then starts
 * a command on the body. Such a command is a coroutine that stops while its sheet is open, so a
 * test starts the task, works the sheet, and only then passes the task to run(). Results are read
 * back from the database instead of from the widgets, except where the body's own state is the
 * point.
 */
#include "test_registry.h"

#include "open_panel.h"
#include "scoped_language.h"
#include "screenshots.h"

#include "../story/workspace/workspace_fixture.h"
#include "../story/write_fault_sweep.h"

#include "data/database/app_database.h"
#include "features/library/presentation/design_world_graph_view.h"
#include "features/library/presentation/library_graph_detail_body.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/world_graph_store.h"
#include "features/story/presentation/faction_sheets.h"
#include "features/story/presentation/power_stage_inspector_sheet.h"
#include "features/story_bible/presentation/world_entry_form_sheet.h"
#include "l10n/localized_text.h"
#include "platform/preferences/preference_store.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace quillory;
using namespace quillory::library;
using quillory::story::test::WorkspaceSpace;
using quillory::test::run;
using story::WorldEntryCategory;

namespace world_editing_test {

// Both the fault installation and snapshot() use this list. A story table left out would neither
// have its writes failed nor have its leftovers noticed by the sweep.
const QStringList kStoryTables = {QStringLiteral("story_works"),       QStringLiteral("story_blocks"),
                                  QStringLiteral("story_graphs"),      QStringLiteral("story_graph_nodes"),
                                  QStringLiteral("story_graph_edges"), QStringLiteral("story_suggestions")};

// A graph of one kind in a work of its own, shown by a body of its own.
struct Graph {
    // Members are built from the top down and destroyed from the bottom up. The space must exist
    // before the workspace is opened from it, and the body comes last so that it goes first, while
    // the workspace, the messages and the counter its callbacks write to are still alive.
    WorkspaceSpace space;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace{space.open()};
    std::shared_ptr<platform::PreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    QString workId;
    QString graphId;
    QStringList messages;
    // Counts calls of onTitleChanged, which stand in for reads of the graph: one is expected once
    // the body is shown and one more after a change it reads back.
    int reloads = 0;
    std::unique_ptr<LibraryGraphDetailBody> body;

    // The kind decides what the body shows and what its add command does: "world" gives the world
    // view, while "power" and "faction" show the placeholder.
    explicit Graph(const QString& kind = QStringLiteral("world")) {
        NouvraWorkDraft draft;
        draft.title = QStringLiteral("The Lamp-Keeper");
        workId = run(workspace->createWork(draft)).id;
        graphId = run(story().graphs().createManualGraph(kind, QString(), workId)).id;
    }
    story::StoryRepository& story() { return *workspace->storyRepository(); }

    // A world entry as the author's own, with extra payload members.
    QString entry(const QString& category, const QString& title, qint64 order, json::Json extra = json::Json::object(),
                  std::optional<QString> sourceType = QStringLiteral("user")) {
        // The payload's sourceType and the draft's are separate values: the payload says "user" by
        // default and the draft "manual". Passing nullopt leaves the member out of the payload
        // altogether, which the delete tests use for an entry without a source.
        json::Json payload = json::Json::object();
        payload["category"] = category.toStdString();
        payload["content"] = "text";
        if (sourceType) payload["sourceType"] = json::toUtf8(*sourceType);
        // Copied last, so a member in extra replaces a default of the same name.
        for (auto it = extra.begin(); it != extra.end(); ++it) payload[it.key()] = it.value();
        const story::WorldEntryDraft made{.workId = workId,
                                          .graphId = graphId,
                                          .title = title,
                                          .content = QStringLiteral("text"),
                                          .payload = std::move(payload),
                                          .sourceType = QStringLiteral("manual"),
                                          .sortOrder = order};
        // createWorldEntry takes an open transaction, so the call is wrapped in one here. The
        // lambda captures made by reference, which holds because run() finishes the work before
        // this function returns.
        return run(workspace->database()->transaction(
                       [&](database::Transaction& tx) { return story().worlds().createWorldEntry(made, tx); }))
            .id;
    }
    QString rawNode(const QString& type, const QString& label, json::Json payload = json::Json::object(), qint64 order = 0) {
        // The draft names no block, and its type and payload are taken as given. This lets a test
        // set up nodes the forms would not produce, such as a "powerValue" that is text.
        story::StoryGraphNodeDraft draft{.graphId = graphId, .nodeType = type, .title = label, .payload = payload, .order = order};
        return run(story().graphs().createGraphNode(std::move(draft))).id;
    }

    LibraryGraphDetailBody& show(LibraryGraphDetailBody::Shown expected = LibraryGraphDetailBody::Shown::world) {
        // Fill the graph before calling this. The body gets the same repository as the helpers
        // here, so a later write through the helpers reaches the database, but nothing in this
        // struct tells the body to read again.
        LibraryGraphDetailBodyInputs inputs;
        inputs.repository = workspace->storyRepository();
        inputs.preferences = preferences;
        inputs.workId = workId;
        inputs.graphId = graphId;
        // Messages are collected in the order they come, so a test can compare the whole list and
        // also notice a message too many. The callbacks hold this, so a Graph must stay where it
        // was built.
        inputs.showMessage = [this](const QString& text) {
            messages << text;
            return app::ToastHandle();
        };
        inputs.onTitleChanged = [this](const QString&) { ++reloads; };
        body = std::make_unique<LibraryGraphDetailBody>(std::move(inputs));
        body->resize(1000, 700);
        body->show();
        // QTRY_COMPARE leaves the enclosing function with a bare return when it fails, which does
        // not compile in a function that returns a reference. Inside the lambda it only leaves the
        // lambda; the failure is still recorded and the caller gets the body.
        [this, expected] { QTRY_COMPARE(body->shown(), expected); }();
        return *body;
    }

    // Read from the database on each call, so a bundle taken before a command does not show what
    // the command wrote.
    story::StoryGraphBundle bundle() { return run(story().graphs().getGraphBundle(graphId)); }
    database::StoryGraphNode node(const QString& id) {
        // The loop keeps the whole temporary bundle alive, because its range is bound to a member
        // of it. The match is returned as a copy, so it outlives the bundle.
        for (database::StoryGraphNode& found : bundle().nodes) {
            if (found.id == id) return found;
        }
        // An unknown id gives a default node instead of a failure, so a wrong id turns up later as
        // a comparison that does not match.
        return {};
    }
    std::optional<database::StoryGraphNode> nodeLabelled(const QString& label) {
        // The first match wins, so the labels a test looks up must be unique within its graph.
        for (database::StoryGraphNode& found : bundle().nodes) {
            if (found.label == label) return found;
        }
        return std::nullopt;
    }
    // Decoded with the body's own function, so the tests read a payload the same way the body
    // does.
    json::Json payload(const QString& id) { return LibraryGraphDetailBody::decodePayload(node(id).payloadJson); }
    // "from>type" of every edge ending at the node.
    QStringList edgesTo(const QString& id) {
        QStringList found;
        for (const database::StoryGraphEdge& edge : bundle().edges) {
            // An edge of type contains from node id-4 reads "id-4>contains". Edges that start at
            // the node are not listed, and a duplicate edge would appear twice, which is how the
            // tests check that exactly one is there.
            if (edge.toNodeId == id) found << edge.fromNodeId + u'>' + edge.edgeType;
        }
        return found;
    }
    app::AppPanelLayer* panel() { return test::waitForOpenPanel(*body->window()); }

    // Every row of the story tables, for the fault sweep.
    void sql(const QString& statement, database::SqlArgs args = {}) { space.sql(statement, std::move(args)); }
    QStringList snapshot() {
        QStringList rows;
        for (const QString& table : kStoryTables) {
            // Sorted by rowid so that two snapshots of unchanged tables compare equal, row for
            // row.
            const database::SqlResult result =
                run(workspace->database()->select(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table)));
            for (const database::SqlRow& row : result.rows) {
                // The table name leads each row, so equal cells in two tables still give different
                // lines.
                QStringList cells{table};
                for (const database::SqlValue& value : row) {
                    // A value that is not text, an integer or a real is written as "null".
                    if (const QString* text = std::get_if<QString>(&value)) cells << *text;
                    else if (const qint64* number = std::get_if<qint64>(&value)) cells << QString::number(*number);
                    else if (const double* real = std::get_if<double>(&value)) cells << QString::number(*real);
                    else cells << QStringLiteral("null");
                }
                rows << cells.join(u'|');
            }
        }
        return rows;
    }
    // Together with sql() and snapshot() this is the interface the fault sweep works through,
    // which is why the Graph hands itself over.
    void installFaults() { story::writefaults::installWriteFaults(*this, kStoryTables); }
};

story_bible::WorldEntryFormSheet* formIn(app::AppPanelLayer* layer) {
    // Accepts null, so a test can pass the result of panel() straight in and check only the form.
    return layer == nullptr ? nullptr : layer->findChild<story_bible::WorldEntryFormSheet*>();
}

void fillForm(story_bible::WorldEntryFormSheet* form, const QString& title, const QString& content) {
    // The fields are found by object name and used unchecked, so the form must already be known to
    // be there. Only the title and the content are set; other fields keep what the form opened
    // with.
    form->findChild<QLineEdit*>(QStringLiteral("world-entry-form-title"))->setText(title);
    form->findChild<QPlainTextEdit*>(QStringLiteral("world-entry-form-content"))->setPlainText(content);
}

// Answers every sheet the body opens while it runs: fills and submits the
// entry form, closes any other sheet.
class SheetAnswerer final : public QObject {
public:
    // The window is held by reference and used on each tick, so it must outlive this object. In
    // the sweep the answerer is declared after the graph and is therefore destroyed before it.
    explicit SheetAnswerer(QWidget& window) {
        connect(&timer_, &QTimer::timeout, this, [&window] {
            app::AppPanelLayer* layer = test::openPanel(window);
            // Most ticks may find nothing open; they do nothing and the next one looks again.
            if (layer == nullptr) return;
            if (story_bible::WorldEntryFormSheet* form = formIn(layer)) {
                fillForm(form, QStringLiteral("Harbour Guild"), QStringLiteral("Holds the salt contracts."));
                form->submit();
            } else {
                // A power stage is written before its sheet opens, so closing the sheet is enough
                // to let that command finish.
                layer->dismiss();
            }
        });
        // Polling is needed because the sweep runs the command itself, which leaves the test no
        // moment in between to work the sheet by hand.
        timer_.start(10);
    }

private:
    QTimer timer_;
};

}  // namespace world_editing_test

using namespace world_editing_test;

class LibraryGraphWorldEditingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. The language is fixed so
    // that widget texts and l10n::textOf agree, and cleanup() puts the scope away after the test's
    // Graph is gone.
    void init() { texts_.emplace(QStringLiteral("en")); }
    void cleanup() { texts_.reset(); }

    // parent: "region", "own" (the new entry's own id), or none; region: what
    // the form is left at ("kept", or "cleared" to no region).
    void addingAnEntry_data() {
        // Region edges belong to factions alone: the item row passes the same region as its
        // parent, yet expects neither a region box nor an edge.
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("region");
        QTest::addColumn<bool>("offersRegions");
        QTest::addColumn<bool>("edge");
        const int faction = int(WorldEntryCategory::faction);
        QTest::newRow("faction from a region") << faction << "region" << "kept" << true << true;
        QTest::newRow("faction, region cleared") << faction << "region" << "cleared" << true << false;
        QTest::newRow("faction inside itself") << faction << "own" << "kept" << true << false;
        QTest::newRow("faction without a parent") << faction << "" << "kept" << true << false;
        QTest::newRow("an item") << int(WorldEntryCategory::item) << "region" << "kept" << false << false;
    }
    void addingAnEntry() {
        QFETCH(int, category);
        QFETCH(QString, parent);
        QFETCH(QString, region);
        QFETCH(bool, offersRegions);
        QFETCH(bool, edge);
        Graph world;
        // The orders 3 and 7 leave a gap, so the 8 expected below shows that a new entry takes the
        // largest order plus one, not the number of entries plus one, which would be 3.
        const QString north = world.entry(QStringLiteral("region"), QStringLiteral("North Reach"), 3);
        const QString coast = world.entry(QStringLiteral("region"), QStringLiteral("Salt Coast"), 7);
        LibraryGraphDetailBody& body = world.show();
        std::optional<database::StoryGraphNode> from;
        if (parent == u"region") from = world.node(coast);
        // A block id, then the node's: the entry would name itself.
        if (parent == u"own") {
            from = database::StoryGraphNode();
            // Ids are numbered in sequence, so the new node's id can be told beforehand: with a
            // count of 6, the block gets id-7 and the node id-8. The later check that the made
            // node has this id guards the guess; if another id were drawn in between, the row
            // would no longer test an entry inside itself.
            from->id = QStringLiteral("id-%1").arg(world.space.idCount + 2);
        }
        // The task runs at once up to the open sheet and waits there. It must be kept and passed
        // to run() later, or the checks would come before the write.
        QCoro::Task<void> adding = body.addWorldRule(WorldEntryCategory(category), from);
        auto* form = formIn(world.panel());
        QVERIFY(form != nullptr);
        auto* regions = form->findChild<QComboBox*>(QStringLiteral("world-entry-form-region"));
        QCOMPARE(regions != nullptr, offersRegions);
        if (offersRegions) {
            // Index 0 is the choice of no region, followed by the two regions.
            QCOMPARE(regions->count(), 3);
            QCOMPARE(regions->itemData(1).toString(), north);
            QCOMPARE(regions->itemData(2).toString(), coast);
            // In the row where the entry is its own parent this id is in none of the items. The
            // form still carries it, and the missing edge below shows that it is dropped when the
            // entry is written.
            QCOMPARE(form->regionId(), parent.isEmpty() ? QString() : from->id);
            if (parent == u"region") QCOMPARE(regions->currentData().toString(), coast);
            if (region == u"cleared") {
                regions->setCurrentIndex(0);
                // Setting the index from code does not emit activated, which QComboBox keeps for a
                // choice by the user, so the signal is sent by hand.
                Q_EMIT regions->activated(0);
            }
        }
        fillForm(form, QStringLiteral("Harbour Guild"), QStringLiteral("Holds the salt contracts."));
        form->submit();
        run(std::move(adding));

        const std::optional<database::StoryGraphNode> made = world.nodeLabelled(QStringLiteral("Harbour Guild"));
        QVERIFY(made.has_value());
        if (parent == u"own") QCOMPARE(made->id, from->id);
        QCOMPARE(made->nodeType, QStringLiteral("world_rule"));
        QCOMPARE(made->sortOrder, qint64(8));
        QCOMPARE(world.edgesTo(made->id), edge ? QStringList{coast + QStringLiteral(">contains")} : QStringList());
        const json::Json payload = world.payload(made->id);
        QStringList keys;
        for (auto it = payload.begin(); it != payload.end(); ++it) keys << QString::fromStdString(it.key());
        // The order of the members is checked as well as their names, which works because the JSON
        // type keeps them in the order they were added. Only the first six are compared, since the
        // form adds its own after them.
        QCOMPARE(keys.mid(0, 6), (QStringList{"category", "enabled", "content", "summary", "sourceType", "color"}));
        QCOMPARE(json::readString(payload, "category"), story::worldEntryCategoryName(WorldEntryCategory(category)));
        QCOMPARE(json::readBool(payload, "enabled"), std::optional<bool>(true));
        QCOMPARE(json::readString(payload, "content"), QStringLiteral("Holds the salt contracts."));
        QCOMPARE(json::readString(payload, "summary"), QStringLiteral("Holds the salt contracts."));
        QCOMPARE(json::readString(payload, "sourceType"), QStringLiteral("user"));
        QVERIFY(payload.at("color").is_number_integer());
        // Larger than a signed 32-bit integer can hold, so it is read and compared as 64-bit.
        QCOMPARE(payload.at("color").get<qint64>(), qint64(4284190713));
        // The form's own members follow.
        if (WorldEntryCategory(category) == WorldEntryCategory::faction) QVERIFY(payload.contains("alignment"));
        const database::StoryBlock block = *run(world.story().blocks().getBlock(*made->blockId));
        QCOMPARE(block.kind, QStringLiteral("world_rule"));
        QCOMPARE(block.summary, QStringLiteral("Holds the salt contracts."));
        // The block says "manual" where the node's payload says "user"; the two are set separately
        // and both are checked.
        QCOMPARE(block.sourceType, QStringLiteral("manual"));
        QCOMPARE(block.sourceRefJson, QStringLiteral("[\"graph:%1\"]").arg(world.graphId));
        QCOMPARE(body.selectedNodeId(), std::optional<QString>(made->id));
        QCOMPARE(world.messages, QStringList{l10n::textOf(QStringLiteral("worldRuleAdded"))});
        // The body reads the graph again in its own time, so its bundle is waited for: two regions
        // and the new entry.
        QTRY_VERIFY(body.bundle()->nodes.size() == 3);
    }

    void cancellingTheFormAddsNothing() {
        Graph world;
        LibraryGraphDetailBody& body = world.show();
        QCoro::Task<void> adding = body.addWorldRule();
        app::AppPanelLayer* layer = world.panel();
        QVERIFY(formIn(layer) != nullptr);
        QCOMPARE(layer->options().contentKey, QStringLiteral("world-entry-form-sheet"));
        layer->dismiss();
        run(std::move(adding));
        // Nothing is written before the form is submitted, unlike a power stage, which exists
        // before its sheet opens.
        QVERIFY(world.bundle().nodes.empty());
        QVERIFY(world.messages.isEmpty());
    }

    // The page's add command on a world graph is a new rule.
    void addOnAWorldGraphMakesARule() {
        Graph world;
        LibraryGraphDetailBody& body = world.show();
        QCoro::Task<void> adding = body.addNode();
        auto* form = formIn(world.panel());
        QVERIFY(form != nullptr);
        fillForm(form, QStringLiteral("No lamp burns twice"), QStringLiteral("A spent wick never lights again."));
        form->submit();
        run(std::move(adding));
        const std::optional<database::StoryGraphNode> made = world.nodeLabelled(QStringLiteral("No lamp burns twice"));
        QVERIFY(made.has_value());
        QCOMPARE(json::readString(world.payload(made->id), "category"), QStringLiteral("rule"));
        // The first entry of an empty graph gets order 1, not 0.
        QCOMPARE(made->sortOrder, qint64(1));
    }

    void deleting_data() {
        // An entry is deleted, after asking, when its payload names the author or the AI as its
        // source. With no source it is treated like a built-in one and refused.
        QTest::addColumn<QString>("sourceType");
        QTest::addColumn<bool>("asks");
        QTest::newRow("the author's") << "user" << true;
        QTest::newRow("the AI's") << "ai" << true;
        QTest::newRow("without a source") << "" << false;
        QTest::newRow("built in") << "system" << false;
    }
    void deleting() {
        QFETCH(QString, sourceType);
        QFETCH(bool, asks);
        Graph world;
        const QString id = world.entry(QStringLiteral("rule"), QStringLiteral("Tides"), 1, json::Json::object(),
                                       sourceType.isEmpty() ? std::nullopt : std::optional<QString>(sourceType));
        LibraryGraphDetailBody& body = world.show();
        // Selected beforehand so that both outcomes show: a deletion clears the selection and a
        // refusal keeps it.
        body.setSelectedNodeId(id);
        QCoro::Task<void> deleting = body.deleteWorldRule(world.node(id));
        if (asks) {
            app::AppPanelLayer* layer = world.panel();
            QVERIFY(layer != nullptr);
            auto* confirm = layer->findChild<QPushButton*>(QStringLiteral("world-rule-delete-confirm-button"));
            QVERIFY(confirm != nullptr);
            QCOMPARE(confirm->text(), l10n::textOf(QStringLiteral("designGraphDeleteConfirm")));
            QTest::mouseClick(confirm, Qt::LeftButton);
        } else {
            QVERIFY(test::openPanel(*body.window()) == nullptr);
        }
        run(std::move(deleting));
        QCOMPARE(world.bundle().nodes.empty(), asks);
        QCOMPARE(body.selectedNodeId().has_value(), !asks);
        QCOMPARE(world.messages, QStringList{l10n::textOf(asks ? QStringLiteral("worldRuleDeleted")
                                                               : QStringLiteral("worldRuleDeleteSystemDisabled"))});
    }

    void aDeclinedDeleteKeepsTheEntry() {
        Graph world;
        const QString id = world.entry(QStringLiteral("rule"), QStringLiteral("Tides"), 1);
        LibraryGraphDetailBody& body = world.show();
        QCoro::Task<void> deleting = body.deleteWorldRule(world.node(id));
        app::AppPanelLayer* layer = world.panel();
        QTest::mouseClick(layer->findChild<QPushButton*>(QStringLiteral("world-rule-delete-cancel")), Qt::LeftButton);
        run(std::move(deleting));
        QCOMPARE(world.bundle().nodes.size(), size_t(1));
        QVERIFY(world.messages.isEmpty());
    }

    void reordering() {
        Graph world;
        const QString first = world.entry(QStringLiteral("rule"), QStringLiteral("First"), 1);
        const QString second = world.entry(QStringLiteral("rule"), QStringLiteral("Second"), 2);
        LibraryGraphDetailBody& body = world.show();
        // The first read is waited for before anything is moved. Otherwise it could be counted as
        // the one after the move, and the 2 below would prove nothing.
        QTRY_COMPARE(world.reloads, 1);
        run(body.reorderWorldEntry(world.node(second), 0));
        QTRY_COMPARE(world.reloads, 2);
        // Only the relation is checked, so the move may renumber the entries in any way that puts
        // the second first.
        QVERIFY(world.node(second).sortOrder < world.node(first).sortOrder);
        // A refusal shows as it is and reads nothing again.
        database::StoryGraphNode gone = world.node(first);
        // A copy of a real node with an unknown id, so the refusal can only come from the id.
        gone.id = QStringLiteral("gone");
        run(body.reorderWorldEntry(gone, 0));
        QCOMPARE(world.messages, QStringList{QStringLiteral("世界条目不存在。")});
        // A reload started now would have read before this.
        run(world.story().graphs().listGraphs(world.workId));
        QCOMPARE(world.reloads, 2);
    }

    // A faction without a region opens with none; a chosen one leaves one edge.
    void aFactionEntrysRegion() {
        Graph world;
        const QString north = world.entry(QStringLiteral("region"), QStringLiteral("North Reach"), 1);
        const QString coast = world.entry(QStringLiteral("region"), QStringLiteral("Salt Coast"), 2);
        const QString guild = world.entry(QStringLiteral("faction"), QStringLiteral("Harbour Guild"), 1);
        LibraryGraphDetailBody& body = world.show();
        // The two passes build on each other. The first starts with no region and chooses the
        // coast; the second must open with the coast and swap it for the north, leaving one edge
        // and not two.
        for (const QString& chosen : {coast, north}) {
            // The node is read anew for each pass, since the save before it may have changed it.
            QCoro::Task<void> editing = body.editNode(world.node(guild));
            app::AppPanelLayer* layer = world.panel();
            QVERIFY(layer != nullptr);
            QCOMPARE(layer->options().contentKey, QStringLiteral("world-faction-inspector-sheet"));
            QCOMPARE(layer->options().title, QStringLiteral("Harbour Guild"));
            QCOMPARE(layer->options().maxWidth, 560.0);
            auto* sheet = layer->findChild<story::FactionInspectorSheet*>();
            QVERIFY(sheet != nullptr);
            auto* regions = sheet->findChild<QComboBox*>(QStringLiteral("faction-inspector-region"));
            QCOMPARE(regions->count(), 3);
            QCOMPARE(regions->currentData().toString(), chosen == coast ? QString() : coast);
            if (chosen == coast) layer->window()->grab().save(test::screenshotPath(QStringLiteral("library/world-faction-inspector.png")));
            sheet->setRegionId(chosen);
            // The save button is waited for, because a click on a disabled button does nothing and
            // the task would never finish.
            QTRY_VERIFY(sheet->saveButton()->isEnabled());
            QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
            run(std::move(editing));
            QTRY_COMPARE(world.edgesTo(guild), QStringList{chosen + QStringLiteral(">contains")});
        }
    }

    void editingARule() {
        Graph world;
        json::Json extra = json::Json::object();
        extra["ruleType"] = "law";
        // A member the form does not know. It has to survive the save, while "ruleType" has to be
        // gone after it, so saving neither keeps the old payload whole nor replaces it whole.
        extra["mood"] = "grey";
        const QString id = world.entry(QStringLiteral("rule"), QStringLiteral("Tides"), 1, extra);
        LibraryGraphDetailBody& body = world.show();
        QCoro::Task<void> editing = body.editNode(world.node(id));
        app::AppPanelLayer* layer = world.panel();
        auto* form = formIn(layer);
        QVERIFY(form != nullptr);
        QCOMPARE(layer->options().title, story_bible::worldEntryFormSheetTitle(WorldEntryCategory::rule, false));
        QCOMPARE(form->findChild<QPlainTextEdit*>(QStringLiteral("world-entry-form-content"))->toPlainText(),
                 QStringLiteral("text"));
        fillForm(form, QStringLiteral("Spring tides"), QStringLiteral("The sea climbs the steps twice a year."));
        form->submit();
        run(std::move(editing));
        const json::Json payload = world.payload(id);
        QVERIFY(!payload.contains("ruleType"));
        QCOMPARE(json::readString(payload, "content"), QStringLiteral("The sea climbs the steps twice a year."));
        QCOMPARE(json::readString(payload, "summary"), QStringLiteral("The sea climbs the steps twice a year."));
        QCOMPARE(json::readString(payload, "mood"), QStringLiteral("grey"));
        QCOMPARE(world.node(id).label, QStringLiteral("Spring tides"));
        QCOMPARE(world.messages, QStringList{l10n::textOf(QStringLiteral("worldRuleSaved"))});
    }

    void theWorldViewShowsTheEntries() {
        Graph world;
        const QString coast = world.entry(QStringLiteral("region"), QStringLiteral("Salt Coast"), 1);
        const QString guild = world.entry(QStringLiteral("faction"), QStringLiteral("Harbour Guild"), 1);
        // Linked before the body is shown, so its first read already includes the edge. The count
        // of 2 below is of entries; the edge adds nothing to it.
        run(world.story().graphs().setWorldFactionRegion(guild, world.graphId, coast));
        LibraryGraphDetailBody& body = world.show();
        QVERIFY(body.worldView() != nullptr);
        QVERIFY(body.worldController().isAttached());
        QCOMPARE(body.worldView()->workspace()->totalEntryCount(), 2);
        // The picture is the world view's.
        QVERIFY(!body.renderPicture().isNull());
        body.showWorldDisplaySettings();
        app::AppPanelLayer* layer = world.panel();
        QVERIFY(layer != nullptr);
        QCOMPARE(layer->options().contentKey, QStringLiteral("world-display-settings-sheet"));
        layer->dismiss();
    }

    // existing: the "powerValue" members of the graph's nodes.
    void addingAPowerStage_data() {
        QTest::addColumn<QList<QVariant>>("existing");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("order");
        // The new value is the largest number found plus 8, held to 100: 20 gives 28, while 95
        // would give 103 and gives 100. With no stages it counts from 0. A real loses its
        // fraction, so 20.9 also gives 28, and a text is passed over, so "90" beside 3 gives 11.
        QTest::newRow("an empty graph") << QList<QVariant>{} << qint64(8) << qint64(1);
        QTest::newRow("largest 20") << QList<QVariant>{12, 20} << qint64(28) << qint64(3);
        QTest::newRow("largest 95") << QList<QVariant>{95} << qint64(100) << qint64(2);
        QTest::newRow("a real") << QList<QVariant>{20.9} << qint64(28) << qint64(2);
        QTest::newRow("a text") << QList<QVariant>{QStringLiteral("90"), 3} << qint64(11) << qint64(3);
    }
    void addingAPowerStage() {
        QFETCH(QList<QVariant>, existing);
        QFETCH(qint64, value);
        QFETCH(qint64, order);
        Graph power(QStringLiteral("power"));
        qint64 at = 1;
        for (const QVariant& member : existing) {
            json::Json payload = json::Json::object();
            // The type of each member is kept, since whether a value is a text, a real or an
            // integer is what the rows tell apart.
            if (member.typeId() == QMetaType::QString) payload["powerValue"] = member.toString().toStdString();
            else if (member.typeId() == QMetaType::Double) payload["powerValue"] = member.toDouble();
            else payload["powerValue"] = member.toInt();
            // The stages get orders 1, 2 and so on, so the new stage's order is the number of
            // stages plus one.
            power.rawNode(QStringLiteral("power_stage"), QStringLiteral("stage %1").arg(at), payload, at);
            ++at;
        }
        LibraryGraphDetailBody& body = power.show(LibraryGraphDetailBody::Shown::placeholder);
        QCoro::Task<void> adding = body.addNode();
        app::AppPanelLayer* layer = power.panel();
        QVERIFY(layer != nullptr);
        QVERIFY(layer->findChild<story::PowerStageInspectorSheet*>() != nullptr);
        QVERIFY(!layer->options().showHeader);
        // The number in the name is one above the order: the first stage of an empty graph has
        // order 1 and is named with a 2.
        const QString name = QStringLiteral("新战力 ") + QString::number(order + 1);
        // Looked up while the sheet is still open, which shows that the stage is written first and
        // the sheet then edits it.
        const std::optional<database::StoryGraphNode> stage = power.nodeLabelled(name);
        QVERIFY(stage.has_value());
        QCOMPARE(stage->sortOrder, order);
        QCOMPARE(body.selectedNodeId(), std::optional<QString>(stage->id));
        const json::Json payload = power.payload(stage->id);
        // The expected text is parsed and dumped again so that spacing does not matter, while the
        // order of the members still does.
        QCOMPARE(payload.dump(), json::Json::parse(QStringLiteral("{\"powerValue\":%1,\"characterCount\":0,"
                                                                  "\"characterNames\":[],\"sourceType\":\"manual\"}")
                                                       .arg(value)
                                                       .toStdString())
                                     .dump());
        const database::StoryBlock block = *run(power.story().blocks().getBlock(*stage->blockId));
        QCOMPARE(block.kind, QStringLiteral("power_stage"));
        QCOMPARE(block.title, name);
        QCOMPARE(block.summary, QString());
        QCOMPARE(block.sourceRefJson, QStringLiteral("[\"graph:%1\"]").arg(power.graphId));
        layer->dismiss();
        run(std::move(adding));
    }

    void aFactionGraphsAdd_data() {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("region");
        // A region, or a faction that lies in one, leads to the form for a new faction. Without a
        // region to put it in, the command makes a region instead, even when a faction is
        // selected.
        QTest::newRow("nothing selected") << "" << true;
        QTest::newRow("a region") << "region" << false;
        QTest::newRow("a faction in it") << "faction" << false;
        QTest::newRow("a faction of no region") << "stray" << true;
    }
    // With nothing selected the command opens the region form.
    void aFactionGraphsAdd() {
        QFETCH(QString, selected);
        QFETCH(bool, region);
        Graph factions(QStringLiteral("faction"));
        const QString east = factions.rawNode(QStringLiteral("faction_region"), QStringLiteral("East"));
        const QString sect = factions.rawNode(QStringLiteral("faction_faction"), QStringLiteral("Sect"));
        const QString stray = factions.rawNode(QStringLiteral("faction_faction"), QStringLiteral("Stray"));
        // Only Sect is linked to East. Stray has no edge, which is the whole difference between
        // the last two rows.
        run(factions.story().graphs().createGraphEdge(story::StoryGraphEdgeDraft{
            .graphId = factions.graphId, .fromNodeId = east, .toNodeId = sect, .edgeType = QStringLiteral("contains")}));
        LibraryGraphDetailBody& body = factions.show(LibraryGraphDetailBody::Shown::placeholder);
        if (selected == u"region") body.setSelectedNodeId(east);
        if (selected == u"faction") body.setSelectedNodeId(sect);
        if (selected == u"stray") body.setSelectedNodeId(stray);
        QCoro::Task<void> adding = body.addNode();
        app::AppPanelLayer* layer = factions.panel();
        QVERIFY(layer != nullptr);
        QVERIFY(!layer->options().showHeader);
        QCOMPARE(layer->options().maxWidth, 640.0);
        auto* sheet = layer->findChild<story::FactionCreateSheet*>();
        QVERIFY(sheet != nullptr);
        const QString titleKey = region ? QStringLiteral("factionCreateRegionTitle") : QStringLiteral("factionCreateFactionTitle");
        bool titled = false;
        for (const QLabel* label : sheet->findChildren<QLabel*>()) titled = titled || label->text() == l10n::textOf(titleKey);
        QVERIFY(titled);
        // The alignment box belongs to the faction form, so its absence marks the region form
        // independently of the title.
        QCOMPARE(sheet->findChild<QComboBox*>(QStringLiteral("faction-create-alignment")) == nullptr, region);
        if (region && selected.isEmpty()) {
            layer->window()->grab().save(test::screenshotPath(QStringLiteral("library/faction-graph-add.png")));
        }
        layer->dismiss();
        run(std::move(adding));
    }

    void theParentRegionOfAFaction() {
        Graph factions(QStringLiteral("faction"));
        const QString east = factions.rawNode(QStringLiteral("faction_region"), QStringLiteral("East"));
        const QString other = factions.rawNode(QStringLiteral("faction_faction"), QStringLiteral("Other"));
        const QString sect = factions.rawNode(QStringLiteral("faction_faction"), QStringLiteral("Sect"));
        const auto link = [&](const QString& from, const QString& to) {
            run(factions.story().graphs().createGraphEdge(story::StoryGraphEdgeDraft{
                .graphId = factions.graphId, .fromNodeId = from, .toNodeId = to, .edgeType = QStringLiteral("contains")}));
        };
        // Edges from a faction are passed over for the first from a region.
        link(other, sect);
        QVERIFY(!LibraryGraphDetailBody::findFactionParentRegion(factions.bundle(), sect));
        link(east, sect);
        QCOMPARE(LibraryGraphDetailBody::findFactionParentRegion(factions.bundle(), sect)->id, east);
        // East has only an outgoing edge, so this also checks that the direction is respected.
        QVERIFY(!LibraryGraphDetailBody::findFactionParentRegion(factions.bundle(), east));
    }

    // A write failed at any step leaves no block, node or edge behind.
    void aFailedWriteLeavesNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("writes");
        // The writes are the block, the node and the edge from the region. A power stage has no
        // edge and so makes two.
        QTest::newRow("a faction entry in its region") << "world" << 3;
        QTest::newRow("a power stage") << "power" << 2;
    }
    void aFailedWriteLeavesNothing() {
        QFETCH(QString, kind);
        QFETCH(int, writes);
        Graph graph(kind);
        std::optional<QString> coast;
        // Made before the sweep starts, so its own writes are not among those counted.
        if (kind == u"world") coast = graph.entry(QStringLiteral("region"), QStringLiteral("Salt Coast"), 1);
        LibraryGraphDetailBody& body = graph.show(kind == u"world" ? LibraryGraphDetailBody::Shown::world
                                                                   : LibraryGraphDetailBody::Shown::placeholder);
        SheetAnswerer answerer(*body.window());
        // A callable and not a task, because a task runs only once and the sweep has to start the
        // command afresh for each attempt.
        const auto operation = [&]() -> QCoro::Task<void> {
            if (kind == u"power") return body.addPowerStage();
            return body.addWorldRule(WorldEntryCategory::faction, graph.node(*coast));
        };
        // The result is compared with the expected number of writes, so a write added to either
        // command has to be added to the rows above too.
        QCOMPARE(story::writefaults::sweepWriteFaults(graph, operation, 50), writes);
        if (coast) {
            // After the sweep the entry must be there with its one edge, so the command also has
            // to succeed once no write fails.
            const std::optional<database::StoryGraphNode> made = graph.nodeLabelled(QStringLiteral("Harbour Guild"));
            QVERIFY(made.has_value());
            QCOMPARE(graph.edgesTo(made->id), QStringList{*coast + QStringLiteral(">contains")});
        }
    }

private:
    // Optional so that init() and cleanup() can begin and end the language scope around each test,
    // instead of holding it for the life of the test object.
    std::optional<test::ScopedLanguage> texts_;
};

// The moc file is included below because a class with Q_OBJECT is declared in this source file and
// not in a header; its generated code needs the full class definition above it.
QUILLORY_TEST_CLASS(LibraryGraphWorldEditingTest)
#include "library_graph_world_editing_test.moc"
