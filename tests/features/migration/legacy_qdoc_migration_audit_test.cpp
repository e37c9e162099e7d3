/*
 * Runs a cloud document through the decoder, then both planners, then the audit, and compares one
 * line of text per work. The audit sets what the backup holds beside what the plans would import:
 * words, actors, lines and, per chapter, topics and words. The planners and the audit have to work
 * on the same extraction, because the audit matches the plans against its payload. The rows mainly
 * show where the two word counts differ by design while the work is still ready.
 */
#include "test_registry.h"

#include "features/migration/domain/legacy_qdoc_cloud_file_decoder.h"
#include "features/migration/domain/legacy_qdoc_migration_audit.h"

#include <QTest>

using namespace quillory;
using namespace quillory::migration;

namespace {

// "title source/target actors/characters lines/relationships ready codes
// [chapter topics source/target, ...]" per work of the cloud document.
QString auditOf(const QByteArray& document) {
    // Decoding comes first, since the planners need its normalised stores and source. Any
    // exception from these steps leaves the function and fails the test.
    const LegacySnapshotExtraction extraction = LegacyQdocCloudFileDecoder().decode(document);
    const LegacyImportPlan works = LegacyImportPreflightPlanner().build(extraction.payload(), extraction.source());
    const LegacyPeopleImportPlan people = LegacyPeoplePreflightPlanner().build(extraction.payload(), extraction.source());
    QStringList lines;
    for (const LegacyQdocMigrationWorkAudit& audit : auditLegacyQdocMigration(extraction.payload(), people, works)) {
        QStringList chapters;
        for (const LegacyQdocMigrationChapterAudit& chapter : audit.chapters) {
            chapters.append(QStringLiteral("%1 %2 %3/%4").arg(chapter.title).arg(chapter.topicCount).arg(chapter.sourceWords).arg(chapter.targetWords));
        }
        // Each arg call fills the lowest marker still open, so the calls must follow the
        // numbering. The last call fills %9 and %10 together. A work without blocking codes leaves
        // %9 empty, which explains the two spaces after "ready" in the expected texts.
        lines.append(QStringLiteral("%1 %2/%3 %4/%5 %6/%7 %8 %9 [%10]")
                         .arg(audit.title)
                         .arg(audit.sourceWords)
                         .arg(audit.targetWords)
                         .arg(audit.legacyActorCount)
                         .arg(audit.importedCharacterCount)
                         .arg(audit.legacyLineCount)
                         .arg(audit.importedRelationshipCount)
                         .arg(audit.ready ? QStringLiteral("ready") : QStringLiteral("blocked"))
                         .arg(audit.blockingIssueCodes.join(QLatin1Char(',')), chapters.join(QStringLiteral(", "))));
    }
    return lines.join(QStringLiteral(" | "));
}

}  // namespace

class LegacyQdocMigrationAuditTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void audit_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("audit");
        // Each Chinese character counts as a word and so does each run of Latin letters: two
        // characters plus "hello" make 3. The root's body is not counted on the source side, hence
        // 0/3, and it becomes a chapter with a default title.
        QTest::newRow("text only in the root's body")
            << QByteArray(R"~({"book":{"id":"b1","booktype":"novel","name":"书"},"topics":[{"id":"r","type":"root","body":"春风 hello"}],"actors":[],"actorLines":[]})~")
            << "书 0/3 0/0 0/0 ready  [正文 1 0/3]";
        // Chapter two has source 1, from the scene title "Scene", and target 5: 2 for the summary,
        // 1 for that title and 2 for "Hello world". With 0/3 from chapter one the work totals 1/8.
        // Chapter titles are not counted.
        QTest::newRow("only a body counts in the backup, not content, text or a summary")
            << QByteArray(
                   R"~({"book":{"id":"b1","booktype":"novel"},"topics":[{"id":"r","type":"root"},)~"
                   R"~({"id":"s1","type":"section","parentid":"r","title":"一","content":"春风 hello","sort":1},)~"
                   R"~({"id":"s2","type":"section","parentid":"r","title":"二","summary":"夏雨","sort":2},)~"
                   R"~({"id":"c","type":"screen","parentid":"s2","title":"Scene","text":"Hello world"}],"actors":[],"actorLines":[]})~")
            << "未命名作品 1/8 0/0 0/0 ready  [一 1 0/3, 二 2 1/5]";
        // The volume's two characters are added to both chapters on the source side, giving 4 and
        // 2 and a total of 6, while the target holds only the 2 of the first chapter's own body.
        // Actor c names another work, so it is left out of both actor counts.
        QTest::newRow("a volume's body counts for each of its chapters")
            << QByteArray(R"~({"book":{"id":"b1","booktype":"novel"},"topics":[{"id":"r","type":"root"},{"id":"v","type":"manage","parentid":"r","body":"卷文"},)~"
                          R"~({"id":"s1","type":"section","parentid":"v","title":"一","body":"正文","sort":1},{"id":"s2","type":"section","parentid":"v","title":"二","sort":2}],)~"
                          R"~("actors":[{"id":"a","name":"甲"},{"id":"c","name":"丙","bid":12}],"actorLines":[{"id":"l","from":"a","to":"a"}]})~")
            << "未命名作品 6/2 1/1 1/1 ready  [一 2 4/2, 二 2 2/0]";
        // The scene's title gives 1 and its body 2, and here both sides agree on 3.
        QTest::newRow("a scene's title and body")
            << QByteArray(R"~({"book":{"id":"b1","booktype":"novel"},"topics":[{"id":"r","type":"root"},{"id":"s","type":"section","parentid":"r","title":"x"},)~"
                          R"~({"id":"c","type":"screen","parentid":"s","title":"Chapter","body":"Hello world"}],"actors":[],"actorLines":[]})~")
            << "未命名作品 3/3 0/0 0/0 ready  [x 2 3/3]";
        // A blocked work is still audited, with its code and no chapters, so it does not vanish
        // from the result.
        QTest::newRow("a blocked work") << QByteArray(R"~({"book":{"id":"b1","booktype":"novel"},"topics":[],"actors":[],"actorLines":[]})~")
                                        << "未命名作品 0/0 0/0 0/0 blocked root_topic_missing []";
    }
    void audit() {
        QFETCH(QByteArray, document);
        QFETCH(QString, audit);
        QCOMPARE(auditOf(document), audit);
    }

    void anActorOfANumericWork() {
        // The book's id is the text "12" and the actor's bid the number 12; they must still match,
        // or the actor count would be 0/0. The root has no body here, so the default chapter
        // counts 0 topics.
        const QByteArray document = R"~({"book":{"id":"12","booktype":"novel"},"topics":[{"id":"r","type":"root"}],"actors":[{"id":"a","bid":12}],"actorLines":[]})~";
        QCOMPARE(auditOf(document), QStringLiteral("未命名作品 0/0 1/1 0/0 ready  [正文 0 0/0]"));
    }

    void noStoresNoAudit() {
        const LegacySnapshotExtraction extraction = LegacyQdocCloudFileDecoder().decode(
            R"~({"book":{"id":"b1","booktype":"novel"},"topics":[{"id":"r","type":"root"}],"actors":[],"actorLines":[]})~");
        const LegacyImportPlan works = LegacyImportPreflightPlanner().build(extraction.payload(), extraction.source());
        const LegacyPeopleImportPlan people = LegacyPeoplePreflightPlanner().build(extraction.payload(), extraction.source());
        Json payload = extraction.payload();
        // Removed only after both plans are built, so they are complete and the missing stores
        // alone cause the empty result. The last check runs the same plans with the full payload
        // to prove it.
        payload.erase("stores");
        QVERIFY(auditLegacyQdocMigration(payload, people, works).isEmpty());
        QCOMPARE(auditLegacyQdocMigration(extraction.payload(), people, works).size(), 1);
    }
};

QUILLORY_TEST_CLASS(LegacyQdocMigrationAuditTest)

#include "legacy_qdoc_migration_audit_test.moc"
