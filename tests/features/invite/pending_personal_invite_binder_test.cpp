// The binder of a code that came through an invitation link: bound after
// sign-in, cleared when an inviter is set or the server refuses it for good,
// kept offline, and tried again with a token that changed meanwhile.

#include "invite_page_fakes.h"
#include "test_registry.h"

#include "features/invite/application/pending_personal_invite_binder.h"
#include "features/invite/data/pending_personal_invite_store.h"
#include "platform/preferences/preference_store.h"

#include <QTest>

using namespace quillory::invite;
using quillory::invite::test::ScriptedInviteRepository;
using quillory::invite::test::ScriptedInviteSession;

namespace {

// Starts out with ABC234 pending and nobody signed in. The member order matters: pending is built
// from *preferences and the binder from the three pointers above it, and members are initialised
// in the order of declaration.
struct BinderRig {
    BinderRig() {
        pending->save(QStringLiteral("ABC234"));
    }
    std::shared_ptr<quillory::platform::MemoryPreferenceStore> preferences =
        std::make_shared<quillory::platform::MemoryPreferenceStore>();
    std::shared_ptr<PendingPersonalInviteStore> pending = std::make_shared<PendingPersonalInviteStore>(*preferences);
    std::shared_ptr<ScriptedInviteRepository> repository = std::make_shared<ScriptedInviteRepository>();
    std::shared_ptr<ScriptedInviteSession> session = std::make_shared<ScriptedInviteSession>();
    PendingPersonalInviteBinder binder{repository, session, pending};
};

}  // namespace

class PendingPersonalInviteBinderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Without a token start() only waits, though a code is pending. The sign-in then sets off the
    // binding.
    void bindsAfterSignInAndClears() {
        BinderRig rig;
        rig.binder.start();
        QVERIFY(rig.repository->log.isEmpty());
        rig.session->change(QStringLiteral("t1"));
        QTRY_VERIFY(!rig.binder.isBinding());
        // The account is read first, to see whether it has an inviter, and only then is the code
        // sent.
        QCOMPARE(rig.repository->log, QStringList({"me t1", "bind t1 ABC234 deep_link"}));
        QCOMPARE(rig.pending->read(), std::nullopt);
    }

    // The calls column shows how far a binding got, and kept tells whether the code is still
    // pending afterwards.
    void outcomes_data() {
        QTest::addColumn<bool>("inviterSet");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("networkFailure");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("kept");
        // An inviter found in the first reply ends the matter: no bind is sent, and the code is
        // cleared.
        QTest::newRow("inviter already set") << true << QString() << false << QStringList{"me t1"} << false;
        // Capitals on purpose: the refusal must be recognised whatever its case.
        QTest::newRow("not found in capitals") << false << QStringLiteral("INVITER_NOT_FOUND") << false
                                               << QStringList{"me t1", "bind t1 ABC234 deep_link"} << false;
        QTest::newRow("circular") << false << QStringLiteral("inviter_circular") << false
                                  << QStringList{"me t1", "bind t1 ABC234 deep_link"} << false;
        QTest::newRow("offline") << false << QStringLiteral("offline") << true
                                 << QStringList{"me t1", "bind t1 ABC234 deep_link"} << true;
        // The rig gives this row the same error kind and number, 400, as the refusals above. Only
        // the message differs, so it is the message that decides whether the code is kept.
        QTest::newRow("server error") << false << QStringLiteral("HTTP 500") << false
                                      << QStringList{"me t1", "bind t1 ABC234 deep_link"} << true;
    }
    void outcomes() {
        QFETCH(bool, inviterSet);
        QFETCH(QString, failure);
        QFETCH(bool, networkFailure);
        QFETCH(QStringList, calls);
        QFETCH(bool, kept);
        BinderRig rig;
        if (inviterSet) rig.repository->me.inviter = InviterInfo{QStringLiteral("u9"), {}, {}, {}};
        if (!failure.isEmpty()) {
            rig.repository->failures.emplace(
                QStringLiteral("bind"),
                InviteRequestError(networkFailure ? InviteRequestError::Kind::network : InviteRequestError::Kind::status,
                                   failure, networkFailure ? 0 : 400));
        }
        // Set directly, without telling a listener, so start() itself has to notice that someone
        // is already signed in.
        rig.session->token = QStringLiteral("t1");
        rig.binder.start();
        QTRY_VERIFY(!rig.binder.isBinding());
        QCOMPARE(rig.repository->log, calls);
        QCOMPARE(rig.pending->read().has_value(), kept);
    }

    // Holding the "me" reply keeps the first attempt open while the token changes. That attempt
    // runs to its end with t1, and only then does one more follow with t2, never both at once.
    void aTokenChangedDuringABindingGetsOneMoreAttempt() {
        BinderRig rig;
        rig.repository->failures.emplace(QStringLiteral("bind"),
                                         InviteRequestError(InviteRequestError::Kind::network, QStringLiteral("offline")));
        rig.repository->hold("me");
        rig.session->token = QStringLiteral("t1");
        rig.binder.start();
        QVERIFY(rig.binder.isBinding());
        rig.session->change(QStringLiteral("t2"));
        rig.repository->open("me");
        // The four calls are awaited before the flag, so a pause between the two attempts cannot
        // end the wait early.
        QTRY_COMPARE(rig.repository->log.size(), 4);
        QTRY_VERIFY(!rig.binder.isBinding());
        QCOMPARE(rig.repository->log,
                 QStringList({"me t1", "bind t1 ABC234 deep_link", "me t2", "bind t2 ABC234 deep_link"}));
        // Both attempts failed offline, so the code stays for a later start.
        QCOMPARE(rig.pending->read(), std::optional<QString>(QStringLiteral("ABC234")));
    }

    // A token alone sends nothing, not even the account request. Starting twice must also leave a
    // single listener, or one sign-in would set off two bindings.
    void nothingPendingSendsNothing() {
        BinderRig rig;
        rig.pending->clearIfMatches(QStringLiteral("ABC234"));
        rig.session->token = QStringLiteral("t1");
        rig.binder.start();
        rig.binder.start();
        QTRY_VERIFY(!rig.binder.isBinding());
        QVERIFY(rig.repository->log.isEmpty());
        QCOMPARE(rig.session->listeners.size(), std::size_t(1));
    }
};

QUILLORY_TEST_CLASS(PendingPersonalInviteBinderTest)
#include "pending_personal_invite_binder_test.moc"
