/*
 * Checks the community's work lists from the counting rules up to whole pages, with a fake server
 * or the mock store behind a real repository. One rig builds the session, client, store and tabs,
 * and replaces the dialogs and navigation with closures that record their calls or give a prepared
 * answer. A test sets the server's replies and the prepared answers first, then acts, and then
 * reads the lists, the notices and the requests that were sent. Texts are compared in Chinese,
 * which is set anew for each run.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "memory_publication_package_store.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"

#include "features/community/domain/community_compact_count.h"
#include "features/online_store/data/community_read_history_store.h"
#include "features/online_store/data/online_store_publication_package_cache.h"
#include "features/online_store/data/quillory_online_store_repository.h"
#include "features/online_store/domain/community_work_rules.h"
#include "features/online_store/presentation/community_academy_work_tabs.h"
#include "features/online_store/presentation/community_author_texts.h"
#include "features/online_store/presentation/community_works_delegate.h"
#include "features/online_store/presentation/community_works_page.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_mock_mode.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "platform/preferences/preference_store.h"
#include "shared/cards/painted_work_card_list.h"
#include "shared/cards/shared_work_card_list.h"
#include "shared/controls/hit_area_list_view.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QContextMenuEvent>
#include <QLabel>
#include <QPushButton>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace quillory;
using namespace quillory::online_store;
using test::FakeSocialServer;

// Lets the enum be a QTest data column, as operations_data and operations need. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(quillory::online_store::CommunityWorkOperation)

namespace community_works_test {

// Gives id and storeItemId the same key and leaves the status unset. The author is a1 unless
// named, so works made with the default all belong to one author, which the follow test relies on.
OnlineStoreWorkItem academyWork(const QString& key, const QString& author = QStringLiteral("a1")) {
    OnlineStoreWorkItem item;
    item.id = key;
    item.storeItemId = key;
    item.title = QStringLiteral("作品 ") + key;
    item.authorId = author;
    item.authorName = QStringLiteral("林晚");
    return item;
}

// The store item and the work inside it get different ids: key s1 holds work w-s1. A test that
// expects s1 therefore also shows that the identity comes from the store item.
json::Json academyStoreJson(const QString& key, const QString& status, bool recommended, bool pinned) {
    return {{"id", json::toUtf8(key)},
            {"title", json::toUtf8(QStringLiteral("作品 ") + key)},
            {"status", json::toUtf8(status)},
            {"isRecommended", recommended},
            {"isPinned", pinned},
            {"work",
             {{"id", json::toUtf8(QStringLiteral("w-") + key)}, {"authorId", "a1"}, {"authorName", "林晚"}}}};
}

// Keeps the order of the list, so comparing the result checks positions as well as membership.
QStringList workKeys(const QList<OnlineStoreWorkItem>& works) {
    QStringList found;
    for (const OnlineStoreWorkItem& item : works) found.append(storeIdentity(item));
    return found;
}

// The store over a fake (or the development seed), and the tabs over it.
struct WorksRig {
    // The members are built in the order they are declared, and each one here uses those before
    // it: session needs server, client needs session, and store needs client, session and
    // preferences. The read history and the package cache share the one preference store.
    explicit WorksRig(bool mock = false)
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession,
                                                                session.tokens)),
          preferences(std::make_shared<platform::MemoryPreferenceStore>()),
          store(std::make_shared<QuilloryOnlineStoreRepository>(
              client, session.socialSession, SharedPreferencesCommunityReadHistoryStore::create(preferences),
              std::make_shared<OnlineStorePublicationPackageCache>(
                  std::make_shared<test::MemoryPublicationPackageStore>(), preferences),
              social::SocialMockMode{mock})) {}

    // Makes a new host widget and new tabs over it, with every service answered by the rig. Both
    // tabs sit in one column of the host, which stays hidden until a test shows it.
    CommunityAcademyWorkTabs* openTabs() {
        host.reset(new QWidget);
        host->resize(900, 900);
        CommunityAcademyWorkTabsServices services;
        services.repository = store;
        services.session = session.controller;
        services.snack = [this](const QString& text) { snacks.append(text); };
        // Writes the route name, a space and whichever id the route carries. A missing key adds
        // nothing, so the entries read "online-work-detail s1" or "community-author-profile a1".
        services.push = [this](const QString& name, const QHash<QString, QString>& path) {
            pushed.append(name + u' ' + path.value(QStringLiteral("storeItemId")) +
                          path.value(QStringLiteral("authorId")));
        };
        services.loginRequired = [this] { ++loginRequests; };
        // Takes the place of the operations sheet: it notes what was offered and answers at once
        // with chosen. The member needs this-> because the parameter has the same name and would
        // hide it.
        services.chooseOperation =
            [this](
                QWidget*, OnlineStoreWorkItem,
                QList<CommunityWorkOperation> offered) -> QCoro::Task<std::optional<CommunityWorkOperation>> {
            this->offered = offered;
            co_return chosen;
        };
        services.askReason =
            [this](QWidget*, community::CommunityWorkReasonTexts) -> QCoro::Task<std::optional<QString>> {
            co_return reason;
        };
        tabs.reset(new CommunityAcademyWorkTabs(std::move(services), {host.get(), {}, nullptr}));
        auto* column = new QVBoxLayout(host.get());
        column->addWidget(tabs->worksTab());
        column->addWidget(tabs->featuredTab());
        return tabs.get();
    }

    // Clears the request log afterwards, so the requests made by signing in don't mix with those a
    // test causes.
    void signIn() {
        server.signIn(*session.controller, QStringLiteral("u1"));
        server.clearRequests();
    }

    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<platform::MemoryPreferenceStore> preferences;
    std::shared_ptr<QuilloryOnlineStoreRepository> store;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<CommunityAcademyWorkTabs> tabs;
    QStringList snacks;
    QStringList pushed;
    int loginRequests = 0;
    QList<CommunityWorkOperation> offered;
    // Empty stands for a sheet that ends without a choice.
    std::optional<CommunityWorkOperation> chosen;
    // Filled by default, so an operation goes through unless a test puts in another reason.
    std::optional<QString> reason = QStringLiteral("理由");
};

// Opens the page and waits until it has left its loading state, for at most 15 seconds. The result
// of the wait is not checked here, so a caller that depends on the outcome has to look at
// shownState. Without a pushed list the navigation calls are dropped.
std::unique_ptr<CommunityWorksPage> openWorksPage(WorksRig& rig, const QString& communityId, bool grid,
                                                  QStringList* pushed = nullptr) {
    CommunityWorksPageServices services;
    services.repository = rig.store;
    services.push = [pushed](const QString& name, const QHash<QString, QString>& path) {
        if (pushed != nullptr) pushed->append(name + u' ' + path.value(QStringLiteral("storeItemId")));
    };
    auto page = std::make_unique<CommunityWorksPage>(std::move(services), communityId, grid);
    page->resize(900, 720);
    page->show();
    QSignalSpy loaded(page.get(), &CommunityWorksPage::loaded);
    // A load may already be over when show returns. Its signal would then not come again, and an
    // unconditional wait would use up the whole 15 seconds.
    if (page->shownState() == u"loading") loaded.wait(15000);
    return page;
}

}  // namespace community_works_test

using namespace community_works_test;

// Runs under QTest, which calls init and cleanup around every data row as well as every plain
// test, so no row inherits the language object of the one before.
class CommunityWorksTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { language_.emplace(QStringLiteral("zh")); }
    void cleanup() { language_.reset(); }

    // Below 10,000 the number stands as it is; from there it is given in units of 万 with one
    // decimal. 12,345 is 1.2345 and becomes 1.2, while 99,999 is 9.9999 and becomes 10.0.
    void compactCountAndReadingLine_data() {
        QTest::addColumn<qint64>("readers");
        QTest::addColumn<qint64>("views");
        QTest::addColumn<double>("rating");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("line");
        QTest::newRow("9,999") << qint64(9999) << qint64(0) << 0.0 << "9999"
                               << "9999";
        QTest::newRow("10,000") << qint64(10000) << qint64(0) << 0.0 << "1.0万"
                                << "1.0万";
        QTest::newRow("125,000 rated") << qint64(125000) << qint64(0) << 4.5 << "12.5万"
                                       << "4.5 · 12.5万";
        QTest::newRow("12,345") << qint64(12345) << qint64(0) << 0.0 << "1.2万"
                                << "1.2万";
        // Despite the row names, 12,350 and 12,450 both come down to 1.2, since 1.235 and 1.245
        // lie nearer to it than to 1.3.
        QTest::newRow("half up") << qint64(12350) << qint64(0) << 0.0 << "1.2万"
                                 << "1.2万";
        QTest::newRow("12,450 up") << qint64(12450) << qint64(0) << 0.0 << "1.2万"
                                   << "1.2万";
        // The one exact tie: 12,500 is 1.25 and has to go up to 1.3. Rounding ties to the even
        // digit would give 1.2 and fail here.
        QTest::newRow("12,500 up") << qint64(12500) << qint64(0) << 0.0 << "1.3万"
                                   << "1.3万";
        QTest::newRow("99,999") << qint64(99999) << qint64(0) << 0.0 << "10.0万"
                                << "10.0万";
        // Without readers the card's line falls back to the 321 views, while the bare count of
        // readers is still 0.
        QTest::newRow("no readers: views") << qint64(0) << qint64(321) << 0.0 << "0"
                                           << "321";
    }
    void compactCountAndReadingLine() {
        QFETCH(qint64, readers);
        QFETCH(qint64, views);
        QFETCH(double, rating);
        QFETCH(QString, count);
        QFETCH(QString, line);
        QCOMPARE(community::communityCompactCount(readers), count);
        OnlineStoreWorkItem item = academyWork(QStringLiteral("s1"));
        item.readerCount = readers;
        item.viewCount = views;
        item.rating = rating;
        // This line joins the unit to the number without a space, unlike the grid and list lines
        // checked in miniCover.
        const QString unit = l10n::AppLocalizations::of().communityWorksReadingUnit();
        QCOMPARE(authorWorkMetaLine(item), line + unit);
    }

    // Of the two kinds of user only the viewer loses a work, and only a delisted one. A work
    // without a status counts as visible.
    void tabVisibility_data() {
        QTest::addColumn<bool>("reviewer");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("shown");
        QTest::newRow("reviewer, listed") << true << "listed" << true;
        QTest::newRow("reviewer, delisted") << true << "delisted" << true;
        QTest::newRow("reviewer, no status") << true << "" << true;
        QTest::newRow("viewer, listed") << false << "listed" << true;
        QTest::newRow("viewer, delisted") << false << "delisted" << false;
        QTest::newRow("viewer, no status") << false << "" << true;
    }
    void tabVisibility() {
        QFETCH(bool, reviewer);
        QFETCH(QString, status);
        QFETCH(bool, shown);
        WorksRig rig;
        json::Json item = academyStoreJson(QStringLiteral("s1"), status, true, false);
        // Removes the key altogether, so that the parser meets a missing status and not an empty
        // string.
        if (status.isEmpty()) item.erase("status");
        const OnlineStoreWorkItem parsed = OnlineStoreWorkItem::fromJson(item);
        CommunityAcademyWorkTabs* tabs = rig.openTabs();
        // Puts the same work in both lists, so one expected value holds for the works tab and the
        // featured tab alike.
        tabs->show({parsed}, {parsed}, reviewer);
        const QStringList expected = shown ? QStringList{QStringLiteral("s1")} : QStringList{};
        QCOMPARE(workKeys(tabs->shownWorks()), expected);
        QCOMPARE(workKeys(tabs->shownFeatured()), expected);
        QCOMPARE(tabs->worksList()->items().size(), expected.size());
        // Only a reviewer's cards take the long press.
        QCOMPARE(bool(tabs->worksList()->options().onLongPress), reviewer);
    }

    // The mock store's first page; the ongoing filter keeps every status but "completed", and the
    // featured tab ignores the filter.
    void filtersOverTheMockStore() {
        WorksRig rig(true);
        CommunityAcademyWorkTabs* tabs = rig.openTabs();
        // The fetch yields a callable, and calling it is a separate step that comes before the
        // works are read.
        const auto show = test::run(tabs->fetch(QStringLiteral("seed-comm-1")));
        show(false);
        QCOMPARE(tabs->works().size(), CommunityAcademyWorkTabs::kPageSize);
        QVERIFY(!tabs->featured().isEmpty());
        QList<OnlineStoreWorkItem> works = tabs->works();
        // Puts in a status that is neither ongoing nor completed. The ongoing filter must keep
        // this work, which a test for equality with an ongoing status would drop.
        works[1].serialStatus = QStringLiteral("hiatus");
        tabs->show(works, tabs->featured(), false);
        // Taken before any filter is set, as the number the featured tab must still show under
        // filters 1 and 2.
        const int featured = int(tabs->shownFeatured().size());
        tabs->setFilter(1);
        for (const OnlineStoreWorkItem& item : tabs->shownWorks()) QVERIFY(item.serialStatus != u"completed");
        QVERIFY(workKeys(tabs->shownWorks()).contains(storeIdentity(works[1])));
        QCOMPARE(tabs->shownFeatured().size(), featured);
        tabs->setFilter(2);
        // An empty list would let the loop below pass without checking a single work.
        QVERIFY(!tabs->shownWorks().isEmpty());
        for (const OnlineStoreWorkItem& item : tabs->shownWorks())
            QCOMPARE(item.serialStatus, QStringLiteral("completed"));
        QCOMPARE(tabs->shownFeatured().size(), featured);
        auto* chip = tabs->worksTab()->findChild<QAbstractButton*>(QStringLiteral("community-work-filter-0"));
        QVERIFY(chip != nullptr);
        QTest::mouseClick(chip, Qt::LeftButton);
        QCOMPARE(tabs->filter(), 0);
        QVERIFY(chip->isChecked());
        // The featured tab has no filter chips at all, in line with its list ignoring the filter.
        QCOMPARE(tabs->featuredTab()->findChild<QAbstractButton*>(QStringLiteral("community-work-filter-0")),
                 nullptr);
    }

    // Each row gives the state of work s1, the operations it should be offered, the one picked,
    // the exact body to be sent, the kind of answer, and the order of both lists afterwards. The
    // works list stays s0, s1 in every row; only the featured list changes.
    void operations_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("featured");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<CommunityWorkOperation>("operation");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("works");
        QTest::addColumn<QStringList>("featuredAfter");
        using Op = CommunityWorkOperation;
        QTest::newRow("delisted: relist only")
            << "delisted" << false << "relist" << Op::relist << R"({"status":"listed","reason":"理由"})"
            << "listed" << QStringList{"s0", "s1"} << QStringList{"f1"};
        // The newly featured work goes in front of f1, not to the end.
        QTest::newRow("feature goes first")
            << "listed" << false << "feature,pin,delist" << Op::feature
            << R"({"isRecommended":true,"reason":"理由"})"
            << "featured" << QStringList{"s0", "s1"} << QStringList{"s1", "f1"};
        QTest::newRow("unfeature leaves") << "listed" << true << "unfeature,pin,delist" << Op::unfeature
                                          << R"({"isRecommended":false,"reason":"理由"})"
                                          << "listed" << QStringList{"s0", "s1"} << QStringList{"f1"};
        // A delisted work stays in the works list, because a reviewer still sees it there, but it
        // leaves the featured list.
        QTest::newRow("delist keeps the work") << "listed" << true << "unfeature,pin,delist" << Op::delist
                                               << R"({"status":"delisted","reason":"理由"})"
                                               << "delisted" << QStringList{"s0", "s1"} << QStringList{"f1"};
        QTest::newRow("pin") << "listed" << false << "feature,pin,delist" << Op::pin
                             << R"({"isPinned":true,"reason":"理由"})"
                             << "pinned" << QStringList{"s0", "s1"} << QStringList{"f1"};
    }
    // Follows one operation from the sheet to the saved result: the offer is recorded, the picked
    // operation and the reason go out in one PUT, and the server's answer is worked into both
    // lists.
    void operations() {
        QFETCH(QString, status);
        QFETCH(bool, featured);
        QFETCH(QString, offered);
        QFETCH(CommunityWorkOperation, operation);
        QFETCH(QString, sent);
        QFETCH(QString, reply);
        QFETCH(QStringList, works);
        QFETCH(QStringList, featuredAfter);
        WorksRig rig;
        // The reply word is turned into the answered work: "delisted" sets the status, "featured"
        // and "pinned" set one flag each, and "listed" leaves both flags off. Relisting and
        // unfeaturing can therefore share the same answer.
        const QString answerStatus =
            reply == u"delisted" ? QStringLiteral("delisted") : QStringLiteral("listed");
        rig.server.respond(
            QStringLiteral("PUT"), QStringLiteral("/social/store/:id"),
            [answerStatus, reply](const FakeSocialServer::Request& request, int) {
                // Sends back the id from the requested path, so the answer to a PUT on s1 carries
                // the identity s1 and can be matched to the work in the lists.
                return FakeSocialServer::item(academyStoreJson(request.parameters.value(QStringLiteral("id")),
                                                               answerStatus, reply == u"featured",
                                                               reply == u"pinned"));
            },
            FakeSocialServer::Access::signedIn);
        rig.signIn();
        OnlineStoreWorkItem target = academyWork(QStringLiteral("s1"));
        target.status = status;
        target.isDailyPick = featured;
        QList<OnlineStoreWorkItem> featuredList{academyWork(QStringLiteral("f1"))};
        // A work that is already featured has to be in the featured list too, or unfeature and
        // delist would have nothing to take out of it.
        if (featured) featuredList.prepend(target);
        CommunityAcademyWorkTabs* tabs = rig.openTabs();
        tabs->show({academyWork(QStringLiteral("s0")), target}, featuredList, true);
        // Must be set before the sheet is asked for, since the rig's closure answers straight away
        // with whatever is here.
        rig.chosen = operation;
        test::run(tabs->showWorkOperationsSheet(target));
        QStringList offeredKeys;
        for (CommunityWorkOperation each : rig.offered) {
            // Cuts the common start off the label key and lowers the rest:
            // communityReviewActionDelist becomes delist. The order is kept, so the joined text
            // also checks the order of the rows in the sheet.
            offeredKeys.append(
                communityWorkOperationLabelKey(each).mid(int(qstrlen("communityReviewAction"))).toLower());
        }
        QCOMPARE(offeredKeys.join(u','), offered);
        const QList<FakeSocialServer::Request> puts =
            rig.server.requestsTo(QStringLiteral("PUT"), QStringLiteral("/social/store/s1"));
        QCOMPARE(puts.size(), 1);
        // Compares the whole dumped text, so an extra field or another order of the keys fails as
        // well. The changed field comes first and the reason second.
        QCOMPARE(QString::fromStdString(puts.first().body.dump()), sent);
        QCOMPARE(workKeys(tabs->works()), works);
        QCOMPARE(workKeys(tabs->featured()), featuredAfter);
        QCOMPARE(rig.snacks.last(), l10n::AppLocalizations::of().communityReviewSaved(
                                        l10n::textOf(communityWorkOperationLabelKey(operation))));
        // Reads position 1, where s1 has to stay, and checks that the new status has reached the
        // work itself.
        if (operation == CommunityWorkOperation::delist)
            QCOMPARE(tabs->works()[1].status, QStringLiteral("delisted"));
    }

    // Two ways for an operation to come to nothing: a reason of two spaces stops it before any
    // request, and a 403 stops it after one.
    void operationFailures_data() {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("failing");
        QTest::newRow("blank reason sends nothing") << "  " << false;
        QTest::newRow("server refuses") << "理由" << true;
    }
    void operationFailures() {
        QFETCH(QString, reason);
        QFETCH(bool, failing);
        WorksRig rig;
        rig.server.respond(
            QStringLiteral("PUT"), QStringLiteral("/social/store/:id"),
            [](const FakeSocialServer::Request&, int) {
                return FakeSocialServer::error(403, QStringLiteral("forbidden"),
                                               QStringLiteral("没有管理权限"));
            },
            FakeSocialServer::Access::signedIn);
        rig.signIn();
        CommunityAcademyWorkTabs* tabs = rig.openTabs();
        const QList<OnlineStoreWorkItem> works{academyWork(QStringLiteral("s0")),
                                               academyWork(QStringLiteral("s1"))};
        const QList<OnlineStoreWorkItem> featured{academyWork(QStringLiteral("f1"))};
        tabs->show(works, featured, true);
        rig.reason = reason;
        // Starts past the operations sheet, with the operation already given, so the reason is the
        // next thing asked for.
        test::run(tabs->operateCommunityWork(works[1], CommunityWorkOperation::feature));
        QCOMPARE(rig.server.requestsTo(QStringLiteral("PUT"), QStringLiteral("/social/store/s1")).size(),
                 failing ? 1 : 0);
        // Neither failure may leave a trace: both lists must equal the ones first shown, with no
        // early change left standing.
        QCOMPARE(tabs->works(), works);
        QCOMPARE(tabs->featured(), featured);
        // The refusal shows the server's own message word for word, while a blank reason ends
        // without any notice.
        QCOMPARE(rig.snacks, failing ? QStringList{QStringLiteral("没有管理权限")} : QStringList{});
    }

    // Following from one card marks every card of the author in both tabs; a failure asks for sign-in.
    void authorFollowMarksEveryCard() {
        WorksRig rig;
        rig.server.respond(
            QStringLiteral("PUT"), QStringLiteral("/social/store/authors/:id/follow"),
            [](const FakeSocialServer::Request&, int) { return FakeSocialServer::ok(); },
            FakeSocialServer::Access::signedIn);
        CommunityAcademyWorkTabs* tabs = rig.openTabs();
        // Signed out, the cards get no follow action at all. The same tabs gain one after signIn,
        // without being opened again.
        QVERIFY(!tabs->worksList()->options().onToggleFollow);
        rig.signIn();
        QVERIFY(bool(tabs->worksList()->options().onToggleFollow));
        const OnlineStoreWorkItem other = academyWork(QStringLiteral("s2"), QStringLiteral("a2"));
        tabs->show({academyWork(QStringLiteral("s0")), academyWork(QStringLiteral("s1")), other},
                   {academyWork(QStringLiteral("s1")), academyWork(QStringLiteral("f1"))}, false);
        test::run(tabs->toggleAuthorFollow(tabs->works()[0]));
        // Only s2 belongs to a2, so it must stay unmarked while s0 and s1 change together, though
        // just s0 was used to follow.
        for (const OnlineStoreWorkItem& item : tabs->works())
            QCOMPARE(item.isAuthorFollowed, item.authorId == u"a1");
        for (const OnlineStoreWorkItem& item : tabs->featured()) QVERIFY(item.isAuthorFollowed);
        QCOMPARE(rig.loginRequests, 0);
        // From here the same action runs without a session. It must ask for sign-in once and leave
        // the work of a2 unmarked.
        test::run(rig.session.controller->signOut());
        test::run(tabs->toggleAuthorFollow(other));
        QCOMPARE(rig.loginRequests, 1);
        QVERIFY(!tabs->works()[2].isAuthorFollowed);
    }

    void openingAndRightClick() {
        WorksRig rig;
        CommunityAcademyWorkTabs* tabs = rig.openTabs();
        // Has an empty id and no store item id, so there is nothing to open it by. It must give a
        // notice and no navigation.
        OnlineStoreWorkItem keyless = academyWork(QString());
        keyless.storeItemId.reset();
        tabs->show({academyWork(QStringLiteral("s1"))}, {}, true);
        tabs->openWork(tabs->works()[0]);
        tabs->openWork(keyless);
        tabs->openAuthorProfile(tabs->works()[0]);
        // Only two pushes for three calls: the work without a key adds none, and the author page
        // is pushed with a1 and not with the id of the work.
        QCOMPARE(rig.pushed, (QStringList{"online-work-detail s1", "community-author-profile a1"}));
        QCOMPARE(rig.snacks, QStringList{l10n::AppLocalizations::of().communityOpenReaderUnavailable()});
        // The areas of the cards are read from the list view, so the host is shown first, and the
        // names are polled until they appear.
        rig.host->show();
        auto* cards = tabs->worksTab()->findChild<cards::SharedWorkCardList*>();
        QVERIFY(cards != nullptr && cards->paintedList() != nullptr);
        controls::HitAreaListView* view = cards->paintedList()->view();
        const QString card = QStringLiteral("community-work-s1");
        // The card, its author and no comments button: that one is the list's.
        QTRY_COMPARE(view->areaNames(), (QStringList{card, card + QStringLiteral("/author")}));
        // With no choice prepared, the right click ends once the offer is recorded, and no
        // operation follows.
        rig.chosen.reset();
        const QPoint inCard = view->areaRect(card).topLeft() + QPoint(10, 10);
        // The event takes the same point twice, in the viewport's own coordinates and mapped to
        // the screen, and is sent to the viewport, where the list view gets its mouse events.
        QContextMenuEvent click(QContextMenuEvent::Mouse, inCard, view->viewport()->mapToGlobal(inCard));
        QCoreApplication::sendEvent(view->viewport(), &click);
        // Three operations for a work without a status, the same number as a listed work gets in
        // operations.
        QTRY_COMPARE(rig.offered.size(), 3);
    }

    // The sheet itself: the title and one row per operation, a tap closing it with its operation.
    void operationsSheet() {
        QWidget window;
        window.resize(900, 720);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        OnlineStoreWorkItem item = academyWork(QStringLiteral("s1"));
        // The outer optional is set when the sheet has closed; the inner one holds the choice, if
        // there was one. This keeps a sheet that is still open apart from one closed without a
        // choice.
        std::optional<std::optional<CommunityWorkOperation>> answer;
        // A coroutine that captures answer by reference. The captures live in this lambda and not
        // in the coroutine's frame, so choose and answer both have to last until the sheet has
        // closed.
        const auto choose = [&answer](QWidget* anchor, OnlineStoreWorkItem work,
                                      QList<CommunityWorkOperation> operations) -> QCoro::Task<void> {
            QCoro::Task<std::optional<CommunityWorkOperation>> choosing =
                showCommunityWorkOperationsSheet(anchor, std::move(work), std::move(operations));
            answer = co_await choosing;
        };
        QCoro::Task<void> running = choose(&window, item, communityWorkOperations(item));
        QWidget* sheet = nullptr;
        // Looks the sheet up again on every try, since it may not exist or not be visible yet, and
        // keeps the pointer for the steps below.
        QTRY_VERIFY((sheet = window.findChild<QWidget*>(QStringLiteral("community-work-operations"))) !=
                        nullptr &&
                    sheet->isVisible());
        QVERIFY(!test::saveProductScreenshot(window, QStringLiteral("online_store/community-work-operations"))
                     .isEmpty());
        auto* delist = sheet->findChild<QWidget*>(
            QStringLiteral("community-work-operation-communityReviewActionDelist"));
        QVERIFY(delist != nullptr);
        QTest::mouseClick(delist, Qt::LeftButton);
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, std::optional<CommunityWorkOperation>(CommunityWorkOperation::delist));
    }

    void tabScreenshots() {
        WorksRig rig(true);
        CommunityAcademyWorkTabs* tabs = rig.openTabs();
        // Applies the fetched page as filtersOverTheMockStore does, but with true, so the picture
        // is taken of the other variant of the tab.
        test::run(tabs->fetch(QStringLiteral("seed-comm-1")))(true);
        rig.host->show();
        QVERIFY(!test::saveProductScreenshot(*tabs->worksTab(),
                                             QStringLiteral("online_store/community-works-tab"))
                     .isEmpty());
        // Empties both lists, so that the second picture shows the featured tab with nothing in
        // it.
        tabs->show({}, {}, false);
        QVERIFY(!test::saveProductScreenshot(*tabs->featuredTab(),
                                             QStringLiteral("online_store/community-featured-empty"))
                     .isEmpty());
    }

    // An empty community id goes straight to the loaded state without any request. The filters,
    // the empty notice and a footer of zeros must still be there.
    void worksPageWithoutAcademy() {
        WorksRig rig;
        const auto page = openWorksPage(rig, QString(), true);
        QCOMPARE(page->shownState(), QStringLiteral("loaded"));
        QVERIFY(rig.server.requests().isEmpty());
        QVERIFY(page->findChild<QWidget*>(QStringLiteral("community-works-filter-3"))->isVisible());
        QVERIFY(page->findChild<QLabel*>(QStringLiteral("community-works-empty"))->isVisible());
        QCOMPARE(page->footerText(), l10n::textOf(QStringLiteral("communityWorksFooter"),
                                                  {{QStringLiteral("total"), QStringLiteral("0")},
                                                   {QStringLiteral("shown"), QStringLiteral("0")}}));
        // The comparison above builds its expected value from the same text, so it would also hold
        // if that text took no numbers. This check makes sure that a figure really gets into it.
        QVERIFY(page->footerText().contains(u'0'));
        QVERIFY(!test::saveProductScreenshot(*page, QStringLiteral("online_store/community-works-page-empty"))
                     .isEmpty());
    }

    // The server sends 80; the page keeps the 60 it asked for, and the footer counts those.
    void worksPageCapsAtSixty() {
        WorksRig rig;
        rig.server.respond(
            QStringLiteral("GET"), QStringLiteral("/social/store"),
            [](const FakeSocialServer::Request&, int) {
                json::Json items = json::Json::array();
                // Marks every fourth work as recommended, which makes 20 of the 80.
                for (int i = 0; i < 80; ++i) {
                    items.push_back(academyStoreJson(QStringLiteral("s%1").arg(i), QStringLiteral("listed"),
                                                     i % 4 == 0, false));
                }
                return FakeSocialServer::items(items, 300, 1, 60);
            });
        const auto page = openWorksPage(rig, QStringLiteral("c1"), true);
        const QList<FakeSocialServer::Request> asked =
            rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/store"));
        // A single read with take=60 has to do: the page neither asks again nor relies on the
        // server to keep to the limit.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().queryValue(QStringLiteral("take")), QStringLiteral("60"));
        QCOMPARE(page->works().size(), 60);
        QVERIFY(page->footerText().contains(QStringLiteral("60")));
        // The 300 given with the server's answer must not turn up, since the footer counts what
        // the page holds.
        QVERIFY(!page->footerText().contains(QStringLiteral("300")));
    }

    void worksPageStartsInItsView_data() {
        QTest::addColumn<bool>("grid");
        QTest::newRow("grid") << true;
        QTest::newRow("list") << false;
    }
    // Filter 3 keeps the featured works; switching the view keeps the filter.
    void worksPageStartsInItsView() {
        QFETCH(bool, grid);
        WorksRig rig(true);
        QStringList pushed;
        const auto page = openWorksPage(rig, QStringLiteral("seed-comm-1"), grid, &pushed);
        QCOMPARE(page->isGrid(), grid);
        QCOMPARE(page->view()->viewMode(), grid ? QListView::IconMode : QListView::ListMode);
        // Watches the model for as long as the test runs and reports a broken model rule as a test
        // failure, which covers the resets caused by the filter and view changes below.
        QAbstractItemModelTester tester(page->view()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(page->works().size(), CommunityWorksPage::kTake);
        QTest::mouseClick(page->findChild<QAbstractButton*>(QStringLiteral("community-works-filter-3")),
                          Qt::LeftButton);
        QCOMPARE(page->filter(), 3);
        // Keeps the filtered works as they are now, to compare the row count after the view has
        // changed.
        const QList<OnlineStoreWorkItem> featured = page->visible();
        QVERIFY(!featured.isEmpty());
        for (const OnlineStoreWorkItem& item : featured) QVERIFY(item.isDailyPick);
        QCOMPARE(page->view()->model()->rowCount(), featured.size());
        QTest::mouseClick(page->viewModeButton(), Qt::LeftButton);
        QCOMPARE(page->isGrid(), !grid);
        QCOMPARE(page->filter(), 3);
        QCOMPARE(page->view()->model()->rowCount(), featured.size());
        // Goes back to the starting view and then to filter 0. The picture needs the first, and
        // the click below needs the second, because it takes row 0 to be the first of all the
        // works.
        QTest::mouseClick(page->viewModeButton(), Qt::LeftButton);
        QTest::mouseClick(page->findChild<QAbstractButton*>(QStringLiteral("community-works-filter-0")),
                          Qt::LeftButton);
        QVERIFY(!test::saveProductScreenshot(*page,
                                             grid ? QStringLiteral("online_store/community-works-page-grid")
                                                  : QStringLiteral("online_store/community-works-page-list"))
                     .isEmpty());
        // visualRect answers in viewport coordinates, so the click goes to the viewport and not to
        // the view.
        const QRect first = page->view()->visualRect(page->view()->model()->index(0, 0));
        QTest::mouseClick(page->view()->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(pushed,
                 QStringList{QStringLiteral("online-work-detail ") + storeIdentity(page->works()[0])});
    }

    void worksPageFailure() {
        WorksRig rig;
        // Every attempt of the read is refused.
        for (int attempt = 1; attempt <= 3; ++attempt) {
            // Attempts are numbered from 1. All three are refused, because a success on a later
            // try would load the page and hide the error state.
            rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/social/store"), attempt,
                              FakeSocialServer::error(503, QStringLiteral("busy"), QStringLiteral("稍后再试")));
        }
        const auto page = openWorksPage(rig, QStringLiteral("c1"), true);
        QCOMPARE(page->shownState(), QStringLiteral("error"));
        auto* failed = page->findChild<QWidget*>(QStringLiteral("community-works-error"));
        QCOMPARE(failed->findChild<QLabel*>(QStringLiteral("stateTitle"))->text(),
                 l10n::AppLocalizations::of().socialErrorServerFailedTitle());
        // The details name the status and the error code, "HTTP 503 · busy", and not the message
        // the server sent along. The operations on the tabs do the opposite and show the server's
        // message.
        QCOMPARE(failed->findChild<QLabel*>(QStringLiteral("stateMessage"))->text(),
                 l10n::AppLocalizations::of().socialErrorServerFailedAdvice() + u'\n' +
                     l10n::AppLocalizations::of().socialErrorDetails(QStringLiteral("HTTP 503 · busy")));
        QVERIFY(failed->findChild<QPushButton*>(QStringLiteral("stateAction"))->isVisible());
        // The footer counts works, so it stays hidden when none could be loaded.
        QVERIFY(!page->findChild<QWidget*>(QStringLiteral("community-works-footer"))->isVisible());
        QVERIFY(!test::saveProductScreenshot(*page, QStringLiteral("online_store/community-works-page-error"))
                     .isEmpty());
    }

    // The small cover shows the first character of the title, and 书 when the title is only spaces.
    void miniCover() {
        QCOMPARE(communityMiniCoverText(QStringLiteral("渡口的雨")), QStringLiteral("渡"));
        QCOMPARE(communityMiniCoverText(QStringLiteral("  ")), QStringLiteral("书"));
        OnlineStoreWorkItem item = academyWork(QStringLiteral("s1"));
        // Anything but completed is labelled as ongoing, the same split that the tabs' filter 1
        // makes.
        item.serialStatus = QStringLiteral("hiatus");
        item.readerCount = 10000;
        QCOMPARE(communityWorkStatusLabel(item), l10n::AppLocalizations::of().communityWorksOngoing());
        const QString unit = l10n::AppLocalizations::of().communityWorksReadingUnit();
        QCOMPARE(communityWorkGridMeta(item), QStringLiteral("1.0万 ") + unit);
        // The rating is put in front of the count in the grid line only; the list line must read
        // the same as without one.
        item.rating = 4.5;
        QCOMPARE(communityWorkGridMeta(item), QStringLiteral("4.5 · 1.0万 ") + unit);
        QCOMPARE(communityWorkListMeta(item), QStringLiteral("1.0万 ") + unit);
    }

private:
    // Optional so that init can build it and cleanup can drop it again for every run.
    std::optional<test::ScopedLanguage> language_;
    // Lasts as long as the test object, so one look holds for all the tests and pictures.
    test::ScopedProductLook look_;
};

QUILLORY_TEST_CLASS(CommunityWorksTest)
#include "community_works_test.moc"
