/*
 * Checks that rolling back an AI adoption run puts the story back as it was and leaves alone what
 * the author changed afterwards. A test typically builds a space, proposes suggestions, takes a
 * storyState() snapshot, adopts, rolls back, then compares tables, report counts and run status.
 * The snapshot has to follow the proposing, because suggestion rows are among the compared tables.
 * Run items come from adopt(), or from addItem() where a test writes one by hand. RollbackReport
 * sorts the items into reverted, skipped and failed. Each test builds its own space, so no rows
 * carry over between them.
 */
#include "test_registry.h"

#include "auto_adoption_fixture.h"

#include "features/ai/domain/whole_book_analyzer_marker.h"

#include <QTest>

using namespace quillory;
using namespace quillory::ai;
using namespace quillory::ai::adoptiontest;

namespace {

// The story tables as an adoption and its roll-back leave them comparable:
// times and revisions move on, statuses and the chapter card stay.
QStringList storyState(AdoptionSpace& space) {
    // Works on a copy of the shared table list, so dropping the card table here does not affect
    // other users of the constant. Because status is left out of the comparison, a test that cares
    // about a suggestion's or run's status has to check it separately.
    QStringList tables = story::test::kSuggestionStoryTables;
    tables.removeAll(QStringLiteral("story_chapter_cards"));
    return space.rows(tables, {QStringLiteral("updated_at"), QStringLiteral("revision"), QStringLiteral("status"),
                               QStringLiteral("applied_at")});
}

// A work with a world graph, an adopted character, and a lane of 苏 with an
// event that the author applied from an earlier review.
struct RoundTripSpace : AdoptionSpace {
    // These initializers run in declaration order, after the AdoptionSpace base is built, and each
    // one writes to the database. bondGraph must stay above su, which passes it to reviewedLane().
    QString bondGraph = emptyGraph();
    QString lin = adoptedCharacter(QStringLiteral("林照"));
    QString bai = character(QStringLiteral("白"));
    QString world = graphOfKind(QStringLiteral("world"), QStringLiteral("世界观"));
    QString suCharacter = character(QStringLiteral("苏"));
    // The first id is the lane's node, the second the event's node. Later checks read currentState
    // from the first and the label 雨中和解 from the second.
    std::pair<QString, QString> su = reviewedLane(bondGraph);

    // Gives the chapter summary a known time. storyState() ignores updated_at but not
    // summary_updated_at, so a roll-back that restored the text and left the run's own time would
    // fail the comparison with 123.
    RoundTripSpace() {
        sql(QStringLiteral("UPDATE story_chapters SET summary_updated_at = 123 WHERE id = ?"), database::sqlArgs(chapterId));
    }

    // Proposes ten suggestions and returns their ids in adoption order. They cover the chapter
    // summary, a created and an updated character, three blocks, two world entries and two
    // relationship reviews. The first review changes the existing lane of 苏; the second is about
    // 白, who has no lane yet.
    QStringList fullAnalysis() {
        return {chapterSummary(QStringLiteral("AI 写的概要")),
                newCharacter(QStringLiteral("新人")),
                characterUpdate(lin, QStringLiteral("林照"), QStringLiteral("更果断")),
                block(QStringLiteral("event"), QStringLiteral("雨夜交手"), QStringLiteral("交手三招")),
                block(QStringLiteral("world_rule"), QStringLiteral("灵气"), QStringLiteral("灵气不灭")),
                block(QStringLiteral("foreshadowing"), QStringLiteral("令牌"), QStringLiteral("令牌的来历")),
                worldEntry("faction_create", QStringLiteral("青云门")),
                worldEntry("power_stage_create", QStringLiteral("筑基")),
                proposeReview(eventReview(su.first, su.second, QStringLiteral("两人再度和解"), QStringLiteral("依赖"))),
                proposeReview(review(QStringLiteral("白"), QStringLiteral("檐下"), QStringLiteral("相识")))};
    }
    QString runStatus(const QString& id) { return run(runs.getRunOrThrow(id)).status; }
    // Stands for a beat whose summary a run has written. The payload mixes a foreign key, x, with
    // summary bookkeeping, so a test can tell which keys the roll-back removes and which it must
    // keep.
    QString nodeSummaryBlock() {
        json::Json payload = parsed(R"({"x":1,"summaryFingerprint":"f","summaryRunId":"r","summaryWordCount":3,
                                        "summaryLevel":"beat","summaryOrigin":"ai","summaryUpdatedAt":5})");
        return run(repository.blocks().createBlock({.workId = story::test::kWork,
                                                    .kind = QStringLiteral("rhythm_beat"),
                                                    .title = QStringLiteral("第一拍"),
                                                    .summary = QStringLiteral("AI 的节点概要"),
                                                    .payload = payload,
                                                    .sourceType = QStringLiteral("ai")}))
            .id;
    }
    // Records a change in the run without performing it, so the caller has to bring the story into
    // the state that after describes. The JSON arguments are given as before, then after. The
    // action is fixed to update.
    void addItem(const QString& kind, const std::optional<QString>& chapter, const std::optional<QString>& target,
                 json::Json before, json::Json after) {
        run(runs.addItem({.runId = runId,
                          .chapterId = chapter,
                          .kind = kind,
                          .action = QStringLiteral("update"),
                          .after = std::move(after),
                          .before = std::move(before),
                          .targetId = target}));
    }
};

