/*
 * Drives SubmitWorkPage from loading to a finished or refused submission against a real database
 * and a scripted server. PageRig builds both sides, hands the page its services and records what
 * the page calls back: snack texts, opened submissions and sign-in presses. A test sets the rig's
 * answers, opens a page, waits for it to load or to have a precheck, submits, and then reads page
 * state and server requests. Replies can be held and released so that a running stage can be
 * observed. The precheck rules are also tested alone, without page or server.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "screenshots.h"
#include "task_runner.h"

#include "data/database/app_database.h"
#include "features/community/data/quillory_community_repository.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story/data/writing_stat_recorder.h"
#include "features/submission/application/submission_cover_uploader.h"
#include "features/submission/data/quillory_submission_repository.h"
#include "features/submission/domain/publication_gzip.h"
#include "features/submission/domain/publication_json.h"
#include "features/submission/domain/submission_precheck.h"
#include "features/submission/presentation/submit_work_page.h"
#include "features/user/domain/storage_quota_exceeded_exception.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "platform/preferences/preference_store.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace quillory::submission;
using test::FakeSocialServer;

namespace submit_work_page_test {

// Swallows the writing statistics, so creating the work and saving chapters in the rig record
// none.
class NoStats final : public story::WritingStatRecorder {
public:
    void recordWordCount(qint64, qint64, const QString&) override {}
    void recordChapterCreated(const QString&) override {}
    void recordChaptersAdded(qint64, qint64, const QString&) override {}
};

// A real workspace with one work of one chapter, and the social side on the scripted server.
// A local cover whose upload fails as the uploader says it can.
class FailingCoverUploader final : public SubmissionCoverUploader {
public:
    explicit FailingCoverUploader(bool storageFull) : storageFull_(storageFull) {}
    // The count goes up before the throw, so a failed attempt is counted as well.
    QCoro::Task<QString> uploadLocalCover(QString) override {
        ++calls;
        if (storageFull_) throw cloud_backup::StorageQuotaExceededException();
        throw SubmissionCoverUploadException(SubmissionCoverUploadErrorCode::localImageUnusable);
        // This is not reached, but it makes the function a coroutine. The exceptions above are
        // then carried in the task and appear when it is awaited, not at the call itself.
        co_return QString();
    }
    // Lets a test prove that the upload was tried exactly once.
    int calls = 0;

private:
    bool storageFull_;
};

// Holds all that a page needs. The server handlers and the service callbacks capture this object,
// so it must outlive every page made from it; declaring the rig before the page ensures that,
// since locals are destroyed in reverse order.
struct PageRig {
    PageRig() {
        workspace = std::make_shared<story::StoryWorkspaceRepository>(db, nullptr, story, files, std::make_shared<NoStats>());
        // The workspace runs a prune when it starts. Waiting for its end keeps it from running
        // beside the writes below.
        QTRY_VERIFY_WITH_TIMEOUT(!workspace->startupPruneRunning(), 20000);
        library::NouvraWorkDraft draft;
        draft.title = QStringLiteral("雾港旧事");
        draft.author = QStringLiteral("林舟");
        draft.summary = QStringLiteral("A harbour town keeps its secrets.");
        workId = test::run(workspace->createWork(draft)).id;
        chapterId = test::run(workspace->addChapter(QStringLiteral("第一章"), workId)).id;
        // 600 characters count as 600 words here, above the default minimum of 500, so a fresh rig
        // passes the word check.
        writeChapter(QString(600, QChar(0x96E8)));
        // A web address satisfies the cover check and needs no uploader, which the rig leaves
        // unset.
        setCover(QStringLiteral("https://cdn.example/cover.jpg"));
        communities = community::QuilloryCommunityRepository::create(client, {});
        submissions = std::make_shared<QuillorySubmissionRepository>(client, preferences);
        // The handlers read the rig's fields when a request arrives, so a test can still change
        // them after construction, as long as it does so before opening the page.
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/mine"), [this](const FakeSocialServer::Request&, int) {
            return FakeSocialServer::ok({{"items", academies}});
        }, FakeSocialServer::Access::signedIn);
        // Unlike its neighbours this route does not ask for a signed-in user, so the checklist can
        // also load for a signed-out one.
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/:id/policy-snapshot"),
                       [this](const FakeSocialServer::Request& request, int) {
                           return FakeSocialServer::ok({{"community", {{"id", json::toUtf8(request.parameters["id"])}, {"isMember", member}}},
                                                        {"permissions", {{"canSubmitWork", canSubmit}}},
                                                        {"policies", {{"submission", policy}}}});
                       });
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/submission"), [this](const FakeSocialServer::Request&, int) {
            return FakeSocialServer::items(own, qint64(own.size()), 1, 100);
        }, FakeSocialServer::Access::signedIn);
        // Refuses by default, giving the size of the decoded package as the message. Tests that
        // need the upload to succeed register their own answer for this route.
        server.respond(QStringLiteral("POST"), QStringLiteral("/social/submission/packages"),
                       [](const FakeSocialServer::Request& request, int) {
                           const json::Json document = request.body;
                           const QByteArray bytes = QByteArray::fromBase64(
                               QByteArray::fromStdString(document.value("bytesBase64", std::string())));
                           return FakeSocialServer::error(409, QStringLiteral("held"), QString::number(bytes.size()));
                       }, FakeSocialServer::Access::signedIn);
    }
    // The rig lets go of the workspace before closing the database that the workspace works on.
    ~PageRig() {
        workspace.reset();
        db->close();
    }

    void signIn() {
        server.signIn(*session.controller, QStringLiteral("u1"), {{"nickname", "林舟"}});
        // Drops the requests made by signing in, so later checks see just what the page sent.
        server.clearRequests();
    }
    void writeChapter(const QString& text) {
        // The word count is the text's length in UTF-16 units. That equals the number of
        // characters for the ones used here, which take one unit each.
        test::run(workspace->saveChapterMarkdownDocument(chapterId, text, {.plainText = text, .wordCount = text.size()}));
    }
    void setCover(const QString& uri) {
        // Writes straight to the table, past the repository, so call it before a page reads the
        // work.
        test::run(db->execute(QStringLiteral("UPDATE story_works SET cover_uri = ? WHERE id = ?"),
                              {database::SqlValue(uri), database::SqlValue(workId)}));
    }

    // Copies the pointers as they are at the call. A cover uploader has to be set on the rig
    // before this, or the page gets none.
    SubmitWorkServices services() {
        SubmitWorkServices services;
        services.workspace = workspace;
        services.communities = communities;
        services.submissions = submissions;
        services.session = session.controller;
        services.coverUploader = coverUploader;
        // From here on the callbacks just record; none of them shows anything or changes the
        // session.
        services.snack = [this](const QString& text) { snacks << text; };
        services.signIn = [this] { ++signIns; };
        services.openSubmissions = [this](const QString& work, const QString& academy) {
            // Work and academy are joined as "work@academy", so one comparison covers both.
            opened << work + u'@' + academy;
        };
        return services;
    }

    // Members are built in the order written, and the ones below depend on it: the database and
    // chapter files live in this directory, and the repository needs both. Destruction runs
    // backwards, so the directory goes after its users.
    QTemporaryDir dir;
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    std::shared_ptr<story::ChapterDocumentFileStore> files =
        std::make_shared<story::ChapterDocumentFileStore>([root = dir.filePath(QStringLiteral("works"))] { return root; });
    std::shared_ptr<story::StoryRepository> story = std::make_shared<story::StoryRepository>(db, files);
    std::shared_ptr<story::StoryWorkspaceRepository> workspace;
    QString workId;
    QString chapterId;

    // The same holds here: the session is built on the server, and the client on the session.
    FakeSocialServer server;
    test::SocialTestSession session{server};
    std::shared_ptr<social::QuillorySocialClient> client =
        std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens);
    // Kept in memory, so nothing stored by one rig reaches the next.
    std::shared_ptr<platform::PreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<community::CommunityRepository> communities;
    std::shared_ptr<SubmissionRepository> submissions;
    // Null unless a test sets it, which leaves the page without a way to upload a local cover.
    std::shared_ptr<SubmissionCoverUploader> coverUploader;
    // What the server answers; read on its thread, set before the page opens.
    json::Json academies = json::Json::array({{{"id", "acad-1"}, {"name", "雾港书院"}}, {{"id", "acad-2"}, {"name", "北岸文社"}}});
    bool member = true;
    bool canSubmit = true;
    // An empty policy is not a lax one: the defaults ask for a cover and 500 words.
    json::Json policy = json::Json::object();
    json::Json own = json::Json::array();

    QStringList snacks;
    QStringList opened;
    int signIns = 0;
};

// The package the server received, described truly.
FakeSocialServer::Reply acceptedUpload(const FakeSocialServer::Request& request) {
    // Undoes the client's steps in reverse: base64, then compression, then JSON. The ids and
    // contentHash are read from the document itself, while sha256 and sizeBytes are taken over the
    // compressed bytes as they arrived.
    const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(request.body.value("bytesBase64", std::string())));
    const json::Json document = *PublicationJson::read(inflatePublicationPackage(bytes));
    return FakeSocialServer::ok({{"package",
                                  {{"objectId", "obj-1"},
                                   {"workId", document["workId"]},
                                   {"revisionId", document["revisionId"]},
                                   {"contentHash", document["contentHash"]},
                                   {"sha256", QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString()},
                                   {"sizeBytes", bytes.size()}}}});
}

QString shownPane(SubmitWorkPage& page) {
    // Reads the object name of the stack's current pane, so a test can tell the checklist from the
    // information pane without showing the page.
    return page.findChild<QStackedWidget*>(QStringLiteral("submit-work-body"))->currentWidget()->objectName();
}

// Gives one word for each of the five lines: "-" where the row does not exist, otherwise "ok" or
// "no". A row without the passed property reads as "no", because an invalid QVariant converts to
// false.
QStringList checklist(SubmitWorkPage& page) {
    QStringList passed;
    for (int line = 1; line <= 5; ++line) {
        auto* row = page.findChild<QWidget*>(QStringLiteral("submit-work-check-%1").arg(line));
        passed << (row == nullptr ? QStringLiteral("-") : row->property("passed").toBool() ? QStringLiteral("ok") : QStringLiteral("no"));
    }
    return passed;
}

// A fixed size keeps pictures comparable between runs, and the short wait lets layout and painting
// happen before the capture. The page stays visible afterwards.
void shoot(QWidget& page, const QString& name) {
    page.resize(460, 820);
    page.show();
    QTest::qWait(50);
    test::saveProductScreenshot(page, QStringLiteral("submission/") + name);
}

}  // namespace submit_work_page_test

using namespace submit_work_page_test;

class SubmitWorkPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each slot, and again for each data row, so no test inherits the language another
    // one chose.
    void init() { language_.emplace(QStringLiteral("en")); }
    void cleanup() { language_.reset(); }

    void thePrecheckReadsThePolicyLeniently_data() {
        QTest::addColumn<QByteArray>("policy");
        QTest::addColumn<qint64>("words");
        QTest::addColumn<bool>("hasCover");
        QTest::addColumn<QByteArray>("own");
        // cover, words, member, duplicate, pending limit reached, minimum
        QTest::addColumn<QString>("expected");
        const QByteArray none = "[]";
        // Without any keys the minimum is 500 and a cover is needed, so 499 words and no cover
        // fail both checks.
        QTest::newRow("empty policy") << QByteArray("{}") << qint64(499) << false << none << "no|no|ok|ok|free|500";
        // A written 0 is a real minimum and is not replaced by the default, so a work of 0 words
        // passes.
        QTest::newRow("minWords 0") << QByteArray(R"({"minWords":0})") << qint64(0) << true << none << "ok|ok|ok|ok|free|0";
        // When both keys are present minWordCount wins: 10 words pass against 10, though they
        // would fail against 900.
        QTest::newRow("minWordCount first") << QByteArray(R"({"minWordCount":10,"minWords":900})") << qint64(10) << true << none
                                           << "ok|ok|ok|ok|free|10";
        // The text is read without regard to case, so "FALSE" lifts the need for a cover.
        QTest::newRow("requireCover FALSE") << QByteArray(R"({"requireCover":"FALSE"})") << qint64(500) << false << none
                                            << "ok|ok|ok|ok|free|500";
        // A number other than 0 counts as true, so the missing cover fails the check.
        QTest::newRow("requireCover 2") << QByteArray(R"({"requireCover":2})") << qint64(500) << false << none
                                        << "no|ok|ok|ok|free|500";
        // The text "yes" does not read as true, so no cover is asked for, unlike when the key is
        // absent.
        QTest::newRow("requireCover yes") << QByteArray(R"({"requireCover":"yes"})") << qint64(500) << false << none
                                          << "ok|ok|ok|ok|free|500";
        // Both submissions wait in the same academy but belong to works x and y, so they fill the
        // pending limit without being duplicates of w.
        const QByteArray twoAwaiting = R"([{"communityId":"a","status":"submitted","work":{"id":"x"}},{"communityId":"a","status":"reviewing","work":{"id":"y"}}])";
        // 0 means no limit: two waiting submissions still leave the author free.
        QTest::newRow("pending limit 0") << QByteArray(R"({"pendingReviewLimitPerUser":0})") << qint64(500) << true << twoAwaiting
                                         << "ok|ok|ok|ok|free|500";
        // The limit may come as text, and it is reached when the count equals it: two waiting
        // against "2".
        QTest::newRow("pending limit 2") << QByteArray(R"({"pendingLimitPerUser":"2"})") << qint64(500) << true << twoAwaiting
                                         << "ok|ok|ok|ok|limit|500";
        // Same work and same revision, but both submissions are closed, so neither counts as an
        // active duplicate.
        QTest::newRow("rejected and withdrawn")
            << QByteArray("{}") << qint64(500) << true
            << QByteArray(R"([{"communityId":"a","status":"rejected","work":{"id":"w","revisionId":"r"}},{"communityId":"a","status":"withdrawn","work":{"id":"w","revisionId":"r"}}])")
            << "ok|ok|ok|ok|free|500";
        // A submission sent back for revision is still active, so the same revision cannot be sent
        // a second time.
        QTest::newRow("awaiting revision")
            << QByteArray("{}") << qint64(500) << true
            << QByteArray(R"([{"communityId":"a","status":"revision_required","work":{"id":"w","revisionId":"r"}}])")
            << "ok|ok|ok|dup|free|500";
        QTest::newRow("not a member needed") << QByteArray(R"({"requireCommunityMember":false})") << qint64(500) << true << none
                                             << "ok|ok|ok|ok|free|500";
    }
    void thePrecheckReadsThePolicyLeniently() {
        QFETCH(QByteArray, policy);
        QFETCH(qint64, words);
        QFETCH(bool, hasCover);
        QFETCH(QByteArray, own);
        QFETCH(QString, expected);
        SubmissionPrecheckInput input;
        input.policy = *json::parseOutside(QByteArrayView(policy));
        input.communityId = QStringLiteral("a");
        // This input depends on the row's name. Renaming that row makes its author a member, and
        // the row would then pass without testing anything.
        input.isMember = QByteArray(QTest::currentDataTag()) != "not a member needed";
        input.workId = QStringLiteral("w");
        input.revisionId = QStringLiteral("r");
        input.hasCover = hasCover;
        input.totalWords = words;
        const json::Json items = *json::parseOutside(QByteArrayView(own));
        // Goes through the item's own JSON reader, so the status texts in the rows, such as
        // "revision_required", are read as server data would be.
        for (const json::Json& item : items) input.submissions << SubmissionItem::fromJson(item);
        const SubmissionPrecheckResult result = buildSubmissionPrecheck(input);
        // All six verdicts go into one text, so a failing row shows the whole result at once.
        QCOMPARE(QStringList({result.coverOk ? "ok" : "no", result.wordCountOk ? "ok" : "no",
                              result.memberOk == true ? "ok" : "no", result.hasActiveDuplicate ? "dup" : "ok",
                              result.pendingLimitReached ? "limit" : "free", QString::number(result.minWords)})
                     .join(u'|'),
                 expected);
    }

    void signedOutTheChosenAcademysChecklistShowsWithTheSignInFooter() {
        PageRig rig;
        // The academy is named by the caller, so its policy loads without the list of the user's
        // academies, which needs a sign-in.
        SubmitWorkPage page(rig.services(), rig.workId, QStringLiteral("acad-1"), false);
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(shownPane(page), QStringLiteral("submit-work-scroll"));
        QCOMPARE(page.errorText(), std::nullopt);
        QTRY_VERIFY(page.precheck().has_value());
        // Signed out, the page must not even ask for that list.
        QVERIFY(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/community/mine")).isEmpty());
        // isVisibleTo works on a page that is not shown yet. isVisible, used below, would be false
        // until show() has run.
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("submit-work-no-academy"))->isVisibleTo(&page));
        page.show();
        auto* signIn = page.findChild<QPushButton*>(QStringLiteral("submit-work-sign-in"));
        QVERIFY(signIn->isVisible());
        QVERIFY(!page.findChild<QPushButton*>(QStringLiteral("submit-work-submit"))->isVisible());
        QTest::mouseClick(signIn, Qt::LeftButton);
        QCOMPARE(rig.signIns, 1);
    }

    void openingTwiceReusesTheRevisionAndAnEditMakesANewOne() {
        PageRig rig;
        QString first;
        {
            // The inner scopes destroy each page before the next opens, so a repeated id has to
            // come from storage and not from a living page.
            SubmitWorkPage page(rig.services(), rig.workId, std::nullopt, true);
            QTRY_VERIFY(!page.isLoading());
            QVERIFY(page.bundle().has_value());
            first = page.bundle()->revision.id;
        }
        {
            SubmitWorkPage page(rig.services(), rig.workId, std::nullopt, true);
            QTRY_VERIFY(!page.isLoading());
            QCOMPARE(page.bundle()->revision.id, first);
        }
        // New text makes the stored revision out of date. The number 2 expected below also proves
        // that the second opening created no revision of its own.
        rig.writeChapter(QString(700, QChar(0x96EA)));
        SubmitWorkPage page(rig.services(), rig.workId, std::nullopt, true);
        QTRY_VERIFY(!page.isLoading());
        QVERIFY(page.bundle()->revision.id != first);
        QCOMPARE(page.bundle()->revision.revisionNumber, 2);
    }

    void aSubmissionWalksItsStagesAndOpensTheAuthorsSubmissions() {
        PageRig rig;
        rig.signIn();
        // Both answers are held, because an immediate reply could pass a stage before the test
        // reads it.
        rig.server.respond(QStringLiteral("POST"), QStringLiteral("/social/submission/packages"),
                           [](const FakeSocialServer::Request& request, int) {
                               return FakeSocialServer::held(acceptedUpload(request));
                           }, FakeSocialServer::Access::signedIn);
        rig.server.respond(QStringLiteral("POST"), QStringLiteral("/social/submission"), [](const FakeSocialServer::Request&, int) {
            return FakeSocialServer::held(FakeSocialServer::item({{"id", "s-1"}}));
        }, FakeSocialServer::Access::signedIn);
        SubmitWorkPage page(rig.services(), rig.workId, std::nullopt, false);
        QTRY_VERIFY(!page.isLoading());
        QTRY_VERIFY(page.precheck().has_value());
        // With no academy asked for, the page takes the first in the list.
        QCOMPARE(page.selectedCommunityId(), QStringLiteral("acad-1"));
        QCOMPARE(checklist(page), (QStringList{"ok", "ok", "ok", "ok", "ok"}));
        QVERIFY(page.canSubmit());
        page.show();
        auto* button = page.findChild<QPushButton*>(QStringLiteral("submit-work-submit"));
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        QCOMPARE(button->text(), texts.communitySubmitAction());
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(page.stage(), std::optional(PublicationUploadStage::uploading));
        QCOMPARE(button->text(), texts.communitySubmitUploading());
        QVERIFY(!button->isEnabled());
        QVERIFY(rig.server.waitForRequests(QStringLiteral("POST"), QStringLiteral("/social/submission/packages"), 1));
        // Wait until the reply is really held before releasing. A release that comes too early
        // would find nothing, and the reply held afterwards would block the run.
        QTRY_COMPARE(rig.server.heldCount(), 1);
        rig.server.releaseHeld();
        QTRY_COMPARE(page.stage(), std::optional(PublicationUploadStage::submitting));
        QCOMPARE(button->text(), texts.communitySubmitSending());
        // The first release emptied the count, so this 1 is the submission itself. The stage
        // changes before that request reaches the server, hence the second wait.
        QTRY_COMPARE(rig.server.heldCount(), 1);
        rig.server.releaseHeld();
        QTRY_VERIFY(!page.isSubmitting());
        QCOMPARE(rig.snacks, QStringList{texts.communitySubmitSuccess()});
        QCOMPARE(rig.opened, QStringList{rig.workId + QStringLiteral("@acad-1")});
        // A finished run clears its stage, so the button is no longer tied to an old one.
        QCOMPARE(page.stage(), std::nullopt);
    }

    void aSubmissionSucceedsWithTheWebCoverUnchanged() {
        PageRig rig;
        rig.signIn();
        rig.server.respond(QStringLiteral("POST"), QStringLiteral("/social/submission/packages"),
                           [](const FakeSocialServer::Request& request, int) { return acceptedUpload(request); },
                           FakeSocialServer::Access::signedIn);
        rig.server.respond(QStringLiteral("POST"), QStringLiteral("/social/submission"), [](const FakeSocialServer::Request&, int) {
            return FakeSocialServer::item({{"id", "s-1"}});
        }, FakeSocialServer::Access::signedIn);
        // Naming the second academy shows that the caller's choice wins over the first one listed.
        SubmitWorkPage page(rig.services(), rig.workId, QStringLiteral("acad-2"), true);
        QTRY_VERIFY(page.precheck().has_value());
        // Calls the slot directly, so the page need not be shown as it must be for a mouse click.
        page.submit();
        QTRY_VERIFY(!rig.opened.isEmpty());
        QCOMPARE(rig.opened, QStringList{rig.workId + QStringLiteral("@acad-2")});
        QCOMPARE(rig.snacks, QStringList{l10n::AppLocalizations::of().communitySubmitSuccess()});
        const FakeSocialServer::Request post = rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/social/submission")).first();
        // The posted snapshot has these four keys in this order and nothing more. The chapters
        // travel in the package, so publishedRevision is absent here.
        QCOMPARE(QString::fromUtf8(json::dumpCompact(post.body["snapshot"])),
                 QStringLiteral("{\"title\":\"雾港旧事\",\"summary\":\"A harbour town keeps its secrets.\","
                                "\"coverUrl\":\"https://cdn.example/cover.jpg\",\"author\":\"林舟\"}"));
        QCOMPARE(post.body.value("communityId", std::string()), std::string("acad-2"));
    }

    void aLocalCoverThatCannotGoUpStopsTheSubmission_data() {
        QTest::addColumn<bool>("storageFull");
        QTest::newRow("a picture that cannot be decoded") << false;
        QTest::newRow("the account's storage is full") << true;
    }
    void aLocalCoverThatCannotGoUpStopsTheSubmission() {
        QFETCH(bool, storageFull);
        PageRig rig;
        rig.signIn();
        // A path without a web address has to be uploaded first, which brings the uploader into
        // play.
        rig.setCover(QStringLiteral("covers/local.png"));
        auto uploader = std::make_shared<FailingCoverUploader>(storageFull);
        // Must come before services(), which copies the pointer.
        rig.coverUploader = uploader;
        int quotaDialogs = 0;
        SubmitWorkServices services = rig.services();
        // The co_return makes this a coroutine that ends at once, like a dialog closed as soon as
        // it opens.
        services.storageQuotaDialog = [&quotaDialogs](QWidget*) -> QCoro::Task<void> {
            ++quotaDialogs;
            co_return;
        };
        SubmitWorkPage page(services, rig.workId, QStringLiteral("acad-2"), true);
        QTRY_VERIFY(page.precheck().has_value());
        // The spy is connected before submit(), so a signal sent early is not missed.
        QSignalSpy settled(&page, &SubmitWorkPage::settled);
        page.submit();
        QTRY_COMPARE(settled.size(), 1);
        QCOMPARE(uploader->calls, 1);
        QVERIFY(!page.isSubmitting());
        // The run stops at the cover, so no submission may reach the server.
        QVERIFY(rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/social/submission")).isEmpty());
        QVERIFY(rig.opened.isEmpty());
        // The two failures are told apart: full storage opens the quota dialog and shows no snack,
        // while an unusable picture shows a snack and no dialog.
        QCOMPARE(quotaDialogs, storageFull ? 1 : 0);
        QCOMPARE(rig.snacks, storageFull ? QStringList{}
                                         : QStringList{l10n::AppLocalizations::of().communitySubmitCoverLocalImageUnusable()});
    }

    void blockedPressesSayWhy_data() {
        QTest::addColumn<QString>("blocker");
        // Holds the name of a localized text, not the text, which the slot looks up under the
        // current language.
        QTest::addColumn<QString>("expected");
        QTest::newRow("pending limit") << "limit" << "communitySubmitPendingLimitReached";
        QTest::newRow("no right") << "right" << "communitySubmitNotPermitted";
        QTest::newRow("local cover, embedded") << "cover" << "communitySubmitCoverUploadUnavailable";
    }
    void blockedPressesSayWhy() {
        QFETCH(QString, blocker);
        QFETCH(QString, expected);
        PageRig rig;
        rig.signIn();
        if (blocker == u"limit") {
            // A limit of 1 is reached by one submission under review. It belongs to another work,
            // so the block comes from the limit and not from a duplicate.
            rig.policy = {{"pendingSubmissionLimitPerUser", 1}};
            rig.own = json::Json::array({{{"id", "s"}, {"communityId", "acad-1"}, {"status", "reviewing"}, {"work", {{"id", "other"}}}}});
        }
        if (blocker == u"right") rig.canSubmit = false;
        // The rig has no uploader, so a local cover cannot be sent and the press must say so.
        if (blocker == u"cover") rig.setCover(QStringLiteral("covers/local.png"));
        SubmitWorkPage page(rig.services(), rig.workId, std::nullopt, true);
        QTRY_VERIFY(page.precheck().has_value());
        // Submitting stays possible in all three cases. The reason for a refusal appears on the
        // press, not through a disabled button.
        QVERIFY(page.canSubmit());
        page.submit();
        QTRY_COMPARE(rig.snacks, QStringList{l10n::textOf(expected)});
        QTRY_VERIFY(!page.isSubmitting());
        // The refusal comes before the upload, so no package is sent for a submission that cannot
        // go through.
        QVERIFY(rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/social/submission/packages")).isEmpty());
    }

    void aRefusedPolicyShowsTheServersMessage() {
        PageRig rig;
        rig.signIn();
        rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/community/:id/policy-snapshot"), 1,
                          FakeSocialServer::error(403, QStringLiteral("forbidden"), QStringLiteral("Members only")));
        SubmitWorkPage page(rig.services(), rig.workId, std::nullopt, false);
        QTRY_VERIFY(!page.isLoading());
        // The server's own words are shown, not a general text, and the page moves to the
        // information pane without a checklist.
        QCOMPARE(page.errorText(), QStringLiteral("Members only"));
        QCOMPARE(shownPane(page), QStringLiteral("submit-work-info"));
        QVERIFY(!page.precheck().has_value());
    }

    void aMissingWorkShowsTheRetryState() {
        PageRig rig;
        // No work has this id, so loading fails without a server message and the general retry
        // title is used.
        SubmitWorkPage page(rig.services(), QStringLiteral("gone"), std::nullopt, false);
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(page.errorText(), l10n::AppLocalizations::of().communityRetryTitle());
        QVERIFY(page.findChild<QPushButton*>(QStringLiteral("submit-work-retry"))->isVisibleTo(&page));
    }

    void aPageClosedWhileLoadingChangesNothing() {
        PageRig rig;
        rig.signIn();
        auto* page = new SubmitWorkPage(rig.services(), rig.workId, std::nullopt, false);
        // Deletes the page while its loading is still under way.
        delete page;
        // Keeps the event loop running so that late replies can arrive. A continuation that still
        // used the page would crash here or leave a trace in the rig.
        QTest::qWait(200);
        QVERIFY(rig.snacks.isEmpty());
        QVERIFY(rig.opened.isEmpty());
    }

    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("zh") << "zh";
    }
    void screenshots() {
        QFETCH(QString, language);
        // emplace destroys the scope made by init before it builds the new one, so the two do not
        // overlap.
        language_.emplace(language);
        const test::ScopedProductLook look;
        {
            // Each picture gets a rig of its own, so answers and sign-in state do not carry over
            // from one block to the next.
            PageRig rig;
            SubmitWorkPage page(rig.services(), rig.workId, std::nullopt, false);
            QTRY_VERIFY(!page.isLoading());
            shoot(page, QStringLiteral("signed-out-") + language);
        }
        {
            PageRig rig;
            rig.signIn();
            // Set after signing in but before the page opens, which is early enough because the
            // handler reads it per request.
            rig.academies = json::Json::array();
            SubmitWorkPage page(rig.services(), rig.workId, std::nullopt, false);
            QTRY_VERIFY(!page.isLoading());
            shoot(page, QStringLiteral("no-academy-") + language);
        }
        {
            PageRig rig;
            rig.signIn();
            rig.member = false;
            rig.policy = {{"minWordCount", 2000}};
            SubmitWorkPage page(rig.services(), rig.workId, std::nullopt, false);
            QTRY_VERIFY(page.precheck().has_value());
            // The chapter has 600 words against 2000 and the author is no member. Those two are
            // the failed lines; the others still pass.
            QCOMPARE(checklist(page), (QStringList{"ok", "ok", "no", "no", "ok"}));
            shoot(page, QStringLiteral("checklist-failed-") + language);
        }
        {
            PageRig rig;
            rig.signIn();
            // The message comes from the server and is shown as it is, so the test has to supply
            // it in the language of the picture.
            rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/community/:id/policy-snapshot"), 1,
                              FakeSocialServer::error(403, QStringLiteral("forbidden"),
                                                      language == u"zh" ? QStringLiteral("仅限书院成员查看")
                                                                        : QStringLiteral("Only members can see this academy.")));
            SubmitWorkPage page(rig.services(), rig.workId, std::nullopt, false);
            QTRY_VERIFY(!page.isLoading());
            shoot(page, QStringLiteral("error-") + language);
        }
        {
            // A running stage: the upload held by the server.
            PageRig rig;
            rig.signIn();
            rig.server.respond(
                QStringLiteral("POST"), QStringLiteral("/social/submission/packages"),
                [](const FakeSocialServer::Request& request, int) {
                    return FakeSocialServer::held(acceptedUpload(request));
                },
                FakeSocialServer::Access::signedIn);
            SubmitWorkPage page(rig.services(), rig.workId, std::nullopt, false);
            QTRY_VERIFY(page.precheck().has_value());
            // The page must be visible first, as a mouse click needs a shown widget.
            page.show();
            QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("submit-work-submit")),
                              Qt::LeftButton);
            QTRY_COMPARE(rig.server.heldCount(), 1);
            QCOMPARE(page.stage(), std::optional(PublicationUploadStage::uploading));
            shoot(page, QStringLiteral("submit-running-") + language);
            // Let the run finish before the block ends, so the page is not destroyed in the middle
            // of it. How it ends is not checked.
            rig.server.releaseHeld();
            QTRY_VERIFY(!page.isSubmitting());
        }
        {
            PageRig rig;
            // An empty work id cannot be loaded, which brings up the retry state in this form of
            // the page.
            SubmitWorkPage page(rig.services(), QString(), std::nullopt, true);
            QTRY_VERIFY(!page.isLoading());
            shoot(page, QStringLiteral("embedded-retry-") + language);
        }
    }

private:
    // Optional, because the scope begins in init and ends in cleanup, and screenshots replaces it
    // in between.
    std::optional<test::ScopedLanguage> language_;
};

QUILLORY_TEST_CLASS(SubmitWorkPageTest)
#include "submit_work_page_test.moc"
