/*
 * Drives the academy master page against a fake server and reads the result from its widgets by
 * object name. The rig holds the JSON bodies the server answers with; a test signs in, edits those
 * bodies, opens the page, waits for loading to end and then compares labels, buttons and request
 * counts. The tests cover a restricted user, a dean on the way to becoming a master, and a master
 * with all sections. The application tests hold the confirmation open, so that the state can
 * change before it is answered.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "open_panel.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"

#include "features/community/data/quillory_academy_master_repository.h"
#include "features/community/presentation/academy_master_page.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_mock_mode.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "shell/app_panel.h"
#include "shared/panels/shared_feature_action_tile.h"

#include <QAbstractButton>
#include <QCoroSignal>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace quillory;
using namespace quillory::community;
using test::FakeSocialServer;

namespace academy_master_page_test {

// Answers each confirmation when the test opens it.
class Asker final : public QObject {
    Q_OBJECT

public:
    // Counts the question, then suspends until answered() is emitted. The signal has to come after
    // the question, as an earlier one would not wake it.
    QCoro::Task<bool> ask() {
        ++asked;
        co_await qCoro(this, &Asker::answered);
        co_return answer;
    }
    int asked = 0;
    // Read only after the signal arrives, so a test may still change it while the question is
    // open, but must do so before emitting.
    bool answer = true;

Q_SIGNALS:
    void answered();
};

// Wires the page to a real repository and client on top of a fake server. With mock set, the
// repository runs in its mock mode.
struct MasterPageRig {
    explicit MasterPageRig(bool mock = false)
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens)),
          repository(std::make_shared<QuilloryAcademyMasterRepository>(client, social::SocialMockMode{mock})) {
        // The handler keeps a pointer to the body and reads it on each request. A test can
        // therefore change a body after the rig is built, or even between two loads, and the next
        // answer shows it.
        const auto serve = [this](const char* path, json::Json* body) {
            server.respond(QStringLiteral("GET"), QString::fromLatin1(path),
                           [body](const FakeSocialServer::Request&, int) { return FakeSocialServer::json(200, *body); },
                           FakeSocialServer::Access::signedIn);
        };
        serve("/academy/master/me", &status);
        serve("/academy/master/communities", &direct);
        serve("/academy/master/earnings-summary", &earnings);
        serve("/academy/master/refund-debt", &debt);
        serve("/academy/master/promotion-summary", &promotion);
        // The :id part matches whichever academy is asked for, so all of them share one
        // performance body.
        serve("/academy/master/communities/:id/promotion", &performance);
        server.respond(QStringLiteral("POST"), QStringLiteral("/academy/master/application"),
                       [](const FakeSocialServer::Request&, int) { return FakeSocialServer::json(200, {{"ok", true}}); },
                       FakeSocialServer::Access::signedIn);
    }

    // Clears the log after signing in, so that later counts hold the page's own requests and
    // nothing from the sign-in.
    void signIn() {
        server.signIn(*session.controller, QStringLiteral("dean"));
        server.clearRequests();
    }

    // Creates the page with its notices going to a list and its confirmation to the asker. Bodies
    // that the first load should see must be set before this call. The rig keeps ownership; the
    // returned pointer is only borrowed.
    AcademyMasterPage* open() {
        AcademyMasterServices services;
        services.page.snack = [this](const QString& text) { snacks.append(text); };
        services.repository = repository;
        services.confirmApply = [this](QWidget*) { return asker.ask(); };
        widget = std::make_unique<AcademyMasterPage>(std::move(services));
        widget->resize(400, 1100);
        return widget.get();
    }

    // Runs the event loop until loading ends and gives false on a timeout. It returns at once if
    // nothing is loading, so the load has to have begun already.
    bool settle() { return QTest::qWaitFor([this] { return !widget->isLoading(); }); }

    QString text(const char* name) const {
        QLabel* label = widget->findChild<QLabel*>(QString::fromLatin1(name));
        return label == nullptr ? QStringLiteral("<none>") : label->text();
    }

    int count(const char* path) const { return server.requestsTo(QStringLiteral("GET"), QString::fromLatin1(path)).size(); }

    // Replaces the whole status rather than adding to it, so earlier edits to it are lost. Call it
    // before open().
    void becomeMaster() {
        status = {{"isDean", true}, {"isMaster", true}, {"canEarn", true}, {"directAcademies", 2},
                  {"activeAcademies", 1}, {"requiredActiveAcademies", 2}};
    }

    // The starting point is a dean with 2 of 5 required deans who may apply but is not yet a
    // master.
    json::Json status{{"isDean", true}, {"attributedDeans", 2}, {"requiredDeans", 5}, {"canApply", true}};
    // Three items of falling quality: a complete one, one with neither id nor name, and one that
    // is not an object. The page is expected to show the first two.
    json::Json direct{{"items", json::Json::array({{{"academyId", "c1"}, {"name", "星海科幻书院"}, {"active", true}},
                                                   {{"active", false}},
                                                   "not an object"})}};
    // Amounts are in fen, a hundredth of a yuan, so 12345 is shown as ¥123.45 and -500 as -¥5.00.
    json::Json earnings{{"complete", true},
                        {"totals", {{"creditedGrossFen", 12345}, {"settlementOffsetFen", 0}, {"settledRefundFen", -500}, {"netFen", 100}}}};
    json::Json debt{{"outstandingFen", 150}};
    json::Json promotion{{"days", 30},
                         {"traffic", {{"pageViews", 120}, {"inviteClicks", 9}}},
                         {"conversion", {{"joins", 3}}},
                         {"revenue", {{"pendingRevenueFen", 450}, {"settledRevenueFen", 900}}}};
    // Has joins but no other conversion figure, so that the panel has to fill the gap with 0.
    json::Json performance{{"performance", {{"traffic", {{"pageViews", 40}, {"inviteClicks", 4}}}, {"conversion", {{"joins", 2}}}}}};
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<QuilloryAcademyMasterRepository> repository;
    Asker asker;
    QStringList snacks;
    // Declared last and so destroyed first, while the repository, the asker and the notice list
    // that the page uses still exist. The bodies stand before the server for a like reason: its
    // handlers point at them.
    std::unique_ptr<AcademyMasterPage> widget;
};

// Looked up at each call and not stored, so expected texts follow the language that init() has
// set.
l10n::AppLocalizations texts() { return l10n::AppLocalizations::of(); }

}  // namespace academy_master_page_test

using namespace academy_master_page_test;

class AcademyMasterPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each row of each test, so the expected texts do not depend on the language of
    // the machine.
    void init() { language_.emplace(QStringLiteral("en")); }
    void cleanup() { language_.reset(); }

    void neitherDeanNorMasterIsRestricted() {
        MasterPageRig rig;
        rig.signIn();
        rig.status = {{"isDean", false}, {"isMaster", false}};
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.widget->shownState(), QStringLiteral("restricted"));
        QCOMPARE(rig.text("academy-master-message-text"), texts().academyMasterAccessRestricted());
        // The single request is the status itself: a user without either role must not set off the
        // requests for the master's sections.
        QCOMPARE(rig.server.requests().size(), 1);
    }

    // The bar counts in thousandths: 2 of 5 gives 400. Going past the goal stops at 1000, as 9 of
    // 5 would otherwise be 1800, and a requirement of zero or less gives 0 instead of a division.
    void theDeansProgress_data() {
        QTest::addColumn<int>("attributed");
        QTest::addColumn<int>("required");
        QTest::addColumn<int>("filled");
        QTest::newRow("part") << 2 << 5 << 400;
        QTest::newRow("none required") << 3 << 0 << 0;
        QTest::newRow("more than required") << 9 << 5 << 1000;
        QTest::newRow("negative required") << 1 << -2 << 0;
    }
    void theDeansProgress() {
        QFETCH(int, attributed);
        QFETCH(int, required);
        QFETCH(int, filled);
        MasterPageRig rig;
        rig.signIn();
        rig.status["attributedDeans"] = attributed;
        rig.status["requiredDeans"] = required;
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.widget->findChild<QProgressBar*>(QStringLiteral("academy-master-progress"))->value(), filled);
        // A dean who is not yet a master sees progress only, so the list of academies is not
        // requested.
        QCOMPARE(rig.count("/academy/master/communities"), 0);
    }

    // The button needs both the server's permission and no application that is pending or
    // approved. A rejected one leaves the decision to canApply, which is why that status has two
    // rows.
    void theApplication_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("canApply");
        QTest::addColumn<bool>("button");
        QTest::newRow("none") << "" << true << true;
        QTest::newRow("pending") << "pending" << true << false;
        QTest::newRow("approved") << "approved" << true << false;
        QTest::newRow("rejected, may apply again") << "rejected" << true << true;
        QTest::newRow("rejected, may not") << "rejected" << false << false;
    }
    void theApplication() {
        QFETCH(QString, status);
        QFETCH(bool, canApply);
        QFETCH(bool, button);
        MasterPageRig rig;
        rig.signIn();
        rig.status["canApply"] = canApply;
        // An empty status in the row stands for no application at all, so the key is left out of
        // the body.
        if (!status.isEmpty()) {
            rig.status["application"] = {{"id", "a1"}, {"status", json::toUtf8(status)}, {"reason", "人数不足"}};
        }
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.widget->findChild<QPushButton*>(QStringLiteral("academy-master-apply")) != nullptr, button);
        if (status.isEmpty()) {
            QCOMPARE(rig.text("academy-master-application"), QStringLiteral("<none>"));
            test::saveProductScreenshot(*rig.widget, QStringLiteral("community/academy-master-dean"));
        } else {
            QVERIFY(rig.text("academy-master-application").contains(status == u"pending" ? texts().academyMasterApplicationStatusPending()
                                                                   : status == u"approved" ? texts().academyMasterApplicationStatusApproved()
                                                                                            : texts().academyMasterApplicationStatusRejected()));
            // The reason is shown for each of the three statuses, not just for a rejection.
            QCOMPARE(rig.text("academy-master-application-reason"), texts().academyMasterApplicationReason(QStringLiteral("人数不足")));
        }
    }

    void theMastersSections() {
        MasterPageRig rig;
        rig.signIn();
        rig.becomeMaster();
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.widget->shownState(), QStringLiteral("content"));
        const QList<panels::SharedFeatureActionTile*> rows =
            rig.widget->findChildren<panels::SharedFeatureActionTile*>(QStringLiteral("academy-master-academy"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0]->titleLabel()->text(), QStringLiteral("星海科幻书院"));
        // The item without a name gets the fallback title, and its row does not react to a tap.
        QCOMPARE(rows[1]->titleLabel()->text(), texts().academyMasterAcademyFallbackName());
        QVERIFY(!rows[1]->property("tappable").toBool());
        QCOMPARE(rig.text("academy-master-credited"), texts().academyMasterCreditedGross(QStringLiteral("¥123.45")));
        QCOMPARE(rig.text("academy-master-offset"), texts().academyMasterSettlementOffset(QStringLiteral("¥0.00")));
        QCOMPARE(rig.text("academy-master-refund-impact"), texts().academyMasterSettledRefundImpact(QStringLiteral("-¥5.00")));
        QCOMPARE(rig.text("academy-master-debt"), texts().academyMasterOutstandingRefundDebt(QStringLiteral("¥1.50")));
        // Both warnings depend on the earnings being complete, as they are by default here.
        QCOMPARE(rig.text("academy-master-partial"), QStringLiteral("<none>"));
        QCOMPARE(rig.text("academy-master-incomplete"), QStringLiteral("<none>"));
        QCOMPARE(rig.text("academy-master-traffic"), texts().academyMasterTrafficSummary(QStringLiteral("120"), QStringLiteral("9")));
        // The window of 30 days is the one selected before the user picks another.
        QVERIFY(rig.widget->findChild<QAbstractButton*>(QStringLiteral("academy-master-window-30"))->isChecked());
        QCOMPARE(rig.text("academy-master-notice"), QStringLiteral("<none>"));
    }

    // Separates "there are none" from "could not be loaded": an answer without items shows the
    // empty text, a failed request shows the unavailable text and a notice.
    void directAcademiesWithoutItemsOrFailed_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("no items") << false;
        QTest::newRow("failed") << true;
    }
    void directAcademiesWithoutItemsOrFailed() {
        QFETCH(bool, fails);
        MasterPageRig rig;
        rig.signIn();
        rig.becomeMaster();
        rig.direct = json::Json::object();
        if (fails) {
            rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/academy/master/communities"), 1,
                              FakeSocialServer::error(400, "bad_request", "down"));
        }
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.text("academy-master-direct-empty") != u"<none>", !fails);
        QCOMPARE(rig.text("academy-master-direct-unavailable") != u"<none>", fails);
        QCOMPARE(rig.text("academy-master-notice").startsWith(texts().academyMasterDirectAcademiesLoadFailed(QStringLiteral("x")).section(u'x', 0, 0)),
                 fails);
    }

    void incompleteEarningsShowBothWarnings() {
        MasterPageRig rig;
        rig.signIn();
        rig.becomeMaster();
        // One flag drives two labels, the partial data note and the incomplete statistics warning.
        rig.earnings["complete"] = false;
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.text("academy-master-partial"), texts().academyMasterPartialOrderData());
        QCOMPARE(rig.text("academy-master-incomplete"), texts().academyMasterIncompleteStatsWarning());
    }

    // Two sections fail in the same load. They share one notice, while each failed section also
    // says in its own place that it is unavailable.
    void theLastSecondaryFailureNamesItself() {
        MasterPageRig rig;
        rig.signIn();
        rig.becomeMaster();
        rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/academy/master/earnings-summary"), 1,
                          FakeSocialServer::error(400, "bad_request", "earnings down"));
        rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/academy/master/promotion-summary"), 1,
                          FakeSocialServer::error(400, "bad_request", "promotion down"));
        rig.open();
        QVERIFY(rig.settle());
        const QString notice = rig.text("academy-master-notice");
        // The presenter's words, never the server's.
        QVERIFY2(notice.contains(texts().socialErrorRefusedTitle()) && !notice.contains(u"promotion down"),
                 qPrintable(notice));
        QCOMPARE(rig.text("academy-master-earnings-unavailable"), texts().academyMasterEarningsUnavailable());
        QCOMPARE(rig.text("academy-master-promotion-unavailable"), texts().academyMasterPromotionUnavailable());
        test::saveProductScreenshot(*rig.widget, QStringLiteral("community/academy-master-partial-failure"));
    }

    void aWindowChangeAsksEverythingAgain() {
        MasterPageRig rig;
        rig.signIn();
        rig.becomeMaster();
        QWidget window;
        window.resize(440, 1100);
        rig.open();
        // The page becomes a child of a shown window, so that it can take a real click and its
        // panel has a window to open in, where the test then looks for it.
        rig.widget->setParent(&window);
        window.show();
        QVERIFY(rig.settle());
        QTest::mouseClick(rig.widget->findChild<QAbstractButton*>(QStringLiteral("academy-master-window-7")), Qt::LeftButton);
        QVERIFY(rig.settle());
        // A new window reloads everything, so the status is asked for a second time even though
        // the number of days does not affect it.
        QTRY_COMPARE(rig.count("/academy/master/me"), 2);
        const QList<FakeSocialServer::Request> promotions =
            rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/academy/master/promotion-summary"));
        QCOMPARE(promotions.size(), 2);
        QCOMPARE(promotions[1].queryValue(QStringLiteral("days")), std::optional<QString>(QStringLiteral("7")));
        QVERIFY(rig.widget->findChild<QAbstractButton*>(QStringLiteral("academy-master-window-7"))->isChecked());
        // The choice also has to reach the panel of a single academy: its request must carry 7
        // days and not the initial 30.
        rig.widget->showAcademyPerformance(QStringLiteral("c1"));
        app::AppPanelLayer* panel = test::waitForOpenPanel(window);
        QVERIFY(panel != nullptr);
        const QList<FakeSocialServer::Request> performance =
            rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/academy/master/communities/c1/promotion"));
        QCOMPARE(performance.size(), 1);
        QCOMPARE(performance[0].queryValue(QStringLiteral("days")), std::optional<QString>(QStringLiteral("7")));
        // The body has 2 joins and lacks the second figure, which is shown as 0.
        QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("academy-master-performance-conversion"))->text(),
                 texts().academyMasterConversionSummary(QStringLiteral("2"), QStringLiteral("0")));
        // The window owns the page as its parent and is destroyed before the rig. The rig has to
        // give up its pointer here, or the page would be deleted twice.
        rig.widget.release()->deleteLater();
    }

    // Between the question and its answer the application can change on the server. The page
    // therefore reads the status again after a yes, and sends the application only if that is
    // still allowed.
    void applyingChecksTheStatusFirst_data() {
        QTest::addColumn<bool>("stale");
        QTest::newRow("still allowed") << false;
        QTest::newRow("pending meanwhile") << true;
    }
    void applyingChecksTheStatusFirst() {
        QFETCH(bool, stale);
        MasterPageRig rig;
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        QTest::mouseClick(rig.widget->findChild<QPushButton*>(QStringLiteral("academy-master-apply")), Qt::LeftButton);
        // Compared without waiting: the click itself must have opened the question.
        QCOMPARE(rig.asker.asked, 1);
        // Looked up again after the click rather than reusing an earlier pointer. The button is
        // already locked and relabelled while the question is still open.
        QPushButton* busy = rig.widget->findChild<QPushButton*>(QStringLiteral("academy-master-apply"));
        QVERIFY(!busy->isEnabled());
        QCOMPARE(busy->text(), texts().academyMasterApplySubmitting());
        // A second press while the first runs asks nothing.
        rig.widget->apply();
        QCOMPARE(rig.asker.asked, 1);
        // Changes the server's answer while the question is open, so the first load allowed the
        // application and the second check does not.
        if (stale) rig.status["application"] = {{"id", "a1"}, {"status", "pending"}};
        // Wakes the waiting question; everything after the confirmation runs from here.
        Q_EMIT rig.asker.answered();
        QTRY_VERIFY(!rig.widget->isApplying());
        QVERIFY(rig.settle());
        QCOMPARE(rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/academy/master/application")).size(),
                 stale ? 0 : 1);
        // A stale status is told to the user in a notice. The successful case leaves the list
        // empty.
        QCOMPARE(rig.snacks, stale ? QStringList{texts().academyMasterApplyStatusStale()} : QStringList{});
        // Three status requests in both rows: the first load, the check after the confirmation,
        // and the reload at the end. The reload also runs when nothing was sent, so the page
        // catches up with the pending application.
        QTRY_COMPARE(rig.count("/academy/master/me"), 3);
    }

    void aCancelledApplicationSendsNothing() {
        MasterPageRig rig;
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        rig.widget->apply();
        rig.asker.answer = false;
        Q_EMIT rig.asker.answered();
        QTRY_VERIFY(!rig.widget->isApplying());
        // Still the one request of the first load: a no leads to neither a new check nor a reload.
        QCOMPARE(rig.count("/academy/master/me"), 1);
        QVERIFY(rig.widget->findChild<QPushButton*>(QStringLiteral("academy-master-apply"))->isEnabled());
    }

    // Compares where a refusal lands. If the status itself cannot be read, the error takes the
    // place of the content; if a secondary request is refused, the content stays and only its
    // section and the notice tell of it.
    void refusalsShowTheLoadFailure_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("403") << 0;
        QTest::newRow("401 whose refresh fails") << 1;
        QTest::newRow("a secondary 403") << 2;
    }
    void refusalsShowTheLoadFailure() {
        QFETCH(int, kind);
        MasterPageRig rig;
        rig.signIn();
        // Needed for the third row, as the refund debt is a master's section. In the other two the
        // load fails on the status, before the role matters.
        rig.becomeMaster();
        if (kind == 0) {
            rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/academy/master/me"), 1,
                              FakeSocialServer::error(403, "forbidden", "无权访问"));
        } else if (kind == 1) {
            // The expired token makes the client try a refresh, which is refused as well, so the
            // session cannot be saved and the page has to ask for a sign-in.
            rig.server.expireAccessToken();
            rig.server.refuseRefresh(401);
        } else {
            rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/academy/master/refund-debt"), 1,
                              FakeSocialServer::error(403, "forbidden", "无权访问"));
        }
        rig.open();
        QVERIFY(rig.settle());
        if (kind == 2) {
            QCOMPARE(rig.widget->shownState(), QStringLiteral("content"));
            QVERIFY(rig.text("academy-master-notice").contains(texts().socialErrorNotAllowedTitle()));
            // A debt that could not be read is called unverifiable and not shown as an amount, as
            // ¥0.00 would claim there is none.
            QCOMPARE(rig.text("academy-master-debt"), texts().academyMasterRefundDebtUnverifiable());
            return;
        }
        QCOMPARE(rig.widget->shownState(), QStringLiteral("error"));
        // What happened and what helps, never the exception's form or the server's words.
        const QString title = rig.text("community-state-title");
        // The two causes need different help: a 403 says the user is not allowed, a lost session
        // asks them to sign in.
        QCOMPARE(title, kind == 0 ? texts().socialErrorNotAllowedTitle() : texts().socialErrorSignInTitle());
        QVERIFY(!rig.text("community-state-description").contains(u"SocialApiException"));
        // Refresh has to stay usable in the error state, as it lets the user try again.
        QVERIFY(rig.widget->findChild<QWidget*>(QStringLiteral("academy-master-refresh"))->isEnabled());
        if (kind == 0) test::saveProductScreenshot(*rig.widget, QStringLiteral("community/academy-master-error"));
    }

    // In mock mode the repository supplies a complete master by itself. The debt equals the one in
    // the rig's body, but it cannot come from there, since the server's log has to stay empty.
    void theDevelopmentMaster() {
        MasterPageRig rig(true);
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.widget->shownState(), QStringLiteral("content"));
        QCOMPARE(rig.widget->findChildren<panels::SharedFeatureActionTile*>(QStringLiteral("academy-master-academy")).size(), 2);
        QCOMPARE(rig.text("academy-master-debt"), texts().academyMasterOutstandingRefundDebt(QStringLiteral("¥1.50")));
        QVERIFY(rig.server.requests().isEmpty());
        test::saveProductScreenshot(*rig.widget, QStringLiteral("community/academy-master-master"));
    }

private:
    // Optional because it has to start and end with each test function, while the test object
    // lives through all of them.
    std::optional<test::ScopedLanguage> language_;
    // Unlike the language, held for the whole life of the test object.
    test::ScopedProductLook look_;
};

QUILLORY_TEST_CLASS(AcademyMasterPageTest)
#include "academy_master_page_test.moc"
