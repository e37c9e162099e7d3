/*
 * Checks the graphs that an import, or a repair run on its own, stores for a sample work. Each
 * test opens its own SampleImportSpace, prepares a work or a manifest, waits for the asynchronous
 * calls with run() and then reads the graphs back through the story repository. Graph bundles give
 * nodes and edges, a node leads to its story block through blockId, and details sit in JSON
 * payload text that payloadOf and textOf decode. Where the shipped assets are used, the node and
 * edge totals are computed from the seed, while the small handmade seed is checked against literal
 * entries.
 */
#include "test_registry.h"

#include "features/story/data/story_json_column.h"
#include "sample_import_fixture.h"

#include "features/story/application/sample_novel_graph_repair.h"
#include "features/story/data/story_graph_drafts.h"
#include "features/story/domain/sample_novel_analysis_seed.h"
#include "features/story/domain/sample_novel_manifest.h"

#include <QFile>
#include <QSet>
#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;

namespace {

json::Json payloadOf(const QString& text) { return decodeStoredObject(text); }

// A missing key and a value that is not a string both give an empty QString, so a comparison with
// a literal fails as a normal test failure instead of throwing. The contains check has to come
// first, because a const object cannot create the missing entry.
QString textOf(const json::Json& payload, const char* key) {
    return payload.contains(key) && payload[key].is_string()
               ? json::toQString(payload[key].get<std::string>())
               : QString();
}

// The kind must be present, as the iterator is dereferenced directly; callers check the number or
// the kinds of graphs first or rely on the import having made them. The result refers into the
// caller's vector, which has to stay alive and unchanged while the reference is in use. With two
// graphs of one kind the first is returned.
const database::StoryGraph& graphOfKind(const std::vector<database::StoryGraph>& graphs,
                                        const QString& kind) {
    return *std::find_if(graphs.begin(), graphs.end(),
                         [&](const database::StoryGraph& graph) { return graph.kind == kind; });
}

qsizetype edgesOfType(const StoryGraphBundle& bundle, const QString& type) {
    return std::count_if(bundle.edges.begin(), bundle.edges.end(),
                         [&](const database::StoryGraphEdge& edge) { return edge.edgeType == type; });
}

// A manifest of no built-in edition, so it has no analysis seed: its graph
// configurations name design templates.
QString templateManifest(bool withRhythmTree) {
    // The fragment brings its own trailing comma, so leaving it out still gives valid JSON: with
    // false, "graphs" starts directly at "power".
    const QString rhythm =
        withRhythmTree ? QStringLiteral(R"("rhythm_tree":{"templateId":"infinite-dungeon"},)") : QString();
    // The world entry names no template, while power and faction do; their entries are expected
    // inside the world graph, not in graphs of their own. Adjacent raw strings join into one
    // literal, and %1 marks the place of the optional rhythm entry.
    return QStringLiteral(
               R"({"workId":"essay-custom","work":{"title":"潮汐","author":"佚名"},)"
               R"("chapters":[{"title":"第一章","markdown":"风起。"},{"title":"第二章","markdown":"潮落。"}],)"
               R"("graphs":{%1"power":{"templateId":"xiuxian-classic"},"faction":{"templateId":"immortal_sect"},)"
               R"("world":{},"bond":{"templateId":"bond_frontier"}}})")
        .arg(rhythm);
}

// Sorting makes the comparison independent of the listing order. A list is used and not a set, so
// a second graph of the same kind would show up as an extra entry.
QStringList graphKinds(const std::vector<database::StoryGraph>& graphs) {
    QStringList kinds;
    for (const database::StoryGraph& graph : graphs) kinds << graph.kind;
    kinds.sort();
    return kinds;
}

}  // namespace

