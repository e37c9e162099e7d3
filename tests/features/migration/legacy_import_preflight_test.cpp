/*
 * Feeds small JSON payloads to the preflight planner and compares the resulting plans with exact
 * expected values. Most tests take one path: payloadOf builds the payload, sourceOf reads the
 * matching source out of it, the planner builds a plan, and planSummary or mappingSummary turns
 * that into text. The cases separate two kinds of trouble: a faulty work is blocked and reported
 * as issues inside the plan, while a malformed payload makes the build throw. The remaining tests
 * cover ordering, independence between works, stable ids, fingerprints and very deep topic trees.
 */
#include "test_registry.h"

#include "features/migration/domain/legacy_import_preflight_planner.h"
#include "legacy_fixtures.h"

#include <QTest>

using namespace quillory;
using namespace quillory::migration;
namespace fixtures = quillory::test::legacy;

namespace {

// Reads an array of [id, data] pairs, such as [["b1",{"booktype":"novel"}]], into the list form
// that the fixture builder takes. The array order is kept.
QList<QPair<QString, Json>> recordsOf(const char* text) {
    QList<QPair<QString, Json>> records;
    for (const Json& record : Json::parse(text)) records.append({QString::fromStdString(record[0].get<std::string>()), record[1]});
    return records;
}

// The payload of the books and topics, then raw topic records appended as
// an envelope cannot hold them (a repeated id).
Json payloadOf(const char* books, const char* topics, const char* rawTopics = "[]") {
    Json payload = fixtures::payloadOf(recordsOf(books), recordsOf(topics));
    for (const Json& record : Json::parse(rawTopics)) {
        // Repeats the envelope's record shape by hand: the storage key is the store name, a dash
        // and the id. The record goes behind the existing ones without any check for an equal id,
        // which is what the duplicate test needs.
        payload["stores"]["KV_Topics"].push_back({{"legacyId", record[0]}, {"storageKey", "KV_Topics-" + record[0].get<std::string>()},
                                                  {"data", record[1]}});
    }
    return payload;
}

// Taking the source from the payload makes the two agree, so a build fails on a source mismatch
// only where a test passes another source.
LegacyBackupSource sourceOf(const Json& payload) { return LegacyBackupSource::fromJson(payload["source"]); }

// Flattens status, genre, times, issues and counters to one line of JSON for an exact text
// comparison. Key order counts, so a key added or moved here changes the expected strings below.
// Chapters, ideas and the fingerprint are left out; mappingSummary and fingerprintsAndIds look at
// those.
QString planSummary(const LegacyImportPlan& plan) {
    Json works = Json::array();
    for (const LegacyWorkImportPlan& work : plan.works()) {
        Json issues = Json::array();
        for (const LegacyImportIssue& issue : work.issues) issues.push_back(issue.toJson());
        works.push_back({{"id", json::toUtf8(work.legacyWorkId)},
                         {"status", json::toUtf8(legacyWorkStatusName(work.status))},
                         {"genre", work.genre ? Json(json::toUtf8(legacyGenreStorageValue(*work.genre))) : Json(nullptr)},
                         {"times", {work.createdAt, work.updatedAt}},
                         {"issues", issues}});
    }
    Json issues = Json::array();
    for (const LegacyImportIssue& issue : plan.issues()) issues.push_back(issue.toJson());
    Json summary = Json::object();
    summary["works"] = works;
    summary["issues"] = issues;
    summary["conservation"] = plan.conservation().toJson();
    return json::dumpCompactText(summary);
}

// Shows how topics became chapters and ideas. Each chapter is an array, not an object, in the
// order kind, title, sort order, markdown, source ids, volume title, volume summary; a missing
// volume gives two nulls. Ids and times of the targets are absent, so the expected strings do not
// depend on how ids are derived.
QString mappingSummary(const LegacyWorkImportPlan& work) {
    Json chapters = Json::array();
    for (const LegacyChapterImportPlan& chapter : work.chapters) {
        Json sources = Json::array();
        for (const QString& id : chapter.sourceTopicIds) sources.push_back(json::toUtf8(id));
        chapters.push_back({json::toUtf8(legacyChapterKindStorageValue(chapter.kind)), json::toUtf8(chapter.title), chapter.sortOrder,
                            json::toUtf8(chapter.markdown), sources,
                            chapter.legacyVolumeTitle ? Json(json::toUtf8(*chapter.legacyVolumeTitle)) : Json(nullptr),
                            chapter.legacyVolumeSummary ? Json(json::toUtf8(*chapter.legacyVolumeSummary)) : Json(nullptr)});
    }
    Json ideas = Json::array();
    for (const LegacyIdeaImportPlan& idea : work.ideas) {
        ideas.push_back({json::toUtf8(idea.sourceTopicId), json::toUtf8(idea.title), json::toUtf8(idea.summary),
                         json::toUtf8(idea.content), idea.sortOrder});
    }
    Json auxiliary = Json::array();
    for (const QString& id : work.auxiliaryTopicIds) auxiliary.push_back(json::toUtf8(id));
    Json summary = Json::object();
    summary["chapters"] = chapters;
    summary["ideas"] = ideas;
    summary["aux"] = auxiliary;
    return json::dumpCompactText(summary);
}

// The smallest work with a supported type: no times, so both read as 0, and no sort or bid.
const char* kNovel = R"~([["b1",{"booktype":"novel"}]])~";

}  // namespace

