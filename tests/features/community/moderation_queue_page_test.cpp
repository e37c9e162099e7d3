/*
 * Runs the moderation queue page against a scripted server and checks what it shows, what it sends
 * and how it recovers. The rig holds the open entries as JSON: the list route returns them, and
 * the action route removes the entry it was called for, so a reload shows the effect of an action.
 * Pages load asynchronously, so a test opens one, waits until it is no longer loading and only
 * then looks at its state, its model or the recorded requests. Failures and delays are scripted
 * per route and replace the normal handler for a set number of calls.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"

#include "features/community/data/quillory_moderation_repository.h"
#include "features/community/presentation/moderation_queue_model.h"
#include "features/community/presentation/moderation_queue_page.h"
#include "features/community/presentation/moderation_queue_view.h"
#include "features/social_core/data/quillory_social_client.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_theme.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace quillory;
using namespace quillory::community;
using test::FakeSocialServer;

namespace moderation_queue_page_test {

// The queue on the scripted server; an action takes its entry out of the open ones.
struct QueueRig {
    QueueRig()
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession,
                                                                session.tokens)),
          repository(std::make_shared<QuilloryModerationRepository>(client)) {
        server.respond(
            QStringLiteral("GET"), QStringLiteral("/social/moderation"),
            [this](const FakeSocialServer::Request&, int) {
                // The entries are read at request time, so a test may change them before the page
                // opens and a reload sees what actions have left.
                return FakeSocialServer::json(200, {{"items", items}});
            },
            FakeSocialServer::Access::signedIn);
        server.respond(
            QStringLiteral("POST"), QStringLiteral("/social/moderation/:id/action"),
            [this](const FakeSocialServer::Request& request, int) {
                // Builds a new array rather than erasing while looping. An id that matches no
                // entry leaves the queue as it was and still gets a success reply.
                json::Json kept = json::Json::array();
                for (const json::Json& item : items) {
                    if (json::toQString(item.value("id", std::string())) != request.parameters.value("id")) {
                        kept.push_back(item);
                    }
                }
                items = kept;
                return FakeSocialServer::ok();
            },
            FakeSocialServer::Access::signedIn);
        // Both routes demand a signed-in user. The requests made by signing in are then cleared,
        // so later checks see only what the page sends.
        server.signIn(*session.controller, QStringLiteral("u-moderator"));
        server.clearRequests();
    }

    std::unique_ptr<ModerationQueuePage> open(const QString& communityId = QStringLiteral("c1")) {
        ModerationQueueServices services;
        services.repository = repository;
        // The callback points into the rig, so the rig must outlive the page. The tests declare
        // the rig first, and locals are destroyed in reverse order.
        services.page.snack = [this](const QString& text) { snacks.append(text); };
        auto page = std::make_unique<ModerationQueuePage>(std::move(services), communityId);
        page->resize(400, 700);
        page->show();
        return page;
    }

    // The number of list requests shows whether the page reloaded: 1 after opening, one more for
    // each reload.
    int lists() const {
        return int(server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/moderation")).size());
    }

    static void click(ModerationQueuePage& page, int row, const QString& action) {
        const QPoint at = page.view()->buttonCentre(row, action);
        // A null point means there is no such button to press. QVERIFY returns from this helper
        // only, which is why it is void; the calling test carries on with the failure recorded.
        QVERIFY(!at.isNull());
        // The click goes to the viewport, since a scroll area receives its mouse input there and
        // not on the outer widget.
        QTest::mouseClick(page.view()->viewport(), Qt::LeftButton, {}, at);
    }

    // The entries get poorer on purpose of the fallbacks: m1 is complete, m2 has no label and no
    // reasons, m3 has no target, risk level or source.
    json::Json items = json::Json::array(
        {{{"id", "m1"},
          {"target", {{"kind", "work"}, {"label", "雾中灯塔"}}},
          {"riskLevel", "critical"},
          {"reasonCodes", {"spam", "copyright"}},
          {"source", "report"}},
         {{"id", "m2"}, {"target", {{"kind", "comment"}}}, {"riskLevel", "medium"}, {"source", "scan"}},
         {{"id", "m3"}, {"reasonCodes", {"abuse"}}}});
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<QuilloryModerationRepository> repository;
    QStringList snacks;
};

l10n::AppLocalizations queueTexts() { return l10n::AppLocalizations::of(); }

}  // namespace moderation_queue_page_test

using namespace moderation_queue_page_test;

class ModerationQueuePageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before and cleanup after each test and each table row, so the language is
    // set afresh and given up again each time.
    void init() { language_.emplace(QStringLiteral("en")); }
    void cleanup() { language_.reset(); }

    void showsEachEntrysCard() {
        QueueRig rig;
        auto page = rig.open();
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->shownState(), QStringLiteral("list"));
        // Attached while the model is filled, the tester checks the item model's contract and
        // reports a breach as a failure of this test.
        QAbstractItemModelTester tester(page->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        ModerationQueueModel* model = page->model();
        QCOMPARE(model->rowCount(), 3);
        const auto at = [model](int row, int role) { return model->index(row).data(role).toString(); };
        QCOMPARE(at(0, ModerationQueueModel::TitleRole), QStringLiteral("雾中灯塔"));
        // The line is the source, a separator and the reasons joined by commas. The separator
        // stays when one side is missing, as in "scan · " and " · abuse".
        QCOMPARE(at(0, ModerationQueueModel::LineRole), QStringLiteral("report · spam, copyright"));
        // The title falls back from the label to the target's kind, and to an empty text when
        // there is no target.
        QCOMPARE(at(1, ModerationQueueModel::TitleRole), QStringLiteral("comment"));
        QCOMPARE(at(1, ModerationQueueModel::LineRole), QStringLiteral("scan · "));
        QCOMPARE(at(2, ModerationQueueModel::TitleRole), QString());
        QCOMPARE(at(2, ModerationQueueModel::RiskRole), QStringLiteral("none"));
        QCOMPARE(at(2, ModerationQueueModel::LineRole), QStringLiteral(" · abuse"));
        const QList<FakeSocialServer::Request> sent =
            rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/moderation"));
        QCOMPARE(sent.last().queryValue(QStringLiteral("communityId")),
                 std::optional<QString>(QStringLiteral("c1")));
        test::saveProductScreenshot(*page, QStringLiteral("community/moderation-queue"));
    }

    void paintsTheRiskChip_data() {
        QTest::addColumn<QString>("level");
        // Names the expected colour: "high" and "outline" stand for colours looked up in the
        // current scheme, anything else is a literal colour.
        QTest::addColumn<QString>("like");
        QTest::newRow("critical like high") << "critical"
                                            << "high";
        QTest::newRow("none in the outline colour") << "none"
                                                    << "outline";
        QTest::newRow("an unknown level in the outline colour") << "severe"
                                                                << "outline";
        QTest::newRow("medium orange") << "medium"
                                       << "#ef6c00";
        QTest::newRow("low green") << "low"
                                   << "#2e7d32";
    }
    void paintsTheRiskChip() {
        QFETCH(QString, level);
        QFETCH(QString, like);
        const appearance::AppColorScheme scheme = appearance::AppTheme::current()->scheme();
        const QColor expected = like == u"high"      ? moderationRiskColour(QStringLiteral("high"), scheme)
                                : like == u"outline" ? scheme.outline
                                                     : QColor(like);
        QCOMPARE(moderationRiskColour(level, scheme), expected);
        // The critical row only proves that critical and high match, so this line ties high to the
        // scheme's error colour.
        QCOMPARE(moderationRiskColour(QStringLiteral("high"), scheme), scheme.error);
    }

    void anActionReloadsTheQueue() {
        QueueRig rig;
        auto page = rig.open();
        QTRY_VERIFY(!page->isLoading());
        // The scripted reply replaces the action route once and is kept back until released, which
        // leaves time to look at the page while the action runs.
        rig.server.failOn(QStringLiteral("POST"), QStringLiteral("/social/moderation/:id/action"), 1,
                          FakeSocialServer::held(FakeSocialServer::ok()));
        // The held reply stands in for the server: while it runs the card takes no second press (mend).
        QueueRig::click(*page, 0, QStringLiteral("approve"));
        // Waiting for the held request proves the first press reached the server before the busy
        // state is checked.
        QTRY_COMPARE(rig.server.heldCount(), 1);
        QVERIFY(page->model()->isBusy(QStringLiteral("m1")));
        QueueRig::click(*page, 0, QStringLiteral("ignore"));
        // Calls the page directly, so the guard is tested below the button as well; a disabled
        // button alone would not stop this.
        page->act(QStringLiteral("m1"), QStringLiteral("approve"));
        // Lets pending events run, giving a wrongly started second request the chance to show up
        // in the count.
        QTest::qWait(0);
        QCOMPARE(rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/social/moderation/m1/action"))
                     .size(),
                 1);
        // Being busy belongs to one entry, so the others can still be handled meanwhile.
        QVERIFY(!page->model()->isBusy(QStringLiteral("m2")));
        rig.server.releaseHeld();
        QTRY_COMPARE(rig.lists(), 2);
        // The server counts the list request before the page has taken in the answer, so both
        // waits are needed.
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(rig.snacks, QStringList{queueTexts().communityModerationActionDone()});
        QVERIFY(
            rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/social/moderation/m1/action"))[0]
                .body == (json::Json{{"action", "approve"}}));
        // The held reply removed nothing; the next ignore does.
        QueueRig::click(*page, 1, QStringLiteral("ignore"));
        QTRY_COMPARE(rig.lists(), 3);
        QTRY_VERIFY(!page->isLoading());
        // Row 1 was m2, because m1 survived its held action; with m2 removed, two of the three
        // entries remain.
        QCOMPARE(page->model()->rowCount(), 2);
        QVERIFY(
            rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/social/moderation/m2/action"))[0]
                .body == (json::Json{{"action", "ignore"}}));
    }

    void aFailedActionKeepsTheList() {
        QueueRig rig;
        auto page = rig.open();
        QTRY_VERIFY(!page->isLoading());
        rig.server.failOn(QStringLiteral("POST"), QStringLiteral("/social/moderation/:id/action"), 1,
                          FakeSocialServer::error(409, "already_handled", "已被处理"));
        page->act(QStringLiteral("m2"), QStringLiteral("ignore"));
        // A failed action causes no reload to wait for, so the message is the sign that the reply
        // has arrived.
        QTRY_COMPARE(rig.snacks.size(), 1);
        QVERIFY2(rig.snacks[0].startsWith(l10n::AppLocalizations::of().socialErrorRefusedTitle()),
                 qPrintable(rig.snacks[0]));
        QCOMPARE(rig.lists(), 1);
        QCOMPARE(page->shownState(), QStringLiteral("list"));
        // The mark has to be cleared after a failure too, or the entry could not be tried again.
        QVERIFY(!page->model()->isBusy(QStringLiteral("m2")));
    }

    void anEmptyQueue() {
        QueueRig rig;
        rig.items = json::Json::array();
        auto page = rig.open(QString());
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->shownState(), QStringLiteral("empty"));
        // An empty community id leaves the parameter out of the request instead of sending it
        // blank.
        QVERIFY(!rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/moderation"))
                     .last()
                     .queryValue(QStringLiteral("communityId")));
        test::saveProductScreenshot(*page, QStringLiteral("community/moderation-queue-empty"));
    }

    void refusalsShowTheErrorWithItsRetry_data() {
        QTest::addColumn<bool>("expired");
        QTest::newRow("403") << false;
        QTest::newRow("401 whose refresh fails") << true;
    }
    void refusalsShowTheErrorWithItsRetry() {
        QFETCH(bool, expired);
        QueueRig rig;
        if (expired) {
            // With the access token expired and its renewal refused, the page has no way to finish
            // the request and must show the error.
            rig.server.expireAccessToken();
            rig.server.refuseRefresh(401);
        } else {
            // The refusal is scripted for one call only, so the retry below reaches the normal
            // route.
            rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/social/moderation"), 1,
                              FakeSocialServer::error(403, "forbidden", "无权查看"));
        }
        auto page = rig.open();
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->shownState(), QStringLiteral("error"));
        QCOMPARE(page->model()->rowCount(), 0);
        // The expired session stays refused, so only the 403 case can recover by reloading.
        if (!expired) {
            test::saveProductScreenshot(*page, QStringLiteral("community/moderation-queue-error"));
            page->reload();
            // This relies on reload() marking the page as loading before it returns; otherwise the
            // wait would end at once on the old error.
            QTRY_VERIFY(!page->isLoading());
            QCOMPARE(page->shownState(), QStringLiteral("list"));
        }
    }

private:
    // Optional, because the language is set per test in init, while the look below lasts as long
    // as the test object.
    std::optional<test::ScopedLanguage> language_;
    test::ScopedProductLook look_;
};

QUILLORY_TEST_CLASS(ModerationQueuePageTest)
#include "moderation_queue_page_test.moc"