// A world entry a chapter's analysis proposes, as the adopter reads it.
Json worldProposal(AdoptionSpace& space, const char* mode, const QString& name) {
    Json payload = Json::object();
    payload["mode"] = mode;
    payload["name"] = json::toUtf8(name);
    payload["title"] = json::toUtf8(name);
    payload["summary"] = json::toUtf8(name + QStringLiteral("的描述"));
    payload["evidence"] = space.evidence();
    return payload;
}

// The value decides where the stage stands among the others: 60 proposed after 30 and 90 belongs
// between them. Returns the suggestion's id, not a block id, as nothing is applied yet.
QString powerStage(AdoptionSpace& space, const QString& name, qint64 value) {
    Json payload = worldProposal(space, "power_stage_create", name);
    payload["powerValue"] = value;
    return space.propose(std::move(payload), QStringLiteral("world"));
}

}  // namespace

class AutoAdoptionRollbackTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rollingBackAFullAnalysisRestoresTheStory() {
        RoundTripSpace space;
        const QStringList ids = space.fullAnalysis();
        const QStringList before = storyState(space);
        const AutoAdoptOutcome outcome = space.adopt(ids);
        // The counters add up to nine for ten suggestions: 1+1+1+2+1+1+1+1. The chapter summary
        // has no counter of its own, yet it is a run item, hence the ten reverted below.
        QCOMPARE(countersOf(outcome), QStringLiteral("charactersCreated=1 charactersUpdated=1 eventsCreated=1 "
                                                     "relationshipsChanged=2 worldFactsCreated=1 factionsWritten=1 "
                                                     "powerStagesWritten=1 foreshadowingsWritten=1"));
        // Without this check an adoption that wrote nothing would pass the comparison after the
        // roll-back.
        QVERIFY(storyState(space) != before);
        const RollbackReport report = space.rollBack();
        QCOMPARE(report, (RollbackReport{.reverted = 10}));
        QCOMPARE(storyState(space), before);
        QCOMPARE(space.node(space.su.second).label, QStringLiteral("雨中和解"));
        QCOMPARE(space.runStatus(space.runId), QStringLiteral("cancelled"));
        // Nothing is left to undo.
        QCOMPARE(space.rollBack(), (RollbackReport{.skipped = 10}));
        QCOMPARE(storyState(space), before);
    }

    void rollingBackWithdrawsWhatTheRunStillOffered() {
        AdoptionSpace space;
        // Two the run proposed, one an author accepted meanwhile; a panel
        // suggestion and one the author rejected are not the run's to take back.
        const auto runs = [&space](const QString& name) {
            // Builds the draft by hand so that it carries the extraction kind and a prompt
            // starting with the current analyzer line, which newCharacter() is not given here. The
            // qualified propose() call below takes a whole draft, where the space's other
            // propose() calls take a payload and a kind.
            story::StorySuggestionDraft draft =
                space.analysisDraft(space.chapterId, space.characterCreate(name), QStringLiteral("character"));
            draft.kind = QStringLiteral("character_extract");
            draft.prompt = Json{{"prompt", json::toUtf8(kCurrentWholeBookAnalyzerPromptLine + QStringLiteral("\n分析本章"))}};
            return space.SuggestionSpace::propose(std::move(draft));
        };
        const QString proposed = runs(QStringLiteral("林照"));
        const QString accepted = runs(QStringLiteral("苏"));
        // Accepted is not yet applied: no block has been written for it, so withdrawing it means a
        // status change and nothing to undo in the story.
        run(space.suggestions().acceptSuggestion(accepted));
        const QString rejected = runs(QStringLiteral("白"));
        run(space.suggestions().rejectSuggestion(rejected));
        const QString panel = space.newCharacter(QStringLiteral("无名"));
        // adopt() was not called, so there are no adopted changes to reverse. The test is about
        // the statuses, and the report is not looked at.
        space.rollBack();
        QCOMPARE(space.status(proposed), QStringLiteral("rolled_back"));
        QCOMPARE(space.status(accepted), QStringLiteral("rolled_back"));
        QCOMPARE(space.status(rejected), QStringLiteral("rejected"));
        // A chapter analysis made since the run began counts as not analysed, as before, now marked as rolled back.
        QCOMPARE(space.status(panel), QStringLiteral("rolled_back"));
        const std::vector<database::StorySuggestion> open = run(space.suggestions().listStorySuggestions(kWork));
        QVERIFY(std::none_of(open.begin(), open.end(), [](const database::StorySuggestion& row) {
            return row.status == u"proposed" || row.status == u"accepted";
        }));
    }

    // A world apply writes more than its own entry: a new region, the world
    // graph with its seeded rules, the stages it renumbers. All go back.
    void rollingBackAWorldApplyRestoresEveryRowItWrote_data() {
        // Each shape selects a branch in the test. The rule and faction rows start without a world
        // graph, so the apply has to create it; the other two make the graph first, which puts it
        // in the snapshot and means it must survive.
        QTest::addColumn<QString>("shape");
        QTest::newRow("faction with a new region") << QStringLiteral("region");
        QTest::newRow("world rule creating the world graph") << QStringLiteral("rule");
        QTest::newRow("faction creating the world graph") << QStringLiteral("faction");
        QTest::newRow("power stage between two stages") << QStringLiteral("stage");
    }
    void rollingBackAWorldApplyRestoresEveryRowItWrote() {
        QFETCH(QString, shape);
        AdoptionSpace space;
        QString id;
        if (shape == u"region") {
            space.graphOfKind(QStringLiteral("world"), QStringLiteral("世界观"));
            Json payload = worldProposal(space, "faction_create", QStringLiteral("青云门"));
            // No region of this name was set up, so the faction apply has to write the region as
            // well. Both must go although the run holds one item for them.
            payload["regionName"] = "东海";
            id = space.propose(std::move(payload), QStringLiteral("world"));
        } else if (shape == u"rule") {
            id = space.block(QStringLiteral("world_rule"), QStringLiteral("灵气"), QStringLiteral("灵气不灭"));
        } else if (shape == u"faction") {
            id = space.propose(worldProposal(space, "faction_create", QStringLiteral("青云门")), QStringLiteral("world"));
        } else {
            space.graphOfKind(QStringLiteral("world"), QStringLiteral("世界观"));
            // Stages an earlier run adopted, left as they are.
            space.adopt({powerStage(space, QStringLiteral("筑基"), 30)});
            space.adopt({powerStage(space, QStringLiteral("金丹"), 90)});
            // The two earlier stages belong to the run before this one. With a new run id the
            // roll-back covers the third stage alone, which is why the report expects one reverted
            // item and not three.
            space.runId = space.startRun();
            // 60 falls between 30 and 90, so the apply also touches a neighbouring stage. Adding
            // it at the end would not exercise the renumbering.
            id = powerStage(space, QStringLiteral("结丹"), 60);
        }
        const QStringList before = storyState(space);
        space.adopt({id});
        QVERIFY(storyState(space) != before);
        QCOMPARE(space.rollBack(), (RollbackReport{.reverted = 1}));
        QCOMPARE(storyState(space), before);
    }

    void authorsLaterEditsAreKept() {
        RoundTripSpace space;
        // Created before the adoption, but its run item is added after it. The node summary
        // therefore becomes the sixth item and the indexes of the five adopted ones follow the
        // order of ids.
        const QString node = space.nodeSummaryBlock();
        const QStringList ids = {space.newCharacter(QStringLiteral("新人")),
                                 space.block(QStringLiteral("world_rule"), QStringLiteral("灵气"), QStringLiteral("灵气不灭")),
                                 space.chapterSummary(QStringLiteral("AI 写的概要")),
                                 // The lane's state changes; its event is repeated as it is.
                                 space.proposeReview(space.eventReview(space.su.first, space.su.second,
                                                                       QStringLiteral("两人在雨中和解"), QStringLiteral("依赖"))),
                                 space.proposeReview(space.review(QStringLiteral("白"), QStringLiteral("檐下"),
                                                                  QStringLiteral("相识")))};
        space.adopt(ids);
        space.addItem(QStringLiteral("node_summary"), space.chapterId, node, parsed(R"({"summary":"旧","sourceType":"manual"})"),
                      parsed(R"({"summary":"AI 的节点概要"})"));

        // The author works on after the run.
        const std::vector<database::AiAnalysisRunItem> items = space.items();
        // Index 0 is the new character, 1 the world rule and 4 the review of 白. Reordering ids
        // above would silently point the edits below at other rows.
        const QString created = *items.at(0).targetId;
        run(space.repository.blocks().updateBlockRecord(created, std::nullopt, std::nullopt, std::nullopt,
                                                        QStringLiteral("新人甲")));
        run(space.repository.updateChapterOutline(space.chapterId, QStringLiteral("作者重写的概要"),
                                                  QStringLiteral("Chapter")));
        run(space.bonds().updateBondCharacter(space.su.first, QStringLiteral("师徒"), QStringLiteral("疏远"),
                                              QStringLiteral("渐行渐远"), space.chapterId));
        // The run created this lane and its event, so their node ids are known only from the
        // recorded after state. The author then edits the event alone. That is enough to keep the
        // whole item, and the untouched lane is expected to remain with it.
        const json::Json baiAfter = WholeBookAnalysisRepository::decodeJson(items.at(4).afterJson);
        const QString baiEvent = QString::fromStdString(baiAfter.value("eventNodeId", std::string()));
        const QString baiLane = QString::fromStdString(baiAfter.value("id", std::string()));
        run(space.bonds().updateBondEvent(QStringLiteral("作者改写的相识"), baiEvent, json::Json::object(),
                                          QStringLiteral("檐下")));
        // The stored payload is passed back as it is, so the new summary is the edit that must
        // stop the roll-back.
        run(space.repository.blocks().updateBlock(node, space.decodeMap(space.storedBlock(node).payloadJson),
                                                  std::nullopt, QStringLiteral("作者的节点概要")));

        // Of six items only the world rule was left alone by the author, so one is reverted and
        // five are skipped. A repeated call skips all six, the reverted one included.
        QCOMPARE(space.rollBack(), (RollbackReport{.reverted = 1, .skipped = 5}));
        QCOMPARE(space.storedBlock(created).title, QStringLiteral("新人甲"));
        QVERIFY(!run(space.repository.blocks().getBlock(*items.at(1).targetId)));
        QCOMPARE(space.chapter(space.chapterId).summary, QStringLiteral("作者重写的概要"));
        QCOMPARE(space.nodePayload(space.su.first).value("currentState", std::string()), std::string("疏远"));
        QCOMPARE(space.blockOf(baiEvent).summary, QStringLiteral("作者改写的相识"));
        QCOMPARE(space.node(baiLane).id, baiLane);
        QCOMPARE(space.storedBlock(node).summary, QStringLiteral("作者的节点概要"));
        QCOMPARE(space.rollBack(), (RollbackReport{.skipped = 6}));
    }

    // Each write of the roll-back failing in turn: every table, the run's
    // status with it, stays as it was and the call fails.
    void everyFailedRollbackWriteLeavesAllAsBefore() {
        // Adopts several kinds of change, so that the roll-back has many different writes to fail.
        // The faults are installed after adopting and before the snapshot, and the adoption itself
        // runs undisturbed.
        RoundTripSpace space;
        space.adopt({space.chapterSummary(QStringLiteral("AI 写的概要")), space.newCharacter(QStringLiteral("新人")),
                     space.characterUpdate(space.lin, QStringLiteral("林照"), QStringLiteral("更果断")),
                     space.block(QStringLiteral("world_rule"), QStringLiteral("灵气"), QStringLiteral("灵气不灭")),
                     space.proposeReview(space.eventReview(space.su.first, space.su.second,
                                                           QStringLiteral("两人再度和解"), QStringLiteral("依赖"))),
                     space.proposeReview(space.review(QStringLiteral("白"), QStringLiteral("檐下"), QStringLiteral("相识")))});
        space.installFaultsOn(kAdoptionTables);
        // Compares full rows, without the columns storyState() ignores. After a failed call even
        // revisions and times have to be unchanged, since nothing may have been kept.
        const QStringList before = space.rows(kAdoptionTables);
        int k = 1;
        for (; k < 300; ++k) {
            // Arms the k-th write to fail; 0 disarms it again. Disarming comes before the break
            // and the comparison, so that neither the checks nor the next round run with an old
            // fault. The loop ends at the first k beyond the number of writes, where the roll-back
            // succeeds.
            story::writefaults::failWrite(space, k);
            bool failed = false;
            try {
                space.rollBack();
            } catch (const std::exception&) {
                failed = true;
            }
            story::writefaults::failWrite(space, 0);
            if (!failed) break;
            QCOMPARE(space.rows(kAdoptionTables), before);
        }
        // Leaving at k means that writes 1 to k-1 were failed one by one, so k above 10 proves at
        // least ten were tried. Reaching 300 would mean the roll-back never succeeded.
        QVERIFY2(k > 10 && k < 300, qPrintable(QString::number(k)));
        QCOMPARE(space.runStatus(space.runId), QStringLiteral("cancelled"));
    }

    void deletedChapterFailsWhileTheRestIsRestored() {
        RoundTripSpace space;
        space.adopt({space.newCharacter(QStringLiteral("新人"))});
        const QString created = *space.items().at(0).targetId;
        // The item names a chapter that does not exist. This counts as failed, not skipped, and
        // does not throw or undo the other item, unlike the write faults above.
        space.addItem(QStringLiteral("chapter_summary"), QStringLiteral("gone"), std::nullopt,
                      parsed(R"({"summary":""})"), parsed(R"({"summary":"AI"})"));
        QCOMPARE(space.rollBack(), (RollbackReport{.reverted = 1, .failed = 1}));
        QVERIFY(!run(space.repository.blocks().getBlock(created)));
    }

    void nodeSummaryDropsTheRunsBookkeeping() {
        RoundTripSpace space;
        const QString node = space.nodeSummaryBlock();
        // The recorded summary has spaces around it and the stored one has none, yet the item is
        // still expected to be reverted: surrounding whitespace is no author's edit.
        space.addItem(QStringLiteral("node_summary"), std::nullopt, node, parsed(R"({"summary":"旧","sourceType":"manual"})"),
                      parsed(R"({"summary":" AI 的节点概要 "})"));
        QCOMPARE(space.rollBack(), (RollbackReport{.reverted = 1}));
        const database::StoryBlock restored = space.storedBlock(node);
        QCOMPARE(restored.summary, QStringLiteral("旧"));
        QCOMPARE(restored.sourceType, QStringLiteral("manual"));
        QCOMPARE(restored.title, QStringLiteral("第一拍"));
        // The fingerprint, run id, word count and level are gone. The foreign key x, the origin
        // and the time stay, with their values untouched.
        QCOMPARE(restored.payloadJson, QStringLiteral(R"({"x":1,"summaryOrigin":"ai","summaryUpdatedAt":5})"));
    }

    void unknownKindIsSkipped() {
        RoundTripSpace space;
        // The target exists and nothing was edited, so the kind alone is the reason for skipping.
        // An unknown kind must neither throw nor count as failed.
        space.addItem(QStringLiteral("future_kind"), space.chapterId, space.lin, json::Json::object(),
                      json::Json::object());
        QCOMPARE(space.rollBack(), (RollbackReport{.skipped = 1}));
    }

    void emptyRunIsCancelled() {
        RoundTripSpace space;
        QCOMPARE(space.runStatus(space.runId), QStringLiteral("running"));
        QCOMPARE(space.rollBack(), RollbackReport{});
        QCOMPARE(space.runStatus(space.runId), QStringLiteral("cancelled"));
    }

    void updatedBlockWithReorderedPayloadIsSkipped() {
        RoundTripSpace space;
        space.adopt({space.characterUpdate(space.lin, QStringLiteral("林照"), QStringLiteral("更果断"))});
        const database::StoryBlock adopted = space.storedBlock(space.lin);
        json::Json reordered = json::Json::object();
        const json::Json payload = space.decodeMap(adopted.payloadJson);
        // Rebuilds the payload with the same keys and values in reverse order. The roll-back is
        // expected to treat even this as a later change and keep the block. With a single key the
        // reversed text would be identical, hence the size check below.
        for (auto it = payload.rbegin(); it != payload.rend(); ++it) reordered[it.key()] = it.value();
        QVERIFY(payload.size() > 1);
        // Written with SQL so that just the payload text changes and no repository code touches
        // the row's other columns.
        space.sql(QStringLiteral("UPDATE story_blocks SET payload_json = ? WHERE id = ?"),
                  database::sqlArgs(json::dumpCompactText(reordered), space.lin));
        QCOMPARE(space.rollBack(), (RollbackReport{.skipped = 1}));
        QCOMPARE(space.storedBlock(space.lin).summary, QStringLiteral("更果断"));
    }
};

QUILLORY_TEST_CLASS(AutoAdoptionRollbackTest)

#include "auto_adoption_rollback_test.moc"
