/*
 * Drives the faction create and inspector sheets against a real repository, then reads the stored
 * graph nodes and their blocks back to see what a save wrote. FactionSpace seeds one region and
 * one faction and wires the inspector's callbacks to counters, so a test can tell writing,
 * reporting and closing apart. The inspector loads its linked characters after it opens, so most
 * tests wait for the save button to become enabled before they call save(). Saves are coroutine
 * tasks, either run to the end with test::run or held and polled while the event loop turns.
 */
#include "graph_sheet_fixture.h"
#include "latch.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "product_look.h"
#include "test_registry.h"

#include "core/uncaught_failure.h"
#include "features/story/presentation/character_multi_picker_sheet.h"
#include "features/story/presentation/faction_sheets.h"
#include "features/story/presentation/linked_characters_field.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace quillory;
using story::FactionCreateSheet;
using story::FactionCreateType;
using story::FactionInspectorInputs;
using story::FactionInspectorSheet;
using story::FactionRegionOption;
using story::StoryCharacterRoleTier;
using quillory::test::run;
using test::graph_sheets::GraphSheetSpace;
using test::graph_sheets::Json;

namespace {

// A faction graph with one region and a faction in it.
struct FactionSpace : GraphSheetSpace {
    // The order is fixed: the graph id is needed to add the region, and the region id to add the
    // faction.
    FactionSpace() {
        graphId = graph(QStringLiteral("faction"), QStringLiteral("门派图"));
        regionId = run(repository->factions().addFactionRegion(graphId, QStringLiteral("东域"), QStringLiteral("东方"),
                                                              workId)).id;
        factionId = run(repository->factions().addFactionFaction(QStringLiteral("righteous"), graphId, 60,
                                                                QStringLiteral("青云门"), regionId,
                                                                QStringLiteral("正道之首"), workId)).id;
    }
    // The faction's stored payload with the members replaced.
    void patchFaction(const Json& members) {
        // The merge is shallow: keys missing from members keep their stored value, and a given key
        // is replaced whole. Call it before inspector(), which reads the node when the sheet is
        // built.
        Json payload = nodePayload(factionId);
        for (auto it = members.begin(); it != members.end(); ++it) payload[it.key()] = it.value();
        storeNodePayload(factionId, json::dumpCompactText(payload));
    }
    // Overwrites repository, workId, onSaved and showMessage whatever the caller put there; the
    // other inputs pass through. The callbacks capture this space, so the space must outlive the
    // sheet. The tests get that by declaring the space first, since locals are destroyed in
    // reverse order.
    std::unique_ptr<FactionInspectorSheet> inspector(FactionInspectorInputs inputs = {}) {
        inputs.repository = repository;
        inputs.workId = workId;
        // A caller may supply another node, as the world entry test does. Otherwise the faction is
        // read at this moment, including any payload the test has just stored.
        if (inputs.node.id.isEmpty()) inputs.node = node(factionId);
        inputs.onSaved = [this] { ++saved; };
        inputs.showMessage = recordMessages();
        auto sheet = std::make_unique<FactionInspectorSheet>(std::move(inputs), [this] { ++closed; }, &window);
        sheet->resize(560, 720);
        sheet->show();
        return sheet;
    }
    QString graphId;
    QString regionId;
    QString factionId;
    // Both counters only go up, so a test can check that neither callback ran by comparing their
    // sum with 0.
    int saved = 0;
    int closed = 0;
};

// Collects the tags of failures that reach the uncaught failure handler. The handler captures this
// object, so the destructor must replace it before the object goes. It installs an empty handler
// instead of restoring an earlier one, so keep one instance alive at a time.
struct UncaughtFailures {
    UncaughtFailures() {
        setUncaughtFailureHandler([this](const std::exception_ptr&, const QString& tag) { tags << tag; });
    }
    ~UncaughtFailures() { setUncaughtFailureHandler({}); }
    QStringList tags;
};

// Keeps the order of the list, and an empty list gives an empty array, not null. Tests also use it
// to build the expected characterNames.
Json ids(const QStringList& list) {
    Json array = Json::array();
    for (const QString& id : list) array.push_back(json::toUtf8(id));
    return array;
}

}  // namespace

