/*
 * Checks how LegacyDirectUpgradeProgressStore reads its preference back, which progress values ask
 * for an automatic resume, and what a refused write leaves behind. Each test puts a progress store
 * over its own in-memory preferences and compares what comes back. The table test plants raw
 * values under the key, so it can cover text and types that are no known progress; the other two
 * tests go through save().
 */
#include "test_registry.h"

#include "features/migration/data/legacy_direct_upgrade_progress_store.h"
#include "platform/preferences/preference_store.h"
#include "task_runner.h"

#include <QTest>

using namespace quillory;
using namespace quillory::migration;
using Progress = LegacyDirectUpgradeProgress;
// Lets QTest carry the enum through the "progress" column and QFETCH. The macro has to stand at
// global scope, before the first use in a test table.
Q_DECLARE_METATYPE(LegacyDirectUpgradeProgress)

namespace legacy_direct_upgrade_progress_test {

// Refuses every write after the first, as a full disk would.
class FullPreferenceStore final : public platform::PreferenceStore {
public:
    std::optional<QVariant> value(const QString& key) const override { return memory_.value(key); }
    QStringList keys() const override { return memory_.keys(); }
    void write(const QString& key, const QVariant& value) override {
        // The test is whether a key is held, not a count of writes: the first save passes, and a
        // second one throws even for the same key. After remove() or clear() empties the memory,
        // one more write would pass. Throwing before memory_.write leaves the old value in place.
        if (!memory_.keys().isEmpty()) throw platform::PreferenceWriteError(QStringLiteral("disk full"));
        memory_.write(key, value);
    }
    void remove(const QString& key) override { memory_.remove(key); }
    void clear() override { memory_.clear(); }

private:
    platform::MemoryPreferenceStore memory_;
};

}  // namespace legacy_direct_upgrade_progress_test

class LegacyDirectUpgradeProgressTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storedValues_data() {
        QTest::addColumn<QVariant>("stored");  // invalid: nothing stored
        QTest::addColumn<Progress>("progress");
        QTest::addColumn<bool>("resume");
        QTest::newRow("nothing stored") << QVariant() << Progress::none << false;
        QTest::newRow("none") << QVariant(QStringLiteral("none")) << Progress::none << false;
        QTest::newRow("localPending")
            << QVariant(QStringLiteral("localPending")) << Progress::localPending << true;
        QTest::newRow("accountActionRequired")
            << QVariant(QStringLiteral("accountActionRequired")) << Progress::accountActionRequired << true;
        QTest::newRow("loginSetupRequired")
            << QVariant(QStringLiteral("loginSetupRequired")) << Progress::loginSetupRequired << true;
        QTest::newRow("accountSkipped")
            << QVariant(QStringLiteral("accountSkipped")) << Progress::accountSkipped << false;
        QTest::newRow("cloudPending")
            << QVariant(QStringLiteral("cloudPending")) << Progress::cloudPending << true;
        QTest::newRow("completed") << QVariant(QStringLiteral("completed")) << Progress::completed << false;
        // Names match exactly: a capital letter here, or a leading space in the next row, reads as
        // none and so asks for no resume.
        QTest::newRow("another case") << QVariant(QStringLiteral("Completed")) << Progress::none << false;
        QTest::newRow("padded") << QVariant(QStringLiteral(" completed")) << Progress::none << false;
        QTest::newRow("unknown text") << QVariant(QStringLiteral("finished")) << Progress::none << false;
        QTest::newRow("not text") << QVariant(qint64(6)) << Progress::none << false;
    }
    void storedValues() {
        QFETCH(QVariant, stored);
        QFETCH(Progress, progress);
        QFETCH(bool, resume);
        auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
        // An invalid variant leaves the key absent instead of storing an empty value under it.
        if (stored.isValid()) preferences->write(LegacyDirectUpgradeProgressStore::kKey, stored);
        const std::shared_ptr<LegacyDirectUpgradeProgressStore> store =
            LegacyDirectUpgradeProgressStore::create(preferences);
        QCOMPARE(store->progress(), progress);
        QCOMPARE(store->needsAutomaticResume(), resume);
    }

    void savesByName() {
        auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
        LegacyDirectUpgradeProgressStore store(preferences);
        for (const Progress progress :
             {Progress::localPending, Progress::cloudPending, Progress::completed}) {
            test::run(store.save(progress));
            QCOMPARE(store.progress(), progress);
        }
        // The key is spelled out here rather than taken from kKey, so changing the constant, which
        // would lose progress already stored on devices, fails this test. The loop saved completed
        // last, so that name remains.
        QCOMPARE(preferences->readString(QStringLiteral("migration.legacy.direct_upgrade.progress.v1")),
                 std::optional<QString>(QStringLiteral("completed")));
    }

    // A save that cannot be kept fails, and the next start still finds the
    // progress it resumes from.
    void aRefusedSaveKeepsTheStoredProgress() {
        auto preferences = std::make_shared<legacy_direct_upgrade_progress_test::FullPreferenceStore>();
        LegacyDirectUpgradeProgressStore store(preferences);
        test::run(store.save(Progress::localPending));
        QVERIFY_THROWS_EXCEPTION(platform::PreferenceWriteError,
                                 test::run(store.save(Progress::accountSkipped)));
        QCOMPARE(store.progress(), Progress::localPending);
        // Tells the two values apart once more: had accountSkipped been kept, this would be false,
        // as in the table above.
        QVERIFY(store.needsAutomaticResume());
    }
};

// Q_OBJECT in a .cpp file needs its moc output included at the end, after the class is complete.
QUILLORY_TEST_CLASS(LegacyDirectUpgradeProgressTest)
#include "legacy_direct_upgrade_progress_test.moc"
