/*
 * Drives the store operation page against a scripted in-process server and checks what it lists,
 * which requests it sends and what it tells the user. StoreOperationRig owns the server, a
 * signed-in session, the repository on top of them and the lists that catch notices and opened
 * routes; a test adjusts the rig, calls open() and waits for loading to end. From there a click or
 * operate() leads to a PUT, whose answer changes the page's model without another listing, and the
 * settled signal marks the end. The fixture arrays are read when a request arrives, so changes to
 * them must come before open().
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "social_store_repository.h"
#include "task_runner.h"

#include "features/online_store/presentation/store_operation_model.h"
#include "features/online_store/presentation/store_operation_page.h"
#include "features/online_store/presentation/store_operation_view.h"
#include "features/social_core/data/quillory_social_client.h"
#include "l10n/app_localizations.h"
#include "shared/images/image_loader.h"

#include <QAbstractItemModelTester>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace quillory::online_store;
using test::FakeSocialServer;

namespace store_operation_page_test {

// Builds one item in the shape the listing and the operation both answer with. The nested work id
// differs from the store item id ("w-s1" against "s1"), so a mix-up of the two would show in the
// requests or the opened route.
json::Json storeWork(const std::string& id, const std::string& status, bool pinned = false,
                     bool pick = false) {
    return {{"id", id},
            {"title", "作品 " + id},
            {"summary", "一段简介"},
            {"status", status},
            {"isPinned", pinned},
            {"isRecommended", pick},
            {"work", {{"id", "w-" + id}, {"authorName", "听雨"}, {"kind", "novel"}}}};
}

// Academy "c1"'s store works on the scripted server: the listing answers
// by status (ignoring take), an operation answers the work as changed.
struct StoreOperationRig {
    // The handlers and the callbacks made in open() capture this rig by pointer, so it has to stay
    // where it was built and outlive the page. The tests get that by declaring the rig before the
    // page.
    StoreOperationRig()
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession,
                                                                session.tokens)),
          store(test::socialStoreRepository(client, session.socialSession)) {
        server.respond(
            QStringLiteral("GET"), QStringLiteral("/social/store"),
            [this](const FakeSocialServer::Request& request, int) {
                // Anything other than "listed" gets the delisted array. Both arrays are answered
                // whole, which lets a test offer more works than the page asked for.
                const bool listed = request.queryValue(QStringLiteral("status")) == u"listed";
                return FakeSocialServer::json(200, {{"items", listed ? listedWorks : delistedWorks}});
            });
        server.respond(
            QStringLiteral("PUT"), QStringLiteral("/social/store/:id"),
            [this](const FakeSocialServer::Request& request, int) {
                const std::string id = json::toUtf8(request.parameters.value("id"));
                // An id in neither array, such as one a test made up, still gets a plausible
                // listed work back.
                json::Json work = storeWork(id, "listed");
                // The search works on copies and the change is made to a copy as well, so the
                // fixture arrays keep their first state. After a successful pin of s2, a new
                // listing would still report it unpinned; the tests therefore check the page's
                // model, not a second fetch.
                for (const json::Json& works : {listedWorks, delistedWorks}) {
                    for (const json::Json& known : works) {
                        if (known["id"] == id) work = known;
                    }
                }
                // Only these fields carry over from the request to the answer. The reason that is
                // sent along is not echoed, and a field the request leaves out keeps its fixture
                // value: pinning s1 leaves its daily pick as it was.
                for (const char* key : {"isPinned", "isRecommended", "status"}) {
                    if (request.body.contains(key)) work[key] = request.body[key];
                }
                if (answerStatus) work["status"] = *answerStatus;
                return FakeSocialServer::json(200, {{"item", work}});
            },
            FakeSocialServer::Access::signedIn);
        // Clearing has to follow the sign-in, so that the log holds only what the test itself
        // causes. The test of the development store relies on this when it expects no requests at
        // all.
        server.signIn(*session.controller, QStringLiteral("u-owner"));
        server.clearRequests();
    }

    // Returns a page that is shown but still loading; callers wait for isLoading() to turn false
    // before they look at rows. The image loader is optional and null by default.
    std::unique_ptr<StoreOperationPage> open(std::shared_ptr<images::ImageLoader> images = {}) {
        StoreOperationServices services;
        services.store = store;
        services.imageLoader = std::move(images);
        services.snack = [this](const QString& text) { snacks.append(text); };
        services.openRoute = [this](const QString& name, const QHash<QString, QString>& path) {
            // Records the route and the store item id as one string, so opening s2 leaves
            // "online-work-detail:s2".
            opened.append(name + QLatin1Char(':') + path.value(QStringLiteral("storeItemId")));
        };
        auto page = std::make_unique<StoreOperationPage>(std::move(services), QStringLiteral("c1"));
        // A fixed size and a shown widget give the views a layout, which the click positions taken
        // from visualRect() depend on.
        page->resize(400, 900);
        page->show();
        return page;
    }

    // Picks the operations out of the request log in the order they arrived, leaving out the
    // listings, so a test can check both how many were sent and what they contained.
    QList<FakeSocialServer::Request> operations() const {
        QList<FakeSocialServer::Request> found;
        for (const FakeSocialServer::Request& request : server.requests()) {
            if (request.method == u"PUT" && request.path.startsWith(u"/social/store/")) found << request;
        }
        return found;
    }

    // s1 is both pinned and picked, so its buttons undo; s2 is neither, so its buttons set.
    // Together they cover both directions of the toggles.
    json::Json listedWorks =
        json::Json::array({storeWork("s1", "listed", true, true), storeWork("s2", "listed")});
    // s4 carries a status that is neither listed nor delisted, to show where the page puts such a
    // work.
    json::Json delistedWorks =
        json::Json::array({storeWork("s3", "delisted"), storeWork("s4", "pending_review")});
    std::optional<std::string> answerStatus;
    // Members are built in the order they are declared: the session needs the server, the client
    // needs the session, and the store needs the client and the session. Moving one of them up
    // would hand it something not yet constructed.
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<QuilloryOnlineStoreRepository> store;
    QStringList snacks;
    QStringList opened;
};

// Reads the ids through the model interface in row order, so the same helper serves both section
// views and compares order as well as content.
QStringList storeIds(const QAbstractItemModel* model) {
    QStringList ids;
    for (int row = 0; row < model->rowCount(); ++row)
        ids << model->index(row, 0).data(StoreOperationModel::IdRole).toString();
    return ids;
}

// The click goes to the viewport because that is the widget of an item view that receives mouse
// events. A null point fails the check instead of clicking the top left corner.
void clickAt(StoreOperationView* view, const QPoint& at) {
    QVERIFY(!at.isNull());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
}

// Fetched at each call rather than kept, since the tests change the language as they go.
l10n::AppLocalizations storeTexts() { return l10n::AppLocalizations::of(); }

}  // namespace store_operation_page_test

using namespace store_operation_page_test;

// Each test builds its own rig and page, so no server state or request log passes from one to the
// next. Only the language and the product look are held by the class.
class StoreOperationPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so a row that switched to
    // Chinese does not affect the next one.
    void init() { language_.emplace(QStringLiteral("en")); }
    void cleanup() { language_.reset(); }

    void listsListedThenDelisted() {
        StoreOperationRig rig;
        auto page = rig.open();
        // Checked before any event loop runs, while no reply can have been handled yet. Waiting
        // first would miss this state.
        QCOMPARE(page->shownState(), QStringLiteral("loading"));
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->shownState(), QStringLiteral("list"));
        // Stays attached to the page's model for the rest of the test and reports broken model
        // rules as test failures.
        QAbstractItemModelTester tester(page->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Listed first, then delisted, 50 of each.
        const QList<FakeSocialServer::Request> listings =
            rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/store"));
        QCOMPARE(listings.size(), 2);
        QCOMPARE(listings[0].queryValue(QStringLiteral("status")),
                 std::optional<QString>(QStringLiteral("listed")));
        QCOMPARE(listings[1].queryValue(QStringLiteral("status")),
                 std::optional<QString>(QStringLiteral("delisted")));
        QCOMPARE(listings[1].queryValue(QStringLiteral("take")),
                 std::optional<QString>(QStringLiteral("50")));
        QCOMPARE(listings[1].queryValue(QStringLiteral("communityId")),
                 std::optional<QString>(QStringLiteral("c1")));
        QCOMPARE(storeIds(page->listedView()->model()), (QStringList{"s1", "s2"}));
        // A status that is neither shows as delisted.
        QCOMPARE(storeIds(page->delistedView()->model()), (QStringList{"s3", "s4"}));
        // The number in the header is the count of rows in the section, here s1 and s2.
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("store-operation-listed-header"))->text(),
                 storeTexts().communityStoreOpsListedSection() + QStringLiteral(" (2)"));
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("store-operation-delisted-header"))->text(),
                 storeTexts().communityStoreOpsDelistedSection() + QStringLiteral(" (2)"));
        // s1 is listed, pinned and picked, so it shows three badges, and their order is part of
        // the check: status, pin, daily pick.
        const QModelIndex first = page->listedView()->model()->index(0, 0);
        QCOMPARE(first.data(StoreOperationModel::BadgesRole).toStringList(),
                 (QStringList{storeTexts().communityStoreOpsStatusListed(),
                              storeTexts().communityForumBadgePinned(),
                              storeTexts().communityStoreOpsDailyPickBadge()}));
        // With both flags set on s1, the button texts must offer the way back rather than setting
        // the flag again.
        QCOMPARE(StoreOperationDelegate::actionText(first, QStringLiteral("daily-pick")),
                 storeTexts().communityStoreOpsUnsetDailyPick());
        QCOMPARE(StoreOperationDelegate::actionText(first, QStringLiteral("pin")),
                 storeTexts().communityStoreOpsUnpinAction());
        // Row 1 of the delisted view is s4 with "pending_review". It gets the delisted badge and
        // offers relisting as its only action, the same as a work that really is delisted.
        const QModelIndex unknown = page->delistedView()->model()->index(1, 0);
        QCOMPARE(unknown.data(StoreOperationModel::BadgesRole).toStringList(),
                 (QStringList{storeTexts().communityStoreOpsStatusDelisted()}));
        QCOMPARE(StoreOperationDelegate::actionsOf(unknown), (QStringList{"relist"}));
        test::saveProductScreenshot(*page, QStringLiteral("community/store-operation"));
        // Only a listed work opens, by its store item id.
        clickAt(page->delistedView(), page->delistedView()->visualRect(unknown).topLeft() + QPoint(30, 30));
        QVERIFY(rig.opened.isEmpty());
        clickAt(page->listedView(),
                page->listedView()->visualRect(page->listedView()->model()->index(1, 0)).topLeft() +
                    QPoint(30, 30));
        // Row 1 of the listed view is s2. The single entry also shows that the earlier click on s4
        // opened nothing.
        QCOMPARE(rig.opened, (QStringList{"online-work-detail:s2"}));
        QVERIFY(rig.operations().isEmpty());
    }

    // Both sections have to be empty for the page to show its empty state, which also hides the
    // section headers.
    void anAcademyWithoutWorks() {
        StoreOperationRig rig;
        rig.listedWorks = json::Json::array();
        rig.delistedWorks = json::Json::array();
        auto page = rig.open();
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->shownState(), QStringLiteral("empty"));
        QVERIFY(page->findChild<QLabel*>(QStringLiteral("store-operation-empty"))->isVisible());
        QVERIFY(!page->findChild<QLabel*>(QStringLiteral("store-operation-listed-header"))->isVisible());
        test::saveProductScreenshot(*page, QStringLiteral("community/store-operation-empty"));
    }

    void aFailedLoadShowsTheRetry_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("listed fails") << 0;
        QTest::newRow("delisted fails after listed") << 1;
        QTest::newRow("403") << 2;
        QTest::newRow("401 whose refresh fails") << 3;
    }
    void aFailedLoadShowsTheRetry() {
        QFETCH(int, kind);
        StoreOperationRig rig;
        if (kind == 0 || kind == 1) {
            // The number says which listing request fails. Kind 0 gives 1, the listed request;
            // kind 1 gives 2, the delisted request, after the listed works have already arrived.
            rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/social/store"), kind + 1,
                              FakeSocialServer::error(404, "not_found", "书院不存在"));
        } else if (kind == 2) {
            rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/social/store"), 1,
                              FakeSocialServer::error(403, "forbidden", "无权访问"));
        } else {
            // Replaces the rig's listing route with one that demands a signed-in user. With the
            // access token expired and its refresh refused, the load has no way to succeed and
            // must end as failed instead of staying in loading.
            rig.server.respond(
                QStringLiteral("GET"), QStringLiteral("/social/store"),
                [](const FakeSocialServer::Request&, int) { return FakeSocialServer::json(200, {}); },
                FakeSocialServer::Access::signedIn);
            rig.server.expireAccessToken();
            rig.server.refuseRefresh(401);
        }
        auto page = rig.open();
        QTRY_VERIFY(!page->isLoading());
        // What the first request fetched is dropped too.
        QCOMPARE(page->shownState(), QStringLiteral("failed"));
        // A partial result must not remain: in the row where the second request fails, s1 and s2
        // were already fetched, yet the model has no rows.
        QCOMPARE(page->model()->rowCount(), 0);
        QVERIFY(page->findChild<QLabel*>(QStringLiteral("store-operation-failed"))->isVisible());
        // The scripted failure covers only the second request. The retry sends the third and
        // fourth, which the rig's normal route answers, so the page recovers to the list.
        if (kind == 1) {
            test::saveProductScreenshot(*page, QStringLiteral("community/store-operation-failed"));
            page->findChild<QPushButton*>(QStringLiteral("store-operation-retry"))->click();
            QTRY_VERIFY(!page->isLoading());
            QCOMPARE(page->shownState(), QStringLiteral("list"));
        }
    }

    // The last two columns are the ids expected in each section after the operation, in order. Pin
    // and daily pick leave both sections as they were; delist and relist move one work across.
    void anOperationReplacesOnlyItsWork_data() {
        QTest::addColumn<QString>("work");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("sent");  // the one option, as compact JSON
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("delisted");
        // s1 starts as a daily pick, so the same action sends false here, while pinning the
        // unpinned s2 below sends true.
        QTest::newRow("unset the daily pick")
            << "s1"
            << "daily-pick"
            << R"({"isRecommended":false})" << StoreOperationPage::kOperationReason << QStringList{"s1", "s2"}
            << QStringList{"s3", "s4"};
        QTest::newRow("pin") << "s2"
                             << "pin"
                             << R"({"isPinned":true})" << StoreOperationPage::kOperationReason
                             << QStringList{"s1", "s2"} << QStringList{"s3", "s4"};
        // Delisting goes to the front of the delisted section, relisting to the end of the listed one.
        QTest::newRow("delist") << "s2"
                                << "delist"
                                << R"({"status":"delisted"})" << StoreOperationPage::kDelistReason
                                << QStringList{"s1"} << QStringList{"s2", "s3", "s4"};
        QTest::newRow("relist") << "s3"
                                << "relist"
                                << R"({"status":"listed"})" << StoreOperationPage::kRelistReason
                                << QStringList{"s1", "s2", "s3"} << QStringList{"s4"};
    }
    void anOperationReplacesOnlyItsWork() {
        QFETCH(QString, work);
        QFETCH(QString, action);
        QFETCH(QString, sent);
        QFETCH(QString, reason);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, delisted);
        StoreOperationRig rig;
        auto page = rig.open();
        QTRY_VERIFY(!page->isLoading());
        StoreOperationView* view = page->listedView();
        // indexOf gives -1 when the work is not in the listed section, and then the delisted one
        // is searched. For s3 the first search fails and the second finds row 0.
        int row = static_cast<int>(storeIds(view->model()).indexOf(work));
        if (row < 0) {
            view = page->delistedView();
            row = static_cast<int>(storeIds(view->model()).indexOf(work));
        }
        // Created before the click so that it is already listening when the operation ends.
        QSignalSpy settled(page.get(), &StoreOperationPage::settled);
        clickAt(view, view->buttonCentre(row, action));
        QVERIFY(settled.wait());
        const QList<FakeSocialServer::Request> sentRequests = rig.operations();
        QCOMPARE(sentRequests.size(), 1);
        QCOMPARE(sentRequests[0].path, QStringLiteral("/social/store/") + work);
        // The expected body is the one changed option plus the reason. Comparing whole dumps means
        // that an extra field, such as an unchanged flag sent along, fails the test as well.
        json::Json expected = *json::parse(sent);
        expected["reason"] = json::toUtf8(reason);
        QCOMPARE(QString::fromStdString(sentRequests[0].body.dump()),
                 QString::fromStdString(expected.dump()));
        QCOMPARE(storeIds(page->listedView()->model()), listed);
        // Still the two listings from the first load: the page placed the work from the
        // operation's answer alone.
        QCOMPARE(storeIds(page->delistedView()->model()), delisted);
        // Not fetched again.
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/store")).size(), 2);
        QVERIFY(!page->isBusy());
        QVERIFY(rig.snacks.isEmpty());
    }

    // A notice that is empty or starts with a space is an ending for the generic failure text; any
    // other notice is the complete text expected.
    void aFailedOperationExplainsItself_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("kind");  // 0 server error with code, 1 reply without item, 2 signed out
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("notice");
        QTest::newRow("forbidden") << "en" << 0 << "forbidden"
                                   << "No permission to manage this work";
        QTest::newRow("forbidden in Chinese") << "zh" << 0 << "forbidden"
                                              << "没有作品运营权限，请检查书院角色";
        QTest::newRow("missing work") << "en" << 0 << "store_item_not_found"
                                      << "Work is missing; refresh the list";
        QTest::newRow("reason required in Chinese") << "zh" << 0 << "reason_required"
                                                    << "本次操作必须填写原因";
        QTest::newRow("an unknown code") << "en" << 0 << "quota_exceeded"
                                         << " (quota_exceeded)";
        QTest::newRow("no social failure") << "en" << 1 << ""
                                           << "";
        QTest::newRow("signed out") << "en" << 2 << ""
                                    << " (auth_required)";
    }
    void aFailedOperationExplainsItself() {
        QFETCH(QString, language);
        QFETCH(int, kind);
        QFETCH(QString, code);
        QFETCH(QString, notice);
        // Replaces the English set in init() before the page exists, so that the page and the
        // expected texts use the same language.
        language_.emplace(language);
        StoreOperationRig rig;
        auto page = rig.open();
        QTRY_VERIFY(!page->isLoading());
        if (kind == 0) {
            // Scripted only after the load, and only for the first PUT, so that the list itself is
            // in place when the operation fails.
            rig.server.failOn(QStringLiteral("PUT"), QStringLiteral("/social/store/:id"), 1,
                              FakeSocialServer::error(403, code, QStringLiteral("refused")));
        } else if (kind == 1) {
            // A reply with status 200 but no "item" still counts as a failure. It brings no error
            // code, so the notice is the generic text with nothing after it.
            rig.server.failOn(QStringLiteral("PUT"), QStringLiteral("/social/store/:id"), 1,
                              FakeSocialServer::json(200, {{"ok", true}}));
        } else {
            test::run(rig.session.controller->signOut());
        }
        QSignalSpy settled(page.get(), &StoreOperationPage::settled);
        page->operate(QStringLiteral("s2"), QStringLiteral("pin"));
        // The signal may already have come inside operate(), as when a signed-out user is refused
        // without a request. wait() only sees later signals, so the count is checked first.
        QVERIFY(settled.count() == 1 || settled.wait());
        // The table's texts, or the generic one with the code when there is one.
        const QString failed = storeTexts().communityOperationFailed();
        // For example " (quota_exceeded)" is appended to the generic text, and an empty notice
        // leaves the generic text alone.
        const QString expected = notice.startsWith(u' ') || notice.isEmpty() ? failed + notice : notice;
        QCOMPARE(rig.snacks, QStringList{expected});
        // The model must not run ahead of the server: after a failure s2 is still unpinned.
        QVERIFY(!page->model()->find(QStringLiteral("s2"))->isPinned);
        QVERIFY(!page->isBusy());
        if (kind == 2) QVERIFY(rig.operations().isEmpty());
    }

    // The scripted server ignores the requested amount and answers all 60, so the limit of 50 is
    // kept on the receiving side. The total of 52 is those 50 plus the two delisted works.
    void sixtyListedWorksShowFifty() {
        StoreOperationRig rig;
        rig.listedWorks = json::Json::array();
        for (int i = 0; i < 60; ++i) rig.listedWorks.push_back(storeWork("l" + std::to_string(i), "listed"));
        auto page = rig.open();
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->listedView()->model()->rowCount(), 50);
        QCOMPARE(page->model()->rowCount(), 52);
    }

    void oneOperationAtATime() {
        StoreOperationRig rig;
        auto page = rig.open();
        QTRY_VERIFY(!page->isLoading());
        // The first PUT is held back by the server, which keeps the page busy for as long as the
        // test needs. The prepared answer has s2 pinned.
        rig.server.failOn(
            QStringLiteral("PUT"), QStringLiteral("/social/store/:id"), 1,
            FakeSocialServer::held(FakeSocialServer::json(200, {{"item", storeWork("s2", "listed", true)}})));
        page->operate(QStringLiteral("s2"), QStringLiteral("pin"));
        // Waits until the request has reached the server; before that there would be nothing for
        // releaseHeld() to let go.
        QTRY_COMPARE(rig.server.heldCount(), 1);
        QVERIFY(page->isBusy());
        // Every tile's buttons are off, and a further operation returns at once.
        for (int row = 0; row < page->model()->rowCount(); ++row) {
            QVERIFY(page->model()->index(row, 0).data(StoreOperationModel::BusyRole).toBool());
        }
        // Tries both ways in while the page is busy: a click on the relist button of s3 and a
        // direct call for s1. Both must be dropped, not queued, which the single recorded
        // operation at the end confirms.
        clickAt(page->delistedView(), page->delistedView()->buttonCentre(0, QStringLiteral("relist")));
        page->operate(QStringLiteral("s1"), QStringLiteral("delist"));
        test::saveProductScreenshot(*page, QStringLiteral("community/store-operation-busy"));
        QSignalSpy settled(page.get(), &StoreOperationPage::settled);
        rig.server.releaseHeld();
        QVERIFY(settled.wait());
        QCOMPARE(rig.operations().size(), 1);
        QVERIFY(!page->isBusy());
        QVERIFY(page->model()->find(QStringLiteral("s2"))->isPinned);
    }

    void aCoverPictureReplacesTheTextCover() {
        QTemporaryDir folder;
        QImage picture(60, 80, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString path = folder.filePath(QStringLiteral("cover.png"));
        QVERIFY(picture.save(path));
        StoreOperationRig rig;
        // Only s2 gets a picture address, and it is a local path inside the folder given to the
        // loader. s1 has none and serves as the comparison.
        rig.listedWorks[1]["coverUrl"] = json::toUtf8(path);
        // The network manager and the loader are declared before the page, so they are destroyed
        // after it and stay valid for pictures still being loaded.
        QNetworkAccessManager network;
        auto loader = std::make_shared<images::ImageLoader>(network, QStringList{folder.path()}, QString());
        auto page = rig.open(loader);
        QTRY_VERIFY(!page->isLoading());
        const QAbstractItemModel* listed = page->listedView()->model();
        // Asked for when painted, then shown; a work without an address keeps its text cover.
        QTRY_VERIFY(!listed->index(1, 0).data(StoreOperationModel::CoverRole).value<QImage>().isNull());
        QVERIFY(listed->index(0, 0).data(StoreOperationModel::CoverRole).value<QImage>().isNull());
        test::saveProductScreenshot(*page, QStringLiteral("community/store-operation-cover"));
    }

    // With the last argument true the repository serves works of its own, 50 listed and 22
    // delisted on the page, and applies operations itself. The empty request log at the end shows
    // that the scripted server took no part.
    void theDevelopmentStoreRunsItsWorks() {
        StoreOperationRig rig;
        rig.store = test::socialStoreRepository(rig.client, rig.session.socialSession, true);
        auto page = rig.open();
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->listedView()->model()->rowCount(), 50);
        QCOMPARE(page->delistedView()->model()->rowCount(), 22);
        const QString id = storeIds(page->listedView()->model()).first();
        QSignalSpy settled(page.get(), &StoreOperationPage::settled);
        page->operate(id, QStringLiteral("delist"));
        // Without a server round trip the operation may end before operate() returns, so a signal
        // already counted is accepted too.
        QVERIFY(settled.count() == 1 || settled.wait());
        QCOMPARE(storeIds(page->delistedView()->model()).first(), id);
        QVERIFY(rig.server.requests().isEmpty());
    }

private:
    // Optional so that a test can replace the language part way through and cleanup() can drop it,
    // while the look below stays for the life of the test object.
    std::optional<test::ScopedLanguage> language_;
    test::ScopedProductLook look_;
};

QUILLORY_TEST_CLASS(StoreOperationPageTest)
#include "store_operation_page_test.moc"