// Qt Test runs each slot once for every row that the slot of the same name ending in _data adds.
// Each test builds its own FactionSpace, so rows share no stored data.
class FactionSheetsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The type travels through the table as an int and is cast back in the test, so the enum needs
    // no metatype registration.
    void aBlankNameWritesNothing_data() {
        QTest::addColumn<int>("type");
        QTest::newRow("region") << int(FactionCreateType::region);
        QTest::newRow("faction") << int(FactionCreateType::faction);
    }
    void aBlankNameWritesNothing() {
        QFETCH(int, type);
        FactionSpace space;
        // Counted after the fixture has added its region and faction, so these are part of the
        // baseline.
        const qint64 nodes = space.count(QStringLiteral("story_graph_nodes"));
        int completed = 0;
        int closed = 0;
        FactionCreateSheet sheet({.repository = space.repository, .graphId = space.graphId, .workId = space.workId,
                                  .type = FactionCreateType(type), .regionId = space.regionId,
                                  .onCompleted = [&completed] { ++completed; }},
                                 [&closed] { ++closed; });
        // Spaces instead of an empty text, so a check that looks only for an empty string would
        // not pass this test.
        sheet.findChild<QLineEdit*>(QStringLiteral("faction-create-name"))->setText(QStringLiteral("   "));
        test::run(sheet.save());
        QCOMPARE(space.count(QStringLiteral("story_graph_nodes")), nodes);
        QCOMPARE(completed + closed, 0);
        QVERIFY(space.messages.isEmpty());
    }

    void createsARegionAndAFactionWithRoundedInfluence() {
        FactionSpace space;
        int completed = 0;
        int closed = 0;
        FactionCreateSheet region({.repository = space.repository, .graphId = space.graphId, .workId = space.workId,
                                   .type = FactionCreateType::region, .onCompleted = [&completed] { ++completed; }},
                                  [&closed] { ++closed; });
        // The name has a space on both sides, while the label expected below has none, so save()
        // must trim it.
        region.findChild<QLineEdit*>(QStringLiteral("faction-create-name"))->setText(QStringLiteral(" 西域 "));
        region.findChild<QPlainTextEdit*>(QStringLiteral("faction-create-description"))->setPlainText(QStringLiteral(" 荒原 "));
        test::run(region.save());
        QCOMPARE(completed, 1);
        QCOMPARE(closed, 1);
        FactionCreateSheet faction({.repository = space.repository, .graphId = space.graphId, .workId = space.workId,
                                    .type = FactionCreateType::faction, .regionId = space.regionId,
                                    .onCompleted = [&completed] { ++completed; }},
                                   [&closed] { ++closed; });
        faction.findChild<QLineEdit*>(QStringLiteral("faction-create-name"))->setText(QStringLiteral("魔教"));
        faction.findChild<QComboBox*>(QStringLiteral("faction-create-alignment"))->setCurrentIndex(2);
        // A half tells the rounding modes apart: 50.5 must become 51, where truncation or rounding
        // to even would give 50.
        faction.setInfluence(50.5);
        test::run(faction.save());
        // The counter is shared by both sheets: 1 from the region and 1 from the faction.
        QCOMPARE(completed, 2);
        const story::StoryGraphBundle bundle = test::run(space.repository->graphs().getGraphBundle(space.graphId));
        QStringList labels;
        for (const database::StoryGraphNode& node : bundle.nodes) labels << node.label;
        QVERIFY(labels.contains(QStringLiteral("西域")));
        // save() hands back no id, so the new node is found by its label. The check after the
        // search must come before made is dereferenced.
        const auto made = std::find_if(bundle.nodes.begin(), bundle.nodes.end(),
                                       [](const database::StoryGraphNode& node) { return node.label == u"魔教"; });
        QVERIFY(made != bundle.nodes.end());
        const Json payload = space.nodePayload(made->id);
        QCOMPARE(payload.at("influence").get<qint64>(), 51);
        QCOMPARE(payload.at("alignment").get<std::string>(), std::string("evil"));
    }

    void openingClampsAndReadsAlignment_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("influence");
        QTest::addColumn<QString>("alignment");
        // Influence is held within 1 to 100, so 0 becomes 1 and 250 becomes 100. A missing
        // alignment reads as neutral.
        QTest::newRow("0 opens as 1") << QStringLiteral(R"({"influence":0,"alignment":"evil"})") << 1.0
                                      << QStringLiteral("evil");
        QTest::newRow("250 opens as 100") << QStringLiteral(R"({"influence":250})") << 100.0 << QStringLiteral("neutral");
        QTest::newRow("another case is neutral")
            << QStringLiteral(R"({"influence":70,"alignment":"Evil"})") << 70.0 << QStringLiteral("neutral");
        // Valid JSON of the wrong shape: neither field can be read, so both take their defaults,
        // 50 and neutral.
        QTest::newRow("not an object") << QStringLiteral("[1,2]") << 50.0 << QStringLiteral("neutral");
        // Text is not converted to a number: "80" counts as missing and gives 50, not 80.
        QTest::newRow("a text influence is absent") << QStringLiteral(R"({"influence":"80"})") << 50.0
                                                    << QStringLiteral("neutral");
    }
    void openingClampsAndReadsAlignment() {
        QFETCH(QString, stored);
        QFETCH(double, influence);
        QFETCH(QString, alignment);
        FactionSpace space;
        // Stored as raw text, which lets a row hold a payload that is not an object.
        space.storeNodePayload(space.factionId, stored);
        auto sheet = space.inspector();
        QCOMPARE(sheet->influence(), influence);
        QTRY_VERIFY(sheet->saveButton()->isEnabled());
        // Nothing is edited before this save, yet the normalised values are written back. In the
        // first row the stored 0 opens as 1 and is then stored as 1.
        test::run(sheet->save());
        const Json payload = space.nodePayload(space.factionId);
        QCOMPARE(payload.at("influence").get<double>(), influence);
        QCOMPARE(json::toQString(payload.at("alignment").get<std::string>()), alignment);
        QCOMPARE(space.saved, 1);
        QCOMPARE(space.closed, 1);
    }

    void fiftyAndAHalfIsStoredAsFiftyOne() {
        FactionSpace space;
        auto sheet = space.inspector();
        sheet->setInfluence(50.5);
        QTRY_VERIFY(sheet->saveButton()->isEnabled());
        test::run(sheet->save());
        QCOMPARE(space.nodePayload(space.factionId).at("influence").get<qint64>(), 51);
        // The node and its block each hold a payload, and a save must put the same rounded value
        // in both.
        QCOMPARE(space.blockPayload(space.factionId).at("influence").get<qint64>(), 51);
    }

    void sixCharactersShowFourAndMore() {
        FactionSpace space;
        QStringList linked;
        for (int i = 0; i < 6; ++i) linked << space.character(QStringLiteral("弟子%1").arg(i));
        space.patchFaction({{"characterIds", ids(linked)}});
        auto sheet = space.inspector();
        // The characters arrive after the sheet is shown, so this has to poll. Four is the display
        // limit, and the rest are summed up: 6 - 4 gives "+2".
        QTRY_COMPARE(sheet->charactersField()->shownCount(), 4);
        QCOMPARE(sheet->charactersField()->moreText(), QStringLiteral("+2"));
        sheet->removeCharacter(linked.at(1));
        // Removal takes effect at once, so no polling is needed. Five are left, four of them
        // shown, which gives "+1".
        QCOMPARE(sheet->charactersField()->shownCount(), 4);
        QCOMPARE(sheet->charactersField()->moreText(), QStringLiteral("+1"));
        test::run(sheet->save());
        const Json payload = space.nodePayload(space.factionId);
        // The patch set only characterIds, so the count of 5 and the names come from the sheet's
        // own list at save time.
        QCOMPARE(payload.at("characterCount").get<qint64>(), 5);
        QCOMPARE(payload.at("characterIds").size(), std::size_t(5));
        // With 弟子1 removed, 弟子2 moves up to index 1, which shows that the remaining order is kept.
        QCOMPARE(payload.at("characterNames").at(1).get<std::string>(), std::string("弟子2"));
    }

    void aStaleIdIsDroppedAndSaveWaitsForTheLoad() {
        FactionSpace space;
        const QString kept = space.character(QStringLiteral("留下"));
        const QString temporary = space.character(QStringLiteral("路人"), StoryCharacterRoleTier::temporary);
        // Three cases in one list: an id that matches no character, an ordinary character, and one
        // of the temporary tier. Only the second may survive the load.
        space.patchFaction({{"characterIds", ids({QStringLiteral("deleted"), kept, temporary})}});
        // Read before the transaction is opened and passed in below, so inspector() makes no node
        // query of its own while the transaction is held.
        const database::StoryGraphNode faction = space.node(space.factionId);
        // A transaction held open keeps the opening load waiting.
        test::Latch gate;
        // A coroutine lambda reaches its captures through the closure object, so the closure is a
        // named local instead of a temporary that would be gone when the wait resumes.
        auto holding = [&gate](database::Transaction&) -> QCoro::Task<void> { co_await gate.wait(); };
        QCoro::Task<void> held = space.db->transaction(holding);
        auto sheet = space.inspector({.node = faction});
        QVERIFY(!sheet->saveButton()->isEnabled());
        // The gate is still closed, so this save has to finish without the load. It returns having
        // saved nothing.
        test::run(sheet->save());
        gate.release();
        QTRY_VERIFY(held.isReady());
        QTRY_VERIFY(sheet->saveButton()->isEnabled());
        // Still 0 once the load is done: the early save was dropped, not queued to run later.
        QCOMPARE(space.saved, 0);
        QCOMPARE(sheet->characterIds(), QStringList{kept});
        test::run(sheet->save());
        const Json payload = space.nodePayload(space.factionId);
        // The stored list still held all three ids until this save replaced it with the filtered
        // one.
        QVERIFY(payload.at("characterIds") == ids({kept}));
        QVERIFY(payload.at("characterNames") == ids({QStringLiteral("留下")}));
    }

    void pickedCharactersReplaceTheList() {
        FactionSpace space;
        const QString a = space.character(QStringLiteral("甲"), StoryCharacterRoleTier::lead);
        const QString b = space.character(QStringLiteral("乙"), StoryCharacterRoleTier::supporting);
        auto sheet = space.inspector();
        QTRY_VERIFY(sheet->saveButton()->isEnabled());
        QTest::mouseClick(sheet->charactersField(), Qt::LeftButton);
        auto* picker = space.openContent<story::CharacterMultiPickerSheet>();
        QVERIFY(picker);
        // The picker loads its own list, and the selections below wait for it.
        QTRY_VERIFY(!picker->isLoading());
        // The second character is selected first on purpose. The expected result is {b, a}, so the
        // order of selection counts, not the order of creation.
        picker->toggleSelection(b, true);
        picker->toggleSelection(a, true);
        picker->confirm();
        // The extra parentheses stop the comma inside the braces from splitting the macro
        // argument.
        QTRY_COMPARE(sheet->characterIds(), (QStringList{b, a}));
        QTRY_VERIFY(sheet->saveButton()->isEnabled());
        QCOMPARE(sheet->charactersField()->shownCount(), 2);
    }

    void regionChanges_data() {
        QTest::addColumn<QString>("initial");  // "-": none
        QTest::addColumn<QString>("chosen");   // "": unassigned
        QTest::addColumn<bool>("withOptions");
        // The arguments expected in onRegionChanged, in order, with "none" for a call without a
        // region. An empty list means that the callback must not run.
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("unassigned from a region") << QStringLiteral("r1") << QString() << true << QStringList{QStringLiteral("none")};
        QTest::newRow("unassigned without a region before") << QStringLiteral("-") << QString() << true << QStringList{};
        // Two spaces and an empty choice both mean no region, so nothing has changed and no call
        // is made.
        QTest::newRow("a blank region counts as none") << QStringLiteral("  ") << QString() << true << QStringList{};
        QTest::newRow("unchanged") << QStringLiteral("r1") << QStringLiteral("r1") << true << QStringList{};
        QTest::newRow("moved") << QStringLiteral("r1") << QStringLiteral("r2") << true << QStringList{QStringLiteral("r2")};
        // Without options there is no region box, and the test skips setRegionId(), so the initial
        // region has to stay as it is.
        QTest::newRow("no options") << QStringLiteral("r1") << QStringLiteral("r1") << false << QStringList{};
    }
    void regionChanges() {
        QFETCH(QString, initial);
        QFETCH(QString, chosen);
        QFETCH(bool, withOptions);
        QFETCH(QStringList, calls);
        FactionSpace space;
        QStringList made;
        FactionInspectorInputs inputs;
        if (withOptions) {
            inputs.regionOptions = {{QStringLiteral("r1"), QStringLiteral("东域")}, {QStringLiteral("r2"), QStringLiteral("西域")}};
        }
        // "-" leaves the optional unset, which differs from the row that passes a string of
        // blanks.
        if (initial != u"-") inputs.initialRegionId = initial;
        inputs.onRegionChanged = [&made](std::optional<QString> region) -> QCoro::Task<void> {
            made << region.value_or(QStringLiteral("none"));
            co_return;
        };
        auto sheet = space.inspector(std::move(inputs));
        QCOMPARE(sheet->findChild<QComboBox*>(QStringLiteral("faction-inspector-region")) != nullptr, withOptions);
        if (withOptions) sheet->setRegionId(chosen);
        QTRY_VERIFY(sheet->saveButton()->isEnabled());
        test::run(sheet->save());
        QCOMPARE(made, calls);
        // The save completes in every row, whether or not the region callback ran.
        QCOMPARE(space.saved, 1);
    }

    void aSheetClosedDuringItsSaveWritesButCallsNothing() {
        FactionSpace space;
        int regionCalls = 0;
        FactionInspectorInputs inputs;
        inputs.regionOptions = {{QStringLiteral("r2"), QStringLiteral("西域")}};
        inputs.onRegionChanged = [&regionCalls](std::optional<QString>) -> QCoro::Task<void> {
            ++regionCalls;
            co_return;
        };
        auto sheet = space.inspector(std::move(inputs));
        // This wait matters: a save before the load has finished writes nothing, and the checks on
        // the new name would fail.
        QTRY_VERIFY(sheet->saveButton()->isEnabled());
        sheet->findChild<QLineEdit*>(QStringLiteral("faction-inspector-name"))->setText(QStringLiteral("新名"));
        sheet->setRegionId(QStringLiteral("r2"));
        // The task is kept apart from the sheet, so it can still be polled after the sheet is
        // destroyed on the next line.
        QCoro::Task<void> saving = sheet->save();
        sheet.reset();
        QTRY_VERIFY(saving.isReady());
        // The name typed before the sheet went away still reaches both the node label and the
        // block title.
        QCOMPARE(space.node(space.factionId).label, QStringLiteral("新名"));
        QCOMPARE(space.blockOf(space.factionId).title, QStringLiteral("新名"));
        // The region was changed to r2, so a sheet left open would have reported it. Once the
        // sheet is gone, no callback may run, because its receiver may be gone too.
        QCOMPARE(space.saved + space.closed + regionCalls, 0);
    }

    void aBlankNameShowsTheRequiredMessage() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        FactionSpace space;
        auto sheet = space.inspector();
        QTRY_VERIFY(sheet->saveButton()->isEnabled());
        sheet->findChild<QLineEdit*>(QStringLiteral("faction-inspector-name"))->setText(QStringLiteral("  "));
        test::run(sheet->save());
        // Compares the whole list, so exactly one message must have been shown.
        QCOMPARE(space.messages, QStringList{l10n::textOf(QStringLiteral("factionInspectorNameRequired"))});
        QCOMPARE(space.node(space.factionId).label, QStringLiteral("青云门"));
        QCOMPARE(space.saved, 0);
    }

    void aRefusedWorldEntryWritesNothing() {
        FactionSpace space;
        const QString worldGraph = space.graph(QStringLiteral("world"), QStringLiteral("世界"));
        const database::StoryBlock block = test::run(space.repository->blocks().createBlock(
            {.workId = space.workId, .kind = QStringLiteral("world_rule"), .title = QStringLiteral("天宗"),
             .summary = QStringLiteral("旧"), .payload = Json{{"category", "faction"}, {"content", "旧"}}}));
        const database::StoryGraphNode entry = test::run(space.repository->graphs().createGraphNode(
            {.graphId = worldGraph, .blockId = block.id, .nodeType = QStringLiteral("world_rule"),
             .title = QStringLiteral("天宗"), .payload = Json{{"category", "faction"}, {"content", "旧"}}}));
        // Kept as text, so even a rewrite with equal values but other formatting would be noticed.
        const QString before = space.node(entry.id).payloadJson;
        // Installed before the click that fails, and declared before the sheet so that it also
        // outlives it.
        UncaughtFailures failures;
        auto sheet = space.inspector({.node = entry});
        QTRY_VERIFY(sheet->saveButton()->isEnabled());
        sheet->findChild<QLineEdit*>(QStringLiteral("faction-inspector-name"))->setText(QStringLiteral("禁止"));
        // A click lets the sheet start the save itself, so the failure arrives at the uncaught
        // handler under the sheet's tag and not in a task held by the test.
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(failures.tags, QStringList{QStringLiteral("faction-inspector")});
        QCOMPARE(space.node(entry.id).label, QStringLiteral("天宗"));
        QCOMPARE(space.node(entry.id).payloadJson, before);
        QCOMPARE(space.blockOf(entry.id).title, QStringLiteral("天宗"));
        // After a failed save the button must become usable again, so that the user can retry.
        QTRY_VERIFY(sheet->saveButton()->isEnabled());
        QCOMPARE(space.saved + space.closed, 0);
    }

    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("zh") << QStringLiteral("zh");
    }
    void screenshots() {
        QFETCH(QString, language);
        const test::ScopedProductLook look;
        const test::ScopedLanguage scoped(language);
        FactionSpace space;
        QStringList linked;
        const QStringList names{QStringLiteral("林远"), QStringLiteral("沈青"), QStringLiteral("周策"),
                                QStringLiteral("顾闻舟"), QStringLiteral("白芷"), QStringLiteral("陆离")};
        // The size is read before the name is appended, so the six characters get the tier values
        // 0, 1, 2, 0, 1, 2.
        for (const QString& name : names) linked << space.character(name, StoryCharacterRoleTier(linked.size() % 3));
        space.patchFaction({{"characterIds", ids(linked)}});
        // Each entry pairs a file name part with a function that builds the sheet for a given
        // panel. The sheet's close callback closes that panel through a copied pointer.
        const std::pair<QString, std::function<QWidget*(app::AppPanel&)>> shots[] = {
            {QStringLiteral("create-faction"),
             [&space](app::AppPanel& panel) -> QWidget* {
                 app::AppPanel* handle = &panel;
                 return new FactionCreateSheet({.repository = space.repository, .graphId = space.graphId,
                                                .workId = space.workId, .type = FactionCreateType::faction,
                                                .regionId = space.regionId},
                                               [handle] { handle->close(); });
             }},
            {QStringLiteral("inspector"),
             [&space](app::AppPanel& panel) -> QWidget* {
                 app::AppPanel* handle = &panel;
                 FactionInspectorInputs inputs{.repository = space.repository, .node = space.node(space.factionId),
                                               .workId = space.workId};
                 inputs.regionOptions = {{space.regionId, QStringLiteral("东域")}};
                 inputs.initialRegionId = space.regionId;
                 return new FactionInspectorSheet(std::move(inputs), [handle] { handle->close(); });
             }},
        };
        for (const auto& [name, content] : shots) {
            app::AppSheetConfig config;
            config.showHeader = false;
            config.showDragHandle = false;
            // The task stands for the open sheet and is held so that the end of the loop can wait
            // for it.
            QCoro::Task<std::optional<QVariant>> shown =
                app::AppSheet::show(app::AppSurfaceContext::of(&space.window), config, content);
            app::AppPanelLayer* panel = nullptr;
            QTRY_VERIFY((panel = space.panel()) != nullptr);
            // Waits until neither the panel nor its card has a graphics effect, so the picture
            // does not catch the opening animation.
            QTRY_VERIFY(panel->graphicsEffect() == nullptr && panel->card()->graphicsEffect() == nullptr);
            // Only the inspector loads characters. Without this wait its picture could show an
            // unfilled field.
            if (auto* inspector = panel->findChild<FactionInspectorSheet*>()) {
                QTRY_COMPARE(inspector->charactersField()->shownCount(), 4);
            }
            const QString path =
                test::saveProductScreenshot(space.window, QStringLiteral("story/faction-%1-%2").arg(name, language));
            QVERIFY(QFileInfo::exists(path));
            QCOMPARE(test::illegibleButtons(space.window), QStringList());
            panel->dismiss();
            // The closing must finish before the next round, or space.panel() could return the old
            // panel.
            QTRY_VERIFY(shown.isReady());
        }
    }
};

QUILLORY_TEST_CLASS(FactionSheetsTest)
#include "faction_sheets_test.moc"