// Qt Test runs the private slots as tests, except that a slot ending in _data fills the rows for
// the test it is named after. Q_OBJECT in a .cpp file is also why the generated .moc is included
// at the end.
class SampleNovelGraphsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The importer chooses its edition by locale, so the two rows run the same checks against
    // different seeds, labels and work ids.
    void freshImportGivesTheAnalysisGraphs_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("chinese") << QLocale(QLocale::Chinese, QLocale::China);
        QTest::newRow("english") << QLocale(QLocale::English, QLocale::UnitedStates);
    }

    void freshImportGivesTheAnalysisGraphs() {
        QFETCH(QLocale, locale);
        SampleImportSpace space(locale);
        // The lambda returns a pointer because the search may end without a match, in which case
        // the first edition is taken. The list must therefore hold at least one edition.
        const ModelEssayBundledEdition& edition = *[&] {
            for (const ModelEssayBundledEdition& candidate : ModelEssayBundledEdition::all()) {
                if (candidate.assetPath == space.importer->preferredBundledAssetPath()) {
                    return &candidate;
                }
            }
            return &ModelEssayBundledEdition::all().front();
        }();
        const QString workId = edition.workId;
        // The seed is parsed here separately from the import, so the stored rows are compared with
        // the asset itself and not with something the importer reported.
        const ModelEssayAnalysisSeed seed = ModelEssayAnalysisSeed::fromJson(
            ModelEssayAssetReader(space.assetFolder).readText(edition.analysisSeedAssetPath));
        const ModelEssayAnalysisLabels labels = ModelEssayAnalysisLabels::forWorkId(workId);
        run(space.importer->importFromAsset(edition.assetPath));

        const std::vector<database::StoryGraph> graphs = run(space.story->graphs().listGraphs(workId));
        QCOMPARE(graphs.size(), std::size_t{3});
        // Three graphs with three distinct kinds mean exactly one graph per kind. The set alone
        // would hide a duplicate, and the count alone would hide a wrong kind.
        QSet<QString> kinds;
        for (const database::StoryGraph& graph : graphs) {
            kinds.insert(graph.kind);
        }
        QCOMPARE(kinds, (QSet<QString>{QStringLiteral("rhythm_tree"), QStringLiteral("world"),
                                       QStringLiteral("bond")}));

        // Rhythm tree: a book node, the majors and their minors, in their sort orders.
        const database::StoryGraph& rhythm = graphOfKind(graphs, QStringLiteral("rhythm_tree"));
        QCOMPARE(rhythm.title, labels.rhythm);
        QCOMPARE(payloadOf(rhythm.payloadJson)["plannedChapterCount"].get<qsizetype>(),
                 seed.chapterSummaries.size());
        const StoryGraphBundle tree = run(space.story->graphs().getGraphBundle(rhythm.id));
        // The tree has one book node, a node per major and a node per minor. Three majors with two
        // minors each would give 1 + 3 + 6 = 10 nodes, 3 book_to_major edges and 6 major_to_minor
        // edges.
        qsizetype minors = 0;
        for (const ModelEssayRhythmMajorSeed& major : seed.rhythmMajors) {
            minors += major.minors.size();
        }
        QCOMPARE(qsizetype(tree.nodes.size()), 1 + seed.rhythmMajors.size() + minors);
        QCOMPARE(edgesOfType(tree, QStringLiteral("book_to_major")), seed.rhythmMajors.size());
        QCOMPARE(edgesOfType(tree, QStringLiteral("major_to_minor")), minors);
        QCOMPARE(tree.nodes.front().nodeType, QStringLiteral("rhythm_book"));
        // Two optionals are unwrapped here: the inner one is the node's blockId, the outer one the
        // block that was looked up. The test relies on the book being the first node of the
        // bundle.
        const database::StoryBlock book = *run(space.story->blocks().getBlock(*tree.nodes.front().blockId));
        QCOMPARE(book.summary, seed.rhythmSummary);
        QCOMPARE(book.title, space.work(workId)->title);
        QCOMPARE(payloadOf(book.payloadJson)["endChapter"].get<qsizetype>(), seed.chapterSummaries.size());
        for (const database::StoryGraphNode& node : tree.nodes) {
            if (node.nodeType == QStringLiteral("rhythm_major")) {
                const json::Json payload =
                    payloadOf(run(space.story->blocks().getBlock(*node.blockId))->payloadJson);
                // A major's sort order is one above the order in its block payload, so an order of
                // 0 gives 1. This keeps the majors well below the minors, which start at 100.
                QCOMPARE(node.sortOrder, payload["order"].get<qint64>() + 1);
            } else if (node.nodeType == QStringLiteral("rhythm_minor")) {
                QVERIFY(node.sortOrder >= 100);
            }
        }
        // Counted from 1 this is major 3, and its first minor is expected at 300, that is 3 * 100
        // with an offset of 0. The seed must have at least three majors, and the minor's title
        // must not occur as the label of an earlier node.
        const ModelEssayRhythmMajorSeed& third = seed.rhythmMajors.at(2);
        const auto thirdMinor = std::find_if(
            tree.nodes.begin(), tree.nodes.end(),
            [&](const database::StoryGraphNode& node) { return node.label == third.minors.first().title; });
        QCOMPARE(thirdMinor->sortOrder, qint64(300));

        // World graph: rules, stages, regions and factions with region edges.
        const database::StoryGraph& world = graphOfKind(graphs, QStringLiteral("world"));
        QCOMPARE(world.title, labels.world);
        const StoryGraphBundle worldBundle = run(space.story->graphs().getGraphBundle(world.id));
        qsizetype factions = 0;
        for (const ModelEssayFactionRegionSeed& region : seed.factionRegions) {
            factions += region.factions.size();
        }
        // The plain sum holds only while the seed repeats no title within its rules, stages,
        // regions or factions. Repeated titles are taken once, as seedEntriesAreTakenOncePerTitle
        // shows, and would leave fewer nodes than this sum.
        QCOMPARE(qsizetype(worldBundle.nodes.size()),
                 seed.worldRules.size() + seed.powerStages.size() + seed.factionRegions.size() + factions);
        QCOMPARE(edgesOfType(worldBundle, QStringLiteral("contains")), factions);
        // The total equals the number of contains edges, so this graph has no edges of another
        // type: rules and power stages stand unconnected.
        QCOMPARE(qsizetype(worldBundle.edges.size()), factions);
        for (const database::StoryGraphNode& node : worldBundle.nodes) {
            const database::StoryBlock block = *run(space.story->blocks().getBlock(*node.blockId));
            QCOMPARE(block.sourceType, QStringLiteral("model_essay"));
            // The reference is a JSON array stored as text, and its first element begins with
            // "graph:" and the id of the world graph. Only this prefix is fixed here; what follows
            // the id is left open.
            QVERIFY(block.sourceRefJson.startsWith(QStringLiteral("[\"graph:") + world.id));
            const QString category = textOf(payloadOf(node.payloadJson), "category");
            // Block and node each record a source type, and they differ for rules: the block says
            // model_essay for every entry, while the node of a rule says ai.
            QCOMPARE(textOf(payloadOf(node.payloadJson), "sourceType"), category == QStringLiteral("rule")
                                                                            ? QStringLiteral("ai")
                                                                            : QStringLiteral("model_essay"));
        }

        // Growth graph: the protagonist, the timeline, the cast's lines and their events.
        const database::StoryGraph& growth = graphOfKind(graphs, QStringLiteral("bond"));
        QCOMPARE(growth.title, labels.growth);
        // The growth graph is stored under the kind bond, and its payload tells more: the axis is
        // growth, and rhythmGraphId ties it to the rhythm tree of the same work.
        const json::Json growthPayload = payloadOf(growth.payloadJson);
        QCOMPARE(textOf(growthPayload, "axis"), QStringLiteral("growth"));
        QCOMPARE(textOf(growthPayload, "rhythmGraphId"), rhythm.id);
        const StoryGraphBundle bond = run(space.story->graphs().getGraphBundle(growth.id));
        qsizetype events = 0;
        for (const ModelEssayGrowthCharacterSeed& character : seed.growthCharacters) {
            events += character.events.size();
        }
        // The constant 2 stands for the protagonist and the timeline, which the checks below
        // expect at positions 0 and 1. Four characters with three events each would give 2 + 4 +
        // 12 = 18 nodes.
        QCOMPARE(qsizetype(bond.nodes.size()), 2 + seed.growthCharacters.size() + events);
        QCOMPARE(edgesOfType(bond, QStringLiteral("has_character")), seed.growthCharacters.size());
        QCOMPARE(edgesOfType(bond, QStringLiteral("has_event")), events);
        const database::StoryGraphNode& protagonist = bond.nodes.at(0);
        QCOMPARE(protagonist.nodeType, QStringLiteral("bond_protagonist"));
        const database::StoryBlock protagonistBlock =
            *run(space.story->blocks().getBlock(*protagonist.blockId));
        QCOMPARE(protagonistBlock.summary, QStringLiteral("人物关系主角：") + protagonist.label);
        QCOMPARE(textOf(growthPayload, "protagonistName"), protagonist.label);
        // The value is larger than a signed 32-bit integer can hold, hence the 64-bit read and
        // literal.
        QCOMPARE(payloadOf(protagonistBlock.payloadJson)["color"].get<qint64>(), Q_INT64_C(4284190191));
        QCOMPARE(bond.nodes.at(1).nodeType, QStringLiteral("bond_timeline"));
        QCOMPARE(bond.nodes.at(1).label, labels.timeline);
        for (const database::StoryGraphNode& node : bond.nodes) {
            if (node.nodeType == QStringLiteral("bond_event")) {
                // Each event has to name a rhythm node, so the rhythm tree must be there when the
                // events are linked. Only the presence of the id is checked, not the node it leads
                // to.
                QVERIFY(!textOf(payloadOf(node.payloadJson), "rhythmNodeId").isEmpty());
            }
        }
    }

    // Runs the repair twice over finished data: once directly with the same seed, and once through
    // a repeated import after a node was deleted. Comparing storyCounts shows that rows were
    // neither added nor lost; it does not show that a restored row has its old id.
    void secondRepairCreatesNothingAndRestoresDeletedEntries() {
        SampleImportSpace space(QLocale(QLocale::Chinese, QLocale::China));
        const QString workId = QStringLiteral("essay-shushan");
        const QString asset = space.importer->preferredBundledAssetPath();
        run(space.importer->importFromAsset(asset));
        const QString before = space.storyCounts();

        // This relies on the first bundled edition being the one with the work id above. A seed of
        // another edition would add its own entries to the work and change the counts.
        const ModelEssayAnalysisSeed seed = ModelEssayAnalysisSeed::fromJson(
            ModelEssayAssetReader(space.assetFolder)
                .readText(ModelEssayBundledEdition::all().front().analysisSeedAssetPath));
        ModelEssayGraphRepair repair(space.story);
        run(repair.repair(seed, std::nullopt, workId));
        QCOMPARE(space.storyCounts(), before);

        // A power stage the author deleted comes back at the next kept import.
        const std::vector<database::StoryGraph> graphs = run(space.story->graphs().listGraphs(workId));
        const StoryGraphBundle world =
            run(space.story->graphs().getGraphBundle(graphOfKind(graphs, QStringLiteral("world")).id));
        const auto stage =
            std::find_if(world.nodes.begin(), world.nodes.end(), [](const database::StoryGraphNode& node) {
                // Power stages carry the category growth inside the world graph. They are not part
                // of the growth graph, which has the kind bond.
                return textOf(payloadOf(node.payloadJson), "category") == QStringLiteral("growth");
            });
        QVERIFY(stage != world.nodes.end());
        run(space.story->graphs().deleteGraphNode(stage->id));
        // Shows that the deletion is visible in the counts; otherwise the final comparison would
        // pass even if nothing had been restored.
        QVERIFY(space.storyCounts() != before);
        // The empty result says that the stored sample was kept. The graph repair still ran, since
        // the deleted stage is back afterwards.
        QVERIFY(!run(space.importer->importFromAsset(asset)).has_value());
        QCOMPARE(space.storyCounts(), before);
    }

    void existingGraphKindsAreLeftAlone() {
        SampleImportSpace space(QLocale(QLocale::Chinese, QLocale::China));
        const QString workId = QStringLiteral("essay-shushan");
        StoryWorkDraft draft{
            .id = workId, .title = QStringLiteral("mine"), .sourceType = QStringLiteral("model_essay")};
        // The work is created directly and not imported, so the manual bond graph below is its
        // only graph when the repair starts.
        run(space.story->createWork(std::move(draft)));
        const database::StoryGraph bond = run(
            space.story->graphs().createManualGraph(QStringLiteral("bond"), QStringLiteral("bonds"), workId));
        const ModelEssayAnalysisSeed seed = ModelEssayAnalysisSeed::fromJson(
            ModelEssayAssetReader(space.assetFolder)
                .readText(ModelEssayBundledEdition::all().front().analysisSeedAssetPath));

        ModelEssayGraphRepair repair(space.story);
        run(repair.repair(seed, std::nullopt, workId));
        const std::vector<database::StoryGraph> graphs = run(space.story->graphs().listGraphs(workId));
        QCOMPARE(graphs.size(), std::size_t{3});
        QCOMPARE(graphOfKind(graphs, QStringLiteral("bond")).id, bond.id);
        // The repair adds the two missing kinds but puts nothing into the author's empty bond
        // graph. In the test above, by contrast, a lost entry of the world graph was filled in
        // again.
        QVERIFY(run(space.story->graphs().getGraphBundle(bond.id)).nodes.empty());

        // Without a seed nothing happens; a missing work ends the repair quietly.
        run(repair.repair(std::nullopt, std::nullopt, workId));
        run(repair.repair(seed, std::nullopt, QStringLiteral("missing")));
        QCOMPARE(run(space.story->graphs().listGraphs(workId)).size(), std::size_t{3});
        QVERIFY(run(space.story->graphs().listGraphs(QStringLiteral("missing"))).empty());
    }

    // Uses a tiny seed with repeated titles to fix the rule for duplicates: titles are compared
    // without surrounding spaces, and the first entry wins with its own data.
    void seedEntriesAreTakenOncePerTitle() {
        SampleImportSpace space(QLocale(QLocale::Chinese, QLocale::China));
        const QString workId = QStringLiteral("w");
        StoryWorkDraft draft{.id = workId, .title = QStringLiteral("小样")};
        run(space.story->createWork(std::move(draft)));
        ModelEssayAnalysisSeed seed;
        seed.rhythmSummary = QStringLiteral("全书");
        seed.chapterSummaries = {QStringLiteral("一")};
        seed.rhythmMajors = {{QStringLiteral("起"),
                              QStringLiteral("开端"),
                              1,
                              1,
                              {{QStringLiteral("入门"), QStringLiteral("初见"), 1, 1}}}};
        seed.worldRules = {{QStringLiteral("灯规"), QStringLiteral("灯不可灭")}};
        // Both stages have the same title once trimmed, so only the first is stored. Its label
        // keeps the spaces, which is why the expected entry below reads "growth: 凡人 :0".
        seed.powerStages = {{QStringLiteral(" 凡人 "), QStringLiteral("初始"), 1, {}},
                            {QStringLiteral("凡人"), QStringLiteral("重复"), 2, {}}};
        // The second region equals the first after trimming and gets no node. Its factions are
        // still looked at: 甲派 is already known and dropped, while 乙派 is new and goes under the
        // first region.
        seed.factionRegions = {
            {QStringLiteral("北境"),
             QStringLiteral("寒地"),
             {{QStringLiteral("甲派"), QStringLiteral("守灯"), FactionAlignment::righteous, 3}}},
            {QStringLiteral("北境 "),
             QStringLiteral("又是寒地"),
             {{QStringLiteral("甲派"), QStringLiteral("重复"), FactionAlignment::evil, 1},
              {QStringLiteral("乙派"), QStringLiteral("行商"), FactionAlignment::neutral, 2}}}};

        ModelEssayGraphRepair repair(space.story);
        run(repair.repair(seed, std::nullopt, workId));
        const std::vector<database::StoryGraph> graphs = run(space.story->graphs().listGraphs(workId));
        // Without characters there is no growth graph.
        QCOMPARE(graphs.size(), std::size_t{2});
        const StoryGraphBundle world =
            run(space.story->graphs().getGraphBundle(graphOfKind(graphs, QStringLiteral("world")).id));
        QStringList entries;
        for (const database::StoryGraphNode& node : world.nodes) {
            const json::Json payload = payloadOf(node.payloadJson);
            entries << QStringLiteral("%1:%2:%3")
                           .arg(textOf(payload, "category"), node.label)
                           .arg(node.sortOrder);
        }
        // The node order is not part of what is tested. QString sorts by code unit, which puts 乙派
        // before 甲派 although its sort order is the higher one.
        entries.sort();
        // Sort orders start again at 0 in each category, so the rule, the stage, the region and
        // the first faction all have 0.
        QCOMPARE(entries, (QStringList{QStringLiteral("faction:乙派:1"), QStringLiteral("faction:甲派:0"),
                                       QStringLiteral("growth: 凡人 :0"), QStringLiteral("region:北境:0"),
                                       QStringLiteral("rule:灯规:0")}));
        QCOMPARE(edgesOfType(world, QStringLiteral("contains")), 2);
        const auto region = std::find_if(
            world.nodes.begin(), world.nodes.end(),
            [](const database::StoryGraphNode& node) { return node.label == QStringLiteral("北境"); });
        for (const database::StoryGraphEdge& edge : world.edges) {
            QCOMPARE(edge.fromNodeId, region->id);
        }
        const auto faction = std::find_if(
            world.nodes.begin(), world.nodes.end(),
            [](const database::StoryGraphNode& node) { return node.label == QStringLiteral("甲派"); });
        const json::Json factionPayload =
            payloadOf(run(space.story->blocks().getBlock(*faction->blockId))->payloadJson);
        // The first 甲派 entry had righteous and 3, the repeated one evil and 1; the stored block
        // must still hold the first pair. The alignment is stored as text and not as an enum
        // number.
        QCOMPARE(textOf(factionPayload, "alignment"), QStringLiteral("righteous"));
        QCOMPARE(factionPayload["influence"].get<qint64>(), qint64(3));
    }

    void aManifestWithoutSeedGetsItsTemplateGraphs() {
        SampleImportSpace space(QLocale(QLocale::Chinese, QLocale::China));
        const QString asset = QStringLiteral("assets/model_essays/custom.json");
        QFile file(space.assetFile(asset));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(templateManifest(true).toUtf8());
        // Closing writes out buffered data, so the importer, which opens the file by itself, finds
        // the whole manifest.
        file.close();

        QVERIFY(run(space.importer->importFromAsset(asset)).has_value());
        const QString workId = QStringLiteral("essay-custom");
        const std::vector<database::StoryGraph> graphs = run(space.story->graphs().listGraphs(workId));
        QCOMPARE(graphKinds(graphs), (QStringList{QStringLiteral("bond"), QStringLiteral("rhythm_tree"),
                                                  QStringLiteral("world")}));
        const database::StoryGraph& rhythm = graphOfKind(graphs, QStringLiteral("rhythm_tree"));
        QCOMPARE(textOf(payloadOf(rhythm.payloadJson), "templateId"), QStringLiteral("infinite-dungeon"));
        // The power ladder and the factions went into the one world graph, with its rules.
        const StoryGraphBundle world =
            run(space.story->graphs().getGraphBundle(graphOfKind(graphs, QStringLiteral("world")).id));
        QSet<QString> categories;
        // A set is enough because the template decides how many entries there are; the checks ask
        // only that each of the three sources contributed something.
        for (const database::StoryGraphNode& node : world.nodes)
            categories.insert(textOf(payloadOf(node.payloadJson), "category"));
        QVERIFY(categories.contains(QStringLiteral("growth")));
        QVERIFY(categories.contains(QStringLiteral("faction")));
        QVERIFY(categories.contains(QStringLiteral("rule")));
        QVERIFY(!run(space.story->graphs().getGraphBundle(graphOfKind(graphs, QStringLiteral("bond")).id))
                     .nodes.empty());

        // A kept import repairs again and adds nothing.
        const QString counts = space.storyCounts();
        QVERIFY(!run(space.importer->importFromAsset(asset)).has_value());
        QCOMPARE(space.storyCounts(), counts);
    }

    // The manifest does configure a bond template, yet no bond graph may appear when the work has
    // no rhythm tree. The power and faction templates do not depend on one and still give the
    // world graph.
    void noBondGraphWithoutARhythmTree() {
        SampleImportSpace space(QLocale(QLocale::Chinese, QLocale::China));
        StoryWorkDraft draft{.id = QStringLiteral("essay-custom"), .title = QStringLiteral("潮汐")};
        run(space.story->createWork(std::move(draft)));
        const ModelEssayManifest manifest = ModelEssayManifest::fromJson(templateManifest(false));
        ModelEssayGraphRepair repair(space.story, QStringLiteral("zh"));
        // With no seed, the repair works from the graph configurations of the manifest. The work
        // has to exist beforehand, since a repair for a missing work creates no graphs.
        run(repair.repair(std::nullopt, manifest.graphs, QStringLiteral("essay-custom")));
        QCOMPARE(graphKinds(run(space.story->graphs().listGraphs(QStringLiteral("essay-custom")))),
                 QStringList{QStringLiteral("world")});
    }
};

QUILLORY_TEST_CLASS(SampleNovelGraphsTest)
#include "sample_novel_graphs_test.moc"
