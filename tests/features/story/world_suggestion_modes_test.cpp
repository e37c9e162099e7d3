/*
 * Applies accepted AI suggestions that create factions and power stages, and checks what lands in
 * the world graph. A test fills a space with existing entries, stores a suggestion as JSON fields
 * plus a mode, applies it, and reads back nodes, blocks, links and the suggestion's status. The
 * tables cover how values are bounded, how regions and names are matched, how stages are ordered,
 * and which input is refused. Refusals and failed writes must leave the snapshot as it was.
 */
#include "test_registry.h"

#include "world_graph_fixture.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::worldtest;
using json::Json;

namespace {

struct ModeSpace : WorldSpace {
    // Members are initialized in the order of declaration after the base is built, so the database
    // is ready when the chapter and then the world graph are written.
    QString chapter = chapterWithText(QStringLiteral("Lin walks to the harbor."));
    QString worldId = seedWorld();

    // An accepted analysis suggestion of the mode whose evidence names the chapter.
    QString suggest(const char* mode, const QString& fields) {
        Json payload = Json::parse(fields.toStdString());
        payload["mode"] = mode;
        // Rows that bring their own evidence keep it, which is how the refusal tests get a wrong
        // one in. The others get the chapter's id and current hash, so the evidence matches.
        if (!payload.contains("evidence")) {
            payload["evidence"] = {{"sourceId", chapter.toStdString()}, {"sourceVersion", chapterHash(chapter).toStdString()}};
        }
        return accepted(analysisDraft(chapter, payload, QStringLiteral("block")));
    }
    database::StoryGraphNode last(WorldEntryCategory category) {
        // Needs at least one entry in the category, since back() on an empty list is undefined.
        // The result is returned by value and outlives the temporary bundle.
        return WorldGraphStore::entriesOf(bundle(worldId), category).back();
    }
    // The growth entries as "label=value", by sort order.
    QStringList ladder() {
        StoryGraphBundle graph = bundle(worldId);
        QStringList listed;
        qint64 expected = 0;
        for (const database::StoryGraphNode& stage : WorldGraphStore::entriesOf(graph, WorldEntryCategory::growth)) {
            // The sort orders must run 0, 1, 2 without a gap. On a break the list holds just a
            // message, so the caller's comparison fails and shows the stage at fault.
            if (stage.sortOrder != expected++) return {QStringLiteral("sort order %1 at %2").arg(stage.sortOrder).arg(stage.label)};
            listed << stage.label + u'=' + QString::number(nodePayload(stage.id)["powerValue"].get<qint64>());
        }
        return listed;
    }
};

}  // namespace

class WorldSuggestionModesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void factionValuesAreStoredBounded_data() {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<int>("influence");
        QTest::addColumn<QString>("alignment");
        // Influence is limited to 0 to 100 and loses its fraction: 150 becomes 100, -3 becomes 0,
        // 72.9 becomes 72, and a missing value becomes 50. Alignment is trimmed but compared with
        // case, so " neutral " is accepted while "Evil" turns into unknown.
        QTest::newRow("150") << R"({"name":"Wolves","summary":"pack","influence":150,"alignment":"evil"})" << 100 << "evil";
        QTest::newRow("-3") << R"({"name":"Wolves","summary":"pack","influence":-3,"alignment":" neutral "})" << 0 << "neutral";
        QTest::newRow("72.9") << R"({"name":"Wolves","summary":"pack","influence":72.9,"alignment":"unknown"})" << 72 << "unknown";
        QTest::newRow("absent, Evil") << R"({"name":"Wolves","summary":"pack","alignment":"Evil"})" << 50 << "unknown";
        // The title steps in when the name is null. A name that is present but blank does not fall
        // back; the refusal table below has that case.
        QTest::newRow("title fallback") << R"({"name":null,"title":" Wolves ","summary":"pack"})" << 50 << "unknown";
    }
    void factionValuesAreStoredBounded() {
        QFETCH(QString, fields);
        QFETCH(int, influence);
        QFETCH(QString, alignment);
        ModeSpace space;
        const QString id = space.suggest("faction_create", fields);
        run(space.suggestions().applySuggestion(id));
        QCOMPARE(space.suggestion(id).status, QStringLiteral("applied"));
        const database::StoryGraphNode faction = space.last(WorldEntryCategory::faction);
        QCOMPARE(faction.label, QStringLiteral("Wolves"));
        const Json payload = space.nodePayload(faction.id);
        QVERIFY(payload["influence"] == Json(influence));
        QVERIFY(payload["alignment"] == Json(alignment.toStdString()));
        QVERIFY(payload["sourceSuggestionId"] == Json(id.toStdString()));
        QVERIFY(payload["characterCount"] == Json(0));
        const database::StoryBlock block = space.blockOf(faction.id);
        QCOMPARE(block.sourceType, QStringLiteral("ai"));
        QCOMPARE(block.sourceRefJson, QStringLiteral(R"(["graph:%1","suggestion:%2"])").arg(space.worldId, id));
        // None of these rows names a region, so the faction must not be linked to anything.
        QVERIFY(space.bundle(space.worldId).edges.empty());
    }

    void factionRegions_data() {
        QTest::addColumn<QStringList>("regions");
        QTest::addColumn<QString>("regionName");
        QTest::addColumn<QString>("joined");
        // An empty region name leaves the faction unlinked even though a region exists. Names are
        // compared after trimming, so "North " finds " North ", whose stored label stays as it is.
        // Without a match a region is created.
        QTest::newRow("empty name") << QStringList{"North"} << "" << "";
        QTest::newRow("one match") << QStringList{" North ", "South"} << "North " << " North ";
        QTest::newRow("new region") << QStringList{"South"} << "North" << "North";
    }
    void factionRegions() {
        QFETCH(QStringList, regions);
        QFETCH(QString, regionName);
        QFETCH(QString, joined);
        ModeSpace space;
        for (qsizetype i = 0; i < regions.size(); ++i) space.entry(space.worldId, QStringLiteral("region"), regions[i], i);
        Json fields = {{"name", "Wolves"}, {"summary", "pack"}, {"regionName", regionName.toStdString()}};
        run(space.suggestions().applySuggestion(space.suggest("faction_create", QString::fromStdString(fields.dump()))));
        const StoryGraphBundle bundle = space.bundle(space.worldId);
        const std::optional<QString> region = WorldGraphStore::regionOf(bundle, space.last(WorldEntryCategory::faction).id);
        // An unlinked faction yields a null QString, which compares equal to the empty text in the
        // table.
        QCOMPARE(region ? space.node(*region).label : QString(), joined);
        // Singles out the row that creates a region, because the matched label still has its
        // spaces. South holds sort order 0, so the new region gets 1.
        if (joined == QStringLiteral("North")) {
            const database::StoryGraphNode created = space.last(WorldEntryCategory::region);
            QCOMPARE(created.sortOrder, 1);
            QVERIFY(space.nodePayload(created.id)["content"] == Json("由 AI 从章节中归纳的地域：North"));
        }
    }

    void refusalsWriteNothing_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("message");
        // The blank name is refused although a title is given.
        QTest::newRow("faction without name") << "faction_create" << R"({"title":"Wolves","name":" ","summary":"pack"})"
                                              << "势力建议缺少名称或简述。";
        QTest::newRow("faction of another chapter") << "faction_create"
                                                    << R"({"name":"W","summary":"p","evidence":{"sourceId":"x"}})"
                                                    << "势力证据与本章不一致。";
        QTest::newRow("two regions") << "faction_create" << R"({"name":"W","summary":"p","regionName":"Twin"})"
                                     << "地域「Twin」重复，无法确定势力归属。";
        QTest::newRow("stage without summary") << "power_stage_create" << R"({"name":"Gold"})" << "境界建议缺少名称或描述。";
        // An array in place of the evidence object must end in this message and not in a JSON type
        // error.
        QTest::newRow("stage with evidence not an object") << "power_stage_create"
                                                           << R"({"name":"Gold","summary":"s","evidence":[1]})"
                                                           << "境界证据与本章不一致。";
    }
    void refusalsWriteNothing() {
        QFETCH(QString, mode);
        QFETCH(QString, fields);
        QFETCH(QString, message);
        ModeSpace space;
        space.entry(space.worldId, QStringLiteral("region"), QStringLiteral("Twin"), 0);
        // Trimmed, this label equals the one above, so "Twin" matches two regions and the
        // faction's place is ambiguous. The other rows do not name a region and are unaffected.
        space.entry(space.worldId, QStringLiteral("region"), QStringLiteral(" Twin"), 1);
        // The buffer from toUtf8() lives until the end of this statement, which is long enough
        // because suggest copies the mode into the payload before it returns.
        const QString id = space.suggest(mode.toUtf8().constData(), fields);
        const QStringList before = space.snapshot();
        QCOMPARE(space.applyError(id), message);
        QCOMPARE(space.snapshot(), before);
    }

    void anExistingNameIsAppliedWithoutChange_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("category");
        QTest::newRow("faction") << "faction_create" << "faction";
        QTest::newRow("stage") << "power_stage_create" << "growth";
    }
    void anExistingNameIsAppliedWithoutChange() {
        QFETCH(QString, mode);
        QFETCH(QString, category);
        ModeSpace space;
        space.entry(space.worldId, category, QStringLiteral(" Wolves "), 0);
        // The name matches the stored " Wolves " once trimmed. The region "New" must not be
        // created either, so the check for an existing name has to come before any region work.
        const QString id = space.suggest(mode.toUtf8().constData(), R"({"name":"Wolves","summary":"pack","regionName":"New"})");
        const auto story = [&] {
            QStringList rows = space.snapshot();
            // Applying does change the suggestion's own row, so rows of that table are left out of
            // the comparison; everything else must be identical.
            rows.removeIf([](const QString& row) { return row.startsWith(QStringLiteral("story_suggestions|")); });
            return rows;
        };
        const QStringList before = story();
        run(space.suggestions().applySuggestion(id));
        QCOMPARE(space.suggestion(id).status, QStringLiteral("applied"));
        QCOMPARE(story(), before);
    }

    void stageValuesAndRenumbering_data() {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QStringList>("ladder");
        QTest::addColumn<bool>("inferred");
        // A value that is taken moves up to the next free one: 40 and 41 are in use, so the new
        // stage gets 42. The value came from the suggestion, so it does not count as inferred.
        QTest::newRow("40 and 41 taken") << QStringList{"b=41", "a=40"} << R"({"powerValue":40})"
                                         << QStringList{"a=40", "b=41", "New=42"} << false;
        // belowName is the stage under the new one and aboveName the stage over it. The inferred
        // 37 lies between 33 and 50, and " b" is matched after trimming.
        QTest::newRow("below a 33") << QStringList{"c=50", "b=33"} << R"({"belowName":" b","aboveName":"c"})"
                                    << QStringList{"b=33", "New=37", "c=50"} << true;
        // A powerValue of 0 is treated as not given, so the value is inferred from the neighbor
        // and stays at 1 or more.
        QTest::newRow("above a 3") << QStringList{"a=3"} << R"({"aboveName":"a","powerValue":0})"
                                   << QStringList{"New=1", "a=3"} << true;
        // Without a usable neighbor the new stage goes on top, eight above the highest value: 55
        // gives 63, and an empty ladder gives 8.
        QTest::newRow("no match") << QStringList{"c=55", "a=10", "b=20"} << R"({"belowName":"zzz"})"
                                  << QStringList{"a=10", "b=20", "c=55", "New=63"} << true;
        QTest::newRow("no stages") << QStringList{} << R"({})" << QStringList{"New=8"} << true;
        // 250 is cut to 100, and as there is no room above a taken 100, both stages share the
        // value. The cut value still counts as given, not inferred.
        QTest::newRow("250") << QStringList{"a=100"} << R"({"powerValue":250})" << QStringList{"New=100", "a=100"} << false;
    }
    void stageValuesAndRenumbering() {
        QFETCH(QStringList, existing);
        QFETCH(QString, fields);
        QFETCH(QStringList, ladder);
        QFETCH(bool, inferred);
        ModeSpace space;
        // Sort orders count down from 7, so they start neither at 0 nor in the order of the
        // values. In the row with c, a and b they would list b, a, c; the ladder expects a, b, c,
        // so applying must renumber by power value.
        qint64 order = 7;
        for (const QString& stage : existing) {
            Json extra = {{"powerValue", stage.section(u'=', 1).toLongLong()}};
            // The end index 0 limits the section to the label; without it the call would return
            // the whole "b=41".
            space.entry(space.worldId, QStringLiteral("growth"), stage.section(u'=', 0, 0), order--, extra);
        }
        Json payload = Json::parse(fields.toStdString());
        payload["name"] = "New";
        payload["summary"] = "a new stage";
        run(space.suggestions().applySuggestion(space.suggest("power_stage_create", QString::fromStdString(payload.dump()))));
        QCOMPARE(space.ladder(), ladder);
        for (const database::StoryGraphNode& stage : WorldGraphStore::entriesOf(space.bundle(space.worldId), WorldEntryCategory::growth)) {
            if (stage.label == QStringLiteral("New")) QVERIFY(space.nodePayload(stage.id)["inferredPowerValue"] == Json(inferred));
        }
    }

    void everyFailedWriteLeavesTheStoryAsBefore_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<int>("writes");
        // The numbers are the writes each operation needs, so adding or saving one in the apply
        // path means updating them here.
        QTest::newRow("faction with a new region") << "faction_create"
                                                   << R"({"name":"Wolves","summary":"pack","regionName":"North"})" << 6;
        QTest::newRow("stage") << "power_stage_create" << R"({"name":"Gold","summary":"shine","powerValue":5})" << 5;
    }
    void everyFailedWriteLeavesTheStoryAsBefore() {
        QFETCH(QString, mode);
        QFETCH(QString, fields);
        QFETCH(int, writes);
        ModeSpace space;
        Json extra = {{"powerValue", 3}};
        space.entry(space.worldId, QStringLiteral("growth"), QStringLiteral("Iron"), 0, extra);
        const QString id = space.suggest(mode.toUtf8().constData(), fields);
        space.clock.now += 1000;
        // Each attempt applies the same id again, so a failed one has to roll the suggestion back
        // to accepted along with the story rows. Only then can the last attempt, in which no write
        // fails, succeed.
        QCOMPARE(sweepSuggestionFaults(space, [&] { return space.suggestions().applySuggestion(id); }), writes);
        QCOMPARE(space.suggestion(id).status, QStringLiteral("applied"));
    }
};

QUILLORY_TEST_CLASS(WorldSuggestionModesTest)

#include "world_suggestion_modes_test.moc"
