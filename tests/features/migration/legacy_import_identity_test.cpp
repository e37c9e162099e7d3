/*
 * Pins the values by which an import plan is identified and compared: target ids, record order,
 * the JSON of issues and counters, and digests. Most expected values are written out as literals,
 * so a change in hashing, key order or number handling fails a test. Key order counts because a
 * fingerprint is the digest of the compact JSON: the same content in another order would get
 * another fingerprint.
 */
#include "test_registry.h"

#include "features/migration/domain/legacy_import_identity.h"
#include "features/migration/domain/legacy_import_plan_parts.h"

#include <QTest>

#include <algorithm>

using namespace quillory;
using namespace quillory::migration;

namespace {

LegacyBackupSource androidSource() {
    return LegacyBackupSource(LegacyBackupSource::kProduct, LegacyBackupSourcePlatform::android, LegacyBackupSource::kPackageName,
                              QStringLiteral("3.4.1"), LegacyBackupSource::kAndroidOrigin);
}

}  // namespace

class LegacyImportIdentityTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void targetIds_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("id");
        // A work's key is its own id; the other kinds put the work id first, joined by a bar, so
        // t1 in two works gives two keys.
        QTest::newRow("work") << "work" << "b1" << "qnlegacy-work-2243c013030fbe43590e6070c9b882c4";
        QTest::newRow("chapter") << "chapter" << "b1|t1" << "qnlegacy-chapter-6f6f67a63251956848782591449526db";
        QTest::newRow("idea") << "idea" << "b1|i1" << "qnlegacy-idea-43d8ca09a4d58f2256c4cea2906e1cbe";
        QTest::newRow("character") << "character" << "b1|a1" << "qnlegacy-character-0ca7c0b2d835cd56c47aea13e5dfa218";
    }
    void targetIds() {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        QFETCH(QString, id);
        QCOMPARE(legacyTargetId(kind, androidSource(), key), id);
        // Only the product enters the id: the same record from another device lands on it too.
        const LegacyBackupSource ios(LegacyBackupSource::kProduct, LegacyBackupSourcePlatform::ios, LegacyBackupSource::kPackageName,
                                     QStringLiteral("1"), QStringLiteral("ionic://localhost"));
        // Platform, version and origin all differ from the Android source, and the id must not
        // move.
        QCOMPARE(legacyTargetId(kind, ios, key), id);
    }

    void recordOrder_data() {
        QTest::addColumn<QString>("records");
        QTest::addColumn<QStringList>("order");
        // Sorts compare as numbers: -1, 2, 10 gives c, b, a, where text order would put 10 before
        // 2.
        QTest::newRow("by sort") << "[[\"b\",{\"sort\":2}],[\"a\",{\"sort\":10}],[\"c\",{\"sort\":-1}]]" << QStringList{"c", "b", "a"};
        QTest::newRow("no sort counts as 0, ties by id") << "[[\"b\",{}],[\"a\",{\"sort\":0}],[\"c\",{\"sort\":1}]]"
                                                          << QStringList{"a", "b", "c"};
        // Only d has a usable sort, -1; the other three tie at 0 and go by id. Read as 5, b would
        // come last, and the huge number wrapped to a signed -1 would put a before d.
        QTest::newRow("fractions, texts and huge numbers count as 0")
            << "[[\"d\",{\"sort\":-1}],[\"c\",{\"sort\":2.0}],[\"b\",{\"sort\":\"5\"}],[\"a\",{\"sort\":18446744073709551615}]]"
            << QStringList{"d", "a", "b", "c"};
    }
    void recordOrder() {
        QFETCH(QString, records);
        QFETCH(QStringList, order);
        const Json list = Json::parse(records.toStdString());
        std::vector<LegacyPortableRecord> sorted;
        // Each record points at its JSON inside list, so list has to outlive sorted.
        for (const Json& record : list) sorted.push_back({QString::fromStdString(record[0].get<std::string>()), &record[1]});
        // std::sort does not keep equal elements in place, so the comparison itself must settle
        // ties.
        std::sort(sorted.begin(), sorted.end(), legacyRecordLess);
        QStringList ids;
        for (const LegacyPortableRecord& record : sorted) ids.append(record.legacyId);
        QCOMPARE(ids, order);
    }

    // U+FF61 sorts after U+1F600 in UTF-16 code units, before it in UTF-8.
    void equalSortsCompareIdsByUtf16() {
        const Json empty = Json::object();
        const LegacyPortableRecord halfwidth{QString(QChar(0xFF61)), &empty};
        // Its first UTF-16 unit is D83D, below FF61, while its first UTF-8 byte, F0, lies above
        // the other's EF.
        const LegacyPortableRecord emoji{QString::fromUcs4(U"\U0001F600"), &empty};
        QVERIFY(legacyRecordLess(emoji, halfwidth));
        QVERIFY(!legacyRecordLess(halfwidth, emoji));
    }

    void issuesAndCountersAsJson() {
        const LegacyImportIssue withWork{"book_id_mismatch", LegacyImportIssueSeverity::blocking, "KV_Books", "b1", QStringLiteral("b1")};
        // Without a work the legacyWorkId key is left out of the JSON, not written as null.
        const LegacyImportIssue withoutWork{"orphan_topic_work_missing", LegacyImportIssueSeverity::warning, "KV_Topics", "t9", std::nullopt};
        QCOMPARE(json::dumpCompactText(withWork.toJson()),
                 QStringLiteral("{\"code\":\"book_id_mismatch\",\"severity\":\"blocking\",\"store\":\"KV_Books\",\"legacyId\":\"b1\","
                                "\"legacyWorkId\":\"b1\"}"));
        QCOMPARE(json::dumpCompactText(withoutWork.toJson()),
                 QStringLiteral("{\"code\":\"orphan_topic_work_missing\",\"severity\":\"warning\",\"store\":\"KV_Topics\",\"legacyId\":\"t9\"}"));
        const LegacyImportConservation balanced{2, 1, 1, 10, 6, 1, 1, 2};
        QVERIFY(balanced.balances());
        QCOMPARE(json::dumpCompactText(balanced.toJson()),
                 QStringLiteral("{\"sourceWorkCount\":2,\"readyWorkCount\":1,\"blockedWorkCount\":1,\"sourceTopicCount\":10,"
                                "\"mappedTopicCount\":6,\"auxiliaryTopicCount\":1,\"orphanTopicCount\":1,\"blockedTopicCount\":2}"));
        // Here the topic parts add up to 9, not 10. In the next case the topics balance at 0, but
        // the works give 2 + 1 = 3 against 2.
        QVERIFY(!LegacyImportConservation({2, 1, 1, 10, 6, 1, 1, 1}).balances());
        QVERIFY(!LegacyImportConservation({2, 2, 1, 0, 0, 0, 0, 0}).balances());
    }

    void fingerprintIsTheDigestOfCompactJson() {
        Json document = Json::object();
        document["planVersion"] = 1;
        document["title"] = "书";
        // The title is hashed as its raw UTF-8 bytes, E4 B9 A6; written as an escape it would give
        // another digest.
        QCOMPARE(legacyFingerprint(document), legacySha256Hex(QByteArray("{\"planVersion\":1,\"title\":\"\xE4\xB9\xA6\"}")));
        QCOMPARE(legacySha256Hex(QByteArray()), QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    }
};

QUILLORY_TEST_CLASS(LegacyImportIdentityTest)

#include "legacy_import_identity_test.moc"
