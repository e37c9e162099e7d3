/*
 * Checks the account's value types and small stores without a server: session state, identity
 * snapshot, sign-out marker, token store and sign-in errors. Identities with padded and blank
 * fields go in, and the tests compare what is trimmed, dropped or refused. The stores run over
 * in-memory back ends that the tests also read directly, which fixes the key names as well as the
 * behaviour. Table-driven tests pair a _data slot with the slot of the same name, and Qt Test runs
 * the latter once for each row.
 */
#include "task_runner.h"
#include "test_registry.h"

#include "shell/app_secure_store.h"
#include "features/user/data/explicit_sign_out_marker.h"
#include "features/user/data/secure_user_token_store.h"
#include "features/user/data/shared_preferences_user_identity_snapshot_store.h"
#include "features/user/domain/user_auth_error.h"
#include "features/user/domain/user_identity_snapshot.h"
#include "features/user/domain/user_session_state.h"
#include "l10n/localized_text.h"
#include "platform/preferences/preference_store.h"
#include "core/json.h"

#include <QTest>

using namespace quillory;
using namespace quillory::user;

namespace {

// A store that finds nothing on reading and throws on writing, for code that must carry on when a
// preference cannot be saved.
class FailingPreferenceStore final : public platform::PreferenceStore {
public:
    std::optional<QVariant> value(const QString&) const override { return std::nullopt; }
    QStringList keys() const override { return {}; }
    void write(const QString&, const QVariant&) override {
        throw platform::PreferenceWriteError(QStringLiteral("read-only profile"));
    }
    void remove(const QString&) override {}
    void clear() override {}
};

// The untidy values are deliberate: the padded name and short id must come out trimmed, and the
// blank picture address must count as none. The email is there to show that a snapshot does not
// keep it.
UserIdentity identityOf(UserIdentityKind kind, const QString& id) {
    UserIdentity identity;
    identity.kind = kind;
    identity.id = id;
    identity.displayName = QStringLiteral(" Mira ");
    identity.avatarUrl = QStringLiteral("  ");
    identity.shortId = QStringLiteral(" S1 ");
    identity.email = QStringLiteral("m@x.org");
    return identity;
}

}  // namespace

class UserDomainTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void authenticatedNeedsAnAccountAndAToken_data() {
        QTest::addColumn<bool>("hasIdentity");
        QTest::addColumn<bool>("account");
        QTest::addColumn<QString>("jwt");
        QTest::addColumn<bool>("authenticated");
        QTest::newRow("account with token") << true << true << "t" << true;
        // U+3000 is the ideographic space. A token made only of white space counts as no token,
        // even when the space is not ASCII.
        QTest::newRow("blank token") << true << true << " \u3000" << false;
        QTest::newRow("guest with token") << true << false << "t" << false;
        // The account column has no effect here, since the test sets no identity at all. The row
        // shows that a token alone is not enough.
        QTest::newRow("no identity") << false << true << "t" << false;
    }
    void authenticatedNeedsAnAccountAndAToken() {
        QFETCH(bool, hasIdentity);
        QFETCH(bool, account);
        QFETCH(QString, jwt);
        QFETCH(bool, authenticated);
        UserSessionState state;
        if (hasIdentity) {
            state.identity = identityOf(account ? UserIdentityKind::authenticated : UserIdentityKind::anonymous,
                                        QStringLiteral("u"));
        }
        state.jwt = jwt;
        QCOMPARE(state.isAuthenticated(), authenticated);
    }

    // The status always comes from the call, while identity and token are kept. An old message is
    // dropped unless a new one is passed, so "old" cannot reappear beside a busy state.
    void copyWithNeverCarriesTheErrorOver() {
        UserSessionState state;
        state.identity = identityOf(UserIdentityKind::authenticated, QStringLiteral("u"));
        state.jwt = QStringLiteral("t");
        state.errorMessage = QStringLiteral("old");
        const UserSessionState busy = state.copyWith(UserSessionStatus::busy);
        QCOMPARE(busy.status, UserSessionStatus::busy);
        QVERIFY(!busy.errorMessage.has_value());
        QCOMPARE(busy.jwt, state.jwt);
        QVERIFY(busy.identity == state.identity);
        QCOMPARE(state.copyWith(UserSessionStatus::failure, QStringLiteral("new")).errorMessage,
                 std::optional<QString>(QStringLiteral("new")));
        // The third argument clears the message and wins even over a new one given in the same
        // call.
        QVERIFY(!state.copyWith(UserSessionStatus::failure, QStringLiteral("new"), true).errorMessage.has_value());
    }

    // A snapshot exists only for a signed-in account with a usable id. A guest gives none, and
    // neither does an id that is blank after trimming.
    void snapshotFromIdentity() {
        QVERIFY(!UserIdentitySnapshot::fromIdentity(identityOf(UserIdentityKind::anonymous, QStringLiteral("g"))));
        QVERIFY(!UserIdentitySnapshot::fromIdentity(identityOf(UserIdentityKind::authenticated, QStringLiteral(" "))));
        const auto snapshot =
            UserIdentitySnapshot::fromIdentity(identityOf(UserIdentityKind::authenticated, QStringLiteral(" u-1 ")));
        QVERIFY(snapshot);
        QCOMPARE(snapshot->id, QStringLiteral("u-1"));
        QCOMPARE(snapshot->displayName, QStringLiteral("Mira"));
        QVERIFY(!snapshot->avatarUrl.has_value());
        QCOMPARE(snapshot->shortId, std::optional<QString>(QStringLiteral("S1")));

        // The way back fills in what the snapshot does not hold: the kind is authenticated, the
        // wallet flag is false and the email is absent.
        const UserIdentity identity = snapshot->toIdentity();
        QCOMPARE(identity.kind, UserIdentityKind::authenticated);
        QVERIFY(!identity.cashWalletEligible);
        QVERIFY(!identity.email.has_value());
        QCOMPARE(identity.shortId, snapshot->shortId);
    }

    void snapshotJsonHasExactlyItsFiveMembers() {
        UserIdentitySnapshot snapshot;
        snapshot.id = QStringLiteral("u-1");
        snapshot.displayName = QStringLiteral("Mira");
        snapshot.quilloryNumericId = QStringLiteral("42");
        // The whole text is compared, so member order, spacing and the explicit nulls for absent
        // values are all part of the stored form.
        QCOMPARE(snapshot.toJsonString(),
                 QStringLiteral("{\"id\":\"u-1\",\"displayName\":\"Mira\",\"avatarUrl\":null,\"shortId\":null,"
                                "\"quilloryNumericId\":\"42\"}"));
        QVERIFY(UserIdentitySnapshot::fromJsonString(snapshot.toJsonString()) == snapshot);
    }

    // Text that is empty, not JSON or not an object gives no snapshot, and so does an id that is
    // missing its value, blank or not a string.
    void snapshotReading_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("displayName");
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("blank") << "  \n" << false << "";
        QTest::newRow("not json") << "{id:" << false << "";
        QTest::newRow("array") << "[1]" << false << "";
        QTest::newRow("id null") << "{\"id\":null}" << false << "";
        QTest::newRow("id blank") << "{\"id\":\"  \"}" << false << "";
        QTest::newRow("id a number") << "{\"id\":7}" << false << "";
        // One member of the wrong type refuses the whole record, even though the id is good.
        QTest::newRow("avatar a number") << "{\"id\":\"u\",\"avatarUrl\":3}" << false << "";
        // A null name is accepted and read as empty. Space around the object is ignored, and the
        // id " u " becomes "u".
        QTest::newRow("name null") << " {\"id\":\" u \",\"displayName\":null} " << true << "";
        QTest::newRow("name trimmed") << "{\"id\":\"u\",\"displayName\":\" Mira \",\"shortId\":\" \"}" << true
                                      << "Mira";
    }
    void snapshotReading() {
        QFETCH(QString, stored);
        QFETCH(bool, found);
        QFETCH(QString, displayName);
        const std::optional<UserIdentitySnapshot> snapshot = UserIdentitySnapshot::fromJsonString(stored);
        QCOMPARE(snapshot.has_value(), found);
        // The rows that are found all use the id u and have no usable short id, so these checks
        // need no columns of their own.
        if (snapshot) {
            QCOMPARE(snapshot->id, QStringLiteral("u"));
            QCOMPARE(snapshot->displayName, displayName);
            QVERIFY(!snapshot->shortId.has_value());
        }
    }

    void snapshotStoreKeepsItInThePreference() {
        auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
        SharedPreferencesUserIdentitySnapshotStore store(preferences);
        QVERIFY(!store.read());
        UserIdentitySnapshot snapshot;
        snapshot.id = QStringLiteral("u-1");
        store.write(snapshot);
        QCOMPARE(preferences->readString(QStringLiteral("user.identity_snapshot")), snapshot.toJsonString());
        QVERIFY(store.read() == snapshot);
        // Damaged text reads as no snapshot and does not throw. Clearing afterwards removes the
        // key itself, whatever it held.
        preferences->writeString(QStringLiteral("user.identity_snapshot"), QStringLiteral("garbage"));
        QVERIFY(!store.read());
        store.clear();
        QVERIFY(!preferences->value(QStringLiteral("user.identity_snapshot")));
    }

    void signOutMarker() {
        auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
        ExplicitSignOutMarker marker(preferences);
        QVERIFY(!marker.isMarked());
        marker.mark();
        QVERIFY(marker.isMarked());
        QCOMPARE(preferences->readBool(QStringLiteral("session.explicit_sign_out")), std::optional<bool>(true));

        ExplicitSignOutMarker failing(std::make_shared<FailingPreferenceStore>());
        // The write throws inside mark(), which must keep the exception to itself or this test
        // would fail here. The marker then stays unset, so the mark is not remembered apart from
        // the preference.
        failing.mark();
        QVERIFY(!failing.isMarked());
    }

    // The store's calls are coroutines, and run() gives back their results. Reading through the
    // secure store as well fixes the key names, and clearing the refresh token must leave the
    // anonymous id in place.
    void tokenStoreKeys() {
        auto secure = std::make_shared<app::MemoryAppSecureStore>();
        SecureUserTokenStore store(secure);
        quillory::test::run(store.writeRefreshToken(QStringLiteral("r-1")));
        quillory::test::run(store.writeAnonymousId(QStringLiteral("g-1")));
        QCOMPARE(quillory::test::run(secure->read(QStringLiteral("user.refresh_token"))),
                 std::optional<QString>(QStringLiteral("r-1")));
        QCOMPARE(quillory::test::run(store.readAnonymousId()), std::optional<QString>(QStringLiteral("g-1")));
        quillory::test::run(store.clearRefreshToken());
        QVERIFY(!quillory::test::run(store.readRefreshToken()));
        QCOMPARE(quillory::test::run(secure->read(QStringLiteral("user.anonymous_id"))),
                 std::optional<QString>(QStringLiteral("g-1")));
    }

    void tokenRejection_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("rejected");
        QTest::newRow("401") << 401 << "" << true;
        QTest::newRow("403") << 403 << "" << true;
        // Status 400 alone does not decide it here: the code does, and it is recognised after the
        // spaces around it are trimmed.
        QTest::newRow("expired code") << 400 << " refresh_token_expired " << true;
        QTest::newRow("unauthorized code") << 0 << "unauthorized" << true;
        QTest::newRow("server error") << 500 << "internal" << false;
        // With neither a status nor a code the token is not taken as rejected, so a lost
        // connection is told apart from a refusal.
        QTest::newRow("network") << 0 << "" << false;
    }
    void tokenRejection() {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(bool, rejected);
        // The table writes 0 for no status and an empty text for no code; both become absent
        // values here.
        const UserAuthError error(QStringLiteral("m"), code.isEmpty() ? std::nullopt : std::optional<QString>(code),
                                  status == 0 ? std::nullopt : std::optional<int>(status));
        QCOMPARE(error.isTokenRejected(), rejected);
    }

    // The text is chosen in order: a localisation key if there is one, then the copy for a known
    // code, then the plain message. The code "other" has no copy, so "plain" is shown, while
    // "wrong_password" replaces it.
    void errorTextPrefersTheKeyThenTheCode() {
        QCOMPARE(UserAuthError(QStringLiteral("plain"), QStringLiteral("other")).displayText(), QStringLiteral("plain"));
        QCOMPARE(UserAuthError(QStringLiteral("plain"), QStringLiteral("wrong_password")).displayText(),
                 *localizedUserAuthErrorCopy(QStringLiteral("wrong_password")));
        QCOMPARE(UserAuthError(QStringLiteral("plain"), QStringLiteral("wrong_password"), std::nullopt,
                               QStringLiteral("authErrorQqCancelled"))
                     .displayText(),
                 l10n::textOf(QStringLiteral("authErrorQqCancelled")));
        // An absent or unknown code yields nothing instead of a general text, which leaves
        // displayText() free to fall back to the message.
        QVERIFY(!localizedUserAuthErrorCopy(std::nullopt));
        QVERIFY(!localizedUserAuthErrorCopy(QStringLiteral("nope")));
    }
};

QUILLORY_TEST_CLASS(UserDomainTest)
#include "user_domain_test.moc"
