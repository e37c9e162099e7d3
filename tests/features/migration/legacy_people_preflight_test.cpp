/*
 * Builds legacy payloads from small JSON texts, runs the people planner over them and compares a
 * one-line text of the plan with the expected one. The helpers form a pipeline: peoplePayload
 * makes the payload, planOf plans it, and peopleSummary flattens works, issues and counters into
 * one string, so a single comparison covers mapping, order and accounting. Further checks read the
 * plan directly for what that text leaves out, such as preserved metadata, target ids and the
 * fingerprint, or expect an exception. Each test builds its own payload, so no state carries over.
 */
#include "test_registry.h"

#include "features/migration/domain/legacy_people_preflight_planner.h"
#include "legacy_fixtures.h"

#include <QTest>

using namespace quillory;
using namespace quillory::migration;
namespace fixtures = quillory::test::legacy;

namespace {

// The text must be a JSON array of [id, data] pairs with string ids; a numeric id would make get
// throw. The input order is kept in the list.
QList<QPair<QString, Json>> peopleRecordsOf(const QByteArray& text) {
    QList<QPair<QString, Json>> records;
    for (const Json& record : Json::parse(text.toStdString())) {
        records.append({QString::fromStdString(record[0].get<std::string>()), record[1]});
    }
    return records;
}

// Books b1 and b2, the actors and lines, then raw actor records appended as
// an envelope cannot hold them (a repeated id).
Json peoplePayload(const QByteArray& actors, const QByteArray& lines, const QByteArray& rawActors = "[]") {
    // The map holds one value per key, so two actors with the same storage key cannot both survive
    // here; that is why rawActors takes another way in.
    QMap<QString, QString> entries;
    fixtures::addStore(entries, "KV_Books", peopleRecordsOf(R"~([["b1",{"sort":1}],["b2",{"sort":2}]])~"));
    fixtures::addStore(entries, "KV_Actors", peopleRecordsOf(actors));
    fixtures::addStore(entries, "KV_ActorLines", peopleRecordsOf(lines));
    Json payload = fixtures::extraction(entries).payload();
    // Appended after the extraction is built, so these records skip its handling and land behind
    // the regular actors. The braces with three name and value pairs become one JSON object with
    // the same fields the planner reads from a store record.
    for (const Json& record : Json::parse(rawActors.toStdString())) {
        payload["stores"]["KV_Actors"].push_back(
            {{"legacyId", record[0]}, {"storageKey", "KV_Actors-" + record[0].get<std::string>()}, {"data", record[1]}});
    }
    return payload;
}

// The payload needs a "source" member, since indexing a const Json with an absent key is not
// allowed. A planner failure passes through to the caller, which the exception test relies on.
LegacyPeopleImportPlan planOf(const Json& payload) {
    return LegacyPeoplePreflightPlanner().build(payload, LegacyBackupSource::fromJson(payload["source"]));
}

// Per work its characters as "id name role gender sort" and lines as
// "id from>to sort", then the issues and the counters.
QString peopleSummary(const LegacyPeopleImportPlan& plan) {
    QStringList parts;
    for (const LegacyPeopleWorkImportPlan& work : plan.works()) {
        QStringList characters;
        for (const LegacyPeopleCharacterImportPlan& character : work.characters) {
            // The four texts are filled in one pass, so a percent sign in a name cannot take the
            // place of another of them; the number then goes into the remaining %5. An absent
            // gender prints as "-", which keeps it distinct from the stored value "other".
            characters.append(QStringLiteral("%1 %2 %3 %4 %5")
                                  .arg(character.legacyActorId, character.name, legacyRoleTierStorageValue(character.roleTier),
                                       character.gender ? legacyGenderStorageValue(*character.gender) : QStringLiteral("-"))
                                  .arg(character.sortOrder));
        }
        QStringList lines;
        for (const LegacyPeopleRelationshipImportPlan& line : work.relationships) {
            lines.append(QStringLiteral("%1 %2>%3 %4").arg(line.legacyRelationshipId, line.fromLegacyActorId, line.toLegacyActorId).arg(line.sortOrder));
        }
        parts.append(work.legacyWorkId + QStringLiteral(": [") + characters.join(QStringLiteral(", ")) + QStringLiteral("] [") +
                     lines.join(QStringLiteral(", ")) + QLatin1Char(']'));
    }
    // Issues are written in plan order and with their keys in toJson order, so a change in either
    // fails the rows even when the same problems are found.
    Json issues = Json::array();
    for (const LegacyPeoplePreflightIssue& issue : plan.issues()) issues.push_back(issue.toJson());
    parts.append(json::dumpCompactText(issues));
    parts.append(json::dumpCompactText(plan.conservation().toJson()));
    return parts.join(QStringLiteral(" | "));
}

// The retained counts are derived, so an expected text cannot be written out of balance:
// counters(3, 1, 1, 0) yields 2 retained actors and 1 retained relationship.
QString counters(int actors, int mappedActors, int lines, int mappedLines) {
    return QStringLiteral("{\"sourceActorCount\":%1,\"mappedActorCount\":%2,\"retainedActorCount\":%3,\"sourceRelationshipCount\":%4,"
                          "\"mappedRelationshipCount\":%5,\"retainedRelationshipCount\":%6}")
        .arg(actors).arg(mappedActors).arg(actors - mappedActors).arg(lines).arg(mappedLines).arg(lines - mappedLines);
}

}  // namespace

