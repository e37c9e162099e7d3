/*
 * Checks how a pending invite code is kept in the preferences: save() normalises and filters,
 * read() only trims, and clearing compares without regard to case. The tests also write and read
 * the raw preference under the store's key, which places values there that save() would refuse or
 * change.
 */
#include "test_registry.h"

#include "features/invite/data/pending_personal_invite_store.h"
#include "platform/preferences/preference_store.h"

#include <QTest>

using namespace quillory;
using namespace quillory::invite;

class PendingPersonalInviteStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void saveKeepsOnlyCodesOfTheShape_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("stored");  // empty: nothing stored
        QTest::newRow("blanks around, lower case") << QStringLiteral(" ab12cd ") << QStringLiteral("AB12CD");
        QTest::newRow("four characters") << QStringLiteral("ab12") << QStringLiteral("AB12");
        QTest::newRow("too short") << QStringLiteral("ab") << QString();
        QTest::newRow("a dash") << QStringLiteral("ab-12") << QString();
        QTest::newRow("thirty-three") << QString(33, QLatin1Char('A')) << QString();
    }
    // The store is a temporary and gone before the check, so the code must have reached the
    // preferences. value_or makes a missing entry look like the empty column.
    void saveKeepsOnlyCodesOfTheShape() {
        QFETCH(QString, code);
        QFETCH(QString, stored);
        platform::MemoryPreferenceStore preferences;
        PendingPersonalInviteStore(preferences).save(code);
        QCOMPARE(preferences.readString(PendingPersonalInviteStore::key()).value_or(QString()), stored);
    }

    void readTrimsAndTakesBlankAsNone() {
        platform::MemoryPreferenceStore preferences;
        PendingPersonalInviteStore store(preferences);
        QCOMPARE(store.read(), std::nullopt);
        preferences.writeString(PendingPersonalInviteStore::key(), QStringLiteral("  "));
        QCOMPARE(store.read(), std::nullopt);
        // Not checked against the shape.
        preferences.writeString(PendingPersonalInviteStore::key(), QStringLiteral(" ab-1 "));
        QCOMPARE(store.read(), std::optional<QString>(QStringLiteral("ab-1")));
    }

    void clearIfMatchesComparesInUpperCase() {
        platform::MemoryPreferenceStore preferences;
        PendingPersonalInviteStore store(preferences);
        // Written raw in lower case, where save() would have stored AB12CD. Both sides must
        // therefore be raised to upper case to match.
        preferences.writeString(PendingPersonalInviteStore::key(), QStringLiteral("ab12cd"));
        store.clearIfMatches(QStringLiteral("OTHER1"));
        QVERIFY(store.read().has_value());
        store.clearIfMatches(QStringLiteral(" Ab12Cd "));
        // Looks at the raw entry, because read() would also answer none for a blank that was left
        // behind.
        QVERIFY(!preferences.value(PendingPersonalInviteStore::key()).has_value());
    }
};

QUILLORY_TEST_CLASS(PendingPersonalInviteStoreTest)
#include "pending_personal_invite_store_test.moc"
