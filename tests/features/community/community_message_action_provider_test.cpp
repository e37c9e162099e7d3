/*
 * Checks that a join request message offers an approve and a reject action, and that running one
 * settles the right request. A message built by joinRequest goes into the provider's actionsFor;
 * the returned action then calls into FakeDecisions, which logs every call as text. Comparing that
 * log pins the ids passed as well as the order, list before decision. The provider's lambda and
 * the test share one fake, so the log can be read after the run.
 */
#include "test_registry.h"

#include "task_runner.h"

#include "features/community/application/community_message_action_provider.h"
#include "features/social_core/domain/social_api_exception.h"

#include <QTest>

using namespace quillory::community;
using quillory::message::MessageActionKind;
using quillory::message::MessageItem;

namespace community_message_action_provider_test {

// The decisions of a fake academy repository, recorded as "approve c1/r2".
struct FakeDecisions final : CommunityJoinRequestDecisions {
    QCoro::Task<QList<PendingJoinRequest>> pendingJoinRequests(QString communityId) override {
        calls.append(u"list "_qs + communityId);
        // Thrown inside a coroutine, the exception travels in the task and surfaces where the task
        // is awaited. The call has been logged by then.
        if (failure) throw *failure;
        co_return requests;
    }
    QCoro::Task<void> approveJoinRequest(QString communityId, QString requestId) override {
        calls.append(u"approve "_qs + communityId + u'/' + requestId);
        co_return;
    }
    QCoro::Task<void> rejectJoinRequest(QString communityId, QString requestId) override {
        calls.append(u"reject "_qs + communityId + u'/' + requestId);
        co_return;
    }

    QList<PendingJoinRequest> requests;
    std::optional<quillory::social::SocialApiException> failure;
    QStringList calls;
};

// Both ids carry blanks, while the log is expected to read "list c1" and the applicant to match
// "u7", so they have to be trimmed on the way.
MessageItem joinRequest(const char* event = "social.community.join.requested") {
    return MessageItem::fromJson({{"event", event}, {"refer", " c1 "}, {"fromid", " u7 "}});
}

}  // namespace community_message_action_provider_test

using namespace community_message_action_provider_test;

class CommunityMessageActionProviderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void settlesTheApplicantsFirstPendingRequest_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("stillPending");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("approve") << 0 << true << QStringList{"list c1", "approve c1/r3"};
        QTest::newRow("reject") << 1 << true << QStringList{"list c1", "reject c1/r3"};
        // With nothing left to settle, the list call stands alone and the action still has to
        // report true.
        QTest::newRow("settled elsewhere") << 0 << false << QStringList{"list c1"};
    }
    void settlesTheApplicantsFirstPendingRequest() {
        QFETCH(int, action);
        QFETCH(bool, stillPending);
        QFETCH(QStringList, calls);
        // r1 is pending but from u8, and r2 is from u7 but approved, so neither may be picked. Of
        // r3 and r4, both pending for u7, the first in list order is settled and the other stays
        // untouched.
        QList<PendingJoinRequest> requests{{"r1", "u8", "pending"}, {"r2", "u7", "approved"}};
        if (stillPending) requests += QList<PendingJoinRequest>{{"r3", "u7", "pending"}, {"r4", "u7", "pending"}};
        const auto decisions = std::make_shared<FakeDecisions>();
        decisions->requests = requests;
        const CommunityMessageActionProvider provider([decisions] { return decisions; });
        const QList<quillory::message::MessageActionSpec> actions = provider.actionsFor(joinRequest());
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions[0].kind, MessageActionKind::Approve);
        QCOMPARE(actions[1].kind, MessageActionKind::Reject);
        QVERIFY(quillory::test::run(actions[action].run()));
        QCOMPARE(decisions->calls, calls);
    }

    void anErrorOfTheRepositoryReachesTheCaller() {
        const auto decisions = std::make_shared<FakeDecisions>();
        decisions->failure = quillory::social::SocialApiException::authenticationRequired();
        const CommunityMessageActionProvider provider([decisions] { return decisions; });
        // The failure has to pass through the action with its type intact; turning it into a false
        // result would fail here.
        QVERIFY_THROWS_EXCEPTION(quillory::social::SocialApiException,
                                 quillory::test::run(provider.actionsFor(joinRequest()).first().run()));
    }

    void offersNothingWithoutRepositoryOrForOtherMessages() {
        const auto decisions = std::make_shared<FakeDecisions>();
        const CommunityMessageActionProvider provider([decisions] { return decisions; });
        QVERIFY(provider.actionsFor(joinRequest("social.community.join.approved")).isEmpty());
        // Without fromid there is no applicant to match against the pending requests.
        QVERIFY(provider.actionsFor(MessageItem::fromJson({{"event", "social.community.join.requested"}, {"refer", "c1"}}))
                    .isEmpty());
        QVERIFY(CommunityMessageActionProvider([] { return nullptr; }).actionsFor(joinRequest()).isEmpty());
        // The academy repository does not settle join requests yet.
        QVERIFY(CommunityMessageActionProvider().actionsFor(joinRequest()).isEmpty());
        // Even a list call would show up here, so the refusals above have to come without asking
        // the repository.
        QVERIFY(decisions->calls.isEmpty());
    }
};

QUILLORY_TEST_CLASS(CommunityMessageActionProviderTest)
#include "community_message_action_provider_test.moc"
