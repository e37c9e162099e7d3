/*
 * Applies accepted suggestions that create or change story blocks and graph nodes, then checks the
 * error text that comes back and the rows left in the database. A test builds its own BlockSpace,
 * adds the rows it needs through the stores, turns a JSON payload into a draft, has it accepted
 * and then applied. An empty error string means the suggestion went through; otherwise the exact
 * text is compared, so a changed message breaks the test. Creation, the stricter character modes,
 * checked updates, updates with book evidence and the looser patches are covered in turn.
 */
#include "test_registry.h"

#include "features/story/data/story_json_column.h"
#include "suggestion_fixture.h"

#include "data/database/database_error.h"
#include "features/story/data/chapter_card_store.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/domain/chapter_fact_snapshot.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;
using json::Json;

namespace {

// A second work beside kWork. Rows filed under it show that duplicate searches and target lookups
// stop at the border of the suggestion's own work.
const QString kOther = QStringLiteral("other");

// Workspace for one test: the second work and one chapter exist from the start, and the helpers
// write rows straight through the stores, so setup does not depend on the suggestion code being
// tested.
struct BlockSpace : SuggestionSpace {
    BlockSpace() {
        createWork(kOther);
        chapterId = chapterWithText(QStringLiteral("Lin is a smith."));
    }
    QString chapterId;

