/*
 * Checks how chapter fact snapshots are read from JSON, written back, tested for freshness and
 * compared with one another. JSON cases start from a known good fact or snapshot, alter a member
 * and parse the result, so a rejection can be traced to that alteration. Diff cases skip JSON:
 * short text shapes are turned into facts, two snapshots are compared, and the outcome is
 * flattened to strings for comparison. The helpers hold no shared state, so each test builds its
 * own input.
 */
#include "test_registry.h"

#include "features/story/domain/chapter_fact_diff.h"
#include "features/story/domain/chapter_fact_snapshot.h"
#include "features/story/domain/story_domain_errors.h"
#include "core/json.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;
using json::Json;

namespace {

// Baseline that must stay acceptable to the parser: the rejection tests change one member of it,
// and would pass for the wrong reason if it were already invalid. The range 3 to 9 spans 6 while
// the quote has 7 characters, and the fact still parses, so quote length is not matched against
// the offsets.
Json validFact() {
    return Json{{"localKey", "f1"},
                {"kind", "character"},
                {"canonicalName", "Lin"},
                {"statement", "Lin draws the sword"},
                {"evidence", Json{{"quote", "he drew"}, {"start", 3}, {"end", 9}}},
                {"certainty", "observed"},
                {"importanceSignals", Json::array({"arc"})}};
}

// Sets the envelope members to valid values, so the outcome of a parse depends on the fact passed
// in or on what a test overrides afterwards.
Json snapshotWith(const Json& fact) {
    return Json{
        {"schemaVersion", 1}, {"chapterId", "c1"}, {"sourceHash", "h1"}, {"facts", Json::array({fact})}};
}

// Sets a member named by a dotted path; an empty value removes it.
void setPath(Json& object, const QString& path, const QByteArray& value) {
    // For "evidence.end" the loop steps once, into "evidence", and leaves "end" as the key to set
    // or erase. A name without a dot skips the loop and acts on the top-level object.
    const QStringList parts = path.split(u'.');
    // A pointer is used because it can be moved down a level; assigning to a reference would
    // overwrite the object itself.
    Json* target = &object;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        target = &(*target)[json::toUtf8(parts[i])];
    }
    const std::string key = json::toUtf8(parts.last());
    // Only a zero-length byte array means removal. The two bytes "" are JSON text for an empty
    // string, so they take the other branch and are stored. That branch dereferences the parse
    // result unchecked, so a value must be valid JSON.
    if (value.isEmpty()) {
        target->erase(key);
    } else {
        (*target)[key] = *json::parse(QByteArrayView(value));
    }
}

// "kind|name|statement|certainty|signal,signal"
ChapterFact fact(const QString& shape) {
    // The first four parts are read by index and must be present; the signals may be left out.
    // Kind and certainty are dereferenced straight from their lookups, so they need exact wire
    // spellings, such as "world_rule" but "characterClaim".
    const QStringList parts = shape.split(u'|');
    ChapterFact result;
    // Facts built here share one key and one quote, so diff rows differ only in what the shape
    // spells out.
    result.localKey = QStringLiteral("k");
    result.kind = *chapterFactKindFromWire(parts[0]);
    result.canonicalName = parts[1];
    result.statement = parts[2];
    result.quote = QStringLiteral("q");
    result.certainty = *chapterFactCertaintyFromWire(parts[3]);
    // Splitting an empty string would give a list holding one empty signal, so the empty case is
    // handled apart. value(4) also covers a shape with no fifth part.
    result.importanceSignals = parts.value(4).isEmpty() ? QStringList() : parts[4].split(u',');
    return result;
}

// The chapter id is fixed because a diff needs both snapshots to come from the same chapter. The
// hash can vary, which lets a diff run across two source versions.
ChapterFactSnapshot factsSnapshotOf(const QStringList& shapes, const QString& hash = QStringLiteral("h")) {
    ChapterFactSnapshot snapshot{.chapterId = QStringLiteral("c1"), .sourceHash = hash};
    for (const QString& shape : shapes) {
        snapshot.facts.push_back(fact(shape));
    }
    return snapshot;
}

