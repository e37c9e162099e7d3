/*
 * Exercises the community review page, its review queue and its decision sheet with Qt Test,
 * mostly over HTTP against a fake social server. A rig wires real repositories to that server and
 * swaps the page's snack and decision callbacks for recorders, so a test sets up replies, opens
 * the page, waits for it to stop loading and then reads child widgets, the list's button names and
 * the recorded requests. Replies, failures and the decision have to be set before the step that
 * uses them, because the page loads as soon as it is built. The filter, card text and sheet tests
 * need no server and call their code directly.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "screenshots.h"
#include "task_runner.h"

#include "core/app_error.h"
#include "features/community/data/quillory_community_repository.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_mock_mode.h"
#include "features/submission/data/quillory_submission_repository.h"
#include "features/submission/domain/submission_review_queue.h"
#include "features/submission/presentation/review_community_page.h"
#include "features/submission/presentation/review_decision_sheet.h"
#include "shared/controls/hit_area_list_view.h"
#include "features/submission/presentation/review_submissions_model.h"
#include "features/submission/presentation/submission_reading_preview_page.h"
#include "features/submission/presentation/submission_status_visuals.h"
#include "l10n/app_localizations.h"
#include "platform/preferences/preference_store.h"
#include "shared/panels/panel_segmented_control.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimeZone>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace quillory;
using namespace quillory::submission;
using test::FakeSocialServer;

namespace review_community_page_test {

// Builds one submission as the server would send it. The work title and the snapshot title differ
// on purpose: for id "c" they are "Work c" and "稿件 c", so a test can tell which of the two the
// page used. The snapshot carries no units, which sends the reading preview to the server for the
// text.
json::Json reviewJson(const char* id, const char* status, const char* updatedAt) {
    return {{"id", id},
            {"communityId", "acad-1"},
            {"submitterId", "u9"},
            {"submitterName", "投稿人"},
            {"work", {{"kind", "novel"}, {"id", std::string("w-") + id}, {"title", std::string("Work ") + id}}},
            {"status", status},
            {"reviewRound", 1},
            {"snapshot", {{"title", std::string("稿件 ") + id}, {"summary", "A manuscript waiting for its readers."}}},
            {"createdAt", "2026-01-01T00:00:00Z"},
            {"updatedAt", updatedAt}};
}

// Fails what it is told to with an error that is not the server's.
class BrokenReviews final : public SubmissionRepository {
public:
    // With listing true both the listing and the status update fail; with false the queue loads
    // through the wrapped repository and only the decision fails.
    BrokenReviews(std::shared_ptr<SubmissionRepository> inner, bool listing) : inner_(std::move(inner)), listing_(listing) {}
    QCoro::Task<social::SocialPagedResponse<SubmissionItem>> listSubmissions(std::optional<QString> id, int size,
                                                                             bool mine) override {
        // The co_return below makes this a coroutine, so the throw is stored in the task and
        // reaches the caller when it awaits, as a real asynchronous failure would. It comes before
        // the inner call, so no request leaves for the server.
        if (listing_) throw StateError(QStringLiteral("disk gone"));
        QCoro::Task<social::SocialPagedResponse<SubmissionItem>> inner = inner_->listSubmissions(std::move(id), size, mine);
        co_return co_await inner;
    }
    QCoro::Task<SubmissionItem> createSubmission(SubmissionCreateDraft draft) override {
        return inner_->createSubmission(std::move(draft));
    }
    QCoro::Task<SubmissionItem> withdrawSubmission(QString id) override { return inner_->withdrawSubmission(std::move(id)); }
    QCoro::Task<SubmissionItem> updateSubmissionStatus(QString, SubmissionStatus, QString, QString) override {
        throw StateError(QStringLiteral("disk gone"));
        // Unreachable, but needed: without a co_return the function would be no coroutine, and the
        // error would escape from the call itself instead of from the awaited task.
        co_return SubmissionItem{};
    }
    QCoro::Task<std::optional<json::Json>> fetchReadingSnapshot(QString id) override {
        return inner_->fetchReadingSnapshot(std::move(id));
    }

private:
    std::shared_ptr<SubmissionRepository> inner_;
    bool listing_;
};

// Owns everything a page under test depends on. The route handlers and service callbacks capture
// this, so a rig must stay where it was built and outlive its page; declaring the page after the
// rig gives that, as locals are destroyed in reverse order.
struct ReviewRig {
    explicit ReviewRig(bool mock = false) {
        // The member initializers have already run here, so client and preferences exist; the
        // repositories are made in the body because they need the mock flag.
        communities = community::QuilloryCommunityRepository::create(client, social::SocialMockMode{mock});
        submissions = std::make_shared<QuillorySubmissionRepository>(client, preferences, social::SocialMockMode{mock});
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/:id"), [](const FakeSocialServer::Request& request, int) {
            return FakeSocialServer::item({{"id", json::toUtf8(request.parameters["id"])}, {"name", "雾港书院"}});
        });
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/submission"), [this](const FakeSocialServer::Request&, int) {
            // Answers with the whole queue whatever the query says, so filtering and ordering seen
            // in a test are the page's own work. The total is the queue's size, on page 1 of 100.
            return FakeSocialServer::items(queue, qint64(queue.size()), 1, 100);
        });
        server.respond(QStringLiteral("POST"), QStringLiteral("/social/submission/:id/status"),
                       [this](const FakeSocialServer::Request& request, int) {
                           // The loop variable is a copy, so the reply shows the new status while
                           // queue keeps the old one. A later listing would still report "a" as
                           // submitted; tests that see a card change are therefore seeing the page
                           // apply this reply.
                           for (json::Json item : queue) {
                               if (json::toQString(item["id"].get<std::string>()) != request.parameters["id"]) continue;
                               item["status"] = request.body["status"];
                               item["reviewNote"] = request.body["reviewNote"];
                               // Later than the updatedAt of the queue's four default items, so a
                               // decided submission becomes the most recently changed one.
                               item["updatedAt"] = "2026-03-01T00:00:00Z";
                               return FakeSocialServer::item(item);
                           }
                           return FakeSocialServer::error(404, QStringLiteral("not_found"), QStringLiteral("gone"));
                       }, FakeSocialServer::Access::signedIn);
    }

    // Must run before the page is built, since the page loads for whoever is signed in at that
    // time. Clearing the log afterwards keeps the sign-in's own traffic out of the request counts.
    void signIn() {
        server.signIn(*session.controller, QStringLiteral("u1"), {{"nickname", "审稿人"}});
        server.clearRequests();
    }

    // Returns a fresh bundle by value, so a test can replace one service, such as submissions with
    // BrokenReviews, without changing the rig.
    ReviewCommunityServices services() {
        ReviewCommunityServices services;
        services.communities = communities;
        services.submissions = submissions;
        services.session = session.controller;
        services.snack = [this](const QString& text) { snacks << text; };
        // Stands in for the modal sheet: it counts the call and finishes at once with whatever
        // decision holds at that moment, so no window has to be driven.
        services.decide = [this](QWidget*) -> QCoro::Task<std::optional<ReviewDecision>> {
            ++sheets;
            co_return decision;
        };
        return services;
    }
    // Counts requests by the path actually asked for, such as "/social/submission/a/status",
    // whereas handlers and failures are registered by pattern with ":id".
    int requestsTo(const char* method, const char* path) const {
        return int(server.requestsTo(QString::fromLatin1(method), QString::fromLatin1(path)).size());
    }

    // Declaration order matters from here: session is built from server, and client from session's
    // parts, so each must come after what it uses.
    FakeSocialServer server;
    test::SocialTestSession session{server};
    std::shared_ptr<social::QuillorySocialClient> client =
        std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens);
    std::shared_ptr<platform::PreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<community::CommunityRepository> communities;
    std::shared_ptr<SubmissionRepository> submissions;
    // What the server answers; read on its thread, set before the page opens.
    json::Json queue = json::Json::array({reviewJson("a", "submitted", "2026-02-03T00:00:00Z"),
                                          reviewJson("b", "resubmitted", "2026-02-01T00:00:00Z"),
                                          reviewJson("c", "revision_required", "2026-02-02T00:00:00Z"),
                                          reviewJson("d", "approved", "2026-02-04T00:00:00Z")});
    // Empty means the reviewer dismissed the sheet, which is the default; a test that wants a
    // decision sets it before pressing the decide button.
    std::optional<ReviewDecision> decision;
    int sheets = 0;
    QStringList snacks;
};

// Index of the visible pane: 1 is the notice with title, text and retry button, 2 the queue with
// its cards.
int reviewPane(const ReviewCommunityPage& page) {
    return page.findChild<QStackedWidget*>(QStringLiteral("review-community-body"))->currentIndex();
}
// Reads one label of the notice pane, where part is the end of its object name: "title" or "text".
QString reviewInfo(const ReviewCommunityPage& page, const char* part) {
    return page.findChild<QLabel*>(QStringLiteral("review-community-info-") + QLatin1String(part))->text();
}
// Ids in the model's row order, so comparing the list checks filter and sorting together.
QStringList shownIds(const ReviewCommunityPage& page) {
    QStringList ids;
    for (int row = 0; row < page.model()->rowCount(); ++row) ids << page.model()->rowAt(row).id;
    return ids;
}

// Fills in only what filtering and ordering look at. The day is one of February 2026 at midnight
// UTC, so a higher day means a more recent change and the time zone of the machine has no say.
SubmissionItem itemOf(const char* id, SubmissionStatus status, int day) {
    SubmissionItem item;
    item.id = QString::fromLatin1(id);
    item.status = status;
    item.updatedAt = QDateTime(QDate(2026, 2, day), QTime(0, 0), Qt::UTC);
    return item;
}

// The wait runs the event loop for 50 ms so that the layout and first paint at the new size are
// done before the picture is taken.
void shootReview(QWidget& page, const QString& name) {
    page.resize(520, 820);
    page.show();
    QTest::qWait(50);
    test::saveProductScreenshot(page, QStringLiteral("submission/") + name);
}

}  // namespace review_community_page_test

using namespace review_community_page_test;

// Qt Test runs the private slots in declaration order and calls a slot once for each row of the
// matching _data slot. Tests that open a page build their own rig, so requests, snacks and sign-in
// don't carry over from one to the next.
class ReviewCommunityPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // By day, the open ones come as draft 1, sub 2, resub 3, revise 7 and the closed ones as
    // reject 9, appr 5, withdrawn 1. The draft shows up under "all" alone; none of the other three
    // segments lists it.
    void theQueueFiltersAndOrders_data() {
        QTest::addColumn<int>("segment");
        QTest::addColumn<QStringList>("expected");
        // Open submissions oldest first, then closed ones newest first.
        QTest::newRow("all") << int(ReviewFilterSegment::all)
                             << QStringList{"draft", "sub", "resub", "revise", "reject", "appr", "withdrawn"};
        QTest::newRow("pending") << int(ReviewFilterSegment::pending) << QStringList{"sub", "resub"};
        QTest::newRow("revision") << int(ReviewFilterSegment::revision) << QStringList{"revise"};
        QTest::newRow("closed") << int(ReviewFilterSegment::closed) << QStringList{"reject", "appr", "withdrawn"};
    }
    void theQueueFiltersAndOrders() {
        QFETCH(int, segment);
        QFETCH(QStringList, expected);
        // Given in neither the expected order nor grouped by status, so an implementation that
        // merely kept the input order would fail.
        const std::vector<SubmissionItem> items{
            itemOf("appr", SubmissionStatus::approved, 5),     itemOf("sub", SubmissionStatus::submitted, 2),
            itemOf("revise", SubmissionStatus::revisionRequired, 7), itemOf("withdrawn", SubmissionStatus::withdrawn, 1),
            itemOf("resub", SubmissionStatus::resubmitted, 3), itemOf("reject", SubmissionStatus::rejected, 9),
            itemOf("draft", SubmissionStatus::draft, 1)};
        QStringList ids;
        for (const SubmissionItem& item : reviewVisibleItems(items, ReviewFilterSegment(segment))) ids << item.id;
        QCOMPARE(ids, expected);
        // Drafts and revisions count as pending in the banner, though the filter leaves them out.
        QCOMPARE(reviewQueueCounts(items).pending, 4);
        // The total covers closed submissions too: 4 pending plus approved, rejected and withdrawn
        // make 7.
        QCOMPARE(reviewQueueCounts(items).total, 7);
    }

    // Rows pin down the fallbacks. Values are trimmed, and authorName wins over author. An author
    // that is present but blank still ends the search, so penName "p" is passed over and the
    // submitter's name is used. A numeric pen name is turned into text, 7 becoming "7".
    void aCardNamesItsWorkAndAuthor_data() {
        QTest::addColumn<QByteArray>("snapshot");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("author");
        QTest::newRow("snapshot values") << QByteArray(R"({"title":" 雨巷 ","authorName":" 林舟 ","author":"x"})") << "雨巷" << "林舟";
        QTest::newRow("a present author of blanks") << QByteArray(R"({"title":" ","author":"  ","penName":"p"})") << "Ref" << "Sender";
        QTest::newRow("a pen name that is a number") << QByteArray(R"({"penName":7})") << "Ref" << "7";
        QTest::newRow("nothing") << QByteArray("{}") << "Ref" << "Sender";
    }
    void aCardNamesItsWorkAndAuthor() {
        QFETCH(QByteArray, snapshot);
        QFETCH(QString, title);
        QFETCH(QString, author);
        SubmissionItem item;
        item.work.title = QStringLiteral("Ref");
        item.submitterName = QStringLiteral("Sender");
        // The parse result is dereferenced unchecked, so a snapshot in the data rows has to be
        // valid JSON.
        item.snapshot = *json::parse(QByteArrayView(snapshot));
        const ReviewCardText card = reviewCardTextOf(item);
        QCOMPARE(card.title, title);
        QCOMPARE(card.author, author);
    }

    void signedOutTheQueueAsksForSignIn() {
        ReviewRig rig;
        ReviewCommunityPage page(rig.services(), QStringLiteral("acad-1"));
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(reviewPane(page), 1);
        QCOMPARE(reviewInfo(page, "title"), l10n::AppLocalizations::of().communityReviewLoginTitle());
        // isVisibleTo asks whether the button would show if the page did. The page itself is not
        // shown here, so isVisible would be false for any child and prove nothing.
        QVERIFY(!page.findChild<QPushButton*>(QStringLiteral("review-community-retry"))->isVisibleTo(&page));
    }

    void theQueueShowsItsCardsAndCounts() {
        ReviewRig rig;
        rig.signIn();
        ReviewCommunityPage page(rig.services(), QStringLiteral("acad-1"));
        // Attached while the queue is still to arrive, so the model's row insertions and resets
        // are checked as they happen; a breach of the item model contract is reported as a test
        // failure.
        QAbstractItemModelTester tester(page.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_COMPARE(reviewPane(page), 2);
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        QCOMPARE(page.title(), texts.communityReviewPageTitleWithName(QStringLiteral("雾港书院")));
        // b, c and a are open and run from February 1 to 3. The approved d comes last although it
        // changed most recently, because closed submissions follow the open ones.
        QCOMPARE(shownIds(page), (QStringList{"b", "c", "a", "d"}));
        // Three of four wait: the revision c is counted along with b and a, and only d is closed.
        QCOMPARE(page.findChild<QLabel*>(QStringLiteral("review-community-banner-summary"))->text(),
                 texts.communityReviewQueueSummary(3, 4));
        const FakeSocialServer::Request listed = rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/submission")).first();
        QCOMPARE(listed.queryValue(QStringLiteral("communityId")), std::optional<QString>(QStringLiteral("acad-1")));
        // The parameter must be missing altogether, not merely false: a reviewer's listing covers
        // the community's submissions and not just their own.
        QCOMPARE(listed.queryValue(QStringLiteral("mine")), std::nullopt);
        // A decision is offered to what still waits, not to a revision or a closed one.
        QCOMPARE(page.list()->buttonNames(),
                 (QStringList{"review-card-b", "review-read-submission-b", "review-decide-b", "review-card-c",
                              "review-read-submission-c", "review-card-a", "review-read-submission-a",
                              "review-decide-a", "review-card-d", "review-read-submission-d"}));
        QVERIFY(page.list()->pressButton(QStringLiteral("review-read-submission-c")));
        QVERIFY(page.preview() != nullptr);
        // The snapshot has no units: the manuscript is fetched under the work's title.
        QCOMPARE(page.preview()->title(), QStringLiteral("Work c"));
        // The preview exists as soon as the button is pressed, but its fetch runs asynchronously,
        // so the request has to be waited for.
        QVERIFY(rig.server.waitForRequests(QStringLiteral("GET"), QStringLiteral("/social/submission/c/package"), 1));
    }

    void keysReachTheCardsAndTheirButtons() {
        ReviewRig rig;
        rig.signIn();
        ReviewCommunityPage page(rig.services(), QStringLiteral("acad-1"));
        QTRY_COMPARE(reviewPane(page), 2);
        page.resize(460, 820);
        // Keyboard focus needs a shown window, unlike the checks in the other queue tests, which
        // work on a hidden page.
        page.show();
        page.list()->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(page.list()->focusedButtonName(), QStringLiteral("review-card-b"));
        // Tab moves between buttons inside the list and does not leave it: the first press goes
        // from b's card to b's read button.
        QTest::keyClick(page.list(), Qt::Key_Tab);
        QCOMPARE(page.list()->focusedButtonName(), QStringLiteral("review-read-submission-b"));
        // Screen readers meet the same buttons, the focused one marked.
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(page.list());
        QVERIFY(view != nullptr);
        QCOMPARE(view->role(), QAccessible::List);
        // The accessible children are the buttons, not the rows, so four cards give ten children
        // here: four cards, four read buttons and two decide buttons.
        QCOMPARE(view->childCount(), int(page.list()->buttonNames().size()));
        QAccessibleInterface* focused = view->focusChild();
        QVERIFY(focused != nullptr);
        QCOMPARE(focused->text(QAccessible::Name), QStringLiteral("review-read-submission-b"));
        QCOMPARE(focused->role(), QAccessible::Button);
        QVERIFY(focused->state().focused);
        // Space presses whichever button has the focus, here b's read button, so the preview that
        // opens has to be b's.
        QTest::keyClick(page.list(), Qt::Key_Space);
        QTRY_VERIFY(page.preview() != nullptr);
        QCOMPARE(page.preview()->title(), QStringLiteral("Work b"));
    }

    void anApprovalUnderPendingTakesTheCardAway() {
        ReviewRig rig;
        rig.signIn();
        rig.decision = ReviewDecision{SubmissionStatus::approved, QString()};
        ReviewCommunityPage page(rig.services(), QStringLiteral("acad-1"));
        QTRY_COMPARE(reviewPane(page), 2);
        // The filter is set before the decision because the point is what happens to a card that
        // stops matching it. Under "all" the approved card would stay in the list.
        page.chooseFilter(int(ReviewFilterSegment::pending));
        QCOMPARE(shownIds(page), (QStringList{"b", "a"}));
        // The spy has to exist before the button is pressed, or an early settled signal would be
        // missed. settled marks the end of the whole decision, so the checks after it need no
        // waiting of their own.
        QSignalSpy settled(&page, &ReviewCommunityPage::settled);
        QVERIFY(page.list()->pressButton(QStringLiteral("review-decide-a")));
        QTRY_COMPARE(settled.size(), 1);
        QCOMPARE(shownIds(page), QStringList{"b"});
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        // Pending drops from 3 to 2 while the total stays 4: the banner counts the whole queue,
        // not the filtered rows, and an approved submission still belongs to it.
        QCOMPARE(page.findChild<QLabel*>(QStringLiteral("review-community-banner-summary"))->text(),
                 texts.communityReviewQueueSummary(2, 4));
        const FakeSocialServer::Request posted =
            rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/social/submission/a/status")).first();
        // Compares the body as text, so the key order counts as well, and an approval without a
        // note must still send both fields as empty strings.
        QCOMPARE(QString::fromUtf8(json::dumpCompact(posted.body)),
                 QStringLiteral(R"({"status":"approved","reason":"","reviewNote":""})"));
        QCOMPARE(rig.snacks, QStringList{texts.communityReviewSaved(texts.communityReviewStatusApproved())});
    }

    void aDecisionSendsItsNoteAsReasonAndReviewNote() {
        ReviewRig rig;
        rig.signIn();
        rig.decision = ReviewDecision{SubmissionStatus::revisionRequired, QStringLiteral("第二章太短")};
        ReviewCommunityPage page(rig.services(), QStringLiteral("acad-1"));
        QTRY_COMPARE(reviewPane(page), 2);
        QSignalSpy settled(&page, &ReviewCommunityPage::settled);
        QVERIFY(page.list()->pressButton(QStringLiteral("review-decide-b")));
        QTRY_COMPARE(settled.size(), 1);
        const FakeSocialServer::Request posted =
            rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/social/submission/b/status")).first();
        // The server takes the note under two names, and both must carry the same text.
        QCOMPARE(QString::fromUtf8(json::dumpCompact(posted.body)),
                 QStringLiteral(R"({"status":"revision_required","reason":"第二章太短","reviewNote":"第二章太短"})"));
        // Replaced in place: the card now waits for its author and offers no decision.
        QVERIFY(!page.list()->buttonNames().contains(QStringLiteral("review-decide-b")));
    }

    void aDismissedSheetSendsNothing() {
        ReviewRig rig;
        rig.signIn();
        ReviewCommunityPage page(rig.services(), QStringLiteral("acad-1"));
        QTRY_COMPARE(reviewPane(page), 2);
        QVERIFY(page.list()->pressButton(QStringLiteral("review-decide-a")));
        QTRY_COMPARE(rig.sheets, 1);
        // A request that is never sent gives no signal to wait for, so the event loop runs a
        // little longer to let a stray one appear before the count is read.
        QTest::qWait(20);
        QCOMPARE(rig.requestsTo("POST", "/social/submission/a/status"), 0);
        // Dismissing must also release the page's busy state, just as a finished decision does.
        QVERIFY(!page.isBusy());
    }

    // Walks one sheet through its states, so the steps build on each other. It opens with
    // approval's optional note and an enabled button; rejecting makes the note required, blanks
    // don't count as a note, and the result is trimmed.
    void theSheetWantsANoteUnlessItApproves() {
        ReviewDecisionSheetContent sheet;
        auto* submit = sheet.findChild<QPushButton*>(QStringLiteral("review-decision-submit"));
        auto* note = sheet.findChild<QPlainTextEdit*>(QStringLiteral("review-decision-note"));
        QVERIFY(submit->isEnabled());
        QCOMPARE(note->placeholderText(), QStringLiteral("审核备注（选填）"));
        // Choices go by position: 0 approves and 2 rejects.
        sheet.choose(2);
        QCOMPARE(sheet.decision(), SubmissionStatus::rejected);
        QVERIFY(!submit->isEnabled());
        QCOMPARE(note->placeholderText(), QStringLiteral("审核备注（必填）"));
        QCOMPARE(submit->text(), l10n::AppLocalizations::of().communityReviewStatusRejected());
        note->setPlainText(QStringLiteral("   "));
        QVERIFY(!submit->isEnabled());
        note->setPlainText(QStringLiteral("  抄袭  "));
        QVERIFY(submit->isEnabled());
        QSignalSpy submitted(&sheet, &ReviewDecisionSheetContent::submitted);
        // A click on a disabled button would do nothing, so this depends on the note entered
        // above. The signal is emitted during the click, hence a plain compare instead of a
        // retrying one.
        QTest::mouseClick(submit, Qt::LeftButton);
        QCOMPARE(submitted.size(), 1);
        QCOMPARE(sheet.result().note, QStringLiteral("抄袭"));
        // Pressing a segment of the bar chooses it.
        auto* segments = sheet.findChild<panels::PanelSegmentedControl*>(QStringLiteral("review-decision-choices"));
        QTest::mouseClick(segments->segment(0), Qt::LeftButton);
        QCOMPARE(sheet.decision(), SubmissionStatus::approved);
    }

    // listings is the number of listing requests expected before the retry. A refused academy
    // gives 0 because the page asks for the community first and stops there; the broken repository
    // gives 0 because it throws before any request. An empty message means that the generic retry
    // title is expected as the text, since an error that is not the server's has no wording fit to
    // show.
    void refusalsAndFailuresAreShown_data() {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("listings");
        QTest::newRow("a refused queue") << "list" << "只有审稿人可见" << 1;
        QTest::newRow("a refused academy") << "academy" << "只有审稿人可见" << 0;
        QTest::newRow("a failure that is not the server's") << "broken" << "" << 0;
    }
    void refusalsAndFailuresAreShown() {
        QFETCH(QString, failing);
        QFETCH(QString, message);
        QFETCH(int, listings);
        ReviewRig rig;
        rig.signIn();
        const FakeSocialServer::Reply refusal =
            FakeSocialServer::error(403, QStringLiteral("forbidden"), QStringLiteral("只有审稿人可见"));
        // Only the first request is refused, which is what lets the retry at the end succeed.
        if (failing == u"list") rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/social/submission"), 1, refusal);
        if (failing == u"academy") rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/community/:id"), 1, refusal);
        ReviewCommunityServices services = rig.services();
        if (failing == u"broken") services.submissions = std::make_shared<BrokenReviews>(rig.submissions, true);
        ReviewCommunityPage page(services, QStringLiteral("acad-1"));
        QTRY_VERIFY(!page.isLoading());
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        QCOMPARE(reviewPane(page), 1);
        QCOMPARE(reviewInfo(page, "title"), texts.communityRetryTitle());
        QCOMPARE(reviewInfo(page, "text"), message.isEmpty() ? texts.communityRetryTitle() : message);
        QVERIFY(page.findChild<QPushButton*>(QStringLiteral("review-community-retry"))->isVisibleTo(&page));
        // Has to be read before the retry is clicked, as the retry sends a listing of its own.
        QCOMPARE(rig.requestsTo("GET", "/social/submission"), listings);
        // The retry loads again, and now the server answers.
        QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("review-community-retry")), Qt::LeftButton);
        // BrokenReviews keeps throwing on each listing, so that row can't reach the queue and ends
        // with the click.
        if (failing != u"broken") QTRY_COMPARE(reviewPane(page), 2);
    }

    void aFailedDecisionSaysSo_data() {
        QTest::addColumn<bool>("serverRefuses");
        QTest::newRow("refused by the server") << true;
        QTest::newRow("a failure that is not the server's") << false;
    }
    void aFailedDecisionSaysSo() {
        QFETCH(bool, serverRefuses);
        ReviewRig rig;
        rig.signIn();
        rig.decision = ReviewDecision{SubmissionStatus::rejected, QStringLiteral("no")};
        // Set up for both rows but met only in the first: in the second, BrokenReviews throws
        // before a POST is sent.
        rig.server.failOn(QStringLiteral("POST"), QStringLiteral("/social/submission/:id/status"), 1,
                          FakeSocialServer::error(403, QStringLiteral("forbidden"), QStringLiteral("不是审稿人")));
        ReviewCommunityServices services = rig.services();
        // Passing false lets the queue load normally, so that there is a card whose decision can
        // fail.
        if (!serverRefuses) services.submissions = std::make_shared<BrokenReviews>(rig.submissions, false);
        ReviewCommunityPage page(services, QStringLiteral("acad-1"));
        QTRY_COMPARE(reviewPane(page), 2);
        QSignalSpy settled(&page, &ReviewCommunityPage::settled);
        QVERIFY(page.list()->pressButton(QStringLiteral("review-decide-a")));
        QTRY_COMPARE(settled.size(), 1);
        // A refusal is shown in the server's own words, any other failure in the app's generic
        // text. The list must hold exactly one snack, so a failure reported twice would not pass
        // either.
        QCOMPARE(rig.snacks, QStringList{serverRefuses ? QStringLiteral("不是审稿人")
                                                       : l10n::AppLocalizations::of().communityRetryTitle()});
        // The card keeps its old status and its decide button, so the reviewer can try again.
        QVERIFY(page.list()->buttonNames().contains(QStringLiteral("review-decide-a")));
        QVERIFY(!page.isBusy());
    }

    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("zh") << "zh";
    }
    void screenshots() {
        QFETCH(QString, language);
        // Must come before any page is built, so that the pages take their texts in this language.
        // emplace destroys the previous row's scope before making the new one, so two language
        // scopes never overlap.
        language_.emplace(language);
        const test::ScopedProductLook look;
        {
            // Each block has a rig and page of its own, destroyed at the closing brace, page
            // first. A sign-in or failure set in one picture therefore can't show up in the next.
            ReviewRig rig;
            ReviewCommunityPage page(rig.services(), QStringLiteral("acad-1"));
            QTRY_VERIFY(!page.isLoading());
            shootReview(page, QStringLiteral("review-community-signed-out-") + language);
        }
        {
            ReviewRig rig;
            // Emptied before the page is built, because the server thread reads queue once the
            // page starts to load.
            rig.queue = json::Json::array();
            rig.signIn();
            ReviewCommunityPage page(rig.services(), QStringLiteral("acad-1"));
            QTRY_VERIFY(!page.isLoading());
            shootReview(page, QStringLiteral("review-community-empty-") + language);
        }
        {
            ReviewRig rig;
            rig.signIn();
            rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/social/submission"), 1,
                              FakeSocialServer::error(403, QStringLiteral("forbidden"),
                                                      language == u"zh" ? QStringLiteral("只有书院审稿人可以查看投稿")
                                                                        : QStringLiteral("Only the academy's reviewers see its submissions.")));
            ReviewCommunityPage page(rig.services(), QStringLiteral("acad-1"));
            QTRY_VERIFY(!page.isLoading());
            shootReview(page, QStringLiteral("review-community-error-") + language);
        }
        {
            ReviewRig rig;
            rig.signIn();
            ReviewCommunityPage page(rig.services(), QStringLiteral("acad-1"));
            QTRY_COMPARE(reviewPane(page), 2);
            shootReview(page, QStringLiteral("review-community-queue-") + language);
        }
        {
            // The development mode's seed, signed in.
            ReviewRig rig(true);
            rig.signIn();
            ReviewCommunityPage page(rig.services(), QStringLiteral("seed-comm-1"));
            QTRY_COMPARE(reviewPane(page), 2);
            // The rows come from the mock mode's seed and not from the rig's queue, so only their
            // presence is checked, not their ids.
            QVERIFY(page.model()->rowCount() > 0);
            shootReview(page, QStringLiteral("review-community-filled-") + language);
        }
        {
            ReviewDecisionSheetContent sheet;
            sheet.choose(1);
            // The height is taken after the choice is made, so it fits the sheet in the state
            // being pictured.
            sheet.resize(480, sheet.sizeHint().height());
            sheet.show();
            QTest::qWait(20);
            test::saveProductScreenshot(sheet, QStringLiteral("submission/review-decision-sheet-") + language);
        }
    }

private:
    // Kept as a member so that the language lasts beyond the slot that sets it; optional because
    // nothing is set until the first screenshot row runs.
    std::optional<test::ScopedLanguage> language_;
};

// The class is declared with Q_OBJECT in a .cpp, so its moc output has to be included here, after
// the definition; without it the meta-object code would be missing at link time.
QUILLORY_TEST_CLASS(ReviewCommunityPageTest)
#include "review_community_page_test.moc"
