/*
 * Checks the state store against real rows of app_settings_entries, one row for each account and
 * work. Rows are mostly put in by plain SQL, past the store, so that broken or foreign content can
 * be tried, and are read back the same way to see the exact text. The tests separate two kinds of
 * bad content: a wrong shape or owner makes a read throw with a code, while an unusable optional
 * field falls back to a default or to no value. Listing by account and the device id, which live
 * in the same table, are covered too.
 */
#include "task_runner.h"
#include "test_registry.h"

#include "../story/workspace/workspace_fixture.h"

#include "core/json.h"
#include "features/cloud_backup/data/cloud_backup_state_store.h"

#include <QTest>

using namespace quillory;
using namespace quillory::cloud_backup;
using quillory::test::run;

namespace cloud_backup_state_store_test {

// The JSON texts in the tests spell out the same two ids, so a change here has to be made there as
// well.
const QString kStateAccount = QStringLiteral("u-1");
const QString kStateWork = QStringLiteral("w-1");

// The store is built from the space's database and a pointer to its clock, so the space has to be
// declared first.
struct StateSpace {
    story::test::WorkspaceSpace space{false};
    CloudBackupStateStore store{space.db, &space.clock};

    // Takes key and value as they are, with no check that they agree. A second put under the same
    // key replaces the first.
    void putKeyedRow(const QString& key, const QString& valueJson) {
        space.sql(QStringLiteral("INSERT OR REPLACE INTO app_settings_entries (key, value_json, updated_at) "
                                 "VALUES (?, ?, ?)"),
                  database::sqlArgs(key, valueJson, qint64(1)));
    }
    // Both ids go into one arg call, which fills the places in a single pass. With the account
    // "u%1", two chained calls would put the work id into the account: "uw-b".
    void putState(const QString& accountId, const QString& workId) {
        putKeyedRow(CloudBackupStateStore::stateKey(accountId, workId),
                    QStringLiteral(R"({"accountId":"%1","workId":"%2","enabled":true})").arg(accountId, workId));
    }
    // The key is fixed to u-1 and w-1 whatever the value says, which is how a row with another
    // owner inside comes about.
    void putRow(const QString& valueJson) {
        space.sql(QStringLiteral("INSERT OR REPLACE INTO app_settings_entries (key, value_json, updated_at) "
                                 "VALUES (?, ?, ?)"),
                  database::sqlArgs(CloudBackupStateStore::stateKey(kStateAccount, kStateWork), valueJson, qint64(1)));
    }
    // Needs the row to exist, as it takes the front of the result unchecked.
    QString rowText() {
        const database::SqlResult result =
            run(space.db->select(QStringLiteral("SELECT value_json FROM app_settings_entries WHERE key = ?"),
                                 database::sqlArgs(CloudBackupStateStore::stateKey(kStateAccount, kStateWork))));
        return std::get<QString>(result.rows.front().front());
    }
};

}  // namespace cloud_backup_state_store_test

using namespace cloud_backup_state_store_test;

class CloudBackupStateStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void badRowsFailTheRead_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("code");
        // A well-formed state that disagrees with its key has a code of its own, apart from the
        // one for a wrong shape.
        QTest::newRow("another account") << R"({"accountId":"u-2","workId":"w-1","enabled":true})"
                                         << "cloud_backup_state_owner_mismatch";
        QTest::newRow("another work") << R"({"accountId":"u-1","workId":"w-9","enabled":true})"
                                      << "cloud_backup_state_owner_mismatch";
        QTest::newRow("not an object") << R"(["u-1","w-1"])" << "cloud_backup_state_invalid";
        // A generation given as text fails the read, whereas the number 3.9 is accepted in
        // fieldsReadLeniently.
        QTest::newRow("text generation") << R"({"accountId":"u-1","workId":"w-1","deletionGeneration":"3"})"
                                         << "cloud_backup_state_invalid";
    }
    void badRowsFailTheRead() {
        QFETCH(QString, row);
        QFETCH(QString, code);
        StateSpace state;
        state.putRow(row);
        try {
            run(state.store.read(kStateAccount, kStateWork));
            // Reached if nothing was thrown; QFAIL then ends the test function.
            QFAIL("the read did not fail");
        } catch (const CloudBackupStateFormatError& error) {
            QCOMPARE(error.code(), code);
        }
        // The store never repairs a bad row.
        QCOMPARE(state.rowText(), row);
    }

    void fieldsReadLeniently() {
        StateSpace state;
        // A missing row is an empty result, not an error.
        QVERIFY(!run(state.store.read(kStateAccount, kStateWork)).has_value());
        state.putRow(QStringLiteral(R"({"accountId":"u-1","workId":"w-1","enabled":"true","deletionGeneration":3.9,)"
                                    R"("revisionToken":" rev-7 ","contentHash":42,"pausedReason":"  ",)"
                                    R"("lastSuccessfulAt":"yesterday","lastEditedAt":"2025-03-07T10:00:00.250+02:00"})"));
        const std::optional<CloudBackupWorkState> read = run(state.store.read(kStateAccount, kStateWork));
        QVERIFY(read.has_value());
        // The text "true" is not taken for the boolean, so the work reads as switched off.
        QCOMPARE(read->enabled, false);
        // The fraction is cut off, not rounded: 3.9 gives 3, not 4.
        QCOMPARE(read->deletionGeneration, 3);
        // Spaces around the token are trimmed. The numeric hash, the blank reason and the time
        // that is no date each read as no value.
        QCOMPARE(read->revisionToken, std::optional<QString>(QStringLiteral("rev-7")));
        QVERIFY(!read->contentHash.has_value());
        QVERIFY(!read->pausedReason.has_value());
        QVERIFY(!read->lastSuccessfulAt.has_value());
        QCOMPARE(read->lastEditedAt->timeSpec(), Qt::UTC);
        // 10:00 at an offset of two hours is 08:00 in UTC, with the milliseconds kept.
        QCOMPARE(read->lastEditedAt->toString(Qt::ISODateWithMs), QStringLiteral("2025-03-07T08:00:00.250Z"));
    }

    void aWrittenStateReadsBackTheSame() {
        StateSpace state;
        // A time without offset is local time; both come back as UTC instants.
        state.putRow(QStringLiteral(R"({"accountId":"u-1","workId":"w-1","enabled":true,"deletionGeneration":2,)"
                                    R"("lastSuccessfulAt":"2025-03-07T10:00:00.123"})"));
        std::optional<CloudBackupWorkState> read = run(state.store.read(kStateAccount, kStateWork));
        // Built as local time, like the stored text, so the comparison holds in whatever time zone
        // the test runs.
        const QDateTime localSuccess(QDate(2025, 3, 7), QTime(10, 0, 0, 123));
        QCOMPARE(*read->lastSuccessfulAt, localSuccess);

        read->lastEditedAt = QDateTime(QDate(2025, 3, 8), QTime(9, 30), Qt::UTC);
        read->contentHash = QStringLiteral("ab12");
        read->pausedReason = QStringLiteral("quota_exceeded");
        run(state.store.write(*read));
        // Worked out at run time because the offset depends on the machine: at +02:00,
        // 10:00:00.123 becomes 08:00:00.123Z. The format has no zone part, so the Z is added by
        // hand.
        const QString success = localSuccess.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'Z';
        // Compares the whole text, which fixes the field order, null for a missing token, and
        // three digits of milliseconds even when they are zero.
        QCOMPARE(state.rowText(),
                 QStringLiteral(R"({"accountId":"u-1","workId":"w-1","enabled":true,"deletionGeneration":2,)"
                                R"("revisionToken":null,"contentHash":"ab12","lastSuccessfulAt":"%1",)"
                                R"("lastEditedAt":"2025-03-08T09:30:00.000Z","pausedReason":"quota_exceeded"})")
                     .arg(success));
        QCOMPARE(run(state.store.read(kStateAccount, kStateWork)), read);
        // The row was put in with 1; the write replaces that with the time of the store's clock.
        QCOMPARE(state.space.count(QStringLiteral("SELECT updated_at FROM app_settings_entries")),
                 state.space.clock.now);
    }

    void eachAccountListsOnlyItsOwnRows_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QStringList>("works");
        // Underscore and percent are wildcards in SQL LIKE: taken as a pattern, u_1 would also
        // match u%1, and u%1 would match u_1 and u1.
        QTest::newRow("underscore") << "u_1" << QStringList{"w-a"};
        QTest::newRow("percent") << "u%1" << QStringList{"w-b"};
        QTest::newRow("plain") << "u1" << QStringList{"w-c", "w-d"};
        // The key of u1.x starts like one of u1 followed by a dot. For u1 that row has to be left
        // out, not reported as having the wrong owner.
        QTest::newRow("dotted extension") << "u1.x" << QStringList{"w-e"};
        // The beginning of every account id here, yet it owns no row.
        QTest::newRow("none") << "u" << QStringList{};
    }
    void eachAccountListsOnlyItsOwnRows() {
        QFETCH(QString, account);
        QFETCH(QStringList, works);
        StateSpace state;
        state.putState(QStringLiteral("u_1"), QStringLiteral("w-a"));
        state.putState(QStringLiteral("u%1"), QStringLiteral("w-b"));
        state.putState(QStringLiteral("u1"), QStringLiteral("w-c"));
        state.putState(QStringLiteral("u1"), QStringLiteral("w-d"));
        state.putState(QStringLiteral("u1.x"), QStringLiteral("w-e"));
        // A setting of another kind in the same table; its value is no state object, so the
        // listing would fail if it took this row in.
        state.putKeyedRow(QStringLiteral("cloud_backup.v1.cellular.u1"), QStringLiteral("true"));
        QStringList listed;
        for (const CloudBackupWorkState& listedState : run(state.store.listForAccount(account))) {
            QCOMPARE(listedState.accountId, account);
            listed.append(listedState.workId);
        }
        // The order counts: w-c has to come before w-d.
        QCOMPARE(listed, works);
    }

    void aBrokenOwnRowFailsTheListing_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("code");
        // These rows sit under a proper key of the account, so they are its own and may not be
        // passed over. One of them fails the whole listing, unlike the runtime, whose recheck
        // skips a row it cannot parse.
        QTest::newRow("not JSON") << "{" << "cloud_backup_state_invalid";
        QTest::newRow("no work id") << R"({"accountId":"u-1"})" << "cloud_backup_state_invalid";
        QTest::newRow("blank work id") << R"({"accountId":"u-1","workId":""})" << "cloud_backup_state_invalid";
        QTest::newRow("another owner") << R"({"accountId":"u-2","workId":"w-1"})" << "cloud_backup_state_owner_mismatch";
    }
    void aBrokenOwnRowFailsTheListing() {
        QFETCH(QString, row);
        QFETCH(QString, code);
        StateSpace state;
        state.putRow(row);
        try {
            run(state.store.listForAccount(kStateAccount));
            QFAIL("the listing did not fail");
        } catch (const CloudBackupStateFormatError& error) {
            QCOMPARE(error.code(), code);
        }
    }

    void deviceIds_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("read");
        // A null text means that nothing is written at all, and "(none)" stands for an empty
        // result.
        QTest::newRow("none") << QString() << "(none)";
        QTest::newRow("blank") << "  " << "(none)";
        // The id keeps its spaces, where a revision token would be trimmed; an id of nothing but
        // spaces reads as none.
        QTest::newRow("as stored") << " d-1 " << " d-1 ";
    }
    void deviceIds() {
        QFETCH(QString, stored);
        QFETCH(QString, read);
        StateSpace state;
        // Tests for null, not for empty, so the blank row is still written.
        if (!stored.isNull()) run(state.store.writeDeviceId(stored));
        QCOMPARE(run(state.store.readDeviceId()).value_or(QStringLiteral("(none)")), read);
        if (!stored.isNull()) {
            const database::SqlResult result = run(state.space.db->select(
                QStringLiteral("SELECT value_json FROM app_settings_entries WHERE key = ?"),
                database::sqlArgs(QStringLiteral("cloud_backup.v1.device_id"))));
            // The value is the bare id without JSON quotes, despite the column's name, and a blank
            // id stays in the table although it reads as none.
            QCOMPARE(std::get<QString>(result.rows.front().front()), stored);
        }
    }
};

QUILLORY_TEST_CLASS(CloudBackupStateStoreTest)
#include "cloud_backup_state_store_test.moc"
