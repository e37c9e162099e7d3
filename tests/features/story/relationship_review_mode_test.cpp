/*
 * Applies relationship reviews, a kind of analysis suggestion, to a bond graph and checks the
 * lane, the event and the suggestion that result. ReviewSpace supplies a valid payload, each test
 * bends it, review() stores it as an accepted suggestion, and applySuggestion() writes it to the
 * graph. Refused reviews must give an exact message and leave the snapshot untouched. Later tests
 * cover creating, rewriting, partly updating and failing midway. Tests that target an existing
 * event first apply one review to get its lane and event ids.
 */
#include "test_registry.h"

#include "bond_graph_fixture.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::bondtest;
using json::Json;

namespace {

// The base is built first, then chapterId and su in the order declared, and the constructor body
// runs last. The initialisers call helpers of the base, so they rely on that order.
struct ReviewSpace : BondSpace {
    QString chapterId = chapterWithText(QStringLiteral("苏与林照在雨中和解。"));
    QString su = character(QStringLiteral("苏"));

    // The id of this second character is dropped because no test refers to it; the review payload
    // names only 苏.
    ReviewSpace() { character(QStringLiteral("林照"), StoryCharacterRoleTier::lead); }

    // A complete review without any lane or event id, so applying it to an empty graph creates
    // both. Each call builds a new object, which lets a test change its copy freely.
    Json payload() {
        Json evidence = Json::object();
        evidence["kind"] = "chapterRange";
        evidence["sourceId"] = chapterId.toStdString();
        // Hashes the chapter at the time of the call. The "older evidence" case swaps this value
        // for another one and is refused.
        evidence["sourceVersion"] = chapterHash(chapterId).toStdString();
        evidence["excerptSummary"] = "和解";
        Json given = Json::object();
        given["mode"] = "relationship_review";
        // The spaces are deliberate input: the name still has to find the character 苏.
        given["secondaryCharacterName"] = " 苏 ";
        given["title"] = "雨中和解";
        given["summary"] = "两人在雨中和解";
        given["evidence"] = evidence;
        given["relationshipType"] = "师徒";
        given["currentState"] = "信任";
        given["relationshipSummary"] = "重归于好";
        given["eventType"] = "turn";
        given["impact"] = "high";
        given["relationshipChange"] = "closer";
        return given;
    }
    // Stores the payload as a suggestion for this chapter and returns the id that
    // applySuggestion() takes. Nothing in the graph is written yet.
    QString review(const Json& given) {
        return accepted(analysisDraft(chapterId, given, QStringLiteral("bond_event")));
    }
    // The lane of 苏 and its first event, made by one applied review.
    std::pair<QString, QString> reviewedLane(const QString& graphId) {
        // Needs a graph made beforehand by emptyGraph(). The front() calls below need a node of
        // each kind, and this apply is what creates them.
        run(suggestions().applySuggestion(review(payload())));
        const QString lane = idsOf(graphId, QStringLiteral("bond_character")).front();
        return {lane, idsOf(graphId, QStringLiteral("bond_event")).front()};
    }
    // Points the standard payload at an existing event. The revision is the one the analysis is
    // meant to have seen, and it is checked against the revision of the event's block, not of the
    // lane's.
    Json targeting(const QString& lane, const QString& event, qint64 revision) {
        Json given = payload();
        given["characterGraphNodeId"] = lane.toStdString();
        given["characterBlockId"] = su.toStdString();
        given["bondEventNodeId"] = event.toStdString();
        given["expectedTargetRevision"] = revision;
        return given;
    }
};

}  // namespace

class RelationshipReviewModeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each situation string selects a branch in refusals(), and the messages are compared in full,
    // so a reworded message has to be changed here as well. No graph and two graphs share one
    // message because exactly one is required.
    void refusals_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        QTest::newRow("ambiguous identity") << QStringLiteral("ambiguous")
                                            << QStringLiteral("Relationship identity is ambiguous; choose a verified character lane.");
        QTest::newRow("no title") << QStringLiteral("no title")
                                  << QStringLiteral("Relationship event needs a named character and evidence.");
        QTest::newRow("older evidence") << QStringLiteral("older evidence")
                                        << QStringLiteral("Relationship evidence does not match this chapter.");
        QTest::newRow("no bond graph") << QStringLiteral("no graph")
                                       << QStringLiteral("Select a single existing relationship graph first.");
        QTest::newRow("two bond graphs") << QStringLiteral("two graphs")
                                         << QStringLiteral("Select a single existing relationship graph first.");
        QTest::newRow("lane removed") << QStringLiteral("lane removed")
                                      << QStringLiteral("Relationship lane was removed; regenerate analysis.");
        QTest::newRow("lane remapped") << QStringLiteral("lane remapped")
                                       << QStringLiteral("Relationship lane identity changed; review the character mapping.");
        QTest::newRow("no current state") << QStringLiteral("no state")
                                          << QStringLiteral("Creating a relationship from analysis requires relationshipType and currentState.");
        QTest::newRow("supporting character") << QStringLiteral("supporting")
                                              << QStringLiteral("人物关系只允许引用主角或次主角。");
        QTest::newRow("unknown character") << QStringLiteral("unknown")
                                           << QStringLiteral("Select an existing, unambiguous character lane first.");
        QTest::newRow("target without lane") << QStringLiteral("target without lane")
                                             << QStringLiteral("The target relationship lane is missing.");
        QTest::newRow("repeat event") << QStringLiteral("repeat")
                                      << QStringLiteral("This chapter already has a relationship event. Review or update it.");
        QTest::newRow("revision 3 against 2") << QStringLiteral("revision")
                                              << QStringLiteral("Bond event changed since analysis; regenerate.");
        QTest::newRow("target of another chapter") << QStringLiteral("other target")
                                                   << QStringLiteral("The target event is missing or belongs to another chapter.");
        QTest::newRow("author-owned target") << QStringLiteral("author")
                                             << QStringLiteral("Author-owned relationship event requires review.");
    }
    void refusals() {
        QFETCH(QString, situation);
        QFETCH(QString, message);
        // A new space for each row keeps nodes and revisions of one case out of the next.
        ReviewSpace space;
        QString graphId;
        if (situation != u"no graph") graphId = space.emptyGraph();
        Json given = space.payload();
        if (situation == u"ambiguous") {
            // The lane id is made up, yet the expected message speaks of ambiguity and not of a
            // removed lane, so the flag has to win over the lookup.
            given["relationshipIdentityAmbiguous"] = true;
            given["characterGraphNodeId"] = "lane";
            given["characterBlockId"] = space.su.toStdString();
        } else if (situation == u"no title") {
            // A title of nothing but spaces counts as missing.
            given["title"] = "  ";
        } else if (situation == u"older evidence") {
            given["evidence"]["sourceVersion"] = "older";
        } else if (situation == u"two graphs") {
            // A second bond graph for the same work leaves no single target to choose.
            space.sql(QStringLiteral("INSERT INTO story_graphs (id, work_id, kind, title, created_at, updated_at) "
                                     "VALUES ('second', 'w', 'bond', 'x', 1, 1)"));
        } else if (situation == u"lane removed") {
            given["characterGraphNodeId"] = "gone";
        } else if (situation == u"lane remapped") {
            // The lane belongs to 苏 while the payload claims the character Other for it, so lane
            // and character disagree.
            const QString lane = space.lane(space.su, graphId);
            given["characterGraphNodeId"] = lane.toStdString();
            given["characterBlockId"] = space.character(QStringLiteral("Other")).toStdString();
        } else if (situation == u"no state") {
            // An empty state is refused only because no lane exists yet that could supply one;
            // emptyRelationshipFieldsTakeTheLanes() shows it accepted on an existing lane.
            given["currentState"] = "";
        } else if (situation == u"supporting") {
            space.character(QStringLiteral("Mo"), StoryCharacterRoleTier::supporting);
            given["secondaryCharacterName"] = "Mo";
        } else if (situation == u"unknown") {
            given["secondaryCharacterName"] = "Nobody";
        } else if (situation == u"target without lane") {
            // An event id alone is not enough, as the lane that holds the event must be named too.
            given["bondEventNodeId"] = "event";
        } else if (situation == u"repeat") {
            // The first review has put an event in this chapter. The payload below names no
            // target, so it is refused instead of adding a second event.
            space.reviewedLane(graphId);
        } else if (situation == u"revision" || situation == u"other target") {
            const auto [lane, event] = space.reviewedLane(graphId);
            // This edit brings the event's block to revision 3, so a review that expects 2 is out
            // of date.
            run(space.bonds().updateBondEvent(QStringLiteral("改"), event, Json::object(), QStringLiteral("改")));
            QCOMPARE(space.blockOf(event).revision, 3);
            // The "other target" case passes the lane's id where an event id belongs, so no event
            // of this chapter is found under it.
            given = space.targeting(lane, situation == u"revision" ? event : lane, 2);
        } else if (situation == u"author") {
            const QString lane = space.lane(space.su, graphId);
            const QString event = space.event(lane, graphId, QStringLiteral("作者的"));
            Json patch = Json::object();
            // Ties the author's event to the chapter under review. Without it the target would
            // count as belonging elsewhere and the ownership rule would not be reached.
            patch["sourceChapterId"] = space.chapterId.toStdString();
            run(space.bonds().updateBondEvent(QString(), event, patch, QStringLiteral("作者的")));
            // Passes the current revision, so that the author's ownership is the one reason left
            // to refuse.
            given = space.targeting(lane, event, space.blockOf(event).revision);
        }
        const QString id = space.review(given);
        // Taken after the suggestion is stored, so the comparison below covers only what the
        // refused apply did.
        const QStringList before = space.snapshot();
        QCOMPARE(space.applyError(id), message);
        QCOMPARE(space.snapshot(), before);
    }

    // Follows one review into every place it writes: the suggestion's status, the lane with its
    // edge, and the event with its evidence.
    void aReviewCreatesTheLaneAndItsEvent() {
        ReviewSpace space;
        const QString graphId = space.emptyGraph();
        const QString id = space.review(space.payload());
        run(space.suggestions().applySuggestion(id));
        QCOMPARE(space.suggestion(id).status, QStringLiteral("applied"));
        const QString lane = space.idsOf(graphId, QStringLiteral("bond_character")).front();
        const Json lanePayload = space.nodePayload(lane);
        QVERIFY(lanePayload["origin"] == Json("ai"));
        QVERIFY(lanePayload["relationshipType"] == Json("师徒"));
        QVERIFY(lanePayload["currentState"] == Json("信任"));
        QVERIFY(lanePayload["relationshipSummary"] == Json("重归于好"));
        QVERIFY(lanePayload["stateSourceChapterId"] == Json(space.chapterId.toStdString()));
        // The origin in the payload says "ai", but the block itself is still recorded as "manual";
        // the two fields are independent.
        QCOMPARE(space.blockOf(lane).sourceType, QStringLiteral("manual"));
        QCOMPARE(space.bundle(graphId).edges.front().label, QStringLiteral("core"));
        const QString event = space.idsOf(graphId, QStringLiteral("bond_event")).front();
        QCOMPARE(space.node(event).label, QStringLiteral("雨中和解"));
        const Json eventPayload = space.nodePayload(event);
        QVERIFY(eventPayload["origin"] == Json("ai"));
        QVERIFY(eventPayload["description"] == Json("两人在雨中和解"));
        QVERIFY(eventPayload["eventType"] == Json("turn"));
        QVERIFY(eventPayload["sourceChapterId"] == Json(space.chapterId.toStdString()));
        QVERIFY(eventPayload["sourceContentHash"] == Json(space.chapterHash(space.chapterId).toStdString()));
        QVERIFY(eventPayload["sourceSuggestionId"] == Json(id.toStdString()));
        QVERIFY(eventPayload["evidence"] == space.payload()["evidence"]);
        // The two rhythm fields differ in form: the node id is left out, while the graph id reads
        // as null.
        QVERIFY(!eventPayload.contains("rhythmNodeId"));
        QVERIFY(eventPayload["rhythmGraphId"].is_null());
        // Node and block hold the same payload, so code that writes one has to write the other.
        QVERIFY(space.blockPayload(event) == eventPayload);
    }

    void anAuthorReviewRewritesTheAuthorsEvent() {
        ReviewSpace space;
        const QString graphId = space.emptyGraph();
        const QString lane = space.lane(space.su, graphId);
        const QString event = space.event(lane, graphId, QStringLiteral("作者的"));
        Json patch = Json::object();
        patch["sourceChapterId"] = space.chapterId.toStdString();
        run(space.bonds().updateBondEvent(QString(), event, patch, QStringLiteral("作者的")));
        const QString id = space.review(space.targeting(lane, event, space.blockOf(event).revision));
        // The same kind of target is refused as author-owned in refusals(). Passing true as the
        // second argument lets the review through, after which the event carries the origin "ai"
        // and this suggestion's id.
        run(space.suggestions().applySuggestion(id, true));
        QCOMPARE(space.node(event).label, QStringLiteral("雨中和解"));
        QVERIFY(space.nodePayload(event)["origin"] == Json("ai"));
        QVERIFY(space.nodePayload(event)["sourceSuggestionId"] == Json(id.toStdString()));
    }

    void anUnchangedEventStaysWhileTheLaneUpdates() {
        ReviewSpace space;
        const QString graphId = space.emptyGraph();
        const auto [lane, event] = space.reviewedLane(graphId);
        const qint64 revision = space.blockOf(event).revision;
        // Repeats the payload that made the event, so only the state set below differs from what
        // is stored.
        Json given = space.targeting(lane, event, revision);
        given["currentState"] = "疏远";
        run(space.suggestions().applySuggestion(space.review(given)));
        // The event is not written again although a new suggestion was applied: a different
        // suggestion id alone is no reason for a new revision.
        QCOMPARE(space.blockOf(event).revision, revision);
        QVERIFY(space.nodePayload(lane)["currentState"] == Json("疏远"));
    }

    void emptyRelationshipFieldsTakeTheLanes() {
        ReviewSpace space;
        const QString graphId = space.emptyGraph();
        const auto [lane, event] = space.reviewedLane(graphId);
        const qint64 laneRevision = space.blockOf(lane).revision;
        Json given = space.targeting(lane, event, space.blockOf(event).revision);
        // The three ways to leave a field blank, an empty string, a missing member and a lone
        // space, all mean "keep what the lane has".
        given["relationshipType"] = "";
        given.erase("currentState");
        given["relationshipSummary"] = " ";
        given["title"] = "新标题";
        run(space.suggestions().applySuggestion(space.review(given)));
        // With every lane field kept there is nothing to write, so the lane's revision stays while
        // the new title still reaches the event.
        QCOMPARE(space.blockOf(lane).revision, laneRevision);
        QCOMPARE(space.node(event).label, QStringLiteral("新标题"));
    }

    void everyFailedReviewWriteLeavesAllAsBefore() {
        ReviewSpace space;
        space.emptyGraph();
        const QString id = space.review(space.payload());
        // Moves time on from the setup, so a time written by the apply can be told from one
        // written before it.
        space.clock.now += 1000;
        // The lower bound guards against a sweep that passes because it hardly met any write. The
        // status checked afterwards shows that the sweep ends with an apply that succeeds.
        QVERIFY(story::test::sweepSuggestionFaults(space, [&] { return space.suggestions().applySuggestion(id); }) > 5);
        QCOMPARE(space.suggestion(id).status, QStringLiteral("applied"));
    }
};

QUILLORY_TEST_CLASS(RelationshipReviewModeTest)

#include "relationship_review_mode_test.moc"
