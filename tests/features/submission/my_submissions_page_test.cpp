/*
 * Runs the submissions page against a fake server and a real temporary database, and checks what
 * it shows, requests and reports. A rig holds the local works, the server's answers and the page's
 * services; a test that needs rows signs in, fills the rig's submissions, opens the page and waits
 * for its stacked body to leave index 0. Index 1 carries a message and index 2 the cards. Cards
 * are pressed by button name, and the outcome arrives in the rig's snacks and pushed lists. The
 * page starts loading by itself, so answers and failures must be in place before it is built.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "screenshots.h"
#include "task_runner.h"

#include "core/app_error.h"
#include "data/database/app_database.h"
#include "features/community/data/quillory_community_repository.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_mock_mode.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story/data/writing_stat_recorder.h"
#include "features/submission/data/quillory_submission_repository.h"
#include "shared/controls/hit_area_list_view.h"
#include "features/submission/presentation/my_submission_delegate.h"
#include "features/submission/presentation/my_submissions_model.h"
#include "features/submission/presentation/my_submissions_page.h"
#include "l10n/app_localizations.h"
#include "platform/preferences/preference_store.h"

#include <QAbstractItemModelTester>
#include <QPushButton>
#include <QLabel>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

using namespace quillory;
using namespace quillory::submission;
using test::FakeSocialServer;

namespace my_submissions_page_test {

// Drops every statistic, so the rig can create works and chapters without recording any writing
// activity.
class SubmissionsNoStats final : public story::WritingStatRecorder {
public:
    void recordWordCount(qint64, qint64, const QString&) override {}
    void recordChapterCreated(const QString&) override {}
    void recordChaptersAdded(qint64, qint64, const QString&) override {}
};

// Fails every withdrawal with an error that is not the server's.
class BrokenWithdrawals final : public SubmissionRepository {
public:
    explicit BrokenWithdrawals(std::shared_ptr<SubmissionRepository> inner) : inner_(std::move(inner)) {}
    QCoro::Task<social::SocialPagedResponse<SubmissionItem>> listSubmissions(std::optional<QString> id, int size,
                                                                             bool mine) override {
        // The forwarding methods are not coroutines: they hand back the inner repository's task
        // itself, so the page sees its results and errors unchanged.
        return inner_->listSubmissions(std::move(id), size, mine);
    }
    QCoro::Task<SubmissionItem> createSubmission(SubmissionCreateDraft draft) override {
        return inner_->createSubmission(std::move(draft));
    }
    QCoro::Task<SubmissionItem> withdrawSubmission(QString) override {
        throw StateError(QStringLiteral("disk gone"));
        // Never reached, but its presence makes this function a coroutine. The error is therefore
        // kept in the task and raised where the page awaits it, not thrown out of the call.
        co_return SubmissionItem{};
    }
    QCoro::Task<SubmissionItem> updateSubmissionStatus(QString id, SubmissionStatus status, QString reason,
                                                       QString note) override {
        return inner_->updateSubmissionStatus(std::move(id), status, std::move(reason), std::move(note));
    }
    QCoro::Task<std::optional<json::Json>> fetchReadingSnapshot(QString id) override {
        return inner_->fetchReadingSnapshot(std::move(id));
    }

private:
    std::shared_ptr<SubmissionRepository> inner_;
};

// Builds one row of the server's listing. createdAt is the same for all rows, so only updatedAt
// can order them. The title "Ref" differs from the local and snapshot titles, which lets a test
// tell where a shown title came from.
json::Json submissionJson(const char* id, const char* academy, const QString& workId, const char* status,
                      const char* updatedAt, json::Json snapshot = json::Json::object()) {
    return {{"id", id},
            {"communityId", academy},
            {"submitterId", "u1"},
            {"work", {{"kind", "novel"}, {"id", json::toUtf8(workId)}, {"title", "Ref"}}},
            {"status", status},
            {"reviewRound", 2},
            {"snapshot", std::move(snapshot)},
            {"createdAt", "2026-01-01T00:00:00Z"},
            {"updatedAt", updatedAt}};
}

// Members are initialised in declaration order and depend on it: db and files need dir, story
// needs both of them, session needs server, and client needs session. The constructor body then
// adds what needs running code, such as the works and the server's routes.
struct SubmissionsRig {
    explicit SubmissionsRig(bool mock = false) {
        workspace = std::make_shared<story::StoryWorkspaceRepository>(db, nullptr, story, files, std::make_shared<SubmissionsNoStats>());
        // The startup prune has to be over before works are created, so that it cannot run
        // alongside the writes below.
        QTRY_VERIFY_WITH_TIMEOUT(!workspace->startupPruneRunning(), 20000);
        library::NouvraWorkDraft draft;
        draft.title = QStringLiteral("雾港旧事");
        draft.author = QStringLiteral("林舟");
        draft.summary = QStringLiteral("A harbour town keeps its secrets.");
        workId = test::run(workspace->createWork(draft)).id;
        chapterId = test::run(workspace->addChapter(QStringLiteral("第一章"), workId)).id;
        // The draft is reused, so this work differs from the first only in its title and in having
        // no chapter. Tests use it for the case where there is nothing to read.
        draft.title = QStringLiteral("Empty shelf");
        emptyWorkId = test::run(workspace->createWork(draft)).id;
        communities = community::QuilloryCommunityRepository::create(client, social::SocialMockMode{mock});
        submissions = std::make_shared<QuillorySubmissionRepository>(client, preferences, social::SocialMockMode{mock});
        // The handlers look at the rig's members when a request arrives, not when they are
        // registered. That is why a test can assign own after the rig is built.
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/mine"), [this](const FakeSocialServer::Request&, int) {
            return FakeSocialServer::ok({{"items", academies}});
        }, FakeSocialServer::Access::signedIn);
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/submission"), [this](const FakeSocialServer::Request&, int) {
            return FakeSocialServer::items(own, qint64(own.size()), 1, 100);
        }, FakeSocialServer::Access::signedIn);
        server.respond(QStringLiteral("POST"), QStringLiteral("/social/submission/:id/withdraw"),
                       [this](const FakeSocialServer::Request& request, int) {
                           // The loop works on a copy, so only the reply says "withdrawn" and own
                           // keeps the old status. A page that listed again would show the old
                           // status, which lets a test tell an update in place from a reload. An
                           // id that matches no row falls through to the 404.
                           for (json::Json item : own) {
                               if (json::toQString(item["id"].get<std::string>()) == request.parameters["id"]) {
                                   item["status"] = "withdrawn";
                                   // A held reply keeps the request open until releaseHeld(),
                                   // which gives a test time to look at the page while a
                                   // withdrawal is running.
                                   if (holdWithdrawal) return FakeSocialServer::held(FakeSocialServer::item(item));
                                   return FakeSocialServer::item(item);
                               }
                           }
                           return FakeSocialServer::error(404, QStringLiteral("not_found"), QStringLiteral("gone"));
                       }, FakeSocialServer::Access::signedIn);
    }
    ~SubmissionsRig() {
        // Members are destroyed only after this body, so the rig's share of the workspace has to
        // be dropped by hand before the database closes. Tests declare their page after the rig,
        // so the page and its copies of the services are gone by then.
        workspace.reset();
        db->close();
    }

    void signIn() {
        server.signIn(*session.controller, QStringLiteral("u1"), {{"nickname", "林舟"}});
        // Forgets the requests made by signing in, so that a test counts only what the page asks
        // for.
        server.clearRequests();
    }

    // The callbacks capture the rig, so a page built from these services must not outlive it. Each
    // call returns a new set, in which a test can replace one service without changing the rig.
    MySubmissionsServices services() {
        MySubmissionsServices services;
        services.workspace = workspace;
        services.communities = communities;
        services.submissions = submissions;
        services.session = session.controller;
        services.snack = [this](const QString& text) { snacks << text; };
        services.push = [this](const QString& name, const QHash<QString, QString>& path,
                               const QHash<QString, QString>& query) {
            QStringList parts{name};
            // The fixed key order makes the text independent of the hash's own order. A push of
            // community-detail with id acad-1 and tab works reads "community-detail id=acad-1
            // tab=works"; a key outside these two lists is not recorded.
            for (const QString key : {"id", "workId", "chapterId"}) {
                if (path.contains(key)) parts << key + u'=' + path[key];
            }
            for (const QString key : {"tab", "restoreProgress"}) {
                if (query.contains(key)) parts << key + u'=' + query[key];
            }
            pushed << parts.join(u' ');
        };
        return services;
    }

    QTemporaryDir dir;
    // The directory is declared before the database, so its path is known here and it is removed
    // only after the members that keep files in it.
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    std::shared_ptr<story::ChapterDocumentFileStore> files =
        std::make_shared<story::ChapterDocumentFileStore>([root = dir.filePath(QStringLiteral("works"))] { return root; });
    std::shared_ptr<story::StoryRepository> story = std::make_shared<story::StoryRepository>(db, files);
    std::shared_ptr<story::StoryWorkspaceRepository> workspace;
    QString workId;
    QString chapterId;
    QString emptyWorkId;

    FakeSocialServer server;
    test::SocialTestSession session{server};
    std::shared_ptr<social::QuillorySocialClient> client =
        std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens);
    std::shared_ptr<platform::PreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<community::CommunityRepository> communities;
    std::shared_ptr<SubmissionRepository> submissions;
    // What the server answers; read on its thread, set before the page opens.
    json::Json academies = json::Json::array({{{"id", "acad-1"}, {"name", "雾港书院"}}, {{"id", "acad-2"}, {"name", " "}}});
    json::Json own = json::Json::array();
    // Atomic because, unlike the answers above, it is set after the page has opened, while the
    // server's thread may read it.
    std::atomic<bool> holdWithdrawal = false;
    QStringList snacks;
    QStringList pushed;
};

QString submissionsInfoTitle(const MySubmissionsPage& page) {
    return page.findChild<QLabel*>(QStringLiteral("my-submissions-info-title"))->text();
}
int submissionsPane(const MySubmissionsPage& page) {
    // The tests tell the page's states apart by this index: 0 until loading ends, 1 for the
    // signed-out, empty and error messages, 2 for the cards.
    return page.findChild<QStackedWidget*>(QStringLiteral("my-submissions-body"))->currentIndex();
}
bool submissionsSettled(const MySubmissionsPage& page) { return submissionsPane(page) != 0; }

// Reads the ids from the model in row order, so comparing the result checks the sorting as well as
// the filtering.
QStringList submissionIds(const MySubmissionsPage& page) {
    QStringList ids;
    for (int row = 0; row < page.model()->rowCount(); ++row) ids << page.model()->rowAt(row).item.id;
    return ids;
}

void shootSubmissions(QWidget& page, const QString& name) {
    // Resized before it is shown, so the first layout already has the width of the picture.
    page.resize(460, 820);
    page.show();
    QTest::qWait(50);
    test::saveProductScreenshot(page, QStringLiteral("submission/") + name);
}

}  // namespace my_submissions_page_test

using namespace my_submissions_page_test;

class MySubmissionsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each test starts in English. Expected texts are looked up through AppLocalizations while
    // this scope is alive, so they follow the same language as the page.
    void init() { language_.emplace(QStringLiteral("en")); }
    void cleanup() { language_.reset(); }

    void signedOutRequestsNothing() {
        SubmissionsRig rig;
        MySubmissionsPage page(rig.services(), std::nullopt, std::nullopt);
        QTRY_VERIFY(submissionsSettled(page));
        QCOMPARE(submissionsInfoTitle(page), l10n::AppLocalizations::of().communitySubmissionStatusLoginTitle());
        // The page is never shown here, so isVisible() would be false for every child.
        // isVisibleTo() asks whether the button would appear once the page does.
        QVERIFY(!page.findChild<QWidget*>(QStringLiteral("my-submissions-retry"))->isVisibleTo(&page));
        QVERIFY(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/submission")).isEmpty());
    }

    void filtersByWorkAndAcademyNewestFirst() {
        SubmissionsRig rig;
        rig.signIn();
        // The server's order is old, other, new. "other" has the latest date but belongs to
        // another work and drops out; of the rest, March comes before February, which gives new,
        // old.
        rig.own = json::Json::array({submissionJson("old", "acad-1", rig.workId, "submitted", "2026-02-01T00:00:00Z"),
                                     submissionJson("other", "acad-1", QStringLiteral("elsewhere"), "submitted",
                                                "2026-05-01T00:00:00Z"),
                                     submissionJson("new", "acad-2", rig.workId, "approved", "2026-03-01T00:00:00Z")});
        // The spaces around the work id must be trimmed, or neither of the two rows would match.
        MySubmissionsPage page(rig.services(), QStringLiteral(" ") + rig.workId + QStringLiteral(" "),
                               QStringLiteral("acad-1"));
        // Attached before the answer arrives, so the model's change signals are checked while the
        // rows load and not only afterwards.
        QAbstractItemModelTester tester(page.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_COMPARE(submissionsPane(page), 2);
        // "new" belongs to acad-2 and stays although the page asked for acad-1: the fake server
        // ignores the query, and the page leaves that filter to the server.
        QCOMPARE(submissionIds(page), (QStringList{"new", "old"}));
        const auto requests = rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/submission"));
        QCOMPARE(requests.size(), 1);
        QVERIFY(requests.first().query.contains({QStringLiteral("communityId"), QStringLiteral("acad-1")}));
        QVERIFY(requests.first().query.contains({QStringLiteral("mine"), QStringLiteral("true")}));
        // Both share the local work; the blank academy name falls back.
        QCOMPARE(page.model()->rowAt(0).work.title, QStringLiteral("雾港旧事"));
        QCOMPARE(page.model()->rowAt(1).work.title, QStringLiteral("雾港旧事"));
        QCOMPARE(page.model()->rowAt(1).communityName, QStringLiteral("雾港书院"));
        QCOMPARE(page.model()->rowAt(0).communityName,
                 l10n::AppLocalizations::of().communitySubmissionStatusCommunityFallback());
    }

    // The academies only name the rows: when their list fails, the submissions that answered still show.
    void theSubmissionsShowWhenTheAcademiesFail() {
        SubmissionsRig rig;
        rig.signIn();
        rig.own = json::Json::array({submissionJson("one", "acad-1", rig.workId, "submitted", "2026-02-01T00:00:00Z")});
        // Fails only the first request for the academies. acad-1 does have a name on the server,
        // so the fallback checked below can only come from this failure.
        rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/community/mine"), 1,
                          FakeSocialServer::error(404, QStringLiteral("not_found"), QStringLiteral("gone")));
        MySubmissionsPage page(rig.services(), std::nullopt, std::nullopt);
        QTRY_COMPARE(submissionsPane(page), 2);
        QCOMPARE(submissionIds(page), QStringList{"one"});
        QCOMPARE(page.model()->rowAt(0).communityName,
                 l10n::AppLocalizations::of().communitySubmissionStatusCommunityFallback());
    }

    void twoSubmissionsShareTheSnapshotWork() {
        SubmissionsRig rig;
        rig.signIn();
        // No local work has the id "gone", so the title has to come from a snapshot. Both rows
        // name the same work id and therefore end up with one title between them.
        rig.own = json::Json::array(
            {submissionJson("a", "acad-1", QStringLiteral("gone"), "rejected", "2026-03-01T00:00:00Z", {{"title", "Newer"}}),
             submissionJson("b", "acad-1", QStringLiteral("gone"), "rejected", "2026-02-01T00:00:00Z", {{"title", "Older"}})});
        MySubmissionsPage page(rig.services(), std::nullopt, std::nullopt);
        QTRY_COMPARE(submissionsPane(page), 2);
        // The later one in list order (the older submission) gives the shared work.
        QCOMPARE(page.model()->rowAt(0).work.title, QStringLiteral("Older"));
        QCOMPARE(page.model()->rowAt(1).work.title, QStringLiteral("Older"));
    }

    void buttonsFollowTheStatus_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("academy");
        QTest::addColumn<QStringList>("buttons");
        // The first three statuses are the ones that can still be withdrawn. The rest offer only
        // the open action, except that an approved row also links to its academy.
        QTest::newRow("submitted") << "submitted" << "acad-1" << QStringList{"open", "withdraw"};
        QTest::newRow("reviewing") << "reviewing" << "acad-1" << QStringList{"open", "withdraw"};
        QTest::newRow("resubmitted") << "resubmitted" << "acad-1" << QStringList{"open", "withdraw"};
        QTest::newRow("revision required") << "revision_required" << "acad-1" << QStringList{"open"};
        QTest::newRow("rejected") << "rejected" << "acad-1" << QStringList{"open"};
        QTest::newRow("withdrawn") << "withdrawn" << "acad-1" << QStringList{"open"};
        QTest::newRow("draft") << "draft" << "acad-1" << QStringList{"open"};
        QTest::newRow("approved") << "approved" << "acad-1" << QStringList{"open", "view-approved"};
        // The link needs an academy id to push, so an approved row with an empty one loses the
        // button.
        QTest::newRow("approved without academy") << "approved" << "" << QStringList{"open"};
    }
    void buttonsFollowTheStatus() {
        QFETCH(QString, status);
        QFETCH(QString, academy);
        QFETCH(QStringList, buttons);
        SubmissionsRig rig;
        rig.signIn();
        // The temporary byte arrays behind constData() live until the end of this statement, and
        // submissionJson() has copied the text into JSON by then.
        rig.own = json::Json::array({submissionJson("s1", academy.toUtf8().constData(), rig.workId,
                                                status.toUtf8().constData(), "2026-02-01T00:00:00Z")});
        MySubmissionsPage page(rig.services(), std::nullopt, std::nullopt);
        QTRY_COMPARE(submissionsPane(page), 2);
        QStringList expected;
        for (const QString& button : buttons) expected << QStringLiteral("my-submission-%1-s1").arg(button);
        // The lists are compared in order, so the order of the buttons counts too. For s1, "open"
        // becomes my-submission-open-s1.
        QCOMPARE(page.list()->buttonNames(), expected);
        if (buttons.contains(u"view-approved")) {
            QVERIFY(page.list()->pressButton(QStringLiteral("my-submission-view-approved-s1")));
            QCOMPARE(rig.pushed, QStringList{"community-detail id=acad-1 tab=works"});
        }
    }

    void withdrawReplacesInPlace() {
        SubmissionsRig rig;
        rig.signIn();
        rig.own = json::Json::array({submissionJson("s1", "acad-1", rig.workId, "submitted", "2026-03-01T00:00:00Z"),
                                     submissionJson("s2", "acad-1", rig.workId, "reviewing", "2026-02-01T00:00:00Z")});
        MySubmissionsPage page(rig.services(), std::nullopt, std::nullopt);
        QAbstractItemModelTester tester(page.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_COMPARE(submissionsPane(page), 2);
        // Set after the rows have loaded and before the press, so the withdrawal is the request
        // that is held.
        rig.holdWithdrawal = true;
        page.show();
        QVERIFY(page.list()->pressButton(QStringLiteral("my-submission-withdraw-s1")));
        // While it runs no card offers the button.
        QVERIFY(!page.list()->buttonNames().join(u' ').contains(u"withdraw"));
        // Waits until the request has reached the server; releasing earlier would find nothing to
        // let go.
        QTRY_COMPARE(rig.server.heldCount(), 1);
        rig.server.releaseHeld();
        // The message is the sign that the reply has been handled, so the checks after it need no
        // waiting of their own.
        QTRY_COMPARE(rig.snacks, QStringList{l10n::AppLocalizations::of().communitySubmissionStatusWithdrawSuccess()});
        QCOMPARE(page.model()->rowAt(0).item.status, SubmissionStatus::withdrawn);
        // s2 gets its withdraw button back once the request is over, while s1 is now withdrawn and
        // keeps only the open action.
        QCOMPARE(page.list()->buttonNames(),
                 (QStringList{"my-submission-open-s1", "my-submission-open-s2", "my-submission-withdraw-s2"}));
        // Still the one listing from the start: the new status was taken from the withdrawal's
        // reply, without asking for the rows again.
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/submission")).size(), 1);
    }

    void withdrawFailures() {
        SubmissionsRig rig;
        rig.signIn();
        rig.own = json::Json::array({submissionJson("s1", "acad-1", rig.workId, "submitted", "2026-03-01T00:00:00Z")});
        {
            // The refusal applies to one request and carries a message of its own, which the page
            // is expected to show word for word in place of a general text.
            rig.server.failOn(QStringLiteral("POST"), QStringLiteral("/social/submission/:id/withdraw"), 1,
                              FakeSocialServer::error(403, QStringLiteral("forbidden"), QStringLiteral("Already in review")));
            MySubmissionsPage page(rig.services(), std::nullopt, std::nullopt);
            QTRY_COMPARE(submissionsPane(page), 2);
            QVERIFY(page.list()->pressButton(QStringLiteral("my-submission-withdraw-s1")));
            QTRY_COMPARE(rig.snacks, QStringList{"Already in review"});
            QCOMPARE(page.model()->rowAt(0).item.status, SubmissionStatus::submitted);
            // Waited for, because the button may come back only after the message has been shown.
            QTRY_VERIFY(page.list()->buttonNames().contains(u"my-submission-withdraw-s1"));
        }
        // The next block compares the whole list, so the first refusal's message must not remain
        // in it.
        rig.snacks.clear();
        {
            // A failure that is not the server's is said too, and the status stays.
            MySubmissionsServices services = rig.services();
            // The wrapper passes the listing on to the rig's repository, so the card loads as
            // usual and only the withdrawal fails. The page then shows its general retry text and
            // not the words of the exception.
            services.submissions = std::make_shared<BrokenWithdrawals>(rig.submissions);
            MySubmissionsPage page(services, std::nullopt, std::nullopt);
            QTRY_COMPARE(submissionsPane(page), 2);
            QVERIFY(page.list()->pressButton(QStringLiteral("my-submission-withdraw-s1")));
            QTRY_COMPARE(rig.snacks, QStringList{l10n::AppLocalizations::of().communityRetryTitle()});
            QCOMPARE(page.model()->rowAt(0).item.status, SubmissionStatus::submitted);
        }
    }

    void theCardsStayApartWhenThePageNarrows() {
        SubmissionsRig rig;
        rig.signIn();
        // The two cards use different local works, and the first has the later date, so s1 lies
        // above s2 as the gap below assumes.
        rig.own = json::Json::array({submissionJson("s1", "acad-1", rig.workId, "submitted", "2026-03-01T00:00:00Z"),
                                     submissionJson("s2", "acad-1", rig.emptyWorkId, "submitted", "2026-02-01T00:00:00Z")});
        MySubmissionsPage page(rig.services(), std::nullopt, std::nullopt);
        QTRY_COMPARE(submissionsPane(page), 2);
        page.resize(900, 820);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const auto gap = [&page] {
            // bottom() of an integer rectangle is its last row inside, hence the extra 1. A card
            // from 0 with height 100 ends at 99; if the next starts at 112, the gap is 112 - 99 -
            // 1 = 12.
            return page.list()->areaRect(QStringLiteral("my-submission-open-s2")).top() -
                   page.list()->areaRect(QStringLiteral("my-submission-open-s1")).bottom() - 1;
        };
        QTRY_COMPARE(gap(), MySubmissionDelegate::kTileGap);
        // The tags wrap onto a second line: the first card grows and the second moves down.
        const int wideHeight = page.list()->areaRect(QStringLiteral("my-submission-open-s1")).height();
        page.resize(360, 820);
        // The growth is waited for before the gap, because the old layout already had the right
        // gap and would pass that check before anything had moved.
        QTRY_VERIFY(page.list()->areaRect(QStringLiteral("my-submission-open-s1")).height() > wideHeight);
        QTRY_COMPARE(gap(), MySubmissionDelegate::kTileGap);
    }

    void opensTheLocalWorkInTheReader() {
        SubmissionsRig rig;
        rig.signIn();
        rig.own = json::Json::array({submissionJson("s1", "acad-1", rig.workId, "submitted", "2026-03-01T00:00:00Z"),
                                     submissionJson("s2", "acad-1", rig.emptyWorkId, "submitted", "2026-02-01T00:00:00Z")});
        MySubmissionsPage page(rig.services(), std::nullopt, std::nullopt);
        QTRY_COMPARE(submissionsPane(page), 2);
        page.resize(460, 820);
        page.show();
        // The tile itself is the open action: Tab reaches it and Enter presses it.
        page.list()->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(page.list()->focusedButtonName(), QStringLiteral("my-submission-open-s1"));
        QTest::keyClick(page.list(), Qt::Key_Return);
        // The card goes to the work's only chapter and asks the reader to restore the reading
        // progress. The push is waited for, since it need not happen within the key press.
        QTRY_COMPARE(rig.pushed,
                     QStringList{QStringLiteral("reader-chapter workId=%1 chapterId=%2 restoreProgress=1")
                                     .arg(rig.workId, rig.chapterId)});
        // This work exists locally but has no chapter, so the press ends in a message. The count
        // of pushes staying at 1 shows that no reader was opened.
        QVERIFY(page.list()->pressButton(QStringLiteral("my-submission-open-s2")));
        QTRY_COMPARE(rig.snacks, QStringList{l10n::AppLocalizations::of().noChapters()});
        QCOMPARE(rig.pushed.size(), 1);
    }

    void listingFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // Two different error statuses, to show that the page treats them alike: the same title,
        // with the server's message below it.
        QTest::newRow("refused") << 403 << "Sign in again";
        QTest::newRow("bad request") << 400 << "Busy";
    }
    void listingFailures() {
        QFETCH(int, status);
        QFETCH(QString, message);
        SubmissionsRig rig;
        rig.signIn();
        // Only the first listing fails, so the retry further down gets the normal answer with s1.
        rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/social/submission"), 1,
                          FakeSocialServer::error(status, QStringLiteral("nope"), message));
        rig.own = json::Json::array({submissionJson("s1", "acad-1", rig.workId, "submitted", "2026-03-01T00:00:00Z")});
        MySubmissionsPage page(rig.services(), std::nullopt, std::nullopt);
        QTRY_COMPARE(submissionsPane(page), 1);
        QCOMPARE(submissionsInfoTitle(page), l10n::AppLocalizations::of().communityRetryTitle());
        QCOMPARE(page.findChild<QLabel*>(QStringLiteral("my-submissions-info-text"))->text(), message);
        // The academies serve only to name rows, and after a failed listing there are none, so the
        // page must not have asked for them.
        QVERIFY(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/community/mine")).isEmpty());
        auto* retry = page.findChild<QPushButton*>(QStringLiteral("my-submissions-retry"));
        QVERIFY(retry->isVisibleTo(&page));
        // The retry runs the load again on the same page, which has to move from the message to
        // the cards.
        retry->click();
        QTRY_COMPARE(submissionsPane(page), 2);
        QCOMPARE(submissionIds(page), QStringList{"s1"});
    }

    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("zh") << "zh";
    }
    void screenshots() {
        QFETCH(QString, language);
        // Replaces the English scope from init(). emplace() ends the old scope before it starts
        // the new one, so the two never overlap.
        language_.emplace(language);
        const test::ScopedProductLook look;
        {
            // Each picture gets a rig of its own, so a sign-in or a prepared failure from one
            // state cannot leak into the next.
            SubmissionsRig rig;
            MySubmissionsPage page(rig.services(), std::nullopt, std::nullopt);
            QTRY_VERIFY(submissionsSettled(page));
            shootSubmissions(page, QStringLiteral("my-submissions-signed-out-") + language);
        }
        {
            SubmissionsRig rig;
            rig.signIn();
            MySubmissionsPage page(rig.services(), std::nullopt, std::nullopt);
            // Signed in with no submissions, the page shows its message pane, the same index as
            // for an error.
            QTRY_COMPARE(submissionsPane(page), 1);
            shootSubmissions(page, QStringLiteral("my-submissions-empty-") + language);
        }
        {
            SubmissionsRig rig;
            rig.signIn();
            // The message is picked by hand for each language because the page shows the server's
            // text as it comes and does not translate it.
            rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/social/submission"), 1,
                              FakeSocialServer::error(400, QStringLiteral("busy"),
                                                      language == u"zh" ? QStringLiteral("服务繁忙，请稍后再试")
                                                                        : QStringLiteral("The service is busy.")));
            MySubmissionsPage page(rig.services(), std::nullopt, std::nullopt);
            QTRY_COMPARE(submissionsPane(page), 1);
            shootSubmissions(page, QStringLiteral("my-submissions-error-") + language);
        }
        {
            // The development mode's seed, signed in.
            SubmissionsRig rig(true);
            rig.signIn();
            MySubmissionsPage page(rig.services(), std::nullopt, std::nullopt);
            QTRY_COMPARE(submissionsPane(page), 2);
            // own is empty in this rig, so the rows can only come from the repositories' mock
            // mode. The check asks for at least one row and does not depend on how many the seed
            // holds.
            QVERIFY(page.model()->rowCount() > 0);
            shootSubmissions(page, QStringLiteral("my-submissions-filled-") + language);
        }
    }

private:
    // Optional so that it can be replaced within a test and ended in cleanup(), before the next
    // test sets its own.
    std::optional<test::ScopedLanguage> language_;
};

// The moc file is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QUILLORY_TEST_CLASS(MySubmissionsPageTest)
#include "my_submissions_page_test.moc"
