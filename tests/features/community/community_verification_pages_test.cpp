/*
 * Drives the note dialog, the reviewer's queue and the applicant's verification page as a user
 * would, and checks both what they show and what they send. Two rigs each join a fake server, a
 * signed-in session, a real client and repository, and one page. A test makes a rig, signs in,
 * sets any answers or failures, opens the page and waits for it to settle before it looks at
 * widgets or recorded requests. In mock mode the repository answers from its development seed, and
 * the server must see no request from the page. Some tests also save a picture of the page.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "screenshots.h"
#include "task_runner.h"

#include "features/community/data/quillory_community_repository.h"
#include "features/community/presentation/community_note_dialog.h"
#include "features/community/presentation/community_verification_page.h"
#include "features/community/presentation/community_verification_review_page.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_mock_mode.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"

#include "shared/controls/app_chips.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <deque>

using namespace quillory;
using namespace quillory::community;
using test::FakeSocialServer;

namespace community_verification_pages_test {

// The review page over a server whose queue holds one pending request "v1".
struct ReviewRig {
    // With mock set, the repository works from the seed and the routes below stay unused.
    explicit ReviewRig(bool mock = false)
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens)),
          repository(std::make_shared<QuilloryCommunityRepository>(client, social::SocialMockMode{mock})) {
        // The proof is empty, the note is blank and no creation time is given. The tests of the
        // details and of the date rely on these gaps, so filling them in would change what those
        // tests prove.
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/verification/requests"),
                       [](const FakeSocialServer::Request&, int) {
                           return FakeSocialServer::items(
                               json::Json::array({json::Json{{"id", "v1"},
                                                             {"subjectName", "南风工作室"},
                                                             {"contact", "nanfeng@example.cn"},
                                                             {"plan", "每月一次共写"},
                                                             {"proofUrl", ""},
                                                             {"note", "  "},
                                                             {"status", "pending"}}}),
                               1, 1, 20);
                       },
                       FakeSocialServer::Access::signedIn);
        server.respond(QStringLiteral("POST"), QStringLiteral("/community/verification/:id/review"),
                       [](const FakeSocialServer::Request&, int) { return FakeSocialServer::item({{"id", "v1"}}); },
                       FakeSocialServer::Access::signedIn);
    }

    // Clearing afterwards removes the requests of the sign-in itself, so later counts start from
    // zero. Call it before open(), or the page's first load would be cleared too.
    void signIn() {
        server.signIn(*session.controller, QStringLiteral("reviewer"));
        server.clearRequests();
    }

    // The rig keeps the page; the returned pointer is valid until the next open() or the end of
    // the rig. The page is not shown here, only sized, and loading does not depend on its being
    // shown.
    CommunityVerificationReviewPage* open() {
        CommunityVerificationReviewServices services;
        services.page.snack = [this](const QString& text) { snacks.append(text); };
        services.repository = repository;
        // Stands in for the note dialog and takes the next answer from notes. An empty queue gives
        // nullopt, the same as a cancelled dialog. It has no co_await, so it is finished as soon
        // as it is called.
        services.askNote = [this](QWidget*) -> QCoro::Task<std::optional<QString>> {
            std::optional<QString> answer;
            if (!notes.empty()) {
                answer = notes.front();
                notes.pop_front();
            }
            co_return answer;
        };
        page = std::make_unique<CommunityVerificationReviewPage>(std::move(services));
        page->resize(480, 760);
        return page.get();
    }

    // Runs the event loop until neither a load nor a decision is under way, and gives false on a
    // timeout. If the page is idle already it returns at once, so a test that expects a new
    // request also waits for the request count.
    bool settle() {
        return QTest::qWaitFor([this] { return !page->isLoading() && !page->isReviewing(); });
    }

    // Element 0 is the load made on opening; later loads follow it.
    QList<FakeSocialServer::Request> lists() const {
        return server.requestsTo(QStringLiteral("GET"), QStringLiteral("/community/verification/requests"));
    }

    // Gives null when no widget has that name and type, which the tests use to prove that
    // something was never built.
    template <class T = QWidget>
    T* child(const QString& name) const {
        return page->findChild<T*>(name);
    }

    // Has to return void, because a failed QVERIFY leaves the function with a bare return.
    void shoot(const QString& picture) {
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        // Lets the event loop run a little after the window is exposed, so waiting layout and
        // paint events are handled before the grab.
        QTest::qWait(30);
        page->grab().save(test::screenshotPath(QStringLiteral("community/") + picture + QStringLiteral(".png")));
    }

    // Members are built in this order and destroyed in reverse: the session needs the server, the
    // client needs the session, and the repository needs the client.
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<QuilloryCommunityRepository> repository;
    // A text confirms the dialog, an empty text confirms it without a note, and nullopt cancels
    // it.
    std::deque<std::optional<QString>> notes;
    QStringList snacks;
    // Declared last and so destroyed first, while the snacks and notes that its callbacks use
    // still exist.
    std::unique_ptr<CommunityVerificationReviewPage> page;
};

// The verification page over an academy "c1" whose latest request the test gives.
struct VerificationRig {
    explicit VerificationRig(bool mock = false)
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens)),
          repository(std::make_shared<QuilloryCommunityRepository>(client, social::SocialMockMode{mock})) {
        // The handler reads academy when a request arrives, not when the route is set, so a test
        // may change it between making the rig and opening the page.
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/:id"), [this](const FakeSocialServer::Request&, int) {
            return FakeSocialServer::item(academy);
        });
        // The answer is {"item": latest}. With latest left at null it is {"item": null}, which
        // means that the academy has no request yet.
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/:id/verification"),
                       [this](const FakeSocialServer::Request&, int) { return FakeSocialServer::ok({{"item", latest}}); },
                       FakeSocialServer::Access::signedIn);
        // The new id "v2" is not put into latest, so the load after a submission still gets the
        // earlier answer.
        server.respond(QStringLiteral("POST"), QStringLiteral("/community/:id/verification"),
                       [](const FakeSocialServer::Request&, int) { return FakeSocialServer::item({{"id", "v2"}}); },
                       FakeSocialServer::Access::signedIn);
    }

    void signIn() {
        server.signIn(*session.controller, QStringLiteral("owner"));
        server.clearRequests();
    }

    // The default id is that of the academy above; the seed test passes an id of its own.
    CommunityVerificationPage* open(const QString& id = QStringLiteral("c1")) {
        CommunityVerificationServices services;
        services.page.snack = [this](const QString& text) { snacks.append(text); };
        services.repository = repository;
        page = std::make_unique<CommunityVerificationPage>(std::move(services), id);
        page->resize(480, 860);
        return page.get();
    }

    bool settle() {
        return QTest::qWaitFor([this] { return !page->isLoading() && !page->isSubmitting(); });
    }

    // The object names belong to the inner inputs, while text and error live on the form field
    // around them, hence the step to the parent. The page must be open and the name must exist,
    // since the input is used without a check.
    CommunityFormField* field(const char* name) const {
        QWidget* input = page->findChild<QWidget*>(QString::fromLatin1(name));
        return qobject_cast<CommunityFormField*>(input->parentWidget());
    }

    void shoot(const QString& picture) {
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QTest::qWait(30);
        page->grab().save(test::screenshotPath(QStringLiteral("community/") + picture + QStringLiteral(".png")));
    }

    // Written before the page reads them, read on the server's thread afterwards.
    json::Json academy{{"id", "c1"}, {"name", "星河书院"}, {"verificationStatus", "unverified"}};
    json::Json latest = nullptr;
    // Declared after academy and latest, so it is destroyed before them and its handlers cannot
    // read them once they are gone.
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<QuilloryCommunityRepository> repository;
    QStringList snacks;
    std::unique_ptr<CommunityVerificationPage> page;
};

}  // namespace community_verification_pages_test

using namespace community_verification_pages_test;

class CommunityVerificationPagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every row. The language is fixed because several checks compare with English
    // literals such as "Unverified".
    void init() { language_.emplace(QStringLiteral("en")); }
    // Qt Test calls this after a failed row too, so the language does not leak into the next one.
    void cleanup() { language_.reset(); }

    void theNoteDialogGivesTheTextAsTypedOrNone_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::newRow("confirmed") << QStringLiteral("  late entry ") << QStringLiteral("confirm")
                                   << std::optional<QString>(QStringLiteral("  late entry "));
        // Confirming an empty field gives an empty text, not nullopt: the caller must be able to
        // tell "no note" from "do not go on".
        QTest::newRow("confirmed empty")
            << QString() << QStringLiteral("confirm") << std::optional<QString>(QString());
        QTest::newRow("cancelled") << QStringLiteral("late") << QStringLiteral("cancel")
                                   << std::optional<QString>();
    }
    void theNoteDialogGivesTheTextAsTypedOrNone() {
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(std::optional<QString>, answer);
        const test::ScopedProductLook look;
        QWidget anchor;
        anchor.resize(600, 500);
        anchor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&anchor));
        // The outer optional says whether the dialog has answered, the inner one what it answered.
        // After a cancel, given holds a value and that value is nullopt; a single optional could
        // not tell this from still waiting.
        std::optional<std::optional<QString>> given;
        auto asking = [&]() -> QCoro::Task<void> {
            QCoro::Task<std::optional<QString>> question =
                askCommunityNote(&anchor, {.key = QStringLiteral("note-test"),
                                           .title = QStringLiteral("Note"),
                                           .label = QStringLiteral("For the applicant"),
                                           .confirmText = QStringLiteral("Reject")});
            given = co_await question;
        };
        // The coroutine starts at the call and comes back here once it waits for the dialog, so
        // the test can then play the user. Both the task and the lambda stay alive to the end, as
        // the coroutine reaches the captured variables through the lambda.
        QCoro::Task<void> running = asking();
        QPlainTextEdit* field = nullptr;
        // The assignment inside the condition keeps the field of the successful try. The names
        // start with the key given above: "note-test" leads to "note-test-field" and
        // "note-test-confirm".
        QTRY_VERIFY((field = anchor.window()->findChild<QPlainTextEdit*>(
                         QStringLiteral("note-test-field"))) != nullptr);
        QCOMPARE(field->placeholderText(), QStringLiteral("For the applicant"));
        field->setPlainText(typed);
        auto* answerButton = anchor.window()->findChild<QPushButton*>(QStringLiteral("note-test-") + button);
        QVERIFY(answerButton != nullptr);
        QTest::mouseClick(answerButton, Qt::LeftButton);
        QTRY_VERIFY(given.has_value());
        // The spaces around "  late entry " must survive, so trimming is not the dialog's job.
        QCOMPARE(*given, answer);
    }

    void theReviewQueueOpensOnPending() {
        ReviewRig rig;
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.page->shownState(), QStringLiteral("list"));
        // Exactly one load: choosing the pending filter at the start must not cause a second one.
        QCOMPARE(rig.lists().size(), 1);
        QCOMPARE(rig.lists()[0].queryValue(QStringLiteral("status")), std::optional<QString>(QStringLiteral("pending")));
        QVERIFY(rig.child<QAbstractButton>(QStringLiteral("community-review-filter-pending"))->isChecked());
        // A request without a creation time carries the epoch.
        QCOMPARE(rig.child<QLabel>(QStringLiteral("community-review-date"))->text(),
                 l10n::AppLocalizations::of().communityVerificationReviewSubmittedAt(QStringLiteral("1970-01-01")));
        rig.shoot(QStringLiteral("verification-review-pending"));
    }

    void theAllChipSendsNoStatus() {
        ReviewRig rig;
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        QTest::mouseClick(rig.child<QAbstractButton>(QStringLiteral("community-review-filter-all")), Qt::LeftButton);
        QVERIFY(rig.settle());
        // settle() may have returned before the new load began, so the count is waited for as
        // well.
        QTRY_COMPARE(rig.lists().size(), 2);
        // nullopt means that the parameter is absent from the query, not that it is present and
        // empty.
        QCOMPARE(rig.lists()[1].queryValue(QStringLiteral("status")), std::nullopt);
        QVERIFY(rig.child<QAbstractButton>(QStringLiteral("community-review-filter-all"))->isChecked());
        QVERIFY(!rig.child<QAbstractButton>(QStringLiteral("community-review-filter-pending"))->isChecked());
        QCOMPARE(rig.page->filter(), std::nullopt);
    }

    void expandedDetailsLeaveOutAnEmptyProofAndABlankNote() {
        ReviewRig rig;
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        // The page has not been shown, so isVisible() would be false for every widget in it.
        // isVisibleTo(page) asks instead whether the widget would appear if the page did.
        QVERIFY(!rig.child(QStringLiteral("community-review-details"))->isVisibleTo(rig.page.get()));
        QTest::mouseClick(rig.child<QPushButton>(QStringLiteral("community-review-toggle")), Qt::LeftButton);
        QVERIFY(rig.child(QStringLiteral("community-review-details"))->isVisibleTo(rig.page.get()));
        QCOMPARE(rig.child<QLabel>(QStringLiteral("community-review-contact"))->text(), QStringLiteral("nanfeng@example.cn"));
        // Null, not hidden: for an empty proof and a blank note no widget is built at all.
        QCOMPARE(rig.child(QStringLiteral("community-review-proof")), nullptr);
        QCOMPARE(rig.child(QStringLiteral("community-review-note-line")), nullptr);
        QCOMPARE(rig.child<QPushButton>(QStringLiteral("community-review-toggle"))->text(),
                 l10n::AppLocalizations::of().communityVerificationReviewHideDetails());
        rig.shoot(QStringLiteral("verification-review-details"));
    }

    void aCancelledNoteRecordsNothingAndAnEmptyOneIsNull() {
        ReviewRig rig;
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        // Taken in order: the click on reject gets the cancel, the click on approve gets the empty
        // note.
        rig.notes = {std::nullopt, QString()};
        const QString review = QStringLiteral("/community/verification/v1/review");
        QTest::mouseClick(rig.child<QPushButton>(QStringLiteral("community-review-rejected")), Qt::LeftButton);
        QVERIFY(rig.settle());
        // After a cancelled note the decision is given up before anything is sent.
        QVERIFY(rig.server.requestsTo(QStringLiteral("POST"), review).isEmpty());
        QTest::mouseClick(rig.child<QPushButton>(QStringLiteral("community-review-approved")), Qt::LeftButton);
        QTRY_COMPARE(rig.server.requestsTo(QStringLiteral("POST"), review).size(), 1);
        QVERIFY(rig.settle());
        // The empty note goes out as null, and the status comes from the button that was clicked.
        QCOMPARE(json::dumpCompactText(rig.server.requestsTo(QStringLiteral("POST"), review)[0].body),
                 QStringLiteral(R"({"status":"approved","note":null})"));
        // One snack for two clicks, so the cancelled one stayed silent.
        QCOMPARE(rig.snacks, QStringList{l10n::AppLocalizations::of().communityVerificationReviewSaved()});
        // The list is loaded again after the decision.
        QTRY_COMPARE(rig.lists().size(), 2);
    }

    void aFailedDecisionShowsItsTextAndKeepsTheList() {
        ReviewRig rig;
        rig.signIn();
        // Set before the page opens, but it concerns the POST alone, so the list still loads
        // normally.
        rig.server.failOn(QStringLiteral("POST"), QStringLiteral("/community/verification/:id/review"), 1,
                          FakeSocialServer::error(409, "already_reviewed", "已审核"));
        rig.open();
        QVERIFY(rig.settle());
        rig.notes = {QStringLiteral("材料齐全")};
        QTest::mouseClick(rig.child<QPushButton>(QStringLiteral("community-review-approved")), Qt::LeftButton);
        QTRY_COMPARE(rig.snacks.size(), 1);
        QVERIFY(rig.settle());
        // The user reads the app's own text for a refusal, title and advice joined by a space. The
        // server's "已审核" is not shown.
        QCOMPARE(rig.snacks[0], l10n::AppLocalizations::of().socialErrorRefusedTitle() + u' ' +
                                    l10n::AppLocalizations::of().socialErrorRefusedAdvice());
        QCOMPARE(rig.page->shownState(), QStringLiteral("list"));
        // Still one load: a failed decision does not fetch the list again, unlike a saved one.
        QCOMPARE(rig.lists().size(), 1);
        // The buttons must come back to life, or the reviewer could not try again.
        QVERIFY(rig.child<QPushButton>(QStringLiteral("community-review-approved"))->isEnabled());
    }

    void refusedLoadsShowTheRetry_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("403") << 0;
        QTest::newRow("401 whose refresh fails") << 1;
    }
    void refusedLoadsShowTheRetry() {
        QFETCH(int, kind);
        ReviewRig rig;
        rig.signIn();
        if (kind == 0) {
            rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/community/verification/requests"), 1,
                              FakeSocialServer::error(403, "forbidden", "无权审核"));
        } else {
            // The expired token gets the first request refused, and the refused refresh then
            // leaves the client no way to repeat it. The page must end in the same error state as
            // after a plain 403.
            rig.server.expireAccessToken();
            rig.server.refuseRefresh(401);
        }
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.page->shownState(), QStringLiteral("error"));
        QWidget* error = rig.child(QStringLiteral("community-review-error"));
        QCOMPARE(error->findChild<QLabel*>(QStringLiteral("community-state-description"))->text(),
                 QStringLiteral("Failed to load verification requests."));
        // The error state has to offer its action button, the way back after a failed load.
        QVERIFY(error->findChild<QWidget*>(QStringLiteral("community-state-action"))->isVisibleTo(rig.page.get()));
        QCOMPARE(rig.child(QStringLiteral("community-review-card-v1")), nullptr);
        // One row takes the picture, as both would write to the same file name.
        if (kind == 0) rig.shoot(QStringLiteral("verification-review-error"));
    }

    void theDevelopmentSeedQueuesWhatWasSubmitted() {
        ReviewRig rig(true);
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.page->shownState(), QStringLiteral("empty"));
        rig.shoot(QStringLiteral("verification-review-empty"));
        const CommunityVerificationDraft draft{QStringLiteral("南风工作室"), QStringLiteral("nanfeng@example.cn"),
                                               QStringLiteral("每月组织一次主题共写"), QStringLiteral("https://example.cn/proof")};
        // Submitted through the repository, past the page, which therefore has to be told to
        // reload.
        test::run(rig.repository->submitCommunityVerification(QStringLiteral("seed-comm-2"), draft));
        rig.page->reload();
        QVERIFY(rig.settle());
        QCOMPARE(rig.page->shownState(), QStringLiteral("list"));
        rig.shoot(QStringLiteral("verification-review-seed"));
        rig.notes = {QStringLiteral("欢迎加入认证书院")};
        // The cards' buttons share one name, so the first is taken from the list. value(0) gives
        // null for an empty list instead of asserting.
        QTest::mouseClick(rig.page->findChildren<QPushButton*>(QStringLiteral("community-review-approved")).value(0),
                          Qt::LeftButton);
        QTRY_COMPARE(rig.snacks.size(), 1);
        QVERIFY(rig.settle());
        // The page still filters on pending, so the approved request leaves the list and nothing
        // remains.
        QCOMPARE(rig.page->shownState(), QStringLiteral("empty"));
        // The decision reaches the academy as well as the request: its status is now "verified".
        QCOMPARE(test::run(rig.repository->getCommunity(QStringLiteral("seed-comm-2"))).verificationStatus,
                 QStringLiteral("verified"));
        // Neither the loads nor the submission nor the decision went to the server, so the seed
        // answered them all.
        QVERIFY(rig.server.requests().isEmpty());
    }

    // ---- the verification page ----
    void fillsTheFormFromTheLatestRequest_data() {
        QTest::addColumn<QString>("latest");
        QTest::addColumn<QString>("academyStatus");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("note");
        // Without a request the subject is filled in with the academy's name.
        QTest::newRow("no request") << "null" << "unverified" << "星河书院" << "Unverified" << true << "";
        // The two sources are set against each other: the pill follows the academy ("verified"),
        // while the submit button follows the latest request, and a pending one disables it.
        QTest::newRow("pending, whatever the academy shows")
            << R"({"id":"v1","subjectName":"南风工作室","status":"pending"})" << "verified" << "南风工作室" << "Verified"
            << false << "";
        // An existing request with an empty subject is shown as it is; the academy's name is not
        // put in its place. More information is wanted, so the form can be sent again.
        QTest::newRow("an empty subject stays empty")
            << R"({"id":"v1","subjectName":"","status":"needs_more_info","note":"请补充证明"})" << "needs_more_info" << ""
            << "More info needed" << true << "请补充证明";
        // A rejected request may be followed by a new one, so the button stays enabled.
        QTest::newRow("a blank note shows no line")
            << R"({"id":"v1","subjectName":"南风","status":"rejected","note":"   "})" << "rejected" << "南风"
            << "Verification rejected" << true << "";
    }
    void fillsTheFormFromTheLatestRequest() {
        QFETCH(QString, latest);
        QFETCH(QString, academyStatus);
        QFETCH(QString, subject);
        QFETCH(QString, pill);
        QFETCH(bool, enabled);
        QFETCH(QString, note);
        VerificationRig rig;
        rig.signIn();
        // "null" parses to a JSON null, the same as the rig's default of no request.
        rig.latest = json::parse(latest).value();
        rig.academy["verificationStatus"] = json::toUtf8(academyStatus);
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.page->shownState(), QStringLiteral("form"));
        QCOMPARE(rig.field("community-verification-subject")->text(), subject);
        QCOMPARE(rig.page->findChild<controls::AppPillLabel*>(QStringLiteral("community-verification-status"))->text(), pill);
        QCOMPARE(rig.page->findChild<QPushButton*>(QStringLiteral("community-verification-submit"))->isEnabled(), enabled);
        auto* noteLine = rig.page->findChild<QLabel*>(QStringLiteral("community-verification-note"));
        // A hidden line counts as an empty text, so one column covers both whether the note is
        // shown and what it says.
        QCOMPARE(noteLine->isVisibleTo(rig.page.get()) ? noteLine->text() : QString(), note);
        if (QByteArray(QTest::currentDataTag()) == "no request") rig.shoot(QStringLiteral("verification-no-request"));
        if (QByteArray(QTest::currentDataTag()).startsWith("pending")) rig.shoot(QStringLiteral("verification-pending"));
    }

    void submitsTheFormWithABlankProofAsNull() {
        VerificationRig rig;
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        // The subject is not typed: it is already "星河书院" from the academy's name, and the sent
        // body must contain it.
        rig.field("community-verification-contact")->setText(QStringLiteral(" nanfeng@example.cn "));
        rig.field("community-verification-plan")->setText(QStringLiteral("每月一次共写"));
        rig.field("community-verification-proof")->setText(QStringLiteral("   "));
        QTest::mouseClick(rig.page->findChild<QPushButton*>(QStringLiteral("community-verification-submit")), Qt::LeftButton);
        QTRY_COMPARE(rig.snacks.size(), 1);
        QVERIFY(rig.settle());
        const QList<FakeSocialServer::Request> sent =
            rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/community/c1/verification"));
        QCOMPARE(sent.size(), 1);
        // The contact has lost its outer spaces, and the proof of three spaces has become null,
        // not an empty text.
        QCOMPARE(json::dumpCompactText(sent[0].body),
                 QStringLiteral(R"({"subjectName":"星河书院","contact":"nanfeng@example.cn","plan":"每月一次共写","proofUrl":null})"));
        QCOMPARE(rig.snacks[0], l10n::AppLocalizations::of().communityVerificationSuccess());
        // The page loads again after the submission.
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/community/c1/verification")).size(), 2);
    }

    void refusesBlankRequiredFields() {
        VerificationRig rig;
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        rig.field("community-verification-contact")->setText(QStringLiteral("   "));
        // A line break counts as blank too, which matters in a field that can hold several lines.
        rig.field("community-verification-plan")->setText(QStringLiteral("\n  "));
        // Called directly, so the check of the fields is tested apart from the state of the
        // button.
        rig.page->submit();
        QVERIFY(rig.settle());
        const QString required = QStringLiteral("This field is required.");
        QCOMPARE(rig.field("community-verification-contact")->error(), required);
        QCOMPARE(rig.field("community-verification-plan")->error(), required);
        // The subject was filled in from the academy and has no error, so fields are judged one by
        // one.
        QCOMPARE(rig.field("community-verification-subject")->error(), QString());
        // The blank fields must stop the submission before anything is sent.
        QVERIFY(rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/community/c1/verification")).isEmpty());
    }

    void aFailedSubmissionShowsItsTextAndKeepsTheForm() {
        VerificationRig rig;
        rig.signIn();
        rig.server.failOn(QStringLiteral("POST"), QStringLiteral("/community/:id/verification"), 1,
                          FakeSocialServer::error(429, "too_many", "提交过于频繁"));
        rig.open();
        QVERIFY(rig.settle());
        rig.field("community-verification-contact")->setText(QStringLiteral("nanfeng@example.cn"));
        rig.field("community-verification-plan")->setText(QStringLiteral("每月一次共写"));
        rig.page->submit();
        QTRY_COMPARE(rig.snacks.size(), 1);
        QVERIFY(rig.settle());
        // The snack has to begin with the title for too many requests; what follows it is left
        // open. On a failure QVERIFY2 prints the whole text.
        QVERIFY2(rig.snacks[0].startsWith(l10n::AppLocalizations::of().socialErrorRateLimitedTitle()),
                 qPrintable(rig.snacks[0]));
        // The typed text must survive a failure, so that the applicant can send it again without
        // retyping.
        QCOMPARE(rig.field("community-verification-contact")->text(), QStringLiteral("nanfeng@example.cn"));
        QVERIFY(rig.page->canSubmit());
    }

    void refusedVerificationLoadsShowTheRetry_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("403") << 0;
        QTest::newRow("401 whose refresh fails") << 1;
    }
    void refusedVerificationLoadsShowTheRetry() {
        QFETCH(int, kind);
        VerificationRig rig;
        rig.signIn();
        if (kind == 0) {
            // Only the read of the latest request fails; the academy itself still loads. That one
            // failure is enough for the error state, since without the request the page cannot
            // tell whether the form may be sent.
            rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/community/:id/verification"), 1,
                              FakeSocialServer::error(403, "forbidden", "只有院长可以申请"));
        } else {
            rig.server.expireAccessToken();
            rig.server.refuseRefresh(401);
        }
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.page->shownState(), QStringLiteral("error"));
        QWidget* error = rig.page->findChild<QWidget*>(QStringLiteral("community-verification-error"));
        QCOMPARE(error->findChild<QLabel*>(QStringLiteral("community-state-description"))->text(),
                 QStringLiteral("Failed to load community verification."));
        QVERIFY(error->findChild<QWidget*>(QStringLiteral("community-state-action"))->isVisibleTo(rig.page.get()));
        if (kind == 0) rig.shoot(QStringLiteral("verification-error"));
    }

    void theDevelopmentSeedTakesASubmission() {
        VerificationRig rig(true);
        rig.signIn();
        rig.open(QStringLiteral("seed-comm-2"));
        QVERIFY(rig.settle());
        QVERIFY(rig.page->canSubmit());
        rig.shoot(QStringLiteral("verification-seed-before"));
        rig.field("community-verification-contact")->setText(QStringLiteral("nanfeng@example.cn"));
        rig.field("community-verification-plan")->setText(QStringLiteral("每月组织一次主题共写，连载原创长篇。"));
        rig.page->submit();
        QTRY_COMPARE(rig.snacks.size(), 1);
        QVERIFY(rig.settle());
        // The submission is pending now, and a pending request blocks another one.
        QVERIFY(!rig.page->canSubmit());
        // The pill shows the academy's status, so the seed has changed the academy along with
        // storing the request.
        QCOMPARE(rig.page->findChild<controls::AppPillLabel*>(QStringLiteral("community-verification-status"))->text(),
                 QStringLiteral("Verification pending"));
        rig.shoot(QStringLiteral("verification-seed-after"));
        // The loads and the submission were answered by the seed, without the server.
        QVERIFY(rig.server.requests().isEmpty());
    }

private:
    // An optional, so that init() can build it and cleanup() can end it around each row; look_
    // lasts as long as the test object.
    std::optional<test::ScopedLanguage> language_;
    test::ScopedProductLook look_;
};

QUILLORY_TEST_CLASS(CommunityVerificationPagesTest)
#include "community_verification_pages_test.moc"