// Qt Test pairs a slot with the one of the same name plus "_data" and runs it once per row. The
// class is declared in a .cpp, so the moc output has to be included at the end of the file.
class LegacyPeoplePreflightTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void people_data() {
        QTest::addColumn<QByteArray>("actors");
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QByteArray>("rawActors");
        QTest::addColumn<QString>("expected");
        // Works come from the books store, so both still appear in the plan when nobody belongs to
        // them.
        QTest::newRow("no actors") << QByteArray("[]") << QByteArray("[]") << QByteArray("[]")
                                   << "b1: [] [] | b2: [] [] | [] | " + counters(0, 0, 0, 0);
        // Neither record with the repeated id wins: both are retained and each gets its own issue.
        // The line's endpoint "a" then has no single target, so the line is retained too. Actor c
        // moves up to sort 0, as positions are given to mapped actors only.
        QTest::newRow("duplicate actors and a line to them")
            << QByteArray(R"~([["a",{"bid":"b1","name":"甲"}],["c",{"bid":"b1","name":"丙"}]])~")
            << QByteArray(R"~([["l",{"bid":"b1","from":"a","to":"c"}]])~") << QByteArray(R"~([["a",{"bid":"b1","name":"又甲"}]])~")
            << "b1: [c 丙 supporting - 0] [] | b2: [] [] | "
               "[{\"code\":\"duplicate_actor_id\",\"store\":\"KV_Actors\",\"legacyId\":\"a\",\"legacyWorkId\":\"b1\"},"
               "{\"code\":\"duplicate_actor_id\",\"store\":\"KV_Actors\",\"legacyId\":\"a\",\"legacyWorkId\":\"b1\"},"
               "{\"code\":\"relationship_endpoint_missing_or_ambiguous\",\"store\":\"KV_ActorLines\",\"legacyId\":\"l\",\"legacyWorkId\":\"b1\"}] | " +
                   counters(3, 1, 1, 0);
        // Actor c carries uid "a", which is also the id of the first actor, so the reference "a"
        // fits two actors and l1 is retained. Both actors are still mapped. l2 shows other
        // spellings of the endpoint keys and that a line from an actor to itself is accepted; it
        // gets sort 0 because l1 takes no position.
        QTest::newRow("an alias claimed twice")
            << QByteArray(R"~([["a",{"bid":"b1","name":"甲"}],["c",{"bid":"b1","name":"丙","uid":"a"}]])~")
            << QByteArray(R"~([["l1",{"bid":"b1","from":"a","to":"c"}],["l2",{"bid":"b1","fromId":"c","toActor":"c"}]])~") << QByteArray("[]")
            << "b1: [a 甲 supporting - 0, c 丙 supporting - 1] [l2 c>c 0] | b2: [] [] | "
               "[{\"code\":\"relationship_endpoint_missing_or_ambiguous\",\"store\":\"KV_ActorLines\",\"legacyId\":\"l1\",\"legacyWorkId\":\"b1\"}] | " +
                   counters(2, 2, 2, 1);
        // Roles and sexes are matched without regard to case or outer spaces, in English and
        // Chinese. An unknown sex leaves the gender empty. Stored sorts 3 and 1 decide the order
        // only: b comes first and the plan renumbers the two as 0 and 1. The missing name is
        // replaced and reported, yet the actor counts as mapped.
        QTest::newRow("a nameless actor, roles and sexes")
            << QByteArray(R"~([["a",{"bid":"b1","role":" Lead ","sex":"Woman","sort":3}],["b",{"bid":"b1","name":"乙","role":"主角","sex":"男","sort":1}],)~"
                          R"~(["c",{"bid":"b2","name":"丙","role":"配角","sex":"未知"}],["d",{"bid":"b2","name":"丁","sex":" non-binary"}]])~")
            << QByteArray("[]") << QByteArray("[]")
            << "b1: [b 乙 lead male 0, a 匿名 lead female 1] [] | b2: [c 丙 supporting - 0, d 丁 supporting other 1] [] | "
               "[{\"code\":\"actor_name_defaulted\",\"store\":\"KV_Actors\",\"legacyId\":\"a\",\"legacyWorkId\":\"b1\"}] | " +
                   counters(4, 4, 0, 0);
        QTest::newRow("lines across works and without work")
            << QByteArray(R"~([["a",{"bid":"b1","name":"甲"}],["b",{"bid":"b1","name":"乙"}],["x",{"bid":"b9","name":"外"}]])~")
            << QByteArray(R"~([["l1",{"bid":"b2","from":"a","to":"b"}],["l2",{"from":"a","to":"b"}],["l3",{"bid":"b1","from":"a","to":"x"}],)~"
                          R"~(["l4",{"bid":"b1","from":"a"}],["l5",{"bid":"b1","fromactor":"b","toid":"a","description":"仇","sort":-1}]])~")
            << QByteArray("[]")
            << "b1: [a 甲 supporting - 0, b 乙 supporting - 1] [l5 b>a 0] | b2: [] [] | "
               "[{\"code\":\"actor_work_missing\",\"store\":\"KV_Actors\",\"legacyId\":\"x\",\"legacyWorkId\":\"b9\"},"
               "{\"code\":\"relationship_endpoint_cross_work\",\"store\":\"KV_ActorLines\",\"legacyId\":\"l1\",\"legacyWorkId\":\"b2\"},"
               "{\"code\":\"relationship_work_missing\",\"store\":\"KV_ActorLines\",\"legacyId\":\"l2\"},"
               "{\"code\":\"relationship_endpoint_retained\",\"store\":\"KV_ActorLines\",\"legacyId\":\"l3\",\"legacyWorkId\":\"b1\"},"
               "{\"code\":\"relationship_endpoint_missing_or_ambiguous\",\"store\":\"KV_ActorLines\",\"legacyId\":\"l4\",\"legacyWorkId\":\"b1\"}] | " +
                   counters(3, 2, 5, 1);
    }
    void people() {
        QFETCH(QByteArray, actors);
        QFETCH(QByteArray, lines);
        QFETCH(QByteArray, rawActors);
        QFETCH(QString, expected);
        QCOMPARE(peopleSummary(planOf(peoplePayload(actors, lines, rawActors))), expected);
    }

    // The two people stores are optional and give the same plan as empty ones, but the books store
    // is required, as the works are taken from it.
    void missingPeopleStoresReadAsEmpty() {
        Json payload = peoplePayload("[]", "[]");
        payload["stores"].erase("KV_Actors");
        payload["stores"].erase("KV_ActorLines");
        QCOMPARE(peopleSummary(planOf(payload)), "b1: [] [] | b2: [] [] | [] | " + counters(0, 0, 0, 0));
        payload["stores"].erase("KV_Books");
        try {
            // The result is dropped because only the exception matters; if planning returns, QFAIL
            // ends the test on the next line.
            planOf(payload);
            QFAIL("no failure");
        } catch (const LegacyPeoplePreflightException& error) {
            QCOMPARE(error.textForm(), QStringLiteral("LegacyPeoplePreflightException: Legacy people store is missing: KV_Books"));
        }
    }

    void agesTravelAsStoredAndNameTheFingerprint() {
        // The two payloads differ only in the JSON type of the age, 25 against "25". Turning it
        // into one type anywhere on the way would make both the stored values and the fingerprints
        // agree.
        const LegacyPeopleImportPlan number = planOf(peoplePayload(R"~([["a",{"bid":"b1","name":"甲","age":25,"picture":"p.png"}]])~", "[]"));
        const LegacyPeopleImportPlan text = planOf(peoplePayload(R"~([["a",{"bid":"b1","name":"甲","age":"25","picture":"p.png"}]])~", "[]"));
        const LegacyPeopleCharacterImportPlan& character = number.works()[0].characters[0];
        QCOMPARE(character.preservedMetadata.legacyAge, std::optional<Json>(Json(25)));
        QCOMPARE(text.works()[0].characters[0].preservedMetadata.legacyAge, std::optional<Json>(Json("25")));
        QCOMPARE(character.preservedMetadata.avatarReference, std::optional<QString>(QStringLiteral("p.png")));
        QVERIFY(number.fingerprint() != text.fingerprint());
        // These literals pin the derived id and the fingerprint across builds: comparing two plans
        // from one run would not notice a change in how they are computed.
        QCOMPARE(character.targetCharacterId, QStringLiteral("qnlegacy-character-14c28ee9ceafcc70b4c8b45ccc82cec6"));
        QCOMPARE(number.fingerprint(), QStringLiteral("182eec4edec7769162daf18af78f0d6e1d0cfae98f4f711a892c842ec15c5e31"));
        QVERIFY(number == planOf(peoplePayload(R"~([["a",{"bid":"b1","name":"甲","age":25,"picture":"p.png"}]])~", "[]")));
    }

    void unbalancedPlansAreRefused() {
        const Json payload = peoplePayload("[]", "[]");
        try {
            // One counter is 1 and the other five are 0, so source cannot equal mapped plus
            // retained. The constructor itself refuses this, so the check also covers plans that
            // are not made by the planner.
            LegacyPeopleImportPlan({1, 0, 0, 0, 0, 0}, QString(), {}, LegacyBackupSource::fromJson(payload["source"]), {});
            QFAIL("no failure");
        } catch (const LegacyPeoplePreflightException& error) {
            QCOMPARE(error.message(), QStringLiteral("Legacy people conservation counters do not balance."));
        }
    }
};

QUILLORY_TEST_CLASS(LegacyPeoplePreflightTest)

#include "legacy_people_preflight_test.moc"
