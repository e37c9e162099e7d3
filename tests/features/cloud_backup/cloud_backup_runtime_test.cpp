// The background driver: what it hands the coordinator, and when.

#include "cloud_backup_coordinator_fixture.h"
#include "manual_interval_timers.h"
#include "test_registry.h"

#include "features/cloud_backup/application/cloud_backup_runtime.h"

using namespace cloud_coordinator_fixture;
using portable_backup_fixture::kBackupWork;

namespace cloud_runtime_test {

// Stores an enabled state with no revision token, so the driver sees a work that is switched on
// but not yet backed up. The tests can then take a token in the state as the sign that the first
// backup has ended.
void putEnabledState(CoordinatorRig& rig, const QString& workId) {
    CloudBackupWorkState state;
    state.accountId = QStringLiteral("u-1");
    state.workId = workId;
    state.enabled = true;
    run(rig.states->write(state));
}

// Logs the key of every state row written with an edit mark.
void logEditMarks(CoordinatorRig& rig) {
    // The log has no unique key, so a state written twice with a mark gives two rows and the tests
    // can tell one marking from two.
    rig.work.sql(QStringLiteral("CREATE TABLE runtime_test_marks (key TEXT)"));
    // The table also holds values that are not JSON, such as the rig's "{" row, and json_extract
    // raises an error on those, which would make the insert itself fail. CASE evaluates
    // json_extract after json_valid has passed. A JSON null comes out as SQL NULL, so a state
    // without an edit time is not logged.
    rig.work.sql(QStringLiteral("CREATE TRIGGER runtime_test_mark AFTER INSERT ON app_settings_entries "
                                "WHEN CASE WHEN json_valid(NEW.value_json) THEN json_extract(NEW.value_json, '$.lastEditedAt') END "
                                "IS NOT NULL "
                                "BEGIN INSERT INTO runtime_test_marks (key) VALUES (NEW.key); END"));
}

// Sorted by key, not by time of writing, so expected lists have to be in key order. Repeated keys
// are kept.
QStringList editMarks(CoordinatorRig& rig) {
    QStringList keys;
    const database::SqlResult rows =
        run(rig.work.db->select(QStringLiteral("SELECT key FROM runtime_test_marks ORDER BY key")));
    for (const database::SqlRow& row : rows.rows) keys.append(std::get<QString>(row[0]));
    return keys;
}

// The settle timer, fired by the test; it counts its starts.
class ManualSettleTimers final : public RestartableTimerFactory {
public:
    // Records what the driver asks for and lets no time pass: a started timer stays active until
    // the test fires it or the driver stops it.
    struct Timer final : RestartableTimer {
        void start(std::chrono::milliseconds delay) override {
            active = true;
            lastDelay = delay;
            // Counts a start on a running timer too, which is how a test sees that another edit
            // has begun the wait anew.
            ++starts;
        }
        void stop() override { active = false; }
        bool isActive() const override { return active; }
        bool active = false;
        int starts = 0;
        std::chrono::milliseconds lastDelay{0};
        std::function<void()> callback;
    };

    // The caller owns the timer; made is a plain pointer to the latest one, good for as long as
    // the driver keeps it.
    std::unique_ptr<RestartableTimer> create(QObject*, std::function<void()> callback) override {
        auto timer = std::make_unique<Timer>();
        timer->callback = std::move(callback);
        made = timer.get();
        return timer;
    }
    // Needs a timer to have been created. The active flag is cleared before the callback, as with
    // a single-shot timer, so a start made inside the callback is not wiped out.
    void fire() {
        made->active = false;
        made->callback();
    }

    Timer* made = nullptr;
};

// The driver is declared last and so is destroyed first, before the database, coordinator and
// session it works with.
struct RuntimeRig {
    CoordinatorRig rig;
    test::ManualIntervalTimers timers;
    std::shared_ptr<ManualSettleTimers> settle = std::make_shared<ManualSettleTimers>();
    std::unique_ptr<CloudBackupRuntime> runtime;