// Qt Test pairs a slot with the one of the same name plus _data and runs it once for each row.
// Because Q_OBJECT stands in a .cpp file, the moc output has to be included at the end.
class LegacyImportPreflightTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void preflight_data() {
        // A row must stream its values in the order and with the types of these columns. The JSON
        // inputs are wrapped in QByteArray because Qt Test turns a bare string literal into a
        // QString, which suits only the last column.
        QTest::addColumn<QByteArray>("books");
        QTest::addColumn<QByteArray>("topics");
        QTest::addColumn<QByteArray>("rawTopics");
        QTest::addColumn<QString>("expected");
        const QByteArray root = "[\"r\",{\"bid\":\"b1\",\"type\":\"root\"}]";
        // A work without any topic is blocked for its missing root, and the issue names the work's
        // id because there is no topic to name. Every topic counter stays 0.
        QTest::newRow("no topics") << QByteArray(kNovel) << QByteArray("[]") << QByteArray("[]")
                                   << "{\"works\":[{\"id\":\"b1\",\"status\":\"blocked\",\"genre\":\"long-novel\",\"times\":[0,0],\"issues\":"
                                      "[{\"code\":\"root_topic_missing\",\"severity\":\"blocking\",\"store\":\"KV_Topics\",\"legacyId\":\"b1\"}]}],"
                                      "\"issues\":[],\"conservation\":{\"sourceWorkCount\":1,\"readyWorkCount\":0,\"blockedWorkCount\":1,"
                                      "\"sourceTopicCount\":0,\"mappedTopicCount\":0,\"auxiliaryTopicCount\":0,\"orphanTopicCount\":0,"
                                      "\"blockedTopicCount\":0}}";
        // An empty bid, a number as bid and the id of an unknown work all make a topic an orphan.
        // Only t3 reports a legacyWorkId, since only its bid is a usable text. Orphans are
        // warnings of the plan, not of b1, which stays ready: 4 source topics = 1 mapped + 3
        // orphans.
        QTest::newRow("orphan topics") << QByteArray(kNovel)
                                       << "[" + root + ",[\"t1\",{\"bid\":\"\"}],[\"t2\",{\"bid\":5}],[\"t3\",{\"bid\":\"zz\"}]]" << QByteArray("[]")
                                       << "{\"works\":[{\"id\":\"b1\",\"status\":\"ready\",\"genre\":\"long-novel\",\"times\":[0,0],\"issues\":[]}],"
                                          "\"issues\":[{\"code\":\"orphan_topic_work_missing\",\"severity\":\"warning\",\"store\":\"KV_Topics\",\"legacyId\":\"t1\"},"
                                          "{\"code\":\"orphan_topic_work_missing\",\"severity\":\"warning\",\"store\":\"KV_Topics\",\"legacyId\":\"t2\"},"
                                          "{\"code\":\"orphan_topic_work_missing\",\"severity\":\"warning\",\"store\":\"KV_Topics\",\"legacyId\":\"t3\",\"legacyWorkId\":\"zz\"}],"
                                          "\"conservation\":{\"sourceWorkCount\":1,\"readyWorkCount\":1,\"blockedWorkCount\":0,\"sourceTopicCount\":4,"
                                          "\"mappedTopicCount\":1,\"auxiliaryTopicCount\":0,\"orphanTopicCount\":3,\"blockedTopicCount\":0}}";
        // Expected text for a payload with one work and neither auxiliary nor orphan topics. All
        // its topics then fall on one side: 3 topics in a blocked work give sourceTopicCount 3,
        // mappedTopicCount 0 and blockedTopicCount 3. The first arg call fills %1 to %4 together;
        // each later call fills the lowest marker left, so their order must stay %5 to %9.
        const auto oneWork = [](const char* status, const char* genre, const char* times, const QString& issues, int topics, bool ready) {
            return QStringLiteral("{\"works\":[{\"id\":\"b1\",\"status\":\"%1\",\"genre\":%2,\"times\":%3,\"issues\":[%4]}],\"issues\":[],"
                                  "\"conservation\":{\"sourceWorkCount\":1,\"readyWorkCount\":%5,\"blockedWorkCount\":%6,\"sourceTopicCount\":%7,"
                                  "\"mappedTopicCount\":%8,\"auxiliaryTopicCount\":0,\"orphanTopicCount\":0,\"blockedTopicCount\":%9}}")
                .arg(QLatin1String(status), QLatin1String(genre), QLatin1String(times), issues)
                .arg(ready ? 1 : 0)
                .arg(ready ? 0 : 1)
                .arg(topics)
                .arg(ready ? topics : 0)
                .arg(ready ? 0 : topics);
        };
        // Some issues carry the work id as a last field and others do not, so each case states
        // which form it expects. The work is fixed to b1.
        const auto issue = [](const char* code, const char* severity, const char* store, const char* id, bool withWork) {
            return QStringLiteral("{\"code\":\"%1\",\"severity\":\"%2\",\"store\":\"%3\",\"legacyId\":\"%4\"%5}")
                .arg(QLatin1String(code), QLatin1String(severity), QLatin1String(store), QLatin1String(id),
                     withWork ? QStringLiteral(",\"legacyWorkId\":\"b1\"") : QString());
        };
        const QByteArray rootOnly = "[" + root + "]";
        // Book types are matched with their case. An unknown type leaves the genre null as well as
        // blocking the work.
        QTest::newRow("Novel with a capital") << QByteArray(R"~([["b1",{"booktype":"Novel"}]])~") << rootOnly << QByteArray("[]")
                                              << oneWork("blocked", "null", "[0,0]", issue("unsupported_book_type", "blocking", "KV_Books", "b1", true), 1, false);
        // A script is accepted as a long novel with a warning; the password is what blocks it.
        // Both issues are reported, the warning first, so the checks go on after a finding.
        QTest::newRow("a script with a password")
            << QByteArray(R"~([["b1",{"booktype":"script","ispassword":true}]])~") << rootOnly << QByteArray("[]")
            << oneWork("blocked", "\"long-novel\"", "[0,0]",
                       issue("script_work_mapped_to_long_novel", "warning", "KV_Books", "b1", true) + "," +
                           issue("protected_work_requires_policy", "blocking", "KV_Books", "b1", true),
                       1, false);
        // Only a JSON boolean marks a work as protected. The text "true" does not, so this work
        // stays ready with just the warning about its type.
        QTest::newRow("a chat with a password as text")
            << QByteArray(R"~([["b1",{"booktype":"chat","ispassword":"true"}]])~") << rootOnly << QByteArray("[]")
            << oneWork("ready", "\"long-novel\"", "[0,0]", issue("chat_work_mapped_to_long_novel", "warning", "KV_Books", "b1", true), 1, true);
        // The bid inside the data must agree with the record's id when it is present. The genre is
        // still filled in for the blocked work.
        QTest::newRow("an ebook whose bid differs") << QByteArray(R"~([["b1",{"booktype":"ebook","bid":"b9"}]])~") << rootOnly << QByteArray("[]")
                                                    << oneWork("blocked", "\"ebook\"", "[0,0]", issue("book_id_mismatch", "blocking", "KV_Books", "b1", true), 1, false);
        // Times that are negative or not whole become 0 without an issue and do not block the
        // work.
        QTest::newRow("negative and fractional times") << QByteArray(R"~([["b1",{"booktype":"novel","created":-5,"updated":1.5}]])~")
                                                       << rootOnly << QByteArray("[]") << oneWork("ready", "\"long-novel\"", "[0,0]", QString(), 1, true);
        QTest::newRow("two roots") << QByteArray(kNovel) << "[" + root + ",[\"r2\",{\"bid\":\"b1\",\"type\":\"root\"}]]" << QByteArray("[]")
                                   << oneWork("blocked", "\"long-novel\"", "[0,0]", issue("multiple_root_topics", "blocking", "KV_Topics", "b1", false), 2, false);
        // Topic a has no parentid and c names a topic that does not exist; both give the same
        // issue. One bad parent blocks the whole work, so all 3 topics count as blocked.
        QTest::newRow("missing parents")
            << QByteArray(kNovel) << "[" + root + ",[\"a\",{\"bid\":\"b1\",\"type\":\"section\"}],[\"c\",{\"bid\":\"b1\",\"type\":\"section\",\"parentid\":\"nowhere\"}]]"
            << QByteArray("[]")
            << oneWork("blocked", "\"long-novel\"", "[0,0]",
                       issue("topic_parent_missing", "blocking", "KV_Topics", "a", false) + "," +
                           issue("topic_parent_missing", "blocking", "KV_Topics", "c", false),
                       3, false);
        // The root's parent is its own child. The single issue names the work rather than a topic
        // of the loop.
        QTest::newRow("a root cycle")
            << QByteArray(kNovel)
            << QByteArray("[[\"r\",{\"bid\":\"b1\",\"type\":\"root\",\"parentid\":\"a\"}],[\"a\",{\"bid\":\"b1\",\"type\":\"section\",\"parentid\":\"r\"}]]")
            << QByteArray("[]") << oneWork("blocked", "\"long-novel\"", "[0,0]", issue("topic_cycle", "blocking", "KV_Topics", "b1", false), 2, false);
        // Topic c is a scene with no section before it, and u has a type the planner does not
        // know, although it reads "chapter". The scene is still mapped; u is kept as auxiliary. So
        // 4 source topics = 3 mapped (r, c, s) + 1 auxiliary.
        QTest::newRow("warnings of the mapping")
            << QByteArray(kNovel)
            << "[" + root + ",[\"c\",{\"bid\":\"b1\",\"type\":\"screen\",\"parentid\":\"r\",\"sort\":1}],"
                            "[\"s\",{\"bid\":\"b1\",\"type\":\"section\",\"parentid\":\"r\",\"sort\":2}],"
                            "[\"u\",{\"bid\":\"b1\",\"type\":\"chapter\",\"parentid\":\"r\",\"sort\":3}]]"
            << QByteArray("[]")
            << QStringLiteral("{\"works\":[{\"id\":\"b1\",\"status\":\"ready\",\"genre\":\"long-novel\",\"times\":[0,0],\"issues\":[%1,%2]}],\"issues\":[],"
                              "\"conservation\":{\"sourceWorkCount\":1,\"readyWorkCount\":1,\"blockedWorkCount\":0,\"sourceTopicCount\":4,"
                              "\"mappedTopicCount\":3,\"auxiliaryTopicCount\":1,\"orphanTopicCount\":0,\"blockedTopicCount\":0}}")
                   .arg(issue("screen_without_chapter_boundary", "warning", "KV_Topics", "c", true),
                        issue("unknown_topic_type_preserved", "warning", "KV_Topics", "u", true));
        // No section ever opens a chapter inside v, so v ends up auxiliary with a warning instead
        // of being dropped silently. Its scene is mapped all the same: 3 topics = 2 mapped (r, c)
        // + 1 auxiliary. The scene's warning comes before the volume's.
        QTest::newRow("a volume holding only scenes is kept")
            << QByteArray(kNovel)
            << "[" + root + ",[\"v\",{\"bid\":\"b1\",\"type\":\"manage\",\"parentid\":\"r\"}],[\"c\",{\"bid\":\"b1\",\"type\":\"screen\",\"parentid\":\"v\"}]]"
            << QByteArray("[]")
            << QStringLiteral("{\"works\":[{\"id\":\"b1\",\"status\":\"ready\",\"genre\":\"long-novel\",\"times\":[0,0],\"issues\":[%1]}],\"issues\":[],"
                              "\"conservation\":{\"sourceWorkCount\":1,\"readyWorkCount\":1,\"blockedWorkCount\":0,\"sourceTopicCount\":3,"
                              "\"mappedTopicCount\":2,\"auxiliaryTopicCount\":1,\"orphanTopicCount\":0,\"blockedTopicCount\":0}}")
                   .arg(issue("screen_without_chapter_boundary", "warning", "KV_Topics", "c", true) + "," +
                        issue("volume_without_chapter_preserved", "warning", "KV_Topics", "v", true));
        // The section belongs to the inner volume v2, so v1 holds no chapter of its own. Only v1
        // turns auxiliary: 4 topics = 3 mapped (r, v2, s) + 1 auxiliary.
        QTest::newRow("an outer volume holding only a volume is kept")
            << QByteArray(kNovel)
            << "[" + root + ",[\"v1\",{\"bid\":\"b1\",\"type\":\"manage\",\"parentid\":\"r\"}],[\"v2\",{\"bid\":\"b1\",\"type\":\"manage\",\"parentid\":\"v1\"}],"
                            "[\"s\",{\"bid\":\"b1\",\"type\":\"section\",\"parentid\":\"v2\"}]]"
            << QByteArray("[]")
            << QStringLiteral("{\"works\":[{\"id\":\"b1\",\"status\":\"ready\",\"genre\":\"long-novel\",\"times\":[0,0],\"issues\":[%1]}],\"issues\":[],"
                              "\"conservation\":{\"sourceWorkCount\":1,\"readyWorkCount\":1,\"blockedWorkCount\":0,\"sourceTopicCount\":4,"
                              "\"mappedTopicCount\":3,\"auxiliaryTopicCount\":1,\"orphanTopicCount\":0,\"blockedTopicCount\":0}}")
                   .arg(issue("volume_without_chapter_preserved", "warning", "KV_Topics", "v1", true));
    }
    void preflight() {
        QFETCH(QByteArray, books);
        QFETCH(QByteArray, topics);
        QFETCH(QByteArray, rawTopics);
        QFETCH(QString, expected);
        const Json payload = payloadOf(books.constData(), topics.constData(), rawTopics.constData());
        QCOMPARE(planSummary(LegacyImportPreflightPlanner().build(payload, sourceOf(payload))), expected);
    }

    void worksAcrossOnePayload() {
        // One topic id in two works blocks both; a parent in another work blocks its own.
        const Json payload = payloadOf(
            R"~([["b1",{"booktype":"novel"}],["b2",{"booktype":"novel"}],["b3",{"booktype":"novel"}]])~",
            R"~([["r1",{"bid":"b1","type":"root"}],["r2",{"bid":"b2","type":"root"}],["r3",{"bid":"b3","type":"root"}],)~"
            R"~(["x",{"bid":"b1","type":"section","parentid":"r1"}],["y",{"bid":"b3","type":"section","parentid":"r2"}]])~",
            R"~([["x",{"bid":"b2","type":"section","parentid":"r2"}]])~");
        const LegacyImportPlan plan = LegacyImportPreflightPlanner().build(payload, sourceOf(payload));
        // None of the books has a sort value, so they come out in id order and the indexes below
        // mean b1, b2 and b3.
        QCOMPARE(plan.works().size(), 3);
        for (const LegacyWorkImportPlan& work : plan.works()) QCOMPARE(work.status, LegacyImportWorkStatus::blocked);
        QCOMPARE(plan.works()[0].issues.first().code, QStringLiteral("duplicate_topic_id"));
        QCOMPARE(plan.works()[1].issues.first().code, QStringLiteral("duplicate_topic_id"));
        QCOMPARE(plan.works()[2].issues.first().code, QStringLiteral("topic_parent_cross_work"));
        QCOMPARE(plan.works()[2].issues.first().legacyId, QStringLiteral("y"));
        // Both records of x are counted: three roots, two of x and y make 6. Blocking takes in a
        // work's sound topics too, such as the roots.
        QCOMPARE(plan.conservation().blockedTopicCount, qint64(6));
    }

    void booksInSortThenIdOrder() {
        // A missing sort counts as 0, and so does 2.0, because it is not a JSON integer. That puts
        // b0 and b9 first, ordered by id; read as 2, b0 would come after b2.
        const Json payload = payloadOf(R"~([["b2",{"sort":1}],["b1",{"sort":2}],["b9",{}],["b0",{"sort":2.0}]])~", "[]");
        QStringList order;
        const LegacyImportPlan plan = LegacyImportPreflightPlanner().build(payload, sourceOf(payload));
        for (const LegacyWorkImportPlan& work : plan.works()) {
            order.append(work.legacyWorkId);
        }
        QCOMPARE(order, QStringList({"b0", "b9", "b2", "b1"}));
    }

    void mapping_data() {
        QTest::addColumn<QByteArray>("topics");
        QTest::addColumn<QString>("expected");
        // Text in the root becomes a chapter with the default title 正文. Windows line ends are
        // turned into plain newlines in chapter text.
        QTest::newRow("a root with a body") << QByteArray(R"~([["r",{"bid":"b1","type":"root","body":"正文一\r\n二"}]])~")
                                            << "{\"chapters\":[[\"chapter\",\"正文\",0,\"正文一\\n二\",[\"r\"],null,null]],\"ideas\":[],\"aux\":[]}";
        // A work without text still gets one empty chapter. The root gave it nothing, so the
        // source list is empty.
        QTest::newRow("a root alone") << QByteArray(R"~([["r",{"bid":"b1","type":"root"}]])~")
                                      << "{\"chapters\":[[\"chapter\",\"正文\",0,\"\",[],null,null]],\"ideas\":[],\"aux\":[]}";
        // A missing title and a blank one both get a numbered title. Numbers start at 1 while sort
        // orders start at 0, and the topics' own sort values 1 and 2 are not carried over. Without
        // a body, s2 uses its summary as text.
        QTest::newRow("untitled sections")
            << QByteArray(R"~([["r",{"bid":"b1","type":"root"}],["s1",{"bid":"b1","type":"section","parentid":"r","sort":1,"body":"a"}],)~"
                          R"~(["s2",{"bid":"b1","type":"section","parentid":"r","sort":2,"title":"  ","summary":"only summary"}]])~")
            << "{\"chapters\":[[\"chapter\",\"第 1 章\",0,\"a\",[\"s1\"],null,null],[\"chapter\",\"第 2 章\",1,\"only summary\",[\"s2\"],null,null]],"
               "\"ideas\":[],\"aux\":[]}";
        // Sections titled 后记, 附录二 and 大结局尾声篇 are merged into one appendix placed after the
        // ordinary chapters, so 二 moves up to order 1. The first of them gives the title. A and B
        // are joined by a blank line; s5 has no text and adds only its id to the sources.
        QTest::newRow("one appendix after the chapters")
            << QByteArray(R"~([["r",{"bid":"b1","type":"root"}],["s1",{"bid":"b1","type":"section","parentid":"r","sort":1,"title":"一"}],)~"
                          R"~(["s2",{"bid":"b1","type":"section","parentid":"r","sort":2,"title":"后记","body":"A"}],)~"
                          R"~(["s3",{"bid":"b1","type":"section","parentid":"r","sort":3,"title":"二"}],)~"
                          R"~(["s4",{"bid":"b1","type":"section","parentid":"r","sort":4,"title":"附录二","body":"B"}],)~"
                          R"~(["s5",{"bid":"b1","type":"section","parentid":"r","sort":5,"title":"大结局尾声篇"}]])~")
            << "{\"chapters\":[[\"chapter\",\"一\",0,\"\",[\"s1\"],null,null],[\"chapter\",\"二\",1,\"\",[\"s3\"],null,null],"
               "[\"appendix\",\"后记\",2,\"A\\n\\nB\",[\"s2\",\"s4\",\"s5\"],null,null]],\"ideas\":[],\"aux\":[]}";
        // The preface gets order -1, so the chapters still start at 0. Each primer adds its
        // summary, then its body, and the parts are joined by blank lines. The title stays 序
        // although p2 is called 前言.
        QTest::newRow("two primers make one preface")
            << QByteArray(R"~([["r",{"bid":"b1","type":"root","body":"x"}],["p1",{"bid":"b1","type":"primer","parentid":"r","sort":1,"summary":"S1","body":"B1"}],)~"
                          R"~(["p2",{"bid":"b1","type":"primer","parentid":"r","sort":2,"title":"前言","body":"B2"}]])~")
            << "{\"chapters\":[[\"preface\",\"序\",-1,\"S1\\n\\nB1\\n\\nB2\",[\"p1\",\"p2\"],null,null],[\"chapter\",\"正文\",0,\"x\",[\"r\"],null,null]],"
               "\"ideas\":[],\"aux\":[]}";
        // The scene before the section opens a default chapter of its own; the one below the
        // section is added to that section's chapter. A scene title becomes a level three heading,
        // with its line break turned into a space so that the heading stays on one line. Without a
        // title there is no heading.
        QTest::newRow("scenes before and after a section")
            << QByteArray(R"~([["r",{"bid":"b1","type":"root"}],["c1",{"bid":"b1","type":"screen","parentid":"r","sort":1,"body":"one"}],)~"
                          R"~(["s",{"bid":"b1","type":"section","parentid":"r","sort":2,"title":"章"}],)~"
                          R"~(["c2",{"bid":"b1","type":"screen","parentid":"s","title":"雨\n夜","body":"two"}]])~")
            << "{\"chapters\":[[\"chapter\",\"正文\",0,\"one\",[\"c1\"],null,null],[\"chapter\",\"章\",1,\"### 雨 夜\\n\\ntwo\",[\"s\",\"c2\"],null,null]],"
               "\"ideas\":[],\"aux\":[]}";
        // s2 lies beside v, not below it, yet its chapter still belongs to 卷一. It also shows that
        // a manage topic without children becomes a chapter, not a volume. The volume's id follows
        // the chapter's own topic in both source lists, so one topic can appear in several
        // chapters. The volume's body is not used.
        QTest::newRow("a volume stays current after its subtree")
            << QByteArray(R"~([["r",{"bid":"b1","type":"root"}],["v",{"bid":"b1","type":"manage","parentid":"r","sort":1,"title":"卷一","summary":"概要","body":"unused"}],)~"
                          R"~(["s1",{"bid":"b1","type":"section","parentid":"v","title":"甲"}],["s2",{"bid":"b1","type":"manage","parentid":"r","sort":2,"title":"乙"}]])~")
            << "{\"chapters\":[[\"chapter\",\"甲\",0,\"\",[\"s1\",\"v\"],\"卷一\",\"概要\"],[\"chapter\",\"乙\",1,\"\",[\"s2\",\"v\"],\"卷一\",\"概要\"]],"
               "\"ideas\":[],\"aux\":[]}";
        // Topics a and b share sort 1, so the id decides and the text runs A, B, C. The untyped z
        // turns auxiliary, but its child zc is still visited and adds its text last. An idea
        // without a title is called 灵感, keeps its own sort value 7 and, unlike a chapter, keeps
        // its Windows line ends.
        QTest::newRow("children in sort then id order, ideas and unknown types")
            << QByteArray(R"~([["r",{"bid":"b1","type":"root","body":"x"}],["c",{"bid":"b1","type":"screen","parentid":"r","sort":2,"body":"C"}],)~"
                          R"~(["b",{"bid":"b1","type":"screen","parentid":"r","sort":1,"body":"B"}],["a",{"bid":"b1","type":"screen","parentid":"r","sort":1,"body":"A"}],)~"
                          R"~(["i",{"bid":"b1","type":"idea","parentid":"r","sort":7,"body":"idea\r\nbody"}],["z",{"bid":"b1","parentid":"r","sort":8}],)~"
                          R"~(["zc",{"bid":"b1","type":"screen","parentid":"z","body":"under unknown"}]])~")
            << "{\"chapters\":[[\"chapter\",\"正文\",0,\"x\\n\\nA\\n\\nB\\n\\nC\\n\\nunder unknown\",[\"r\",\"a\",\"b\",\"c\",\"zc\"],null,null]],"
               "\"ideas\":[[\"i\",\"灵感\",\"\",\"idea\\r\\nbody\",7]],\"aux\":[\"z\"]}";
    }
    void mapping() {
        QFETCH(QByteArray, topics);
        QFETCH(QString, expected);
        const Json payload = payloadOf(kNovel, topics.constData());
        const LegacyImportPlan plan = LegacyImportPreflightPlanner().build(payload, sourceOf(payload));
        // The mapping is compared only for a ready work, so a topic tree that gets blocked fails
        // here first with a clearer message.
        QCOMPARE(plan.works().first().status, LegacyImportWorkStatus::ready);
        QCOMPARE(mappingSummary(plan.works().first()), expected);
    }

    void aSecondWorkPlansAsItDoesAlone() {
        // Left without outer brackets so that the same records can stand alone or follow those of
        // b1.
        const char* work2 = R"~(["r2",{"bid":"b2","type":"root"}],["s",{"bid":"b2","type":"section","parentid":"r2","body":"z"}])~";
        const Json alone = payloadOf(R"~([["b2",{"booktype":"novel"}]])~", (QByteArray("[") + work2 + "]").constData());
        // b1 ends with an open volume and a scene without a section. If such state were carried
        // from one work to the next, the chapter of b2 would gain a volume or an issue and differ
        // from the plan built alone.
        const Json together = payloadOf(R"~([["b1",{"booktype":"novel"}],["b2",{"booktype":"novel"}]])~",
                                        (QByteArray("[[\"r\",{\"bid\":\"b1\",\"type\":\"root\"}],[\"v\",{\"bid\":\"b1\",\"type\":\"manage\","
                                                    "\"parentid\":\"r\"}],[\"c\",{\"bid\":\"b1\",\"type\":\"screen\",\"parentid\":\"v\"}],") +
                                         work2 + "]")
                                            .constData());
        const LegacyImportPlan first = LegacyImportPreflightPlanner().build(alone, sourceOf(alone));
        const LegacyImportPlan second = LegacyImportPreflightPlanner().build(together, sourceOf(together));
        QCOMPARE(second.works().size(), 2);
        QVERIFY(second.works()[1] == first.works()[0]);
        QCOMPARE(second.works()[0].status, LegacyImportWorkStatus::ready);
    }

    void fingerprintsAndIds() {
        const char* books = R"~([["b1",{"booktype":"novel","name":"长夜","created":1,"updated":2}]])~";
        const char* topics = R"~([["r",{"bid":"b1","type":"root"}],["s",{"bid":"b1","type":"section","parentid":"r","title":"一","body":"春风"}],)~"
                             R"~(["i",{"bid":"b1","type":"idea","parentid":"r","body":"灵光"}]])~";
        const Json payload = payloadOf(books, topics);
        const LegacyImportPlan plan = LegacyImportPreflightPlanner().build(payload, sourceOf(payload));
        // Two builds from one payload must be equal in full, so a plan may not depend on the clock
        // or on random ids.
        QVERIFY(plan == LegacyImportPreflightPlanner().build(payload, sourceOf(payload)));
        // The literal fixes how work ids are derived. With another derivation, a repeated import
        // would no longer find the works under the same ids.
        QCOMPARE(plan.works()[0].targetWorkId, QStringLiteral("qnlegacy-work-2243c013030fbe43590e6070c9b882c4"));
        // Pins the fingerprint document's format: receipts are named after it.
        QCOMPARE(plan.fingerprint(), QStringLiteral("b071af26b7566e0a42d7671b71cfe5b06cd73ceb69a7cc82d33279f3ab6cd3a1"));
        // Edits a copy, so the first payload stays as it was. A changed topic text must give a new
        // fingerprint but leave the ids of work, chapter and idea alone: ids follow the identity
        // of the records, not their content.
        Json changed = payload;
        changed["stores"]["KV_Topics"][2]["data"]["body"] = "春雨";
        const LegacyImportPlan other = LegacyImportPreflightPlanner().build(changed, sourceOf(changed));
        QVERIFY(other.fingerprint() != plan.fingerprint());
        QCOMPARE(other.works()[0].targetWorkId, plan.works()[0].targetWorkId);
        QCOMPARE(other.works()[0].chapters[0].targetChapterId, plan.works()[0].chapters[0].targetChapterId);
        QCOMPARE(other.works()[0].ideas[0].targetBlockId, plan.works()[0].ideas[0].targetBlockId);
    }

    // Each topic is the child of the one before, so the tree is 100,000 levels deep. A planner
    // that called itself once for each level could run out of stack here.
    void aChainOf100000TopicsPlans() {
        Json payload = payloadOf(kNovel, R"~([["t0",{"bid":"b1","type":"root"}]])~");
        // The records are pushed straight into the store through this reference, without going
        // through the fixture builder again.
        Json& topics = payload["stores"]["KV_Topics"];
        for (int i = 1; i <= 100'000; ++i) {
            const std::string id = "t" + std::to_string(i);
            topics.push_back({{"legacyId", id}, {"storageKey", "KV_Topics-" + id},
                              {"data", {{"bid", "b1"}, {"type", "screen"}, {"parentid", "t" + std::to_string(i - 1)}, {"body", "x"}}}});
        }
        const LegacyImportPlan plan = LegacyImportPreflightPlanner().build(payload, sourceOf(payload));
        QCOMPARE(plan.works()[0].status, LegacyImportWorkStatus::ready);
        // The root counts as mapped even though it has no text: 1 + 100,000.
        QCOMPARE(plan.conservation().mappedTopicCount, qint64(100'001));
        // Scenes do not open a new chapter once there is one, so the whole chain ends up in a
        // single chapter.
        QCOMPARE(plan.works()[0].chapters.size(), 1);
    }

    // The edit column is a keyword that failures() turns into one change of a valid payload. A new
    // row needs a matching branch there; without it the payload stays valid and the row ends in
    // "no failure".
    void failures_data() {
        QTest::addColumn<QByteArray>("edit");
        QTest::addColumn<QString>("message");
        QTest::newRow("version") << QByteArray("schemaVersion") << "Legacy import source or payload version is unsupported.";
        QTest::newRow("stores") << QByteArray("stores") << "Legacy import object is missing or invalid: stores";
        QTest::newRow("topics") << QByteArray("topics") << "Legacy import store is missing or invalid: KV_Topics";
        QTest::newRow("record") << QByteArray("record") << "Legacy import record fields are invalid: KV_Books";
        QTest::newRow("duplicate works") << QByteArray("works") << "Legacy payload contains duplicate work identifiers.";
        QTest::newRow("another source") << QByteArray("source") << "Legacy import payload source does not match its manifest.";
    }
    void failures() {
        QFETCH(QByteArray, edit);
        QFETCH(QString, message);
        Json payload = payloadOf(kNovel, "[]");
        // Read before the edits, so it describes the intact payload and each row breaks just one
        // thing.
        LegacyBackupSource source = sourceOf(payload);
        if (edit == "schemaVersion") payload["schemaVersion"] = 2;
        if (edit == "stores") payload["stores"] = Json::array();
        if (edit == "topics") payload["stores"].erase("KV_Topics");
        if (edit == "record") payload["stores"]["KV_Books"][0]["legacyId"] = "";
        if (edit == "works") payload["stores"]["KV_Books"].push_back(payload["stores"]["KV_Books"][0]);
        if (edit == "source") {
            // Here the payload stays intact and the source passed beside it is replaced, so the
            // two no longer match.
            source = LegacyBackupSource(LegacyBackupSource::kProduct, LegacyBackupSourcePlatform::android, LegacyBackupSource::kPackageName,
                                        QStringLiteral("9"), LegacyBackupSource::kAndroidOrigin);
        }
        try {
            // Reaching the next line means the build accepted the edited payload. A work without
            // topics would only be blocked, not refused, so the exception can come only from the
            // edit.
            LegacyImportPreflightPlanner().build(payload, source);
            QFAIL("no failure");
        } catch (const LegacyImportPreflightException& error) {
            // textForm puts the class name before the message, whereas message(), used in the next
            // test, gives the text alone.
            QCOMPARE(error.textForm(), QStringLiteral("LegacyImportPreflightException: ") + message);
        }
    }

    void unbalancedPlansAreRefused() {
        try {
            // One counter is 1 and the others are 0, so the totals cannot agree. The check sits in
            // the constructor, so a plan put together by hand is held to it as well as one from
            // the planner.
            LegacyImportPlan({}, {}, LegacyImportConservation{1, 0, 0, 0, 0, 0, 0, 0}, QString());
            QFAIL("no failure");
        } catch (const LegacyImportPreflightException& error) {
            QCOMPARE(error.message(), QStringLiteral("Legacy import conservation counters do not balance."));
        }
    }
};

QUILLORY_TEST_CLASS(LegacyImportPreflightTest)

#include "legacy_import_preflight_test.moc"
