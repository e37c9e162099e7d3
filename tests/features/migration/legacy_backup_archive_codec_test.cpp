/*
 * Writes legacy backup archives, reads them back, and checks the exact message with which damaged
 * or altered ones are refused. The refusal cases start from a genuine archive taken apart into its
 * three entries. Edits through withEntries() leave the manifest as it was, so they meet the
 * layout, size and digest checks; edits through resealed() bring lengths and digests up to date,
 * so decoding gets as far as the manifest and content rules. decodeOf() turns either outcome into
 * a value that a table row can be compared with.
 */
#include "test_registry.h"

#include "core/sha256_digest.h"
#include "features/migration/data/legacy_backup_archive_codec.h"
#include "features/migration/domain/legacy_errors.h"
#include "legacy_fixtures.h"

#include <QTest>

using namespace quillory;
using namespace quillory::migration;
namespace fixtures = quillory::test::legacy;
using fixtures::RawZipEntry;

// Lets the limits travel as a table column through QTest::addColumn and QFETCH. It stands at
// global scope because the macro specialises a Qt template.
Q_DECLARE_METATYPE(quillory::migration::LegacyInputLimits)

namespace {

// Covers an index, records, an account with a token and a direct value. The topic index names t1
// and t2, but only t1 has a record. Rows further down rely on these entries, for example on the
// first APP_Users record and on QN_Lan.
QMap<QString, QString> sampleEntries() {
    return {{"KV_Books", "b1"},
            {"KV_Books-b1", "{\"name\":\"书\",\"bid\":\"b1\"}"},
            {"KV_Topics", "t1,t2"},
            {"KV_Topics-t1", "{\"bid\":\"b1\",\"content\":\"正文\"}"},
            {"APP_Users-default", "{\"name\":\"n\",\"token\":\"t\"}"},
            {"QN_Lan", "zh"}};
}

// The entries come in written order: 0 is the manifest, 1 the payload, 2 the inventory. The table
// rows edit them by these indexes.
QList<RawZipEntry> genuineEntries() { return fixtures::entriesOf(fixtures::archive(fixtures::extraction(sampleEntries()))); }

QString hexDigest(const QByteArray& bytes) {
    Sha256Digest digest;
    digest.addData(bytes);
    return digest.resultHex();
}

// Hands out a reference into the list, so that callers can overwrite an entry in place. It is good
// only until the list is changed in size. A missing name throws, which stops a test from editing
// nothing unnoticed.
QByteArray& entryBytes(QList<RawZipEntry>& entries, const QString& name) {
    for (RawZipEntry& entry : entries) {
        if (entry.name == name) return entry.bytes;
    }
    throw std::runtime_error("no such entry");
}

// Edits the documents, then writes a manifest whose lengths and digests
// match them again, so a check after the digests is reached.
QByteArray resealed(const std::function<void(Json& manifest, Json& payload, Json& inventory)>& edit,
                    const std::function<void(Json& manifest)>& afterSealing = {}) {
    QList<RawZipEntry> entries = genuineEntries();
    Json manifest = Json::parse(entryBytes(entries, "manifest.json").toStdString());
    Json payload = Json::parse(entryBytes(entries, "payload/content.json").toStdString());
    Json inventory = Json::parse(entryBytes(entries, "report/inventory.json").toStdString());
    edit(manifest, payload, inventory);
    // Serialised once and used for the length, the digest and the entry itself; the three agree
    // because they come from the same bytes.
    const QByteArray payloadBytes = json::dumpCompact(payload);
    const QByteArray inventoryBytes = json::dumpCompact(inventory);
    manifest["payload"]["byteLength"] = payloadBytes.size();
    manifest["payload"]["sha256"] = hexDigest(payloadBytes).toStdString();
    manifest["inventory"]["byteLength"] = inventoryBytes.size();
    manifest["inventory"]["sha256"] = hexDigest(inventoryBytes).toStdString();
    // Lengths and digests have just been overwritten, so a row that wants a wrong one must set it
    // here; set in the first edit, it would be lost.
    if (afterSealing) afterSealing(manifest);
    // The manifest goes in last and needs no digest of its own; it only describes the other two
    // entries.
    entryBytes(entries, "manifest.json") = json::dumpCompact(manifest);
    entryBytes(entries, "payload/content.json") = payloadBytes;
    entryBytes(entries, "report/inventory.json") = inventoryBytes;
    return fixtures::rawZip(entries);
}

// Zips the edited entries without touching the manifest, so any change to the payload or inventory
// bytes no longer fits the recorded length or digest.
QByteArray withEntries(const std::function<void(QList<RawZipEntry>&)>& edit) {
    QList<RawZipEntry> entries = genuineEntries();
    edit(entries);
    return fixtures::rawZip(entries);
}

// Holds one of two results: a message with no backup, or a backup with an empty message.
struct DecodeOutcome {
    QString failure;
    std::optional<DecodedLegacyBackup> decoded;
};

// Catches just the two exception types the decoder is expected to use. Anything else escapes and
// fails the test, so a stray parser or ZIP error cannot pass for a refusal.
DecodeOutcome decodeOf(const QByteArray& archive, LegacyInputLimits limits = {}) {
    DecodeOutcome outcome;
    try {
        outcome.decoded = LegacyBackupArchiveCodec(limits).decode(archive);
    } catch (const LegacyBackupCodecException& error) {
        outcome.failure = error.textForm();
    } catch (const LegacyBackupContractException& error) {
        outcome.failure = error.textForm();
    }
    return outcome;
}

}  // namespace

class LegacyBackupArchiveCodecTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Compares the decoded documents as bytes with what the extraction encodes, then encodes the
    // decoded manifest again and expects the very bytes that were written. A field lost or
    // reformatted on the way through would show in one of the two.
    void roundTrip() {
        const LegacySnapshotExtraction extraction = fixtures::extraction(sampleEntries());
        const QByteArray archive = fixtures::archive(extraction);
        const DecodedLegacyBackup decoded = LegacyBackupArchiveCodec().decode(archive);
        QCOMPARE(json::dumpCompact(decoded.payload), extraction.encodePayload());
        QVERIFY(decoded.manifest.source() == extraction.source());
        QCOMPARE(decoded.manifest.createdAtUtc().toUtc(), fixtures::creationTime());
        QCOMPARE(decoded.manifest.payload().entryCount(), qint64(extraction.exportedEntryCount()));
        QCOMPARE(decoded.manifest.inventory().entryCount(), qint64(extraction.warningCount()));
        QCOMPARE(decoded.manifest.payload().sha256(), hexDigest(extraction.encodePayload()));
        const QByteArray writtenManifest = fixtures::entriesOf(archive).first().bytes;
        QCOMPARE(json::dumpCompact(decoded.manifest.toJson()), writtenManifest);
        QVERIFY(writtenManifest.contains("\"createdAtUtc\":\"2026-03-14T09:26:53.589Z\""));
        // Written the same way for the same input.
        QCOMPARE(fixtures::archive(extraction), archive);
        QCOMPARE(QStringList({fixtures::entriesOf(archive)[0].name, fixtures::entriesOf(archive)[1].name,
                              fixtures::entriesOf(archive)[2].name}),
                 QStringList({"manifest.json", "payload/content.json", "report/inventory.json"}));
    }

    // A record nested as deep as a legacy document may be is written and read
    // back; one level more was never taken in.
    void recordsAtTheNestingLimitReadBack() {
        // Builds objects inside each other, the innermost being "{}". For 3 levels the loop adds
        // two openings and the end adds two closings: {"a":{"a":{}}}. With 1 level the result is
        // just "{}".
        const auto nested = [](int levels) {
            QString text;
            for (int i = 1; i < levels; ++i) text += QStringLiteral("{\"a\":");
            return text + QStringLiteral("{}") + QString(levels - 1, QLatin1Char('}'));
        };
        const LegacySnapshotExtraction extraction =
            fixtures::extraction({{"KV_Topics-deep", nested(64)}, {"KV_Topics-deeper", nested(65)}});
        // The record with 64 levels is kept; the one with 65 is left out of the store and appears
        // as a malformed_record warning instead.
        QCOMPARE(extraction.payload()["stores"]["KV_Topics"].size(), std::size_t(1));
        QCOMPARE(json::dumpCompactText(extraction.inventory()["warnings"][1]),
                 QStringLiteral("{\"code\":\"malformed_record\",\"store\":\"KV_Topics\",\"legacyId\":\"deeper\"}"));
        const DecodedLegacyBackup decoded = LegacyBackupArchiveCodec().decode(fixtures::archive(extraction));
        QCOMPARE(json::dumpCompact(decoded.payload), extraction.encodePayload());
    }

    void microsecondsAndOffsetsReadBack_data() {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("readBack");
        // Six fraction digits survive. A time with whole seconds gains ".000".
        QTest::newRow("microseconds") << "2026-03-14T09:26:53.589793Z" << "2026-03-14T09:26:53.589793Z";
        QTest::newRow("whole seconds") << "2026-03-14T09:26:53Z" << "2026-03-14T09:26:53.000Z";
        // The offset is taken off and the fraction filled up to milliseconds: 11:26:53.5 at +02:00
        // becomes 09:26:53.500Z.
        QTest::newRow("an offset") << "2026-03-14T11:26:53.5+02:00" << "2026-03-14T09:26:53.500Z";
    }
    void microsecondsAndOffsetsReadBack() {
        QFETCH(QString, written);
        QFETCH(QString, readBack);
        const DecodeOutcome outcome =
            decodeOf(resealed([&](Json& manifest, Json&, Json&) { manifest["createdAtUtc"] = written.toStdString(); }));
        QVERIFY2(outcome.decoded, qPrintable(outcome.failure));
        QCOMPARE(outcome.decoded->manifest.createdAtUtc().toUtcText(), readBack);
    }

    // Each row gives an archive, the limits to decode it with and the full text of the expected
    // failure. An empty text means that the archive must decode.
    void hostileArchives_data() {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<LegacyInputLimits>("limits");
        QTest::addColumn<QString>("failure");
        const QString codec = QStringLiteral("LegacyBackupCodecException: ");
        const QString contract = QStringLiteral("LegacyBackupContractException: ");
        const LegacyInputLimits defaults;
        const QString layout = codec + "Legacy backup entries do not match the version-1 layout.";
        const QString notZip = codec + "Legacy backup is not a readable ZIP archive.";
        const QString directory = codec + "Legacy backup contains a directory or duplicate entry.";

        QTest::newRow("not a ZIP") << QByteArray("manifest.json payload") << defaults << notZip;
        QTest::newRow("a fourth entry") << withEntries([](QList<RawZipEntry>& e) { e.append(RawZipEntry{"notes.txt", "x"}); }) << defaults << layout;
        QTest::newRow("two entries") << withEntries([](QList<RawZipEntry>& e) { e.removeLast(); }) << defaults << layout;
        QTest::newRow("another name") << withEntries([](QList<RawZipEntry>& e) { e.last().name = "report/other.json"; }) << defaults << layout;
        // Both this row and the next have four entries, yet they expect the directory or duplicate
        // message: that check comes before the comparison with the fixed layout.
        QTest::newRow("a directory entry") << withEntries([](QList<RawZipEntry>& e) { e.insert(1, RawZipEntry{"payload/", {}}); }) << defaults << directory;
        QTest::newRow("a duplicate name") << withEntries([](QList<RawZipEntry>& e) { e.append(e.first()); }) << defaults << directory;
        // The mode marks the entry as a symbolic link while its name and bytes stay right, so only
        // the file type can get it refused.
        QTest::newRow("a symbolic link") << withEntries([](QList<RawZipEntry>& e) { e[1].unixMode = 0120777; }) << defaults << directory;
        QTest::newRow("an encrypted entry") << withEntries([](QList<RawZipEntry>& e) { e[2].password = QStringLiteral("pw"); }) << defaults
                                            << directory;
        QTest::newRow("an unknown compression method") << withEntries([](QList<RawZipEntry>& e) { e[1].method = 12; }) << defaults << notZip;
        // The one row that must succeed: an entry stored without compression is as acceptable as a
        // deflated one.
        QTest::newRow("a stored entry reads") << withEntries([](QList<RawZipEntry>& e) { e[2].deflated = false; }) << defaults << QString();
        LegacyInputLimits smallPayload;
        smallPayload.maxPayloadBytes = 4096;
        QTest::newRow("a small declared size inflating past the limit")
            << withEntries([](QList<RawZipEntry>& e) {
                   // The header claims 10 bytes, well under the limit of 4096, but the data
                   // inflates to 100,000. The limit therefore has to hold for the bytes really
                   // produced, not for the declared size.
                   e[1].bytes = QByteArray(100'000, ' ');
                   e[1].declaredSize = 10;
               })
            << smallPayload << codec + "Legacy backup exceeds the size limits.";
        QTest::newRow("65 entries") << withEntries([](QList<RawZipEntry>& e) {
            // Three genuine entries and 62 more make 65.
            for (int i = 0; i < 62; ++i) e.append(RawZipEntry{QStringLiteral("extra/%1").arg(i), "x"});
        }) << defaults << layout;
        LegacyInputLimits smallArchive;
        smallArchive.maxArchiveBytes = 100;
        QTest::newRow("an archive over the limit") << fixtures::archive(fixtures::extraction(sampleEntries())) << smallArchive
                                                   << codec + "Legacy backup exceeds the size limits.";
        // Overwrites a byte without changing the length, so the recorded length still fits and the
        // digest has to catch it.
        QTest::newRow("a changed payload byte") << withEntries([](QList<RawZipEntry>& e) { e[1].bytes[5] = 'X'; }) << defaults
                                                << codec + "Legacy backup entry failed integrity validation: payload/content.json";
        // A trailing space leaves the JSON meaning the same; the entry is refused all the same,
        // because integrity is judged on bytes.
        QTest::newRow("a changed inventory") << withEntries([](QList<RawZipEntry>& e) { e[2].bytes.append(' '); }) << defaults
                                             << codec + "Legacy backup entry failed integrity validation: report/inventory.json";
        // Cuts off the closing brace.
        QTest::newRow("a manifest that is not JSON") << withEntries([](QList<RawZipEntry>& e) { e[0].bytes.chop(1); }) << defaults
                                                     << codec + "Legacy backup manifest is not a valid UTF-8 JSON object.";
        // 0xC3 opens a two-byte sequence, but 0x28 is a plain "(" and cannot continue it. The
        // replacement depends on "ambrel" occurring in the manifest; without it the bytes would
        // stay valid.
        QTest::newRow("a manifest with a malformed UTF-8 sequence")
            << withEntries([](QList<RawZipEntry>& e) { e[0].bytes.replace("ambrel", "ambr\xC3\x28l"); }) << defaults
            << codec + "Legacy backup manifest is not a valid UTF-8 JSON object.";
        // The brackets balance and the text is well-formed JSON, so depth alone is the reason for
        // the refusal.
        QTest::newRow("a manifest nested too deep")
            << withEntries([](QList<RawZipEntry>& e) { e[0].bytes = "{\"x\":" + QByteArray(100, '[') + QByteArray(100, ']') + "}"; })
            << defaults << codec + "Legacy backup manifest is not a valid UTF-8 JSON object.";
        QTest::newRow("a time without a zone")
            << resealed([](Json& m, Json&, Json&) { m["createdAtUtc"] = "2026-03-14T09:26:53.589"; }) << defaults
            << contract + "Legacy backup creation time must be UTC.";
        // Changed after sealing, since sealing would write the true length over it.
        QTest::newRow("a negative length") << resealed([](Json&, Json&, Json&) {}, [](Json& m) { m["payload"]["byteLength"] = -1; })
                                           << defaults << contract + "Legacy backup counts must not be negative.";
        QTest::newRow("another payload path") << resealed([](Json&, Json&, Json&) {}, [](Json& m) { m["payload"]["path"] = "payload/x.json"; })
                                              << defaults << contract + "Legacy backup contains an unexpected archive entry path.";
        QTest::newRow("a time that is no time")
            << resealed([](Json& m, Json&, Json&) { m["createdAtUtc"] = "yesterday"; }) << defaults
            << contract + "Legacy backup creation time is invalid.";
        QTest::newRow("another kind") << resealed([](Json& m, Json&, Json&) { m["formatVersion"] = 2; }) << defaults
                                      << contract + "Unsupported legacy backup kind or version.";
        QTest::newRow("encryption declared") << resealed([](Json& m, Json&, Json&) { m["security"]["encryption"] = "aes"; })
                                             << defaults << contract + "Unsupported or unsafe legacy backup security declaration.";
        // The text "true" is not accepted in place of the boolean.
        QTest::newRow("no explicit action flag")
            << resealed([](Json& m, Json&, Json&) { m["security"]["exportRequiresExplicitUserAction"] = "true"; }) << defaults
            << contract + "Missing or invalid boolean: exportRequiresExplicitUserAction";
        // Has the right length of 64 and only hex digits, so the letter case is all that is wrong.
        // The format rule is applied before the digest is compared with the entry.
        QTest::newRow("an upper-case digest") << resealed([](Json&, Json&, Json&) {}, [](Json& m) {
            m["inventory"]["sha256"] = QString(64, QLatin1Char('A')).toStdString();
        }) << defaults << contract + "Legacy backup SHA-256 must contain 64 lowercase hex characters.";
        // The credential sits one object below the record's data and is spelt with an underscore,
        // so a look at the top-level keys for the plain word would miss it.
        QTest::newRow("a credential in an account record") << resealed([](Json&, Json& p, Json&) {
            p["stores"]["APP_Users"][0]["data"]["profile"] = Json::object({{"pass_word", "x"}});
        }) << defaults << codec + "Legacy payload contains a reusable identity credential.";
        // The added record also puts the payload one entry over the manifest's count. The message
        // expected here shows that settings are checked before the counts are compared.
        QTest::newRow("an unlisted writing setting") << resealed([](Json&, Json& p, Json&) {
            p["stores"]["AppKV34_Settings"].push_back({{"legacyId", "1"}, {"storageKey", "AppKV34_Settings-1"}, {"data", {{"cloud", 1}}}});
        }) << defaults << codec + "Legacy payload contains an unsupported writing setting.";
        QTest::newRow("a direct value as a number") << resealed([](Json&, Json& p, Json&) { p["directValues"]["QN_Lan"] = 1; })
                                                    << defaults << codec + "Legacy payload direct values must remain strings.";
        // Adds an entry as well, so this too must be noticed before the count check.
        QTest::newRow("an unknown direct value") << resealed([](Json&, Json& p, Json&) { p["directValues"]["QN_X"] = "1"; })
                                                 << defaults << codec + "Legacy payload contains an unsupported direct value.";
        QTest::newRow("a record without data") << resealed([](Json&, Json& p, Json&) { p["stores"]["KV_Topics"][0].erase("data"); })
                                               << defaults << codec + "Legacy payload record is invalid: KV_Topics";
        QTest::newRow("no stores") << resealed([](Json&, Json& p, Json&) { p.erase("stores"); }) << defaults
                                   << codec + "Legacy backup payload object is missing: stores";
        // An empty store adds no records and leaves the counts right; the unknown name is enough
        // for the refusal.
        QTest::newRow("a store too many") << resealed([](Json&, Json& p, Json&) { p["stores"]["KV_More"] = Json::array(); })
                                          << defaults << codec + "Legacy payload store set is unsupported.";
        // Only the manifest's count moves. Sealing does not touch entryCount, so the edit survives
        // it.
        QTest::newRow("one entry more in the manifest") << resealed([](Json& m, Json&, Json&) {
            m["payload"]["entryCount"] = m["payload"]["entryCount"].get<int>() + 1;
        }) << defaults << codec + "Legacy backup logical entry counts do not match the manifest.";
        // The manifest alone is changed, so the payload still names Android and the two disagree.
        QTest::newRow("an Android payload under an iOS manifest")
            << resealed([](Json& m, Json&, Json&) { m["source"]["platform"] = "ios"; }) << defaults
            << codec + "Legacy payload source does not match the manifest.";
        // The inventory keeps its own count of exported entries, which is checked in addition to
        // the one in the manifest.
        QTest::newRow("inventory counts off") << resealed([](Json&, Json&, Json& i) { i["exportedEntryCount"] = 0; }) << defaults
                                              << codec + "Legacy backup inventory counts are invalid.";
        QTest::newRow("inventory warnings not a list") << resealed([](Json&, Json&, Json& i) { i["warnings"] = Json::object(); })
                                                       << defaults << codec + "Legacy backup inventory warnings are invalid.";
    }
    void hostileArchives() {
        QFETCH(QByteArray, archive);
        QFETCH(LegacyInputLimits, limits);
        QFETCH(QString, failure);
        const DecodeOutcome outcome = decodeOf(archive, limits);
        QCOMPARE(outcome.failure, failure);
        // Ties the two results together: a backup is present exactly when no failure was expected.
        QCOMPARE(outcome.decoded.has_value(), failure.isEmpty());
    }

    // The encoder applies the decoder's rules on time and counts when writing, so a backup that
    // would later be refused is never produced.
    void encodingRefusesWhatCannotBeReadBack() {
        const LegacySnapshotExtraction extraction = fixtures::extraction(sampleEntries());
        const auto failureOf = [](const QDateTime& time, const LegacySnapshotExtraction& value) {
            try {
                LegacyBackupArchiveCodec().encode(time, value);
            } catch (const LegacyBackupCodecException& error) {
                return error.textForm();
            }
            // A visible text in place of an empty string, so that an unexpected success is easy to
            // recognise in the test output.
            return QStringLiteral("<no failure>");
        };
        QCOMPARE(failureOf(QDateTime(QDate(2026, 1, 1), QTime(1, 0), Qt::LocalTime), extraction),
                 QStringLiteral("LegacyBackupCodecException: Legacy backup creation time must be UTC."));
        // The documents are those of a good extraction; only the entry count handed over with them
        // is one too high.
        const LegacySnapshotExtraction miscounted(extraction.source(), extraction.payload(), extraction.inventory(),
                                                  extraction.exportedEntryCount() + 1, extraction.warningCount());
        QCOMPARE(failureOf(fixtures::creationTime(), miscounted),
                 QStringLiteral("LegacyBackupCodecException: Legacy extraction counts do not match its portable documents."));
    }
};

QUILLORY_TEST_CLASS(LegacyBackupArchiveCodecTest)

#include "legacy_backup_archive_codec_test.moc"