    // The seed and the essay get enabled states as well, so their source type is what has to keep
    // them out. Each test also runs with a row of the account that is not JSON, which the driver
    // must get past.
    RuntimeRig() {
        rig.work.addWork(QStringLiteral("w-seed"));
        rig.work.sql(QStringLiteral("UPDATE story_works SET source_type = 'seed' WHERE id = 'w-seed'"));
        rig.work.addWork(QStringLiteral("w-essay"));
        rig.work.sql(QStringLiteral("UPDATE story_works SET source_type = 'model_essay' WHERE id = 'w-essay'"));
        putEnabledState(rig, kBackupWork);
        putEnabledState(rig, QStringLiteral("w-seed"));
        putEnabledState(rig, QStringLiteral("w-essay"));
        rig.work.sql(QStringLiteral("INSERT INTO app_settings_entries (key, value_json, updated_at) VALUES (?, ?, 1)"),
                     database::sqlArgs(QStringLiteral("cloud_backup.v1.work.u-1.broken"), QStringLiteral("{")));
    }
    // Disposal runs to its end while the rig still exists. The check covers a test that ends
    // before start.
    ~RuntimeRig() {
        if (runtime) run(runtime->dispose());
    }

    // Kept apart from the constructor so that a test can add works, install the trigger or sign
    // out before the driver first looks.
    void start() {
        runtime = std::make_unique<CloudBackupRuntime>(
            CloudBackupRuntimeServices{rig.work.db, rig.coordinator, rig.session, timers.factory(), settle});
    }
};

}  // namespace cloud_runtime_test

using namespace cloud_runtime_test;

class CloudBackupRuntimeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void handsOverOnlyEnabledEligibleWorks() {
        RuntimeRig runtime;
        runtime.start();
        QTRY_VERIFY(runtime.rig.cloud.work(kBackupWork).has_value());
        QTRY_VERIFY(runtime.rig.state()->revisionToken.has_value());
        // Checked after the eligible work has its token, so these do not pass merely because no
        // backup has run yet.
        QVERIFY(!runtime.rig.cloud.work(QStringLiteral("w-seed")));
        QVERIFY(!runtime.rig.cloud.work(QStringLiteral("w-essay")));
    }

    void anEditMarksEveryEnabledWorkOnce() {
        RuntimeRig runtime;
        const QString second = QStringLiteral("w-2");
        runtime.rig.work.addWork(second);
        putEnabledState(runtime.rig, second);
        logEditMarks(runtime.rig);
        runtime.start();
        // Both first backups have to end before the edits, or their state writes would mix with
        // what is being counted.
        QTRY_VERIFY(runtime.rig.state() && runtime.rig.state()->revisionToken);
        QTRY_VERIFY(runtime.rig.state(second) && runtime.rig.state(second)->revisionToken);
        run(runtime.runtime->recheck());
        QCOMPARE(editMarks(runtime.rig), QStringList());
        // Saves in a row wait until story data is still, then count as one.
        // Each save's change is seen before the next, so none is merged with
        // another on a loaded machine: every one starts the wait again.
        int saves = 0;
        for (const QString& text : {QStringLiteral("an autosave\n"), QStringLiteral("an autosave, more\n"),
                                    QStringLiteral("an autosave, more again\n")}) {
            // The saves touch one chapter, yet both enabled works are marked below: a change to
            // story data is not traced to a single work.
            runtime.rig.saveChapterText(QStringLiteral("c6"), text);
            ++saves;
            QTRY_COMPARE_WITH_TIMEOUT(runtime.settle->made->starts, saves, 30000);
        }
        QCOMPARE(runtime.settle->made->lastDelay, CloudBackupRuntime::kEditSettle);
        // The wait is still running, so three saves have marked nothing so far.
        QCOMPARE(editMarks(runtime.rig), QStringList());
        runtime.settle->fire();
        QTRY_VERIFY(runtime.rig.state()->lastEditedAt.has_value());
        QTRY_VERIFY(runtime.rig.state(second)->lastEditedAt.has_value());
        // A later recheck without a new change marks nothing more.
        run(runtime.runtime->recheck());
        // An exact list, with each key once: the three saves gave one mark for each work, and the
        // recheck wrote none again.
        QCOMPARE(editMarks(runtime.rig), (QStringList{CloudBackupStateStore::stateKey(QStringLiteral("u-1"), second),
                                                      CloudBackupStateStore::stateKey(QStringLiteral("u-1"), kBackupWork)}));
        // The seed has a state row that says enabled, so this shows it was passed over and not
        // just absent.
        QVERIFY(!runtime.rig.state(QStringLiteral("w-seed"))->lastEditedAt);
        // Due again on the 15 s tick once quiet long enough: each work asks for its record.
        const int gets = runtime.rig.cloud.logOf(Operation::get).size();
        // Clock and timers move separately here: the clock makes the works quiet for 1900 s, and
        // the timer gives the tick at which the driver looks.
        runtime.rig.clock->advance(std::chrono::seconds(1900));
        runtime.timers.advance(CloudBackupRuntime::kRecheckInterval);
        // One request for each of the two marked works, counted from before the tick because the
        // first backups may have asked too.
        QTRY_COMPARE(runtime.rig.cloud.logOf(Operation::get).size(), gets + 2);
        // The upload packs the work under the sanitizers: on two busy cores past half a minute.
        QTRY_COMPARE_WITH_TIMEOUT(runtime.rig.cloud.work(kBackupWork)->revisionToken,
                                  std::optional<QString>(QStringLiteral("rev-2")), 120000);
    }

    // A settled edit while a recheck waits on the server is marked as soon as
    // that recheck ends, not on the next 15 s tick.
    void anEditDuringARecheckIsMarkedWhenItEnds() {
        RuntimeRig runtime;
        runtime.start();
        QTRY_VERIFY(runtime.rig.state() && runtime.rig.state()->revisionToken);
        runtime.rig.saveChapterText(QStringLiteral("c6"), QStringLiteral("typed first\n"));
        QTRY_COMPARE(runtime.settle->made->starts, 1);
        runtime.settle->fire();
        QTRY_VERIFY(runtime.rig.state()->lastEditedAt.has_value());
        // Kept for comparison: a later mark has to replace this one, so checking that some mark
        // exists would prove nothing.
        const auto firstMark = *runtime.rig.state()->lastEditedAt;
        // Quiet long enough: the tick's recheck backs the work up and waits on its record.
        runtime.rig.cloud.holdReplies(Operation::get);
        runtime.rig.clock->advance(std::chrono::seconds(1900));
        runtime.timers.advance(CloudBackupRuntime::kRecheckInterval);
        // The held request shows that the recheck is under way and cannot end until the reply is
        // released.
        QTRY_COMPARE(runtime.rig.cloud.heldCount(), 1);
        runtime.rig.saveChapterText(QStringLiteral("c6"), QStringLiteral("typed meanwhile\n"));
        QTRY_COMPARE(runtime.settle->made->starts, 2);
        runtime.settle->fire();
        // The settle timer has fired, but the mark waits for the running recheck.
        QCOMPARE(*runtime.rig.state()->lastEditedAt, firstMark);
        // Holding is switched off before the release, so that a further request from the same
        // recheck is answered and does not get stuck.
        runtime.rig.cloud.holdReplies(Operation::get, false);
        runtime.rig.cloud.releaseHeld();
        // No timer is advanced after the release, so the new mark cannot come from a tick.
        QTRY_VERIFY(*runtime.rig.state()->lastEditedAt > firstMark);
    }

    void anUnparsableRowIsSkipped() {
        RuntimeRig runtime;
        runtime.rig.work.addWork(QStringLiteral("w-broken"));
        const QString key = CloudBackupStateStore::stateKey(QStringLiteral("u-1"), QStringLiteral("w-broken"));
        // Valid JSON, but an array and not an object: a different failure from the rig's own
        // broken row, which does not parse at all.
        runtime.rig.work.sql(QStringLiteral("INSERT INTO app_settings_entries (key, value_json, updated_at) VALUES (?, ?, 1)"),
                             database::sqlArgs(key, QStringLiteral("[\"enabled\"]")));
        runtime.start();
        run(runtime.runtime->recheck());
        QTRY_VERIFY(runtime.rig.state() && runtime.rig.state()->revisionToken);
        QVERIFY(!runtime.rig.cloud.work(QStringLiteral("w-broken")));
        // Left as it was: nothing repairs or removes the row.
        const database::SqlResult kept = run(runtime.rig.work.db->select(
            QStringLiteral("SELECT value_json FROM app_settings_entries WHERE key = ?"), database::sqlArgs(key)));
        QCOMPARE(kept.rows.size(), size_t(1));
        QCOMPARE(std::get<QString>(kept.rows[0][0]), QStringLiteral("[\"enabled\"]"));
    }

    void nothingRunsSignedOutAndASignInRechecksAtOnce() {
        RuntimeRig runtime;
        run(runtime.rig.session->signOut());
        runtime.start();
        // Tries both ways in, a direct recheck and a tick; the empty server log then shows that
        // neither sent a request.
        run(runtime.runtime->recheck());
        runtime.timers.advance(CloudBackupRuntime::kRecheckInterval);
        QVERIFY(runtime.rig.cloud.log().isEmpty());
        runtime.rig.signIn(QStringLiteral("u-1"));
        // No recheck is called and no timer advanced after the sign-in, so the backup has to
        // follow from the session change itself.
        QTRY_VERIFY(runtime.rig.cloud.work(kBackupWork).has_value());
    }
};

QUILLORY_TEST_CLASS(CloudBackupRuntimeTest)
#include "cloud_backup_runtime_test.moc"
