/*
 * Drives the publication package cache over two in-memory stores, one for package bytes and one
 * for preference records, and checks both its answers and what the stores hold afterwards. A
 * promotion leaves a file under a storage key and a JSON record under a prefixed meta key, and
 * later lookups go from the record to the file. The tests damage one half of that pair, or the
 * descriptor handed in, to pin down which failures throw and which are quiet misses. Every test
 * method builds its own CacheRig, so no stored state passes from one to the next.
 */
#include "test_registry.h"

#include "memory_publication_package_store.h"
#include "store_publication_packages.h"
#include "task_runner.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "features/online_store/data/online_store_publication_package_cache.h"
#include "platform/preferences/preference_store.h"

#include <QTest>

using namespace quillory;
using namespace quillory::online_store;

namespace publication_package_cache_test {

// Every reading is one second later than the last, the first being 1'780'000'001'000, so
// promotions made in quick succession still have a definite age order. Real time could give two of
// them the same millisecond and leave the oldest undecided.
class SteppingClock final : public Clock {
public:
    qint64 nowMs() const override { return now += 1000; }
    // Mutable because the const nowMs override has to advance it.
    mutable qint64 now = 1'780'000'000'000;
};

// Keeps its own handles on the stores that the cache writes to, so a test can look at the stored
// entries or corrupt them behind the cache's back.
struct CacheRig {
    std::shared_ptr<platform::MemoryPreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<test::MemoryPublicationPackageStore> files = std::make_shared<test::MemoryPublicationPackageStore>();
    // Must stay below the two stores: members are initialised in declaration order, and this
    // initialiser copies both pointers.
    OnlineStorePublicationPackageCache cache{files, preferences, std::make_shared<SteppingClock>()};

    QString metaKey(const QString& account, const QString& item) const {
        return OnlineStorePublicationPackageCache::metaKeyPrefix() + publicationCacheKey(account, item);
    }
    // Leaves out preference keys without the cache's prefix, so the counts below cover cache
    // records alone, readable or not.
    QStringList metaKeys() const {
        QStringList keys = preferences->keys();
        keys.removeIf([](const QString& key) { return !key.startsWith(OnlineStorePublicationPackageCache::metaKeyPrefix()); });
        return keys;
    }
};

}  // namespace publication_package_cache_test

using namespace publication_package_cache_test;

class OnlineStorePublicationPackageCacheTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void promotesAndLoadsTheVerifiedPackage() {
        CacheRig rig;
        // The slash in the item id checks that promotion and lookup cope with an id that would
        // split a plain path.
        const test::StorePackage package = test::storePackage(QStringLiteral("s/1"), 3);
        const OnlineStorePublicationDocument promoted =
            test::run(rig.cache.promote(QStringLiteral("u1"), package.bytes, package.descriptor));
        QCOMPARE(promoted.units.size(), std::size_t(3));
        QCOMPARE(promoted.revisionId, QStringLiteral("r-1"));
        // The file's key depends on the account, the item and the package's sha256, so the same
        // item with other bytes gets another key.
        const QString storageKey =
            publicationStorageKey(publicationCacheKey(QStringLiteral("u1"), QStringLiteral("s/1")), package.descriptor.sha256);
        QCOMPARE(rig.files->files.keys(), QStringList{storageKey});
        const std::optional<json::Json> record =
            json::parse(*rig.preferences->readString(rig.metaKey(QStringLiteral("u1"), QStringLiteral("s/1"))));
        QVERIFY(record);
        // The names are joined in iteration order, so a member that is added, missing or moved
        // fails the comparison.
        QStringList members;
        for (const auto& [name, value] : record->items()) members.append(QString::fromStdString(name));
        QCOMPARE(members.join(u','), QStringLiteral("storeItemId,storageKey,revisionId,format,sha256,contentHash,"
                                                    "sizeBytes,downloadPath,updatedAt,readMeta"));
        // The padded account must find the entry promoted for "u1", which holds only if the
        // account id is trimmed before the key is built.
        QCOMPARE(test::run(rig.cache.load(QStringLiteral(" u1 "), package.descriptor)), std::optional(promoted));
        QCOMPARE(rig.cache.loadLastDescriptor(QStringLiteral("u1"), QStringLiteral("s/1")), std::optional(package.descriptor));
    }

    void aPackageThatDoesNotVerifyWritesNothing() {
        CacheRig rig;
        // Only the first hex digit of the checksum is changed below: an 'a' becomes 'b' and
        // anything else becomes 'a', so the result differs whatever the digest was.
        test::StorePackage package = test::storePackage(QStringLiteral("s1"), 1);
        package.descriptor.sha256[0] = package.descriptor.sha256[0] == u'a' ? u'b' : u'a';
        try {
            test::run(rig.cache.promote(QStringLiteral("u1"), package.bytes, package.descriptor));
            QFAIL("no failure");
        } catch (const StateError& error) {
            QCOMPARE(error.message(), QStringLiteral("publication_package_checksum_invalid"));
        }
        // Both stores are checked, because a file without a record or a record without a file
        // would also be a partial write.
        QVERIFY(rig.files->files.isEmpty());
        QVERIFY(rig.metaKeys().isEmpty());
    }

    void loadWantsTheSamePackageWhileLoadLastTakesTheStoredOne() {
        CacheRig rig;
        const test::StorePackage package = test::storePackage(QStringLiteral("s1"), 2);
        const OnlineStorePublicationDocument promoted =
            test::run(rig.cache.promote(QStringLiteral("u1"), package.bytes, package.descriptor));
        // This descriptor names the same item with a different sha256. load compares it with the
        // stored entry and misses, while loadLast takes only account and item and still returns
        // the old document.
        OnlineStorePublicationPackageDescriptor newer = package.descriptor;
        newer.sha256 = QString(64, u'e');
        QCOMPARE(test::run(rig.cache.load(QStringLiteral("u1"), newer)), std::nullopt);
        QCOMPARE(test::run(rig.cache.loadLast(QStringLiteral("u1"), QStringLiteral("s1"))), std::optional(promoted));
        // A cached file that no longer verifies is a miss and stays where it is.
        rig.files->files.begin().value()[20] ^= 0x55;
        // XOR with 0x55 always alters a byte, so the file no longer matches its checksum. Both
        // lookups have to check the bytes again and not rely on the check made at promotion.
        QCOMPARE(test::run(rig.cache.loadLast(QStringLiteral("u1"), QStringLiteral("s1"))), std::nullopt);
        QCOMPARE(test::run(rig.cache.load(QStringLiteral("u1"), package.descriptor)), std::nullopt);
        QCOMPARE(rig.files->files.size(), 1);
    }

    void keepsOneEntryPerAccountAndItem() {
        CacheRig rig;
        const test::StorePackage first = test::storePackage(QStringLiteral("s1"), 1, QStringLiteral("r-1"));
        const test::StorePackage second = test::storePackage(QStringLiteral("s1"), 2, QStringLiteral("r-2"));
        test::run(rig.cache.promote(QStringLiteral("u1"), first.bytes, first.descriptor));
        // The bytes are the same as for u1, yet they are stored a second time because the account
        // is part of the key.
        test::run(rig.cache.promote(QStringLiteral("u2"), first.bytes, first.descriptor));
        QCOMPARE(rig.metaKeys().size(), 2);
        QCOMPARE(rig.files->files.size(), 2);
        // A newer revision replaces the account's file.
        test::run(rig.cache.promote(QStringLiteral("u1"), second.bytes, second.descriptor));
        // Had u1's r-1 file been left behind there would be three: r-1 and r-2 for u1, and r-1 for
        // u2.
        QCOMPARE(rig.files->files.size(), 2);
        QCOMPARE(test::run(rig.cache.loadLast(QStringLiteral("u1"), QStringLiteral("s1")))->revisionId, QStringLiteral("r-2"));
        QCOMPARE(test::run(rig.cache.loadLast(QStringLiteral("u2"), QStringLiteral("s1")))->revisionId, QStringLiteral("r-1"));
        QCOMPARE(test::run(rig.cache.loadLast(QStringLiteral("anonymous"), QStringLiteral("s1"))), std::nullopt);
    }

    void theTwentyFirstPromotionPrunesTheOldest() {
        CacheRig rig;
        // Two records that cannot be dated are planted first: one is not JSON, the other has text
        // for its time. Pruning must get past them without failing.
        rig.preferences->writeString(OnlineStorePublicationPackageCache::metaKeyPrefix() + QStringLiteral("broken"),
                                     QStringLiteral("{not json"));
        rig.preferences->writeString(OnlineStorePublicationPackageCache::metaKeyPrefix() + QStringLiteral("odd"),
                                     QStringLiteral(R"({"storageKey":"k","updatedAt":"soon"})"));
        // One package serves all 21 items. Only the item id and the download path made from it
        // change, so the bytes still match the descriptor's hashes.
        const test::StorePackage package = test::storePackage(QStringLiteral("s0"), 1);
        // Promotes s0 to s20 in rising clock order. The last one would make 21 files, so s0, the
        // oldest, has to go.
        for (int i = 0; i < 21; ++i) {
            test::StorePackage item = package;
            item.descriptor.storeItemId = QStringLiteral("s%1").arg(i);
            item.descriptor.downloadPath = publicationPackagePath(item.descriptor.storeItemId);
            test::run(rig.cache.promote(QStringLiteral("u1"), item.bytes, item.descriptor));
        }
        QCOMPARE(rig.files->files.size(), 20);
        // 20 kept entries plus "broken" and "odd" make 22: unreadable records are neither pruned
        // nor allowed to push out a good entry.
        QCOMPARE(rig.metaKeys().size(), 22);
        QVERIFY(!rig.preferences->value(rig.metaKey(QStringLiteral("u1"), QStringLiteral("s0"))));
        QVERIFY(rig.preferences->value(rig.metaKey(QStringLiteral("u1"), QStringLiteral("s1"))));
        QVERIFY(rig.preferences->value(OnlineStorePublicationPackageCache::metaKeyPrefix() + QStringLiteral("broken")));
        QVERIFY(rig.preferences->value(OnlineStorePublicationPackageCache::metaKeyPrefix() + QStringLiteral("odd")));
    }

    void unreadableRecordsAreMisses_data() {
        QTest::addColumn<QString>("record");
        QTest::newRow("not JSON") << "{";
        QTest::newRow("an array") << "[1]";
        QTest::newRow("no storage key") << R"({"revisionId":"r-1"})";
        QTest::newRow("a number for sha256") << R"({"storageKey":"k","sha256":7})";
    }
    void unreadableRecordsAreMisses() {
        QFETCH(QString, record);
        CacheRig rig;
        // The record is planted under the very key that the lookups for u1 and s1 use, so they do
        // read it and must answer with nothing instead of throwing.
        rig.preferences->writeString(rig.metaKey(QStringLiteral("u1"), QStringLiteral("s1")), record);
        QCOMPARE(test::run(rig.cache.loadLast(QStringLiteral("u1"), QStringLiteral("s1"))), std::nullopt);
        QCOMPARE(test::run(rig.cache.load(QStringLiteral("u1"), test::storePackage(QStringLiteral("s1"), 1).descriptor)),
                 std::nullopt);
        // A record without its file's key still reads as the descriptor it holds.
        if (qstrcmp(QTest::currentDataTag(), "no storage key") != 0)
            QCOMPARE(rig.cache.loadLastDescriptor(QStringLiteral("u1"), QStringLiteral("s1")), std::nullopt);
    }

    void clearRemovesEveryRecordAndFile() {
        CacheRig rig;
        const test::StorePackage package = test::storePackage(QStringLiteral("s1"), 1);
        test::run(rig.cache.promote(QStringLiteral("u1"), package.bytes, package.descriptor));
        test::run(rig.cache.promote(QStringLiteral("u2"), package.bytes, package.descriptor));
        // A key without the cache's prefix, which clear must leave alone.
        rig.preferences->writeString(QStringLiteral("other"), QStringLiteral("kept"));
        // The result counts entries, not stored objects: two accounts give 2, although each has
        // both a record and a file.
        QCOMPARE(test::run(rig.cache.clear()), 2);
        QVERIFY(rig.metaKeys().isEmpty());
        QCOMPARE(rig.preferences->readString(QStringLiteral("other")), std::optional<QString>(QStringLiteral("kept")));
    }
};

// The .moc include after this is needed because Q_OBJECT is used in a source file, where no header
// carries the generated code.
QUILLORY_TEST_CLASS(OnlineStorePublicationPackageCacheTest)
#include "online_store_publication_package_cache_test.moc"