    // A suggestion of the chapter's analysis with the given payload.
    StorySuggestionDraft draft(const QString& payloadText, const QString& targetType = QStringLiteral("block"),
                               const std::optional<QString>& targetId = std::nullopt) {
        StorySuggestionDraft draft = analysisDraft(chapterId, Json::parse(payloadText.toStdString()), targetType);
        draft.targetId = targetId;
        return draft;
    }
    // Goes through accepted() on each call, so applying the same payload twice tests two
    // suggestions with equal content, not one suggestion applied again. Tests that need the
    // suggestion's id call the two steps themselves.
    QString applyNew(StorySuggestionDraft draft) { return applyError(accepted(std::move(draft))); }
    database::StoryBlock block(const QString& id) { return run(repository.blocks().getBlock(id)).value(); }
    QString addBlock(const QString& kind, const QString& title, const QString& summary, const QString& workId = kWork,
                     const QString& sourceType = QStringLiteral("accepted_suggestion")) {
        // The source type matters: a block marked accepted_suggestion counts as AI-owned for book
        // curation, one marked manual does not.
        StoryBlockDraft draft{.workId = workId, .kind = kind, .title = title, .summary = summary,
                              .sourceType = sourceType};
        return run(repository.blocks().createBlock(std::move(draft))).id;
    }
    std::vector<database::StoryBlock> blocksOf(const QString& kind, const QString& workId = kWork) {
        // Row order is insertion order here, which lets tests take at(0) as the first block
        // created and at(1) as the second.
        return run(db->selectRows<database::StoryBlock>(QStringLiteral("WHERE work_id = ? AND kind = ? ORDER BY rowid"),
                                                         database::sqlArgs(workId, kind)));
    }
    std::vector<database::StoryGraphNode> nodesOf(const QString& blockId) {
        return run(db->selectRows<database::StoryGraphNode>(QStringLiteral("WHERE block_id = ? ORDER BY rowid"),
                                                             database::sqlArgs(blockId)));
    }
    QString addNode(const QString& graphId, const QString& blockId, const QString& type, qint64 order = 0) {
        // The payload pairs a summary that updates may replace with a keep entry that no
        // suggestion mentions, so a test can tell a merge from an overwrite. The title is read
        // back from the row as its label.
        StoryGraphNodeDraft node{.graphId = graphId, .blockId = blockId, .nodeType = type, .title = QStringLiteral("label"),
                                 .payload = Json::parse(R"({"summary":"old","keep":1})"), .order = order};
        return run(repository.graphs().createGraphNode(std::move(node))).id;
    }
    QString addGraph(const QString& kind, const QString& workId = kWork) {
        StoryGraphDraft graph{.workId = workId, .kind = kind, .title = kind};
        return run(repository.graphs().createGraph(std::move(graph))).id;
    }
    // A fresh fact snapshot of the chapter holding one observed character fact about the block.
    void recordFact(const QString& blockId) {
        // start and end form a half-open range: 0 to 3 covers the three letters of "Lin" in the
        // chapter text, equal to the quote. entityId ties the fact to the block whose update it
        // will support.
        ChapterFact fact{.localKey = QStringLiteral("f1"),
                         .kind = ChapterFactKind::Character,
                         .canonicalName = QStringLiteral("Lin"),
                         .statement = QStringLiteral("Lin is a smith"),
                         .quote = QStringLiteral("Lin"),
                         .start = 0,
                         .end = 3,
                         .entityId = blockId};
        ChapterFactSnapshot snapshot{.chapterId = chapterId, .sourceHash = chapterHash(chapterId), .facts = {fact}};
        run(repository.cards().saveChapterFactSnapshot(std::move(snapshot)));
    }
    Json evidenceFor(const QString& blockId) {
        // Repeats the key, statement, hash and entity of the fact that recordFact() stores. The
        // two must change together, or the curation row that should pass is refused as changed
        // evidence.
        Json entry = Json::object();
        entry["chapterId"] = json::toUtf8(chapterId);
        entry["sourceHash"] = json::toUtf8(chapterHash(chapterId));
        entry["factLocalKey"] = "f1";
        entry["statement"] = "Lin is a smith";
        entry["entityId"] = json::toUtf8(blockId);
        return entry;
    }
};

QString payloadOfBlock(const database::StoryBlock& block) { return block.payloadJson; }

}  // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. As Q_OBJECT stands in a source file, the .moc include at the end is needed to build.
class BlockSuggestionModesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void foreshadowingIsCreatedOnceBySummaryPerWork() {
        BlockSpace space;
        // Same summary apart from the blanks, but in the other work. The creation below still
        // succeeds, so the duplicate search covers one work only.
        space.addBlock(QStringLiteral("foreshadowing"), QStringLiteral("Ring"), QStringLiteral(" the ring "), kOther);
        // The evidence names source "c", which is not the suggestion's own chapter. The two ids
        // end up in different places: "c" in the plant entry of the payload, the real chapter in
        // the source references.
        const QString payload = QStringLiteral(R"({"mode":"block_create","blockKind":"foreshadowing","title":"Ring",
            "summary":"the ring","evidence":{"sourceId":"c","startOffset":0,"endOffset":3,"excerptSummary":"Lin"}})");
        const QString id = space.accepted(space.draft(payload));
        QCOMPARE(space.applyError(id), QString());
        const std::vector<database::StoryBlock> created = space.blocksOf(QStringLiteral("foreshadowing"));
        QCOMPARE(created.size(), std::size_t(1));
        QCOMPARE(created[0].sourceType, QStringLiteral("accepted_suggestion"));
        // The list names the suggestion first and its chapter second: suggestion s1 on chapter c1
        // gives ["suggestion:s1","chapter:c1"]. The text is compared whole, so order and spacing
        // count.
        QCOMPARE(created[0].sourceRefJson, QStringLiteral("[\"suggestion:%1\",\"chapter:%2\"]").arg(id, space.chapterId));
        const Json stored = decodeStoredObject(created[0].payloadJson);
        QVERIFY(stored["schemaVersion"] == Json(2));
        QVERIFY(stored["origin"] == Json("ai"));
        QVERIFY(stored["plant"]["chapterId"] == Json("c"));

        // Equal content in the same work is refused, not merged into the existing block. In the
        // next case a summary of blanks with no title counts as no content.
        QCOMPARE(space.applyNew(space.draft(payload)), QStringLiteral("Foreshadowing already exists; review the current fact."));
        QCOMPARE(space.applyNew(space.draft(QStringLiteral(R"({"mode":"block_create","blockKind":"foreshadowing","summary":"  "})"))),
                 QStringLiteral("Foreshadowing cannot be created without content."));
        QCOMPARE(space.applyNew(space.draft(QStringLiteral(R"({"mode":"block_create","blockKind":""})"))),
                 QStringLiteral("Block-create suggestion is missing blockKind."));
    }

    // The first rule has to bring its own graph, since the work starts without one; a later rule
    // goes into the same graph, behind the highest sort order.
    void worldRulesGetTheWorldGraphAndTheNextSortOrder() {
        BlockSpace space;
        QCOMPARE(space.applyNew(space.draft(QStringLiteral(
                     R"({"mode":"block_create","blockKind":"world_rule","title":"Tides","summary":"Twice a day",
                         "payload":{"category":"rule"}})"))),
                 QString());
        const std::vector<database::StoryGraph> graphs = run(space.repository.graphs().listGraphs(kWork));
        QCOMPARE(graphs.size(), std::size_t(1));
        QCOMPARE(graphs[0].title, QStringLiteral("世界观"));
        QCOMPARE(graphs[0].kind, QStringLiteral("world"));
        const database::StoryBlock rule = space.blocksOf(QStringLiteral("world_rule")).at(0);
        const std::vector<database::StoryGraphNode> nodes = space.nodesOf(rule.id);
        QCOMPARE(nodes.size(), std::size_t(1));
        QCOMPARE(nodes[0].sortOrder, 0);
        QCOMPARE(nodes[0].label, QStringLiteral("Tides"));
        // The rule's text is stored twice, as content and as summary, behind the payload's own
        // category.
        QCOMPARE(nodes[0].payloadJson, QStringLiteral(R"({"category":"rule","content":"Twice a day","summary":"Twice a day"})"));

        // With orders 0 and 6 in the graph the next rule gets 7, so its place comes from the
        // highest order plus one; counting the two nodes would give 2.
        space.addNode(graphs[0].id, rule.id, QStringLiteral("world_rule"), 6);
        QCOMPARE(space.applyNew(space.draft(QStringLiteral(
                     R"({"mode":"block_create","blockKind":"world_rule","title":"Salt","summary":"Sea salt"})"))),
                 QString());
        QCOMPARE(space.nodesOf(space.blocksOf(QStringLiteral("world_rule")).at(1).id).at(0).sortOrder, 7);
        // Names are compared without their outer blanks, so " Salt " meets the "Salt" made above.
        // The refusal asks for a revision of the existing entry.
        QCOMPARE(space.applyNew(space.draft(QStringLiteral(
                     R"({"mode":"block_create","blockKind":"world_rule","title":" Salt ","summary":"again"})"))),
                 QStringLiteral("同名世界设定已存在，请改为修订"));
        // The check is set to refuse "Bad" while the suggestion says " Bad ", so the title must be
        // trimmed before it reaches the check.
        space.worldEntryCheck.refusedTitles << QStringLiteral("Bad");
        QCOMPARE(space.applyNew(space.draft(QStringLiteral(
                     R"({"mode":"block_create","blockKind":"world_rule","title":" Bad ","summary":"x"})"))),
                 QStringLiteral("refused: Bad"));
    }

    void characterPayloadFoldsJobAndHomeIntoTags() {
        BlockSpace space;
        QCOMPARE(space.applyNew(space.draft(QStringLiteral(
                     R"({"mode":"character_block_create","blockKind":"character","title":"Lin",
                         "payload":{"job":"smith","home":["Harbor","  "],"tags":["brave","Smith"],"gender":" Female "}})"),
                 QStringLiteral("character"))),
                 QString());
        const database::StoryBlock lin = space.blocksOf(QStringLiteral("character")).at(0);
        // Tags are filled in the order job, home, tags: "smith", then "Harbor", then "brave". The
        // blank home is dropped, "Smith" is dropped because it repeats "smith" in other case, and
        // the gender is trimmed and lower-cased. Job and home do not survive as keys of their own.
        QCOMPARE(lin.payloadJson, QStringLiteral(R"({"tags":["smith","Harbor","brave"],"gender":"female"})"));

        const QString update = QStringLiteral(R"({"mode":"character_block_update","blockKind":"character",
            "payload":{"tags":["a","b","c","d"],"gender":"unknown","job":"Smith"}})");
        QCOMPARE(space.applyNew(space.draft(update, QStringLiteral("character"), lin.id)), QString());
        // Old tags stay in front and new ones are added until there are six: three kept plus a, b
        // and c, so d falls off. "Smith" from the job is again a repeat, and an unknown gender
        // does not replace the known one.
        QCOMPARE(space.block(lin.id).payloadJson, QStringLiteral(R"({"tags":["smith","Harbor","brave","a","b","c"],"gender":"female"})"));

        // A value the character library could not read is refused.
        QCOMPARE(space.applyNew(space.draft(QStringLiteral(
                     R"({"mode":"character_block_create","blockKind":"character","payload":{"story":5}})"),
                 QStringLiteral("character"))),
                 QStringLiteral("Character suggestion payload is invalid."));
    }

    // The shape is tested before the missing block is looked for.
    void characterShapeIsRefusedFirst_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("targetType");
        QTest::addColumn<QString>("blockKind");
        QTest::addColumn<QString>("error");
        const QString target = QStringLiteral("Character suggestion must target character.");
        const QString kind = QStringLiteral("Character suggestion must persist to blockKind \"character\".");
        // A row breaks one of the two rules and keeps the other, so its expected text does not
        // depend on which rule is tested first.
        QTest::newRow("update of a block") << "character_block_update" << "block" << "character" << target;
        QTest::newRow("create of a block") << "character_block_create" << "block" << "character" << target;
        QTest::newRow("update as event") << "character_block_update" << "character" << "event" << kind;
        QTest::newRow("create without kind") << "character_block_create" << "character" << "" << kind;
    }
    void characterShapeIsRefusedFirst() {
        QFETCH(QString, mode);
        QFETCH(QString, targetType);
        QFETCH(QString, blockKind);
        QFETCH(QString, error);
        BlockSpace space;
        Json payload = Json::object();
        payload["mode"] = json::toUtf8(mode);
        payload["blockKind"] = json::toUtf8(blockKind);
        QCOMPARE(space.applyNew(space.draft(QString::fromStdString(payload.dump()), targetType, QStringLiteral("missing"))),
                 error);
    }

    void updateChecksTargetKindAndRevision_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("error");
        // The revision is optional for a plain update. A new block has revision 1, so an expected
        // 1 passes and an expected 0 is stale.
        QTest::newRow("no revision") << R"({"mode":"block_update","summary":"new"})" << "event" << "";
        QTest::newRow("same revision") << R"({"mode":"block_update","expectedTargetRevision":1})" << "event" << "";
        QTest::newRow("older revision") << R"({"mode":"block_update","expectedTargetRevision":0})" << "event"
                                        << "Target block changed after AI analysis; regenerate or review the patch.";
        QTest::newRow("other kind") << R"({"mode":"block_update","blockKind":" world_rule "})" << "event"
                                    << "AI update target kind no longer matches the block.";
        QTest::newRow("no target") << R"({"mode":"block_update"})" << ""
                                   << "Block-update suggestion is missing target block id.";
        QTest::newRow("missing block") << R"({"mode":"block_update"})" << "gone"
                                       << "Target block for suggestion gone does not exist.";
        // A block of another work is reported in the same words as one that does not exist, so the
        // message gives nothing away about other works.
        QTest::newRow("block of another work") << R"({"mode":"block_update"})" << "foreign"
                                               << "Target block for suggestion foreign does not exist.";
    }
    void updateChecksTargetKindAndRevision() {
        QFETCH(QString, payload);
        QFETCH(QString, target);
        QFETCH(QString, error);
        BlockSpace space;
        const QString event = space.addBlock(QStringLiteral("event"), QStringLiteral("Fight"), QStringLiteral("old"));
        const QString foreign = space.addBlock(QStringLiteral("event"), QStringLiteral("Far"), QStringLiteral("x"), kOther);
        // The data rows are made before any block exists, so they use the words event and foreign,
        // swapped here for real ids. "gone" and the empty target pass through unchanged.
        const QString id = target == QStringLiteral("event") ? event : target == QStringLiteral("foreign") ? foreign : target;
        if (target == QStringLiteral("foreign")) error.replace(QStringLiteral("foreign"), foreign);
        const QString suggestion = space.accepted(space.draft(payload, QStringLiteral("block"),
                                                               id.isEmpty() ? std::nullopt : std::optional<QString>(id)));
        QCOMPARE(space.applyError(suggestion), error);
        if (error.isEmpty()) {
            // An applied update raises the revision even when it carries no new value, as in the
            // "same revision" row.
            QCOMPARE(space.block(event).revision, 2);
            QCOMPARE(space.block(event).sourceType, QStringLiteral("accepted_suggestion"));
        } else {
            QCOMPARE(space.block(event).revision, 1);
        }
    }

    void bookCurationNeedsCurrentEvidence_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("error");
        // The first row applies a full proposal; the others spoil one part of it each. The change
        // name selects a branch in the test body and is not a database value.
        QTest::newRow("passes") << "" << "";
        QTest::newRow("no evidence") << "no evidence" << "Book curation proposal is missing source evidence.";
        QTest::newRow("no revision") << "no revision" << "Book curation target revision is missing or stale.";
        QTest::newRow("event") << "event" << "Unsupported book curation canonical kind.";
        QTest::newRow("kind absent") << "kind absent" << "Book curation target kind changed.";
        QTest::newRow("not a list") << "not a list" << "Book curation evidence has invalid structure.";
        QTest::newRow("manual block") << "manual" << "Book curation target is no longer AI-owned.";
        QTest::newRow("empty list") << "empty" << "Book curation requires source evidence.";
        QTest::newRow("not an object") << "not an object" << "Invalid book evidence.";
        QTest::newRow("other entity") << "other entity" << "Invalid book evidence identity.";
        QTest::newRow("empty hash") << "empty hash" << "Invalid book evidence identity.";
        QTest::newRow("chapter changed") << "chapter changed" << "Book curation chapter changed; regenerate.";
        QTest::newRow("other statement") << "other statement" << "Book curation evidence changed; regenerate.";
    }
    void bookCurationNeedsCurrentEvidence() {
        QFETCH(QString, change);
        QFETCH(QString, error);
        BlockSpace space;
        // In the event row the block and the payload agree on the kind, so the refusal is due to
        // the kind itself being outside what curation supports, not to a mismatch.
        const QString kind = change == QStringLiteral("event") ? QStringLiteral("event") : QStringLiteral("character");
        const QString block = space.addBlock(kind, QStringLiteral("Lin"), QStringLiteral("old"), kWork,
                                             change == QStringLiteral("manual") ? QStringLiteral("manual")
                                                                                : QStringLiteral("accepted_suggestion"));
        space.recordFact(block);
        Json payload = Json::object();
        payload["mode"] = "block_update";
        payload["blockKind"] = json::toUtf8(kind);
        payload["expectedTargetRevision"] = 1;
        payload["summary"] = "a smith";
        Json entry = space.evidenceFor(block);
        // These edits spoil the evidence entry itself and so come before it is put in the payload;
        // the ones further down change the payload around it.
        if (change == QStringLiteral("other entity")) entry["entityId"] = "someone";
        if (change == QStringLiteral("empty hash")) entry["sourceHash"] = "";
        // The chapter is left as it is. A hash that differs from the current one is enough for the
        // evidence to count as taken from an older text.
        if (change == QStringLiteral("chapter changed")) entry["sourceHash"] = "00000000";
        if (change == QStringLiteral("other statement")) entry["statement"] = "Lin is a baker";
        payload["bookCurationEvidence"] = Json::array({entry});
        if (change == QStringLiteral("no evidence")) payload.erase("bookCurationEvidence");
        // A plain update may leave out the revision and the kind; for book curation the absence of
        // either is a reason to refuse.
        if (change == QStringLiteral("no revision")) payload.erase("expectedTargetRevision");
        if (change == QStringLiteral("kind absent")) payload.erase("blockKind");
        if (change == QStringLiteral("not a list")) payload["bookCurationEvidence"] = entry;
        if (change == QStringLiteral("empty")) payload["bookCurationEvidence"] = Json::array();
        if (change == QStringLiteral("not an object")) payload["bookCurationEvidence"] = Json::array({"x"});
        StorySuggestionDraft draft = space.draft(QString::fromStdString(payload.dump()), QStringLiteral("block"), block);
        // This entry in the prompt, not the mode, is what brings in the evidence rules: a plain
        // block_update without evidence passes in the test above.
        draft.prompt["subType"] = "book_graph_update";
        QCOMPARE(space.applyNew(draft), error);
        QCOMPARE(space.block(block).summary, error.isEmpty() ? QStringLiteral("a smith") : QStringLiteral("old"));
    }

    void updateMirrorsSummaryAndTitleIntoTheBlocksNodes() {
        BlockSpace space;
        const QString graph = space.addGraph(QStringLiteral("world"));
        const QString rule = space.addBlock(QStringLiteral("world_rule"), QStringLiteral("Tides"), QStringLiteral("old"));
        space.sql(QStringLiteral("UPDATE story_blocks SET payload_json = '{\"category\":\"region\"}' WHERE id = ?"),
                  database::sqlArgs(rule));
        // Two nodes of different type show one block: both follow its summary, but only the
        // world_rule node also gets content and category.
        const QString ruleNode = space.addNode(graph, rule, QStringLiteral("world_rule"));
        const QString plainNode = space.addNode(graph, rule, QStringLiteral("note"));
        QCOMPARE(space.applyNew(space.draft(QStringLiteral(R"({"mode":"block_update","summary":"new"})"),
                                            QStringLiteral("block"), rule)),
                 QString());
        QCOMPARE(space.block(rule).title, QStringLiteral("Tides"));
        const auto node = [&](const QString& id) {
            return run(space.db->selectSingle<database::StoryGraphNode>(QStringLiteral("WHERE id = ?"), database::sqlArgs(id)));
        };
        // Known keys are changed in place and new ones go to the end: summary becomes "new", keep
        // stays, category comes from the block's payload and content repeats the summary.
        QCOMPARE(node(ruleNode).payloadJson, QStringLiteral(R"({"summary":"new","keep":1,"category":"region","content":"new"})"));
        QCOMPARE(node(plainNode).payloadJson, QStringLiteral(R"({"summary":"new","keep":1})"));

        const QString lin = space.addBlock(QStringLiteral("character"), QStringLiteral("Lin"), QStringLiteral("old"));
        const QString linNode = space.addNode(graph, lin, QStringLiteral("character"));
        // A title of blanks is accepted as an update but does not rename the node; without a
        // summary in the payload the node also keeps "old".
        QCOMPARE(space.applyNew(space.draft(QStringLiteral(R"({"mode":"block_update","title":"  "})"),
                                            QStringLiteral("block"), lin)),
                 QString());
        QCOMPARE(node(linNode).label, QStringLiteral("label"));
        QCOMPARE(node(linNode).payloadJson, QStringLiteral(R"({"summary":"old","keep":1})"));
        QCOMPARE(space.applyNew(space.draft(QStringLiteral(R"({"mode":"block_update","title":"Lin Wei"})"),
                                            QStringLiteral("block"), lin)),
                 QString());
        QCOMPARE(node(linNode).label, QStringLiteral("Lin Wei"));
    }

    void graphPatchSetsLabelAndSummary_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("stored");
        // An explicit null is written as null, while an absent summary leaves the stored one
        // alone.
        QTest::newRow("null summary") << R"({"mode":"graph_patch","summary":null})" << "label"
                                      << R"({"summary":null,"keep":1})";
        QTest::newRow("no summary") << R"({"mode":"graph_patch","label":"New"})" << "New" << R"({"summary":"old","keep":1})";
        QTest::newRow("summary") << R"({"mode":"graph_patch","summary":"s"})" << "label" << R"({"summary":"s","keep":1})";
    }
    void graphPatchSetsLabelAndSummary() {
        QFETCH(QString, payload);
        QFETCH(QString, label);
        QFETCH(QString, stored);
        BlockSpace space;
        const QString block = space.addBlock(QStringLiteral("event"), QStringLiteral("Fight"), QStringLiteral("x"));
        const QString node = space.addNode(space.addGraph(QStringLiteral("bond")), block, QStringLiteral("event"));
        QCOMPARE(space.applyNew(space.draft(payload, QStringLiteral("graph"), node)), QString());
        const database::StoryGraphNode row =
            run(space.db->selectSingle<database::StoryGraphNode>(QStringLiteral("WHERE id = ?"), database::sqlArgs(node)));
        QCOMPARE(row.label, label);
        QCOMPARE(row.payloadJson, stored);
        // The patch stops at the node: the block behind it keeps its first revision.
        QCOMPARE(space.block(block).revision, 1);
    }

    void blockPatchWritesWithoutValidation() {
        BlockSpace space;
        const QString rule = space.addBlock(QStringLiteral("world_rule"), QStringLiteral("Tides"), QStringLiteral("old"));
        // A block_patch does not ask this check, so the refused title is stored, where
        // block_create of a world_rule would return an error for it.
        space.worldEntryCheck.refusedTitles << QStringLiteral("Refused");
        Json payload = Json::object();
        payload["mode"] = "block_patch";
        payload["blockId"] = json::toUtf8(rule);
        payload["title"] = "Refused";
        payload["summary"] = std::string(600, 'x');
        QCOMPARE(space.applyNew(space.draft(QString::fromStdString(payload.dump()))), QString());
        const database::StoryBlock patched = space.block(rule);
        QCOMPARE(patched.title, QStringLiteral("Refused"));
        QCOMPARE(patched.summary.size(), 600);
        QCOMPARE(patched.revision, 2);
        QCOMPARE(patched.sourceType, QStringLiteral("accepted_suggestion"));
        QCOMPARE(payloadOfBlock(patched), QStringLiteral("{}"));
        QCOMPARE(space.applyNew(space.draft(QStringLiteral(R"({"mode":"block_patch"})"))),
                 QStringLiteral("Block suggestion missing block target"));
        QCOMPARE(space.applyNew(space.draft(QStringLiteral(R"({"mode":"graph_patch"})"))),
                 QStringLiteral("Graph suggestion missing graph node target"));
    }

    void patchesOfAnotherWorksRowsAreRefused_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("error");
        QTest::newRow("block_patch") << "block_patch" << "Block suggestion missing block target";
        QTest::newRow("graph_patch") << "graph_patch" << "Graph suggestion missing graph node target";
    }
    void patchesOfAnotherWorksRowsAreRefused() {
        QFETCH(QString, mode);
        QFETCH(QString, error);
        BlockSpace space;
        const QString block = space.addBlock(QStringLiteral("event"), QStringLiteral("Far"), QStringLiteral("x"), kOther);
        const QString node = space.addNode(space.addGraph(QStringLiteral("bond"), kOther), block, QStringLiteral("event"));
        Json payload = Json::object();
        payload["mode"] = json::toUtf8(mode);
        // title is the field a block patch would write and label the one a graph patch would
        // write; both are set so that either mode has something to change.
        payload["title"] = "mine now";
        payload["label"] = "mine now";
        const QString target = mode == QStringLiteral("block_patch") ? block : node;
        const QString id = space.accepted(space.draft(QString::fromStdString(payload.dump()), QStringLiteral("graph"), target));
        QCOMPARE(space.applyError(id), error);
        QCOMPARE(space.block(block).title, QStringLiteral("Far"));
    }
};

QUILLORY_TEST_CLASS(BlockSuggestionModesTest)

#include "block_suggestion_modes_test.moc"
