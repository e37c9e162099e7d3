/*
 * Runs the chapter fact collector over a small JSON analysis document and a fixed chapter text.
 * factsOf parses the document and passes a new evidence cache to each collection, so the cases
 * share only the constant chapter. One case flattens the resulting facts into text rows and
 * compares them in order; the other leaves out the source hash.
 */
#include "test_registry.h"

#include "features/ai/domain/chapter_evidence_cache.h"
#include "features/ai/domain/chapter_fact_collection.h"

#include <QTest>

namespace quillory::ai::test {

using json::Json;

namespace {

// The first sentence is repeated at the end, so its quote could match at 0 or at 31. The expected
// keys hold 0:5, the first match, with an exclusive end. Changing this text shifts the offsets in
// the keys below.
const QString kFactChapter =
    QStringLiteral("林舟推开门。苏晚站在雨里。黑衣会的人退走了。炼气之境并不稳固。林舟推开门。");

story::ChapterFactSnapshot factsOf(const char* document, const QString& hash = QStringLiteral("h1")) {
    ChapterEvidenceCache cache;
    return collectChapterFacts(Json::parse(document), QStringLiteral("c1"), hash, kFactChapter, cache);
}

}  // namespace

class ChapterFactCollectionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void factsCarryTheirKindKeyAndStatement() {
        // Besides plain entries, the input holds a second entry for the same character and quote,
        // a quote absent from the chapter, an empty name, a numeric type and a string where a list
        // belongs. None of the first three adds a row.
        const story::ChapterFactSnapshot snapshot = factsOf(R"({
            "characters": [{"title": "林舟", "content": "少年", "evidence": "林舟推开门", "roleTier": "lead",
                            "certainty": "characterClaim"},
                           {"name": "林舟", "summary": "重复的同一处", "evidence": "林舟推开门"},
                           {"name": "无证据", "evidence": "不在文中"},
                           {"name": "", "evidence": "苏晚站在雨里"}],
            "bondEventCandidates": [{"primaryCharacterName": "林舟", "secondaryCharacterName": "苏晚",
                                     "summary": " 同行 ", "relationshipType": "", "currentState": "信任",
                                     "impact": "加深", "evidence": "苏晚站在雨里", "certainty": " inferred"}],
            "worldElements": [{"type": "组织", "name": "黑衣会", "evidence": "黑衣会的人退走了"},
                              {"type": "Law", "name": "境界", "evidence": "炼气之境并不稳固"},
                              {"type": 3, "name": "灯", "evidence": "林舟推开门"}],
            "powerStages": [{"name": "炼气", "importance": 2, "evidence": "炼气之境"}],
            "events": "not a list"})");
        QCOMPARE(snapshot.schemaVersion, 1);
        QCOMPARE(snapshot.chapterId, QStringLiteral("c1"));
        QCOMPARE(snapshot.sourceHash, QStringLiteral("h1"));
        QStringList rows;
        for (const story::ChapterFact& fact : snapshot.facts) {
            rows << QStringList{fact.localKey, fact.statement, fact.quote, story::wireValue(fact.certainty),
                                fact.importanceSignals.join(u',')}
                        .join(u'|');
            QCOMPARE(fact.entityId, std::nullopt);
        }
        // Rows run by category, not by position in the chapter. The padded " inferred" ends as
        // observed, while " 同行 " is trimmed and the empty relationship type leaves no separator.
        QCOMPARE(rows,
                 (QStringList{
                     QStringLiteral("character:林舟:0:5|少年|林舟推开门|characterClaim|lead"),
                     QStringLiteral("relationship:林舟/苏晚:6:12|同行 | 信任 | 加深|苏晚站在雨里|observed|"),
                     QStringLiteral("faction:黑衣会:13:21|本章出现：黑衣会|黑衣会的人退走了|observed|"),
                     QStringLiteral("world_rule:境界:22:30|本章出现：境界|炼气之境并不稳固|observed|"),
                     QStringLiteral("world_entry:灯:0:5|本章出现：灯|林舟推开门|observed|"),
                     QStringLiteral("power_stage:炼气:22:26|本章出现：炼气|炼气之境|observed|2"),
                 }));
    }

    void anEmptyHashFindsNothing() {
        QVERIFY(factsOf(R"({"characters": [{"name": "林舟", "evidence": "林舟推开门"}]})", QString())
                    .facts.empty());
    }
};

QUILLORY_TEST_CLASS(ChapterFactCollectionTest)

}  // namespace quillory::ai::test

#include "chapter_fact_collection_test.moc"