// Keeps the order of the facts, so comparing the result also checks ordering. Certainty and
// signals are left out of the text: a fact that changed only in certainty reads the same before
// and after.
QStringList describe(const std::vector<ChapterFact>& facts) {
    QStringList result;
    for (const ChapterFact& item : facts) {
        result << wireValue(item.kind) + u':' + item.canonicalName + u':' + item.statement;
    }
    return result;
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data runs first and supplies the
// rows, and the slot of the same name then runs once per row, reading its columns with QFETCH by
// name and type.
class ChapterFactsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parsesAndWritesInMemberOrder() {
        Json factJson = validFact();
        factJson["localKey"] = "  f1 ";
        factJson["canonicalName"] = " 林 ";
        // Unlike the key and the name, which lose their padding, the entity id is expected to keep
        // its spaces.
        factJson["entityId"] = " e7 ";
        // The number among the signals is dropped and the texts around it keep their order; it
        // does not make the fact invalid.
        factJson["importanceSignals"] = Json::array({"arc", 3, "twist"});
        const std::optional<ChapterFactSnapshot> snapshot =
            ChapterFactSnapshot::fromJson(snapshotWith(factJson));
        // QVERIFY returns from the test on failure, so the dereferences below run only when a
        // snapshot was parsed.
        QVERIFY(snapshot);
        QCOMPARE(snapshot->facts.size(), std::size_t(1));
        const ChapterFact& parsed = snapshot->facts.front();
        QCOMPARE(parsed.localKey, QStringLiteral("f1"));
        QCOMPARE(parsed.canonicalName, QStringLiteral("林"));
        QCOMPARE(parsed.entityId, std::optional<QString>(QStringLiteral(" e7 ")));
        QCOMPARE(parsed.importanceSignals, QStringList({QStringLiteral("arc"), QStringLiteral("twist")}));
        // Comparing the whole text pins member order as well as values, so reordering the writer's
        // output fails here.
        QCOMPARE(json::dumpCompactText(snapshot->toJson()),
                 QStringLiteral("{\"schemaVersion\":1,\"chapterId\":\"c1\",\"sourceHash\":\"h1\",\"facts\":[{"
                                "\"localKey\":\"f1\",\"kind\":\"character\",\"canonicalName\":\"林\","
                                "\"statement\":\"Lin draws the sword\",\"evidence\":{\"quote\":\"he drew\","
                                "\"start\":3,\"end\":9},\"certainty\":\"observed\",\"entityId\":\" e7 \","
                                "\"importanceSignals\":[\"arc\",\"twist\"]}]}"));
        // Reading the written form back must give an equal snapshot, so trimming and dropping
        // signals happen once and then settle.
        QCOMPARE(ChapterFactSnapshot::fromJson(snapshot->toJson()), snapshot);
    }

    void optionalMembersAreLeftOut() {
        Json factJson = validFact();
        factJson["evidence"] = Json{{"quote", "q"}};
        factJson.erase("importanceSignals");
        // An entity id of the wrong type counts as absent, whereas a name of the wrong type
        // rejects the fact.
        factJson["entityId"] = 12;
        const std::optional<ChapterFact> parsed = ChapterFact::fromJson(factJson);
        QVERIFY(parsed);
        QVERIFY(!parsed->start && !parsed->end && !parsed->entityId);
        // Missing offsets and entity id are omitted from the output, but missing signals are
        // written as an empty array.
        QCOMPARE(json::dumpCompactText(parsed->toJson()),
                 QStringLiteral("{\"localKey\":\"f1\",\"kind\":\"character\",\"canonicalName\":\"Lin\","
                                "\"statement\":\"Lin draws the sword\",\"evidence\":{\"quote\":\"q\"},"
                                "\"certainty\":\"observed\",\"importanceSignals\":[]}"));
    }

    void oneBadFactRejectsTheSnapshot_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QByteArray>("value");
        // The baseline range is 3 to 9, so an end of 2 or a start of 10 each reverses it while the
        // other bound stays put.
        QTest::newRow("end below start") << "evidence.end" << QByteArray("2");
        QTest::newRow("start above end") << "evidence.start" << QByteArray("10");
        QTest::newRow("negative start") << "evidence.start" << QByteArray("-1");
        QTest::newRow("start as text") << "evidence.start" << QByteArray("\"3\"");
        QTest::newRow("fractional end") << "evidence.end" << QByteArray("9.5");
        // 9.0 equals the valid end of 9 but is still refused: an offset has to be written as a
        // JSON integer.
        QTest::newRow("integral fraction") << "evidence.end" << QByteArray("9.0");
        // The two enums use different spellings on the wire, snake case for kind and camel case
        // for certainty. This row and the next swap them.
        QTest::newRow("certainty in snake case") << "certainty" << QByteArray("\"character_claim\"");
        QTest::newRow("kind in camel case") << "kind" << QByteArray("\"worldRule\"");
        QTest::newRow("kind missing") << "kind" << QByteArray();
        // Kind is matched without trimming, so padding that a local key would survive is fatal
        // here.
        QTest::newRow("kind padded") << "kind" << QByteArray("\" event\"");
        QTest::newRow("certainty missing") << "certainty" << QByteArray();
        QTest::newRow("evidence missing") << "evidence" << QByteArray();
        QTest::newRow("evidence not an object") << "evidence" << QByteArray("\"he drew\"");
        // The doubled backslash passes the escape on to the JSON parser, which yields an
        // ideographic space. Text made only of such whitespace counts as blank.
        QTest::newRow("blank quote") << "evidence.quote" << QByteArray("\" \\u3000\"");
        QTest::newRow("blank local key") << "localKey" << QByteArray("\"  \"");
        QTest::newRow("name not text") << "canonicalName" << QByteArray("7");
        QTest::newRow("statement missing") << "statement" << QByteArray();
    }
    void oneBadFactRejectsTheSnapshot() {
        QFETCH(QString, member);
        QFETCH(QByteArray, value);
        Json bad = validFact();
        setPath(bad, member, value);
        QVERIFY(!ChapterFact::fromJson(bad));
        // The bad fact is added after a good one, so the snapshot must fail as a whole and not
        // merely skip the entry it cannot read.
        Json snapshot = snapshotWith(validFact());
        snapshot["facts"].push_back(bad);
        QVERIFY(!ChapterFactSnapshot::fromJson(snapshot));
    }

    void snapshotEnvelopeRejections_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("schema version 2") << "schemaVersion" << QByteArray("2");
        QTest::newRow("schema version text") << "schemaVersion" << QByteArray("\"1\"");
        QTest::newRow("schema version missing") << "schemaVersion" << QByteArray();
        QTest::newRow("blank chapter") << "chapterId" << QByteArray("\" \"");
        QTest::newRow("blank hash") << "sourceHash" << QByteArray("\"\"");
        QTest::newRow("hash not text") << "sourceHash" << QByteArray("12");
        QTest::newRow("facts not an array") << "facts" << QByteArray("{}");
        QTest::newRow("facts missing") << "facts" << QByteArray();
    }
    void snapshotEnvelopeRejections() {
        QFETCH(QString, member);
        QFETCH(QByteArray, value);
        Json snapshot = snapshotWith(validFact());
        setPath(snapshot, member, value);
        QVERIFY(!ChapterFactSnapshot::fromJson(snapshot));
        // A root that is not an object is refused too. This check does not depend on the row and
        // simply repeats.
        QVERIFY(!ChapterFactSnapshot::fromJson(Json::array()));
    }

    // Blank ids are rejected, yet a padded one is stored as given. An empty facts array is valid,
    // in contrast to a missing one.
    void envelopeTextsStayUntrimmed() {
        Json value = snapshotWith(validFact());
        value["chapterId"] = " c1 ";
        value["facts"] = Json::array();
        const std::optional<ChapterFactSnapshot> snapshot = ChapterFactSnapshot::fromJson(value);
        QVERIFY(snapshot);
        QCOMPARE(snapshot->chapterId, QStringLiteral(" c1 "));
        QVERIFY(snapshot->facts.empty());
    }

    void freshness_data() {
        QTest::addColumn<QString>("sourceHash");
        QTest::addColumn<std::optional<QString>>("given");
        QTest::addColumn<bool>("fresh");
        QTest::newRow("equal") << "abc" << std::optional<QString>(QStringLiteral("abc")) << true;
        QTest::newRow("given with spaces")
            << "abc" << std::optional<QString>(QStringLiteral(" abc\n")) << true;
        // Only the given hash is trimmed. Here the stored " abc" keeps its space and so does not
        // match "abc", while the row above matches after trimming.
        QTest::newRow("source with spaces")
            << " abc" << std::optional<QString>(QStringLiteral("abc")) << false;
        // The given value is present but empty, so both sides are equal; an empty source hash is
        // still never fresh. The next row covers a value that is absent.
        QTest::newRow("empty source") << "" << std::optional<QString>(QString()) << false;
        QTest::newRow("absent given") << "abc" << std::optional<QString>() << false;
        QTest::newRow("other") << "abc" << std::optional<QString>(QStringLiteral("abd")) << false;
    }
    void freshness() {
        QFETCH(QString, sourceHash);
        QFETCH(std::optional<QString>, given);
        QFETCH(bool, fresh);
        const ChapterFactSnapshot snapshot{.chapterId = QStringLiteral("c"), .sourceHash = sourceHash};
        QCOMPARE(snapshot.isFreshFor(given), fresh);
    }

    void wireValuesAndNames() {
        QCOMPARE(wireValue(ChapterFactKind::WorldEntry), QStringLiteral("world_entry"));
        QCOMPARE(wireValue(ChapterFactKind::PowerStage), QStringLiteral("power_stage"));
        QCOMPARE(chapterFactKindFromWire(u"faction"), std::optional(ChapterFactKind::Faction));
        QCOMPARE(chapterFactKindFromWire(u"Faction"), std::nullopt);
        QCOMPARE(wireValue(ChapterFactCertainty::CharacterClaim), QStringLiteral("characterClaim"));
        // The text form uses camel case even for kinds, so it differs from the snake case wire
        // value and cannot stand in for it.
        QCOMPARE(textForm(ChapterFactKind::WorldRule), QStringLiteral("ChapterFactKind.worldRule"));
        QCOMPARE(textForm(ChapterFactCertainty::Planned), QStringLiteral("ChapterFactCertainty.planned"));
        const StoryEvidenceRef ref{.sourceId = QStringLiteral("c1"),
                                   .sourceVersion = QStringLiteral("h"),
                                   .startOffset = 4,
                                   .endOffset = 8,
                                   .excerptSummary = QStringLiteral("剑")};
        // The output carries a "kind" member although the initializer above does not set one.
        QCOMPARE(json::dumpCompactText(ref.toJson()),
                 QStringLiteral("{\"kind\":\"chapterRange\",\"sourceId\":\"c1\",\"sourceVersion\":\"h\","
                                "\"startOffset\":4,\"endOffset\":8,\"excerptSummary\":\"剑\"}"));
    }

    void diff_data() {
        QTest::addColumn<QStringList>("previous");
        QTest::addColumn<QStringList>("current");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QStringList>("changed");
        // Both shapes describe the same entity, since facts are grouped by kind and name. They
        // differ in statement and signals.
        const QString a1 = QStringLiteral("character|Lin|is brave|observed|x,y");
        const QString a2 = QStringLiteral("character|Lin|has a sword|observed|");
        QTest::newRow("identical") << QStringList{a1} << QStringList{a1} << QStringList() << QStringList()
                                   << QStringList();
        QTest::newRow("statements swap places")
            << QStringList{a1, a2} << QStringList{a2, a1} << QStringList() << QStringList() << QStringList();
        QTest::newRow("signal order alone")
            << QStringList{a1} << QStringList{QStringLiteral("character|Lin|is brave|observed|y,x")}
            << QStringList() << QStringList() << QStringList();
        QTest::newRow("padding of statement and name")
            << QStringList{a1} << QStringList{QStringLiteral("character| Lin |  is brave |observed|x,y")}
            << QStringList() << QStringList() << QStringList();
        QTest::newRow("certainty changes")
            << QStringList{a1} << QStringList{QStringLiteral("character|Lin|is brave|inferred|x,y")}
            << QStringList() << QStringList() << QStringList{QStringLiteral("character:Lin:is brave")};
        // An extra fact for a known entity marks the entity as changed instead of appearing under
        // added. All its current facts are then listed, including the one that stayed the same.
        QTest::newRow("another fact of the entity")
            << QStringList{a1} << QStringList{a1, a2} << QStringList() << QStringList()
            << QStringList{QStringLiteral("character:Lin:is brave"),
                           QStringLiteral("character:Lin:has a sword")};
        QTest::newRow("entity only in current")
            << QStringList{a1} << QStringList{a1, QStringLiteral("faction|Sect|rises|planned|")}
            << QStringList{QStringLiteral("faction:Sect:rises")} << QStringList() << QStringList();
        QTest::newRow("entity dropped")
            << QStringList{a1, QStringLiteral("event|Duel|ends|observed|")} << QStringList{a1}
            << QStringList() << QStringList{QStringLiteral("event:Duel:ends")} << QStringList();
        // Kind is part of the identity, so the same name under another kind gives one removal and
        // one addition, not a change.
        QTest::newRow("same name another kind")
            << QStringList{a1} << QStringList{QStringLiteral("faction|Lin|is brave|observed|x,y")}
            << QStringList{QStringLiteral("faction:Lin:is brave")}
            << QStringList{QStringLiteral("character:Lin:is brave")} << QStringList();
        QTest::newRow("names are case-sensitive")
            << QStringList{a1} << QStringList{QStringLiteral("character|lin|is brave|observed|x,y")}
            << QStringList{QStringLiteral("character:lin:is brave")}
            << QStringList{QStringLiteral("character:Lin:is brave")} << QStringList();
        // The previous snapshot has B before A and the current one A before B. The result lists B
        // first, so order follows the previous snapshot while the statements ("two") come from the
        // current one.
        QTest::newRow("changes in first-seen order")
            << QStringList{QStringLiteral("event|B|one|observed|"), QStringLiteral("event|A|one|observed|")}
            << QStringList{QStringLiteral("event|A|two|observed|"), QStringLiteral("event|B|two|observed|")}
            << QStringList() << QStringList()
            << QStringList{QStringLiteral("event:B:two"), QStringLiteral("event:A:two")};
    }
    void diff() {
        QFETCH(QStringList, previous);
        QFETCH(QStringList, current);
        QFETCH(QStringList, added);
        QFETCH(QStringList, removed);
        QFETCH(QStringList, changed);
        const ChapterFactDiff result =
            diffChapterFacts(factsSnapshotOf(previous, QStringLiteral("old")), factsSnapshotOf(current));
        QCOMPARE(describe(result.added), added);
        QCOMPARE(describe(result.removed), removed);
        QCOMPARE(describe(result.changed), changed);
    }

    void keysAndOffsetsDoNotCount() {
        ChapterFactSnapshot before = factsSnapshotOf({QStringLiteral("character|Lin|is brave|observed|")});
        // A copy by value, so the edits below leave the earlier snapshot as it was.
        ChapterFactSnapshot after = before;
        after.facts[0].localKey = QStringLiteral("other");
        after.facts[0].quote = QStringLiteral("other quote");
        after.facts[0].start = 4;
        after.facts[0].entityId = QStringLiteral("e1");
        const ChapterFactDiff result = diffChapterFacts(before, after);
        QVERIFY(result.added.empty() && result.removed.empty() && result.changed.empty());
    }

    void entityCheck() {
        const ChapterFactDiff result =
            diffChapterFacts(factsSnapshotOf({QStringLiteral("character|Lin|is brave|observed|")}),
                             factsSnapshotOf({QStringLiteral("character|Lin|is brave|observed|"),
                                              QStringLiteral("faction|Sect|rises|planned|")}));
        QVERIFY(!result.isEntityUnchanged(u" Sect ", ChapterFactKind::Faction));
        // Sect was added as a faction, so asking about it as a character finds no change.
        QVERIFY(result.isEntityUnchanged(u"Sect", ChapterFactKind::Character));
        QVERIFY(result.isEntityUnchanged(u"Lin", ChapterFactKind::Character));
        // An entity found in neither snapshot counts as unchanged, so a true result does not prove
        // that it exists. A blank name, checked next, gives false instead.
        QVERIFY(result.isEntityUnchanged(u"Nobody", ChapterFactKind::Event));
        QVERIFY(!result.isEntityUnchanged(u"  ", ChapterFactKind::Event));
    }

    void snapshotsOfTwoChaptersDoNotDiff() {
        // Both snapshots are empty of facts, which leaves the chapter id as the only reason to
        // throw.
        ChapterFactSnapshot other = factsSnapshotOf({});
        other.chapterId = QStringLiteral("c2");
        try {
            diffChapterFacts(factsSnapshotOf({}), other);
            // Reached only if the call returns normally; without it, a diff that stopped throwing
            // would let the test pass.
            QFAIL("expected an argument error");
        } catch (const StoryArgumentError& error) {
            QCOMPARE(error.message(), QStringLiteral("Cannot diff snapshots from different chapters."));
            QCOMPARE(error.code(), QStringLiteral("argument_error"));
        }
    }
};

QUILLORY_TEST_CLASS(ChapterFactsTest)

#include "chapter_facts_test.moc"
