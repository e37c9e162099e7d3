/*
 * Feeds envelopes of string entries to LegacySnapshotExtractor and checks what it keeps, what it
 * warns about and which envelopes it refuses. An entry named after a store holds a comma-separated
 * index, and an entry named store-id holds one record as JSON text. summaryOf condenses the
 * payload and the inventory into one compact JSON text per row, and failureOf turns the two
 * expected exception types into text. Further cases pin byte-for-byte repeatability, key order by
 * UTF-16 code units, the size limit and the rules for the source description.
 */
#include "test_registry.h"

#include "features/migration/domain/legacy_errors.h"
#include "features/migration/domain/legacy_snapshot_extractor.h"
#include "legacy_fixtures.h"

#include <QTest>

using namespace quillory;
using namespace quillory::migration;
namespace fixtures = quillory::test::legacy;

namespace {

using Entries = QMap<QString, QString>;

// What a row compares: the non-empty stores as {legacyId: data}, the
// direct values, the warnings as [code, store, id], the counters of the
// stores that have any, the source's version and origin, and the total.
Json summaryOf(const LegacySnapshotExtraction& extraction) {
    // Json keeps members in the order of insertion, so the assignments below have to stay in the
    // order the expected texts use: records, directValues, warnings, stats, source, exported.
    Json summary = Json::object();
    Json records = Json::object();
    for (const auto& [store, list] : extraction.payload()["stores"].items()) {
        // The payload lists every store, even without records; leaving out the empty ones keeps
        // the expected texts short.
        if (list.empty()) continue;
        Json kept = Json::array();
        for (const Json& record : list) {
            // The key is the store, a hyphen and the id, as in KV_Books-b1. On a mismatch the
            // whole summary becomes a plain string, which equals none of the expected objects.
            if (record["storageKey"].get<std::string>() != store + "-" + record["legacyId"].get<std::string>()) {
                return Json("storage key does not match");
            }
            Json pair = Json::object();
            pair[record["legacyId"].get<std::string>()] = record["data"];
            kept.push_back(pair);
        }
        records[store] = kept;
    }
    summary["records"] = records;
    summary["directValues"] = extraction.payload()["directValues"];
    Json warnings = Json::array();
    for (const Json& warning : extraction.inventory()["warnings"]) {
        warnings.push_back(Json::array({warning["code"], warning["store"], warning["legacyId"]}));
    }
    summary["warnings"] = warnings;
    Json statistics = Json::object();
    for (const auto& [store, counts] : extraction.inventory()["stores"].items()) {
        Json row = Json::array();
        int sum = 0;
        // The counters are kept by position, without their names. Judging by the rows below they
        // are: ids in the index, records kept, orphans found, indexed ids without a record,
        // malformed records, and records excluded as part of the system example.
        for (const auto& [name, count] : counts.items()) {
            row.push_back(count);
            sum += count.get<int>();
        }
        // A store without kept records can still appear here: in the system example row
        // KV_ActorLines has [1,0,0,0,0,1], one indexed and one excluded.
        if (sum != 0) statistics[store] = row;
    }
    summary["stats"] = statistics;
    summary["source"] = Json::array({extraction.payload()["source"]["platform"], extraction.payload()["source"]["appVersion"]});
    summary["exported"] = extraction.exportedEntryCount();
    return summary;
}

// The text starts with the exception's type name, so a row also fixes which of the two types is
// thrown. Any other exception passes through and fails the test.
QString failureOf(LegacyBackupSourcePlatform platform, const QByteArray& envelope, LegacyInputLimits limits = {}) {
    try {
        LegacySnapshotExtractor(limits).extract(platform, envelope);
    } catch (const LegacySnapshotExtractionException& error) {
        return error.textForm();
    } catch (const LegacyBackupContractException& error) {
        return error.textForm();
    }
    // A visible marker instead of an empty string, so that a missing exception reads clearly in
    // the failure output.
    return QStringLiteral("<no failure>");
}

}  // namespace

class LegacySnapshotExtractorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void extraction_data() {
        QTest::addColumn<int>("platform");
        QTest::addColumn<QString>("sourceUrl");
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<QString>("expected");
        const int android = int(LegacyBackupSourcePlatform::android);
        const QString asset = fixtures::kAndroidOrigin;
        // The source part for rows in which no settings record supplies a version.
        const QString unknown = QString::fromUtf8("\"source\":[\"android\",\"unknown\"]");

        // Without an index entry the records are still found by their key prefix. They are
        // exported in id order, and each gets a warning.
        QTest::newRow("orphans without an index, sorted by id")
            << android << asset
            << Entries{{"KV_Books-b2", "{\"n\":2}"}, {"KV_Books-b1", "{\"n\":1}"}}
            << QString::fromUtf8("{\"records\":{\"KV_Books\":[{\"b1\":{\"n\":1}},{\"b2\":{\"n\":2}}]},\"directValues\":{},"
                              "\"warnings\":[[\"orphan_record_recovered\",\"KV_Books\",\"b1\"],[\"orphan_record_recovered\",\"KV_Books\",\"b2\"]],"
                              "\"stats\":{\"KV_Books\":[0,2,2,0,0,0]},") + unknown + QString::fromUtf8(",\"exported\":2}");
        // Index items are trimmed and empty ones dropped. From "a, b,,a" the ids a and b remain,
        // the second a gives a warning, and the index counter says 2. The members of b's record
        // also come out sorted.
        QTest::newRow("duplicate and empty index items")
            << android << asset << Entries{{"KV_Tags", "a, b,,a"}, {"KV_Tags-a", "{}"}, {"KV_Tags-b", "{\"z\":1,\"a\":2}"}}
            << QString::fromUtf8("{\"records\":{\"KV_Tags\":[{\"a\":{}},{\"b\":{\"a\":2,\"z\":1}}]},\"directValues\":{},"
                              "\"warnings\":[[\"duplicate_index_id\",\"KV_Tags\",\"a\"]],\"stats\":{\"KV_Tags\":[2,2,0,0,0,0]},") +
                   unknown + QString::fromUtf8(",\"exported\":2}");
        // Warnings follow the index order m, l, n, not the alphabet. A list is valid JSON but
        // still malformed as a record, since a record has to be an object. The three indexed ids
        // add up as one missing and two malformed.
        QTest::newRow("missing and malformed records")
            << android << asset << Entries{{"KV_Themes", "m,l,n"}, {"KV_Themes-l", "[1]"}, {"KV_Themes-n", "not json"}}
            << QString::fromUtf8("{\"records\":{},\"directValues\":{},\"warnings\":[[\"missing_indexed_record\",\"KV_Themes\",\"m\"],"
                              "[\"malformed_record\",\"KV_Themes\",\"l\"],[\"malformed_record\",\"KV_Themes\",\"n\"]],"
                              "\"stats\":{\"KV_Themes\":[3,0,0,1,2,0]},") + unknown + QString::fromUtf8(",\"exported\":0}");
        // Book s is marked as system and points to b1 through its bid, so both ids count as the
        // example. Actor x, topic t1 and actor line z refer to one of them and go too, while u
        // with its actor y stays, and so does t2, which has no bid. Warnings start with KV_Books,
        // whereas the statistics follow the sorted store order.
        QTest::newRow("the system example leaves the four stores")
            << android << asset
            << Entries{{"KV_Books", "s,b1,u"},
                       {"KV_Books-s", "{\"from\":\"system\",\"bid\":\"b1\"}"},
                       {"KV_Books-b1", "{\"bid\":\"b1\"}"},
                       {"KV_Books-u", "{\"bid\":\"u\"}"},
                       {"KV_Actors", "x,y"},
                       {"KV_Actors-x", "{\"bid\":\"b1\"}"},
                       {"KV_Actors-y", "{\"bid\":\"u\"}"},
                       {"KV_ActorLines", "z"},
                       {"KV_ActorLines-z", "{\"bid\":\"s\"}"},
                       {"KV_Topics", "t1,t2"},
                       {"KV_Topics-t1", "{\"bid\":\"b1\"}"},
                       {"KV_Topics-t2", "{\"title\":\"kept\"}"}}
            << QString::fromUtf8("{\"records\":{\"KV_Actors\":[{\"y\":{\"bid\":\"u\"}}],\"KV_Books\":[{\"u\":{\"bid\":\"u\"}}],"
                              "\"KV_Topics\":[{\"t2\":{\"title\":\"kept\"}}]},\"directValues\":{},"
                              "\"warnings\":[[\"system_example_excluded\",\"KV_Books\",\"s\"],[\"system_example_excluded\",\"KV_Books\",\"b1\"],"
                              "[\"system_example_excluded\",\"KV_Actors\",\"x\"],[\"system_example_excluded\",\"KV_ActorLines\",\"z\"],"
                              "[\"system_example_excluded\",\"KV_Topics\",\"t1\"]],"
                              "\"stats\":{\"KV_ActorLines\":[1,0,0,0,0,1],\"KV_Actors\":[2,1,0,0,0,1],\"KV_Books\":[3,1,0,0,0,2],"
                              "\"KV_Topics\":[2,1,0,0,0,1]},") + unknown + QString::fromUtf8(",\"exported\":3}");
        // The softversion member is absent from the exported record but still supplies the source
        // version 2.0, so it has to be read before the record is reduced to its listed keys. The
        // two index entries are not part of the exported count.
        QTest::newRow("settings keep only their listed keys")
            << android << asset
            << Entries{{"AppKV34_Settings", "1"},
                       {"AppKV34_Settings-1", "{\"theme\":\"dark\",\"fontsize\":18,\"cloudKey\":\"x\",\"softversion\":\"2.0\"}"},
                       {"APP_Settings", "1"},
                       {"APP_Settings-1", "{\"usePassword\":false,\"lockCode\":\"1234\",\"messageSound\":true}"}}
            << QString::fromUtf8("{\"records\":{\"APP_Settings\":[{\"1\":{\"messageSound\":true,\"usePassword\":false}}],"
                              "\"AppKV34_Settings\":[{\"1\":{\"fontsize\":18,\"theme\":\"dark\"}}]},\"directValues\":{},\"warnings\":[],"
                              "\"stats\":{\"APP_Settings\":[1,1,0,0,0,0],\"AppKV34_Settings\":[1,1,0,0,0,0]},"
                              "\"source\":[\"android\",\"2.0\"],\"exported\":2}");
        // Key names match despite differences in case and despite hyphens, underscores or spaces,
        // as Pass-Word, Access_Token and ID Token show. Just the member is removed: an object left
        // empty stays in its list as {}, so list positions do not shift.
        QTest::newRow("account secrets at depth and inside lists")
            << android << asset
            << Entries{{"APP_Users", "market"},
                       {"APP_Users-market",
                        "{\"name\":\"n\",\"Pass-Word\":\"p\",\"profile\":{\"Access_Token\":\"t\",\"name\":\"p\"},\"list\":[{\"jwt\":\"x\"},{\"keep\":[{\"ID Token\":1}]}]}"}}
            << QString::fromUtf8("{\"records\":{\"APP_Users\":[{\"market\":{\"list\":[{},{\"keep\":[{}]}],\"name\":\"n\",\"profile\":{\"name\":\"p\"}}}]},"
                              "\"directValues\":{},\"warnings\":[],\"stats\":{\"APP_Users\":[1,1,0,0,0,0]},") +
                   unknown + QString::fromUtf8(",\"exported\":1}");
        QTest::newRow("empty stores") << android << asset << Entries{}
                                      << QString::fromUtf8("{\"records\":{},\"directValues\":{},\"warnings\":[],\"stats\":{},") +
                                             unknown + QString::fromUtf8(",\"exported\":0}");
        // Record 0 cannot be parsed and a has a blank version, so b supplies it, trimmed to 2.1.0,
        // and c is no longer considered. Record 0 counts both as an orphan and as malformed,
        // giving 4 and 1, but gets only the malformed warning. Direct values keep their spaces,
        // and they count as exported: 3 records + 2 values = 5.
        QTest::newRow("the first settings record with a version gives it")
            << android << asset
            << Entries{{"AppKV34_Settings-0", "broken"},
                       {"AppKV34_Settings-a", "{\"softversion\":\"  \"}"},
                       {"AppKV34_Settings-b", "{\"softversion\":\" 2.1.0 \"}"},
                       {"AppKV34_Settings-c", "{\"softversion\":\"9\"}"},
                       {"QN_Lan", "zh"},
                       {"QN_Selected", " b1 "}}
            << QString::fromUtf8("{\"records\":{\"AppKV34_Settings\":[{\"a\":{}},{\"b\":{}},{\"c\":{}}]},\"directValues\":{\"QN_Lan\":\"zh\",\"QN_Selected\":\" b1 \"},"
                              "\"warnings\":[[\"malformed_record\",\"AppKV34_Settings\",\"0\"],[\"orphan_record_recovered\",\"AppKV34_Settings\",\"a\"],"
                              "[\"orphan_record_recovered\",\"AppKV34_Settings\",\"b\"],[\"orphan_record_recovered\",\"AppKV34_Settings\",\"c\"]],"
                              "\"stats\":{\"AppKV34_Settings\":[0,3,4,0,1,0]},"
                              "\"source\":[\"android\",\"2.1.0\"],\"exported\":5}");
        // The two iOS rows have different origins and the same result. For Android and cloud files
        // a differing origin is refused, as the failure rows further down show.
        QTest::newRow("iOS keeps any file or ionic origin")
            << int(LegacyBackupSourcePlatform::ios) << QStringLiteral("ionic://localhost") << Entries{}
            << QString::fromUtf8("{\"records\":{},\"directValues\":{},\"warnings\":[],\"stats\":{},\"source\":[\"ios\",\"unknown\"],\"exported\":0}");
        QTest::newRow("iOS file origin")
            << int(LegacyBackupSourcePlatform::ios) << QStringLiteral("file:///private/var/app") << Entries{}
            << QString::fromUtf8("{\"records\":{},\"directValues\":{},\"warnings\":[],\"stats\":{},\"source\":[\"ios\",\"unknown\"],\"exported\":0}");
        // The platform is written as cloud-file in the payload, with a hyphen, unlike the
        // enumerator's name.
        QTest::newRow("cloud file origin")
            << int(LegacyBackupSourcePlatform::cloudFile) << QStringLiteral("file:///legacy-cloud-import.qdoc") << Entries{}
            << QString::fromUtf8("{\"records\":{},\"directValues\":{},\"warnings\":[],\"stats\":{},\"source\":[\"cloud-file\",\"unknown\"],\"exported\":0}");
    }
    void extraction() {
        QFETCH(int, platform);
        QFETCH(QString, sourceUrl);
        // The alias is needed in this macro: the comma in QMap<QString, QString> would split it
        // into two macro arguments.
        QFETCH(Entries, entries);
        QFETCH(QString, expected);
        const LegacySnapshotExtraction extraction =
            LegacySnapshotExtractor().extract(LegacyBackupSourcePlatform(platform), fixtures::envelope(entries, sourceUrl));
        const Json summary = summaryOf(extraction);
        // The expected text is parsed and dumped again so that both sides have the same compact
        // form. Member order still counts, because parsing keeps it.
        QCOMPARE(json::dumpCompactText(summary), json::dumpCompactText(Json::parse(expected.toStdString())));
        // The origin is not in the summary, so it is checked here; it has to come back exactly as
        // it was given.
        QCOMPARE(json::toQString(extraction.payload()["source"]["origin"].get<std::string>()), sourceUrl);
        // The accessors and the stored inventory hold the same numbers twice and have to agree.
        QCOMPARE(extraction.warningCount(), int(extraction.inventory()["warnings"].size()));
        QCOMPARE(extraction.inventory()["exportedEntryCount"].get<int>(), extraction.exportedEntryCount());
        // The source count covers every entry, index entries included. The settings row has 4
        // source entries and 2 exported ones.
        QCOMPARE(extraction.inventory()["sourceEntryCount"].get<int>(), int(entries.size()));
        // All twelve stores, always, in code-unit order.
        QStringList stores;
        for (const auto& [store, list] : extraction.payload()["stores"].items()) stores.append(QString::fromStdString(store));
        // Capitals sort before small letters, so APP_Users comes before AppKV34_Settings, and
        // KV_ActorLines before KV_Actors.
        QCOMPARE(stores, QStringList({"APP_Settings", "APP_Users", "AppKV34_Settings", "KV_ActorLines", "KV_Actors", "KV_Books",
                                      "KV_PSS", "KV_Recycles", "KV_Tags", "KV_Templates", "KV_Themes", "KV_Topics"}));
    }

    void sameEnvelopeGivesTheSameBytes() {
        // Mixes an index out of id order, an orphan (b3), nested objects with unsorted members and
        // a direct value, so that each of these has a chance to disturb the output.
        Entries entries{{"KV_Books", "b2,b1"}, {"KV_Books-b1", "{\"z\":{\"y\":1,\"b\":[{\"k\":1,\"a\":2}]},\"a\":0}"},
                        {"KV_Books-b2", "{\"from\":\"user\"}"}, {"KV_Books-b3", "{}"}, {"QN_OnlyCN", "1"}};
        const QByteArray envelope = fixtures::envelope(entries);
        const LegacySnapshotExtraction first = LegacySnapshotExtractor().extract(LegacyBackupSourcePlatform::android, envelope);
        const LegacySnapshotExtraction second = LegacySnapshotExtractor().extract(LegacyBackupSourcePlatform::android, envelope);
        QCOMPARE(first.encodePayload(), second.encodePayload());
        QCOMPARE(first.encodeInventory(), second.encodeInventory());
        // Sorting reaches every depth, even objects inside a list: z's members become b, y and the
        // list item's become a, k.
        QVERIFY(first.encodePayload().contains("\"data\":{\"a\":0,\"z\":{\"b\":[{\"a\":2,\"k\":1}],\"y\":1}}"));
    }

    // U+FF61 comes before U+1F600 in UTF-8 bytes, after it in UTF-16 code units.
    void keysSortByUtf16CodeUnits() {
        const QString halfwidth = QString(QChar(0xFF61));
        const QString emoji = QString::fromUcs4(U"\U0001F600");
        // Neither tag is in an index, so both go through the sorting of orphans. The topic's
        // members are written with the halfwidth character first, so finding the emoji first below
        // shows that the extractor reorders them.
        Entries entries{{"KV_Tags-" + halfwidth, "{}"},
                        {"KV_Tags-" + emoji, "{}"},
                        {"KV_Topics-t", jsonText({{halfwidth, 1}, {emoji, 2}})}};
        const LegacySnapshotExtraction extraction = fixtures::extraction(entries);
        const Json& tags = extraction.payload()["stores"]["KV_Tags"];
        // In UTF-16 the emoji starts with the surrogate D83D, which is below FF61. In UTF-8 it
        // starts with F0, above the EF of the halfwidth character, so a plain byte sort would swap
        // the two.
        QCOMPARE(json::toQString(tags[0]["legacyId"].get<std::string>()), emoji);
        QCOMPARE(json::toQString(tags[1]["legacyId"].get<std::string>()), halfwidth);
        const Json& data = extraction.payload()["stores"]["KV_Topics"][0]["data"];
        QCOMPARE(json::toQString(data.begin().key()), emoji);
    }

    void envelopeFailures_data() {
        QTest::addColumn<int>("platform");
        QTest::addColumn<QByteArray>("envelope");
        QTest::addColumn<QString>("failure");
        const int android = int(LegacyBackupSourcePlatform::android);
        const QString extraction = QStringLiteral("LegacySnapshotExtractionException: ");
        const QString contract = QStringLiteral("LegacyBackupContractException: ");
        // The brackets are balanced, so this is well-formed JSON and only its depth can make it
        // fail. The parser has to give up with an error instead of exhausting the stack.
        const QByteArray deep = "{\"schemaVersion\":1,\"sourceUrl\":\"x\",\"entries\":" + QByteArray(10'000, '[') +
                                QByteArray(10'000, ']') + "}";
        QTest::newRow("not JSON") << android << QByteArray("{\"schemaVersion\":") << extraction + "Legacy snapshot is not a valid JSON object.";
        QTest::newRow("a list") << android << QByteArray("[]") << extraction + "Legacy snapshot is not a valid JSON object.";
        QTest::newRow("10,000 levels deep") << android << deep << extraction + "Legacy snapshot is not a valid JSON object.";
        // The other two fields are missing as well, yet the message names schemaVersion, which
        // shows that it is checked first.
        QTest::newRow("version as text") << android << QByteArray("{\"schemaVersion\":\"1\"}")
                                         << extraction + "Legacy snapshot field is missing or invalid: schemaVersion";
        // The source x would not pass as an origin either. That this row reports the version, and
        // the entries rows below report the entries, means the origin is judged after the
        // envelope's form.
        QTest::newRow("version 2") << android << QByteArray("{\"schemaVersion\":2,\"sourceUrl\":\"x\",\"entries\":{}}")
                                   << extraction + "Unsupported legacy snapshot schema version.";
        QTest::newRow("blank source") << android << QByteArray("{\"schemaVersion\":1,\"sourceUrl\":\"  \",\"entries\":{}}")
                                      << extraction + "Legacy snapshot field is missing or invalid: sourceUrl";
        QTest::newRow("entries a list") << android << QByteArray("{\"schemaVersion\":1,\"sourceUrl\":\"x\",\"entries\":[]}")
                                        << extraction + "Legacy snapshot entries must be an object.";
        QTest::newRow("a number entry") << android << QByteArray("{\"schemaVersion\":1,\"sourceUrl\":\"x\",\"entries\":{\"QN_Lan\":1}}")
                                        << extraction + "Legacy snapshot entries must contain only string keys and values.";
        // From here on the envelopes are well formed and the refusal comes from the contract's
        // exception type. This scheme is not supported at all, while the ionic origin in the next
        // row is known but wrong for Android.
        QTest::newRow("an http origin") << android << fixtures::envelope({}, QStringLiteral("https://example.org"))
                                        << contract + "Unsupported legacy WebView origin: https://example.org";
        QTest::newRow("another Android origin") << android << fixtures::envelope({}, QStringLiteral("ionic://localhost"))
                                                << contract + "Unexpected Android legacy origin: ionic://localhost";
        QTest::newRow("another cloud-file origin")
            << int(LegacyBackupSourcePlatform::cloudFile) << fixtures::envelope({}, QStringLiteral("file:///other.qdoc"))
            << contract + "Unexpected legacy cloud-file origin: file:///other.qdoc";
    }
    void envelopeFailures() {
        QFETCH(int, platform);
        QFETCH(QByteArray, envelope);
        QFETCH(QString, failure);
        QCOMPARE(failureOf(LegacyBackupSourcePlatform(platform), envelope), failure);
    }

    void envelopeOverTheSizeLimit() {
        LegacyInputLimits limits;
        limits.maxDocumentBytes = 100;
        // The value alone takes 200 bytes, twice the limit, whatever the rest of the envelope
        // adds.
        const QByteArray envelope = fixtures::envelope({{"QN_Lan", QString(200, QLatin1Char('z'))}});
        QCOMPARE(failureOf(LegacyBackupSourcePlatform::android, envelope, limits),
                 QStringLiteral("LegacySnapshotExtractionException: Legacy snapshot exceeds the size limits."));
        // The same limits accept a short envelope, so the failure above is due to the size and not
        // to the changed limits as such.
        QCOMPARE(failureOf(LegacyBackupSourcePlatform::android, fixtures::envelope({{"QN_Lan", "z"}}), limits),
                 QStringLiteral("<no failure>"));
    }

    // Each failing row changes or drops one member of the valid one, so its message can only stem
    // from that member. An empty failure means that the source has to be accepted.
    void sourceRules_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("failure");
        QTest::newRow("valid") << "{\"product\":\"ambrel\",\"platform\":\"ios\",\"packageName\":\"com.brevant.scrivo\",\"appVersion\":\"1\",\"origin\":\"ionic:x\"}"
                               << QString();
        QTest::newRow("product") << "{\"product\":\"other\",\"platform\":\"ios\",\"packageName\":\"com.brevant.scrivo\",\"appVersion\":\"1\",\"origin\":\"ionic:x\"}"
                                 << "Unsupported legacy source product: other";
        QTest::newRow("package") << "{\"product\":\"ambrel\",\"platform\":\"ios\",\"packageName\":\"com.x\",\"appVersion\":\"1\",\"origin\":\"ionic:x\"}"
                                 << "Unexpected legacy package name: com.x";
        QTest::newRow("platform") << "{\"product\":\"ambrel\",\"platform\":\"web\",\"packageName\":\"com.brevant.scrivo\",\"appVersion\":\"1\",\"origin\":\"ionic:x\"}"
                                  << "Unsupported legacy source platform: web";
        QTest::newRow("blank version") << "{\"product\":\"ambrel\",\"platform\":\"ios\",\"packageName\":\"com.brevant.scrivo\",\"appVersion\":\" \",\"origin\":\"ionic:x\"}"
                                       << "Missing or invalid string: appVersion";
        QTest::newRow("no origin") << "{\"product\":\"ambrel\",\"platform\":\"ios\",\"packageName\":\"com.brevant.scrivo\",\"appVersion\":\"1\"}"
                                   << "Missing or invalid string: origin";
    }
    void sourceRules() {
        // The variable hides the namespace of the same name, but json:: below still compiles,
        // because the lookup of a name before :: ignores variables.
        QFETCH(QString, json);
        QFETCH(QString, failure);
        try {
            const LegacyBackupSource source = LegacyBackupSource::fromJson(Json::parse(json.toStdString()));
            // Reached when nothing was thrown. For a row that expects a failure this stops the
            // test and prints the message that should have come.
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            // Writing the source back has to give the same text, so the members' order (product,
            // platform, packageName, appVersion, origin) is fixed too.
            QCOMPARE(json::dumpCompactText(source.toJson()), json);
        } catch (const LegacyBackupContractException& error) {
            // Compares the bare message, without the type name that failureOf includes. If the
            // valid row throws, its message meets an empty string and fails.
            QCOMPARE(error.message(), failure);
        }
    }

private:
    // Kept out of the slots section, since QTest would otherwise treat it as a candidate test
    // function. Members stay in the order given, which keysSortByUtf16CodeUnits needs for its
    // unsorted input.
    static QString jsonText(std::initializer_list<std::pair<QString, int>> members) {
        Json object = Json::object();
        for (const auto& [key, value] : members) object[json::toUtf8(key)] = value;
        return json::dumpCompactText(object);
    }
};

QUILLORY_TEST_CLASS(LegacySnapshotExtractorTest)

#include "legacy_snapshot_extractor_test.moc"
