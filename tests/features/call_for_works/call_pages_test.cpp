/*
 * Drives the call cards, home page, list page, filter bar and detail page against a fake server
 * and checks what the user sees and what is sent. A check usually builds a BoardRig, fills its
 * board or scripts particular answers, then creates a page from the rig's services and waits for
 * loading to end. The rig then tells the outcome through its recorded snacks, pushes and server
 * requests. Answers must be scripted before the page exists, because pages start loading when they
 * are built. A last group saves pictures of the pages in two languages.
 */
#include "test_registry.h"

#include "call_board_rig.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "screenshots.h"

#include "features/call_for_works/presentation/call_card_texts.h"
#include "features/call_for_works/presentation/call_cards.h"
#include "features/call_for_works/presentation/call_detail_page.h"
#include "features/call_for_works/presentation/call_filter_bar.h"
#include "features/call_for_works/presentation/call_home_page.h"
#include "features/call_for_works/presentation/call_list_model.h"
#include "features/call_for_works/presentation/call_list_page.h"
#include "features/call_for_works/presentation/call_publisher_badge.h"
#include "shared/controls/app_chips.h"
#include "shell/app_url_launcher.h"

#include "l10n/app_localizations.h"

#include <QAbstractItemModelTester>
#include <QLayout>
#include <QSignalSpy>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace quillory;
using namespace quillory::calls;
using call_board_rig::BoardRig;
using test::FakeSocialServer;

namespace call_pages_test {

// The text must be valid JSON, as the parse result is dereferenced without a check.
CallItem readCall(const char* text) { return CallItem::fromJson(*json::parse(QByteArrayView(text))); }

// Names the state a page shows by the object name of its stack's current widget. The page must
// contain a QStackedWidget, and an unnamed current widget gives an empty string.
QString shownState(QWidget* page) {
    QWidget* current = page->findChild<QStackedWidget*>()->currentWidget();
    return current->objectName();
}

// Brings the page to 420 by 780 whatever its size was, and lets it settle before grabbing, so
// pictures of different pages can be laid side by side.
void shoot(QWidget* page, const QString& name) {
    page->resize(420, 780);
    page->show();
    test::settleForPicture(*page);
    page->grab().save(test::screenshotPath(QStringLiteral("call_for_works/") + name + QStringLiteral(".png")));
}

// Counts list requests for one source. A request without a source parameter yields an empty
// optional, which equals no string and so is not counted.
int requestsTo(const BoardRig& rig, const QString& source) {
    int count = 0;
    for (const FakeSocialServer::Request& request : rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/call"))) {
        if (request.queryValue(QStringLiteral("source")) == source) ++count;
    }
    return count;
}

// Moves the bar as a user's scroll would. QScrollBar reports only a changed value, so calling this
// again at the same end triggers nothing by itself.
void scrollToEnd(CallListPage& page) {
    QScrollBar* bar = page.findChild<CallListView*>()->verticalScrollBar();
    bar->setValue(bar->maximum());
}

}  // namespace call_pages_test

using namespace call_pages_test;

class CallPagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before every test row. The expected card texts below are English, so the
    // language has to be set before a page or text is made.
    void init() { language_.emplace(QStringLiteral("en")); }
    // Also runs after a failed row, so one row's language does not reach the next.
    void cleanup() { language_.reset(); }

    // ---- cards ----
    void cardTexts_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("meta");
        QTest::addColumn<bool>("closed");
        // Without a publisher name the separator goes as well, so the line starts straight with
        // the deadline.
        QTest::newRow("no publisher name") << QByteArray(R"({"deadline":"2026-09-30"})") << "Deadline: 2026-09-30" << false;
        // A call that is closing soon still counts as open: it gets no closed text, and its line
        // has no third part.
        QTest::newRow("closing soon") << QByteArray(R"({"status":"closingSoon","publisher":{"displayName":"港"}})")
                                      << "港 · No deadline" << false;
        // An archived call carries the word Closed at the end of its line, and callClosedText
        // returns a value for it.
        QTest::newRow("archived") << QByteArray(R"({"status":"archived"})") << "No deadline · Closed" << true;
    }
    void cardTexts() {
        QFETCH(QByteArray, json);
        QFETCH(QString, meta);
        QFETCH(bool, closed);
        const CallItem item = CallItem::fromJson(*json::parse(QByteArrayView(json)));
        QCOMPARE(callMetaLine(item), meta);
        QCOMPARE(callClosedText(item).has_value(), closed);
    }

    void badgesOnlyForVerifiedOrganisations_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("badge");
        QTest::newRow("verified with organisation")
            << QByteArray(R"({"publisher":{"trustLevel":"verified","organization":{"name":"山月"}}})") << true;
        QTest::newRow("verified without") << QByteArray(R"({"publisher":{"trustLevel":"verified"}}})") << false;
        // Having an organisation is not enough: at the trust level of a normal user the same
        // organisation shows no badge.
        QTest::newRow("normal user with organisation")
            << QByteArray(R"({"publisher":{"trustLevel":"normalUser","organization":{"name":"山月"}}})") << false;
    }
    void badgesOnlyForVerifiedOrganisations() {
        QFETCH(QByteArray, json);
        QFETCH(bool, badge);
        const std::optional<json::Json> parsed = json::parse(QByteArrayView(json));
        QCOMPARE(callShowsBadge(CallItem::fromJson(parsed.value_or(json::Json::object()))), badge);
    }

    // Goes through the label fallback, the addresses that are refused, a logo that loads, one that
    // fails, and a badge without an organisation.
    void badgeLabelAndLogo() {
        BoardRig rig;
        // A role alone gives no organisation text, so the label falls back to the localised word
        // "verified".
        const CallPublisherOrganization bare{.roleTitle = QStringLiteral("编辑")};
        QCOMPARE(callBadgeLabel(bare), QStringLiteral("verified"));
        QVERIFY(!callBadgeLogoAddress(CallPublisherOrganization{.logoUrl = QStringLiteral("   ")}));
        // Only the form of the address matters here: a file address gives no logo address, the
        // same result as a blank one.
        QVERIFY(!callBadgeLogoAddress(CallPublisherOrganization{.logoUrl = QStringLiteral("file:///etc/passwd")}));
        CallPublisherBadge loaded(CallPublisherOrganization{.name = QStringLiteral("山月"), .logoUrl = rig.logoUrl()}, false,
                                  rig.images);
        QTRY_VERIFY(loaded.showsLogo());
        CallPublisherBadge failing(
            CallPublisherOrganization{.name = QStringLiteral("山月"),
                                      .logoUrl = rig.server.apiBaseUrl() + QStringLiteral("/missing.png")},
            true, rig.images);
        // Nothing between building the badge and wait() runs the event loop, so the failure is
        // reported during the wait and cannot be missed.
        QSignalSpy settled(&failing, &CallPublisherBadge::logoSettled);
        QVERIFY(settled.wait());
        // This says something only after logoSettled, because a logo still on its way would not be
        // shown either.
        QVERIFY(!failing.showsLogo());
        QCOMPARE(failing.label(), QStringLiteral("山月"));
        // With no organisation the badge asks for no room at all, so a layout can hold it without
        // leaving a gap.
        CallPublisherBadge none(std::nullopt, true, rig.images);
        QCOMPARE(none.sizeHint(), QSize(0, 0));
    }

    void twelveChipsWrap() {
        QStringList genres;
        for (int i = 0; i < 12; ++i) genres.append(QStringLiteral("类型%1").arg(i));
        // Twelve chips cannot share one row of 300 pixels. The last must therefore start lower
        // than the first, and none may reach past the right edge.
        const QList<QRect> chips = callChipRects(genres, QPoint(0, 0), 300, QFont());
        QCOMPARE(chips.size(), 12);
        QVERIFY(chips.last().top() > chips.first().top());
        for (const QRect& chip : chips) QVERIFY(chip.right() < 300);
        // A genre that fits is drawn whole, not cut to "Fant…".
        const QStringList latin{QStringLiteral("Fantasy"), QStringLiteral("Mystery"), QStringLiteral("Science fiction")};
        QFont drawn;
        // Fixes the size in pixels, so the widths do not depend on the screen's resolution. The
        // same font must be used for laying out and for measuring below.
        drawn.setPixelSize(12);
        const QList<QRect> latinChips = callChipRects(latin, QPoint(0, 0), 300, drawn);
        for (int i = 0; i < latin.size(); ++i) {
            // elidedText returns its input unchanged when it fits. Equality therefore proves that
            // the whole genre fits in the chip's width less 18.
            QCOMPARE(QFontMetrics(drawn).elidedText(latin[i], Qt::ElideRight, latinChips[i].width() - 18), latin[i]);
        }
    }

    void listModelAndStarHitArea() {
        CallListModel model;
        // The tester listens to the model's signals and checks its consistency on each change, so
        // it must be attached before the first calls are set.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setCalls({readCall(R"({"id":"a","title":"A"})"), readCall(R"({"id":"b","title":"B"})")});
        model.appendCalls({readCall(R"({"id":"c"})")});
        // Replacement goes by id: the new "b" takes over row 1 and its neighbours stay. An unknown
        // id such as "z" returns false.
        QVERIFY(model.replaceCall(readCall(R"({"id":"b","title":"B2","isFavorited":true})")));
        QCOMPARE(model.at(1).title, QStringLiteral("B2"));
        QVERIFY(!model.replaceCall(readCall(R"({"id":"z"})")));
        CallListView view(&model, new CallInfoRow(nullptr), false);
        view.resize(400, 400);
        view.show();
        QStringList opened;
        QStringList starred;
        connect(view.cardDelegate(), &CallCardDelegate::openRequested, this, [&opened](const CallItem& item) { opened.append(item.id); });
        connect(view.cardDelegate(), &CallCardDelegate::favoriteRequested, this, [&starred](const CallItem& item) { starred.append(item.id); });
        // The star lies inside the card, so this click could also count as opening it. It must be
        // reported as a star click alone.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.starRect(1).center());
        QCOMPARE(starred.size(), 1);
        QCOMPARE(opened.size(), 0);
        // Aims 40 pixels right and 20 down from the card's corner, away from the star. The earlier
        // star count must not grow.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(1, 0)).topLeft() + QPoint(40, 20));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened, QStringList{QStringLiteral("b")});
        QCOMPARE(starred, QStringList{QStringLiteral("b")});
    }

    // ---- home ----
    void homeOneFailedRequestShowsTheErrorPanel() {
        // The home page asks for two lists. Only the second request is refused, yet the error
        // panel replaces the whole page, even though one list was answered.
        BoardRig rig;
        rig.board->counts = {{QStringLiteral("aggregated"), 3}};
        rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/social/call"), 2, FakeSocialServer::error(400, "bad", "服务暂不可用"));
        CallHomePage page(rig.services());
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(shownState(&page), QStringLiteral("call-home-error"));
        // The server's own words stay out of the page: the user reads what happened and what to do.
        QCOMPARE(page.findChild<QLabel*>(QStringLiteral("call-state-description"))->text(), call_board_rig::refusedLine());
    }

    // No calls at all is a normal result, not an error: the page shows its usual content with one
    // note in each section.
    void homeEmptyShowsBothNotesAggregatedFirst() {
        BoardRig rig;
        CallHomePage page(rig.services());
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(shownState(&page), QStringLiteral("call-home-scroll"));
        QWidget* aggregated = page.findChild<QWidget*>(QStringLiteral("call-home-aggregated-empty"));
        QWidget* community = page.findChild<QWidget*>(QStringLiteral("call-home-community-empty"));
        // The page is never shown here, so isVisible would be false for both notes. isHidden tells
        // whether a note itself was hidden.
        QVERIFY(!aggregated->isHidden() && !community->isHidden());
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("call-home-aggregated-header"))->y() <
                page.findChild<QWidget*>(QStringLiteral("call-home-community-header"))->y() + 1);
        const auto* content = page.findChild<QWidget*>(QStringLiteral("call-home-content"));
        // The position in the layout gives the order without the page having been laid out on
        // screen.
        QVERIFY(content->layout()->indexOf(aggregated) < content->layout()->indexOf(community));
        const auto sent = rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/call"));
        // One request per section, each asking for five calls.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].queryValue(QStringLiteral("pageSize")), std::optional<QString>(QStringLiteral("5")));
    }

    // Follows one page from loading to a refused star, an accepted star and the opening of a call.
    // The expected snack counts build on each other, so the steps must keep their order.
    void homeShowsEverythingAnsweredAndStarsInPlace() {
        BoardRig rig;
        rig.board->counts = {{QStringLiteral("aggregated"), 3}, {QStringLiteral("platform"), 2}};
        // The server may answer more than asked for: all of it shows.
        rig.server.respond(QStringLiteral("GET"), QStringLiteral("/social/call"), [](const FakeSocialServer::Request& request, int) {
            const QString source = request.queryValue(QStringLiteral("source")).value_or(QString());
            json::Json items = json::Json::array();
            // Six aggregated calls exceed the five the page asks for. The rows must number six,
            // which shows that the page does not cut the answer to its own page size.
            for (int i = 0; i < (source == u"aggregated" ? 6 : 2); ++i) {
                items.push_back(call_board_rig::callJson(QStringLiteral("%1-%2").arg(source).arg(i), source, i));
            }
            return FakeSocialServer::items(items, 9, 1, 5);
        });
        CallHomePage page(rig.services());
        QTRY_VERIFY(!page.isLoading());
        auto* rows = page.findChild<CallListView*>(QStringLiteral("call-home-aggregated"));
        QCOMPARE(rows->model()->rowCount(), 6);
        page.resize(420, 900);
        page.show();
        auto* posts = page.findChild<CallListView*>(QStringLiteral("call-home-community"));
        // Still signed out: the click only brings the sign-in message. The same star is clicked
        // again after signIn, and the second snack confirms the favourite.
        QTest::mouseClick(posts->viewport(), Qt::LeftButton, {}, posts->starRect(1).center());
        QTRY_COMPARE(rig.snacks.size(), 1);
        QVERIFY(rig.snacks[0].startsWith(l10n::AppLocalizations::of().socialErrorSignInTitle()));
        rig.signIn();
        QTest::mouseClick(posts->viewport(), Qt::LeftButton, {}, posts->starRect(1).center());
        QTRY_COMPARE(rig.snacks.size(), 2);
        QCOMPARE(rig.snacks[1], l10n::AppLocalizations::of().callFavoriteAdded());
        const auto& community = static_cast<const CallListModel&>(*posts->model());
        // The title comes from the server's answer to the star click, which shows that the whole
        // call was replaced and not just its star. The row count stays at two, so nothing was
        // added.
        QCOMPARE(community.at(1).title, QStringLiteral("已更新"));
        QVERIFY(community.at(1).isFavorited);
        QCOMPARE(community.rowCount(), 2);
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->model()->index(2, 0)).center());
        // value(0) gives an empty string when nothing was pushed, so a missing push fails the
        // comparison instead of reading past the list.
        QCOMPARE(rig.pushes.value(0), QStringLiteral("call-detail callId=aggregated-2"));
    }

    // ---- list ----
    void listDrawsBySource_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("title");
        QTest::newRow("aggregated rows") << "aggregated" << "Collected calls";
        QTest::newRow("platform posts") << "platform" << "Community calls";
    }
    void listDrawsBySource() {
        QFETCH(QString, source);
        BoardRig rig;
        rig.board->counts = {{source, 2}};
        CallListPage page(rig.services(), source);
        QTRY_COMPARE(page.calls().rowCount(), 2);
        CallCardDelegate* delegate = page.findChild<CallListView*>()->cardDelegate();
        // The source picks the delegate. The two casts together make sure that a list uses the one
        // kind and not the other.
        QCOMPARE(qobject_cast<CallInfoRow*>(delegate) != nullptr, source == u"aggregated");
        QCOMPARE(qobject_cast<CallPostCard*>(delegate) != nullptr, source == u"platform");
        // An unfamiliar source gets the general title instead of an empty one.
        QCOMPARE(CallListPage::titleFor(QStringLiteral("other")), l10n::AppLocalizations::of().callListTitle());
    }

    void listPagesWhileScrolling_data() {
        QTest::addColumn<bool>("withTotal");
        QTest::addColumn<int>("requests");
        // 45 calls at 20 a page arrive as 20, 20 and 5, which makes three requests.
        QTest::newRow("45 at 20: three pages") << true << 3;
        // Without a total the page cannot know that more exists, so it stops after the first 20
        // calls and reports nothing further.
        QTest::newRow("no total: one page") << false << 1;
    }
    void listPagesWhileScrolling() {
        QFETCH(bool, withTotal);
        QFETCH(int, requests);
        BoardRig rig;
        rig.board->counts = {{QStringLiteral("aggregated"), 45}};
        rig.board->withTotal = withTotal;
        CallListPage page(rig.services(), QStringLiteral("aggregated"));
        // The view needs a real size and must be shown, or it has no scroll range and reaching the
        // end means nothing.
        page.resize(420, 600);
        page.show();
        QTRY_COMPARE(page.calls().rowCount(), 20);
        // Four rounds are more than the two further pages need. The extra ones show that scrolling
        // at the end of a complete list sends no more requests.
        for (int round = 0; round < 4; ++round) {
            scrollToEnd(page);
            // Gives the scroll time to start a load. Without the pause, isLoading could still be
            // false from before and the round would end too early.
            QTest::qWait(30);
            QTRY_VERIFY(!page.isLoading());
        }
        QCOMPARE(requestsTo(rig, QStringLiteral("aggregated")), requests);
        QCOMPARE(page.calls().rowCount(), withTotal ? 45 : 20);
        QVERIFY(!page.hasMore());
    }

    void failedFurtherPageIsToldAndAskedAgain() {
        BoardRig rig;
        rig.board->counts = {{QStringLiteral("aggregated"), 45}};
        // Counting starts at the first page, so the second request is the first further page. Only
        // that one fails, and a repeat gets the normal answer.
        rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/social/call"), 2, FakeSocialServer::error(400, "bad", "第二页失败"));
        CallListPage page(rig.services(), QStringLiteral("aggregated"));
        page.resize(420, 600);
        page.show();
        QTRY_COMPARE(page.calls().rowCount(), 20);
        scrollToEnd(page);
        QTRY_COMPARE(rig.snacks, QStringList{call_board_rig::refusedLine()});
        QTRY_VERIFY(!page.isLoading());
        // The failure must not use up the page: there is still more to fetch, and the next attempt
        // asks for page 2, not page 3.
        QVERIFY(page.hasMore());
        // The bar already stands at its end, so it has to leave it first. Otherwise the next
        // scroll to the end would change nothing and ask for nothing.
        page.findChild<CallListView*>()->verticalScrollBar()->setValue(0);
        scrollToEnd(page);
        QTRY_COMPARE(page.calls().rowCount(), 40);
        const auto sent = rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/call"));
        int secondPages = 0;
        for (const FakeSocialServer::Request& request : sent) secondPages += request.queryValue(QStringLiteral("page")) == u"2";
        // One request for page 2 failed and one succeeded. Together with 40 rows this shows that
        // no page was skipped or added twice.
        QCOMPARE(secondPages, 2);
    }

    void failedReloadKeepsTheCallsAndSaysWhy() {
        BoardRig rig;
        rig.board->counts = {{QStringLiteral("platform"), 3}};
        // The first request fills the list, and the second, sent by reload, is refused.
        rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/social/call"), 2, FakeSocialServer::error(400, "bad", "刷新失败"));
        CallListPage page(rig.services(), QStringLiteral("platform"));
        QTRY_COMPARE(page.calls().rowCount(), 3);
        page.reload();
        QTRY_COMPARE(rig.snacks, QStringList{call_board_rig::refusedLine()});
        QCOMPARE(page.calls().rowCount(), 3);
        // The list itself has no object name, so an empty string means that it is still showing.
        // An error or empty panel would have given its own name.
        QCOMPARE(shownState(&page), QString());
    }

    // A further page is still under way when the filter changes. Its answer belongs to the old
    // filter and must not be appended to the new list.
    void lateFurtherPageIsDropped() {
        BoardRig rig;
        rig.board->counts = {{QStringLiteral("aggregated"), 45}};
        // Holds back the answer to the second request until releaseHeld. Its single call has the
        // id "late", so it can be recognised if it slips in.
        rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/social/call"), 2,
                          FakeSocialServer::held(FakeSocialServer::items(
                              json::Json::array({call_board_rig::callJson("late", "aggregated", 7)}), 45, 2, 20)));
        CallListPage page(rig.services(), QStringLiteral("aggregated"));
        page.resize(420, 600);
        page.show();
        QTRY_COMPARE(page.calls().rowCount(), 20);
        scrollToEnd(page);
        // Wait until the server has the request, or the filter could change before there is
        // anything late to drop.
        QVERIFY(rig.server.waitForRequests(QStringLiteral("GET"), QStringLiteral("/social/call"), 2));
        page.applyFilter(CallFilter{.genres = {QStringLiteral("悬疑")}, .source = QStringLiteral("aggregated")});
        QVERIFY(rig.server.waitForRequests(QStringLiteral("GET"), QStringLiteral("/social/call"), 3));
        QTRY_VERIFY(!page.isLoading() || rig.server.heldCount() > 0);
        rig.server.releaseHeld();
        // A dropped answer leaves no sign to wait for, so this allows time for it to arrive and do
        // harm before the rows are checked.
        QTest::qWait(100);
        QTRY_VERIFY(!page.isLoading());
        for (const CallItem& item : page.calls().calls()) QVERIFY(item.id != u"late");
        // Just the first page of the new filter. Had the late call been appended, there would be
        // 21 rows.
        QCOMPARE(page.calls().rowCount(), 20);
    }

    // Choices in the bar stay pending until apply is clicked, and only then reach the page's
    // filter and the server. Reset drops them and reloads at once.
    void filterBarPendingApplyAndReset() {
        BoardRig rig;
        rig.board->counts = {{QStringLiteral("platform"), 2}};
        rig.board->dictionary = *json::parse(QByteArrayView(
            R"({"genres":["悬疑","科幻"],"compensationKinds":["royalty","buyout"],"contractKinds":["exclusive"],)"
            R"("wordCountBuckets":[{"label":"不限"},{"label":"中篇","minWordCount":30000,"maxWordCount":100000}]})"));
        CallListPage page(rig.services(), QStringLiteral("platform"));
        // The bar stays hidden until the dictionary has arrived, so its chips can be used only
        // after this wait.
        QTRY_VERIFY(!page.filterBar()->isHidden());
        QTRY_VERIFY(!page.isLoading());
        CallFilterBar* bar = page.filterBar();
        bar->setExpanded(true);
        // Looks the row up anew on each call, so no chip pointer is kept across an apply or a
        // reset.
        const auto chipsOf = [bar](const char* section) {
            return bar->findChild<controls::AppChipRow*>(QString::fromLatin1(section));
        };
        // The boundless bucket reads as chosen while no range is.
        QVERIFY(static_cast<QAbstractButton*>(chipsOf("call-filter-word-count")->chipAt(0))->isChecked());
        static_cast<QAbstractButton*>(chipsOf("call-filter-genres")->chipAt(1))->click();
        static_cast<QAbstractButton*>(chipsOf("call-filter-compensation")->chipAt(0))->click();
        // A section holds one choice: buyout takes the place of royalty. Clicking the chosen chip
        // again clears it, leaving no compensation kind.
        static_cast<QAbstractButton*>(chipsOf("call-filter-compensation")->chipAt(1))->click();
        QCOMPARE(bar->pending().compensationKind, std::optional<QString>(QStringLiteral("buyout")));
        static_cast<QAbstractButton*>(chipsOf("call-filter-compensation")->chipAt(1))->click();
        QVERIFY(!bar->pending().compensationKind);
        // One bucket chip sets both limits, here 30000 and 100000. The upper one is checked while
        // pending and the lower one later in the request.
        static_cast<QAbstractButton*>(chipsOf("call-filter-word-count")->chipAt(1))->click();
        QCOMPARE(bar->pending().maxWordCount, std::optional<qint64>(100000));
        QTest::qWait(50);
        // Five clicks so far and still only the page's first request. The short wait before this
        // gives an unwanted one time to show up.
        QCOMPARE(requestsTo(rig, QStringLiteral("platform")), 1);
        bar->findChild<QPushButton*>(QStringLiteral("call-filter-apply"))->click();
        QVERIFY(rig.server.waitForRequests(QStringLiteral("GET"), QStringLiteral("/social/call"), 2));
        const auto sent = rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/call"));
        // Only the genre of the second chip is sent, showing that the request was built from the
        // pending choices.
        QCOMPARE(sent.last().queryValue(QStringLiteral("genres")), std::optional<QString>(QStringLiteral("科幻")));
        QCOMPARE(sent.last().queryValue(QStringLiteral("minWordCount")), std::optional<QString>(QStringLiteral("30000")));
        QCOMPARE(page.filter().genres, QStringList{QStringLiteral("科幻")});
        QTRY_VERIFY(!page.isLoading());
        // The bar must still show the applied genre once the filtered list has loaded.
        QVERIFY(static_cast<QAbstractButton*>(chipsOf("call-filter-genres")->chipAt(1))->isChecked());
        QTest::qWait(20);
        bar->findChild<QPushButton*>(QStringLiteral("call-filter-reset"))->click();
        QVERIFY(rig.server.waitForRequests(QStringLiteral("GET"), QStringLiteral("/social/call"), 3));
        // Reset clears every choice but keeps the source, because the source decides which list
        // this page is.
        QCOMPARE(page.filter(), CallFilter{.source = QStringLiteral("platform")});
        QTRY_VERIFY(!page.isLoading());
        QTest::qWait(20);
        QVERIFY(!static_cast<QAbstractButton*>(chipsOf("call-filter-genres")->chipAt(1))->isChecked());
    }

    // The first half uses a dictionary with one section only, the second half one that fails to
    // load. Neither may keep the list itself from loading.
    void barWithOnlyBucketsAndAFailedDictionary() {
        BoardRig rig;
        rig.board->dictionary = *json::parse(QByteArrayView(R"({"wordCountBuckets":[{"label":"短篇","maxWordCount":30000}]})"));
        CallListPage page(rig.services(), QStringLiteral("aggregated"));
        QTRY_VERIFY(!page.filterBar()->isHidden());
        // A section without entries gets no chip row, so the genres row does not exist, while the
        // word count row does.
        QVERIFY(!page.filterBar()->findChild<controls::AppChipRow*>(QStringLiteral("call-filter-genres")));
        QVERIFY(page.filterBar()->findChild<controls::AppChipRow*>(QStringLiteral("call-filter-word-count")));
        QTRY_VERIFY(!page.isLoading());
        // The board has no calls here, so the page shows its state panel in place of the list.
        QCOMPARE(shownState(&page), QStringLiteral("call-list-state"));
        BoardRig failing;
        failing.server.failOn(QStringLiteral("GET"), QStringLiteral("/social/call/dictionary"), 1, FakeSocialServer::error(400, "x", "y"));
        CallListPage hidden(failing.services(), QStringLiteral("aggregated"));
        QVERIFY(failing.server.waitForRequests(QStringLiteral("GET"), QStringLiteral("/social/call/dictionary"), 1));
        QTRY_VERIFY(!hidden.isLoading());
        // The bar also starts out hidden. The pause gives the refused dictionary time to be
        // handled, so that the next check looks at the result and not at the start.
        QTest::qWait(50);
        QVERIFY(hidden.filterBar()->isHidden());
    }

    // ---- detail ----
    void detailActionSets_data() {
        QTest::addColumn<QByteArray>("call");
        QTest::addColumn<QStringList>("actions");
        // An archived call can no longer be edited or closed, even by someone who may edit it;
        // deleting and reporting remain.
        QTest::newRow("archived owner") << QByteArray(R"({"id":"c1","status":"archived","interaction":{"canEdit":true,"canReport":true}})")
                                        << QStringList{"call-detail-delete", "call-detail-report"};
        // The edit right brings three actions in this fixed order. Without canReport there is no
        // report action.
        QTest::newRow("closed owner") << QByteArray(R"({"id":"c1","status":"closed","interaction":{"canEdit":true}})")
                                      << QStringList{"call-detail-edit", "call-detail-close", "call-detail-delete"};
        // The right is read leniently, so the text "1" counts as true.
        QTest::newRow("visitor") << QByteArray(R"({"id":"c1","interaction":{"canReport":"1"}})")
                                 << QStringList{"call-detail-report"};
    }
    void detailActionSets() {
        QFETCH(QByteArray, call);
        QFETCH(QStringList, actions);
        BoardRig rig;
        // The board answers the detail request by id, so the key must match the id given to the
        // page and be in place before the page is built.
        rig.board->calls.insert(QStringLiteral("c1"), *json::parse(QByteArrayView(call)));
        CallDetailPage page(CallDetailServices{.page = rig.services()}, QStringLiteral("c1"));
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(page.actionNames(), actions);
    }

    void detailBody_data() {
        QTest::addColumn<QByteArray>("call");
        QTest::addColumn<bool>("deadline");
        QTest::addColumn<bool>("badge");
        QTest::addColumn<bool>("original");
        // The deadline belongs to the requirement section: with no requirement in the call it is
        // not shown. The next row has the same date plus genres, and there it appears.
        QTest::newRow("deadline without requirement")
            << QByteArray(R"({"id":"c1","source":"platform","deadline":"2026-09-30"})") << false << false << false;
        QTest::newRow("verified platform call")
            << QByteArray(R"({"id":"c1","source":"platform","deadline":"2026-09-30","requirement":{"genres":["悬疑"]},)"
                          R"("publisher":{"trustLevel":"verified","organization":{"name":"山月"}}})")
            << true << true << false;
        QTest::newRow("normal user's organisation")
            << QByteArray(R"({"id":"c1","source":"platform","publisher":{"trustLevel":"normalUser","organization":{"name":"山月"}}})")
            << false << false << false;
        // No source is given, so the call is read as aggregated. Together with its source address
        // that brings the button for the original page.
        QTest::newRow("aggregated") << QByteArray("{\"id\":\"c1\",\"sourceUrl\":\"https://example.org\"}") << false << false << true;
    }
    void detailBody() {
        QFETCH(QByteArray, call);
        QFETCH(bool, deadline);
        QFETCH(bool, badge);
        QFETCH(bool, original);
        BoardRig rig;
        rig.board->calls.insert(QStringLiteral("c1"), *json::parse(QByteArrayView(call)));
        CallDetailPage page(CallDetailServices{.page = rig.services()}, QStringLiteral("c1"));
        QTRY_VERIFY(!page.isLoading());
        // Parts that do not apply are never created, so their absence from the widget tree is the
        // check, not their being hidden.
        QCOMPARE(page.findChild<QWidget*>(QStringLiteral("call-detail-deadline")) != nullptr, deadline);
        QCOMPARE(page.findChild<CallPublisherBadge*>() != nullptr, badge);
        QCOMPARE(page.findChild<QPushButton*>(QStringLiteral("call-detail-original")) != nullptr, original);
        // No row grants canComment, so the comments button must be missing in all of them.
        QVERIFY(!page.findChild<QPushButton*>(QStringLiteral("call-detail-comments")));
    }

    // The comments button only where the call allows comments; the sheet gets the call's target.
    void detailCommentsOpenOnTheCall_data() {
        QTest::addColumn<QByteArray>("call");
        QTest::addColumn<QString>("opened");
        QTest::newRow("comments allowed")
            << QByteArray(R"({"id":"c1","title":"春日","publisher":{"userId":"u7"},"interaction":{"canComment":true}})")
            << "call c1 u7 /calls/c1 春日";
        // The two spaces matter: the owner id is set but empty. An unset one would be printed as
        // "-".
        QTest::newRow("no publisher id")
            << QByteArray(R"({"id":"c1","title":"春日","interaction":{"canComment":true}})") << "call c1  /calls/c1 春日";
        // An empty expectation stands for no button at all.
        QTest::newRow("comments not allowed") << QByteArray(R"({"id":"c1","interaction":{"canComment":false}})") << "";
    }
    void detailCommentsOpenOnTheCall() {
        QFETCH(QByteArray, call);
        QFETCH(QString, opened);
        BoardRig rig;
        rig.board->calls.insert(QStringLiteral("c1"), *json::parse(QByteArrayView(call)));
        QStringList shown;
        CallDetailServices services{.page = rig.services()};
        // Replaces the comments sheet with a recorder. It writes into shown by reference, so shown
        // has to outlive the page that holds the services.
        services.openComments = [&shown](QWidget*, comments::CommentTarget target) -> QCoro::Task<void> {
            shown << QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(comments::commentTargetKindName(target.kind), target.id, target.ownerId.value_or(u"-"_qs),
                              target.route.value_or(u"-"_qs), target.title.value_or(u"-"_qs));
            co_return;
        };
        CallDetailPage page(std::move(services), QStringLiteral("c1"));
        QTRY_VERIFY(!page.isLoading());
        auto* button = page.findChild<QPushButton*>(QStringLiteral("call-detail-comments"));
        QCOMPARE(button != nullptr, !opened.isEmpty());
        // Without a button there is nothing to click, and the row has already made its point.
        if (button == nullptr) return;
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(shown, QStringList{opened});
    }

    void detailTextsArePlain() {
        BoardRig rig;
        rig.board->calls.insert(QStringLiteral("c1"), json::Json{{"id", "c1"}, {"title", "<img src='http://127.0.0.1:1/y.png'>"}});
        CallDetailPage page(CallDetailServices{.page = rig.services()}, QStringLiteral("c1"));
        QTRY_VERIFY(!page.isLoading());
        // A QLabel left to guess the format would take this title for rich text and try to draw
        // the image. Plain text shows the tags as they were written.
        QCOMPARE(page.findChild<QLabel*>(QStringLiteral("call-detail-heading"))->textFormat(), Qt::PlainText);
    }

    // The original page nothing opens is told once, by the launcher; the page adds no snack.
    void anOriginalNothingOpenedIsToldOnce() {
        BoardRig rig;
        rig.signIn();
        rig.board->calls.insert(QStringLiteral("c1"), json::Json{{"id", "c1"}, {"sourceUrl", "https://example.test/call"}});
        QStringList unopened;
        CallDetailServices services{.page = rig.services()};
        // The first function stands for the system and reports that nothing opened. The second is
        // what the launcher calls with an address it could not open.
        services.launcher = std::make_shared<app::AppUrlLauncher>([](QUrl) -> QCoro::Task<bool> { co_return false; },
                                                                  [&unopened](const QUrl& url) { unopened << url.toString(); });
        CallDetailPage page(std::move(services), QStringLiteral("c1"));
        QTRY_VERIFY(!page.isLoading());
        // The spy must exist before openOriginal runs, or the signal it waits for could already be
        // gone.
        QSignalSpy settled(&page, &CallDetailPage::settled);
        page.openOriginal();
        QTRY_COMPARE(settled.size(), 1);
        QCOMPARE(unopened, QStringList{QStringLiteral("https://example.test/call")});
        QCOMPARE(rig.snacks, QStringList());
    }

    // Runs the original link, two reports and the deletion on one page. The snacks are checked by
    // position, so each step relies on those before it.
    void detailActions() {
        BoardRig rig;
        rig.signIn();
        rig.board->calls.insert(QStringLiteral("c1"),
                                json::Json{{"id", "c1"}, {"sourceUrl", " file:///etc/passwd "}, {"interaction", {{"canReport", true}, {"canEdit", true}}}});
        QList<QUrl> launched;
        CallDetailServices services{.page = rig.services()};
        services.launcher = std::make_shared<app::AppUrlLauncher>([&launched](const QUrl& url) {
            launched.append(url);
            return true;
        });
        // Captured by reference by the question below, so the test can change the user's answer
        // between the two reports.
        QString reason = QStringLiteral("   ");
        services.askReportReason = [&reason](QWidget*) -> QCoro::Task<std::optional<QString>> { co_return reason; };
        // Answers yes to any confirmation, which lets deleteCall go through without a dialog.
        services.confirm = [](QWidget*, app::AppConfirmation) -> QCoro::Task<bool> { co_return true; };
        QList<json::Json> reports;
        rig.server.respond(QStringLiteral("POST"), QStringLiteral("/social/call/:id/report"),
                           [](const FakeSocialServer::Request&, int) { return FakeSocialServer::ok(); }, FakeSocialServer::Access::signedIn);
        // Takes over from the standing answer above for the second report only, and asks for a
        // wait of 30 seconds.
        rig.server.failOn(QStringLiteral("POST"), QStringLiteral("/social/call/:id/report"), 2,
                          FakeSocialServer::withRetryAfterSec(FakeSocialServer::error(429, "rate_limited", "太快了"), 30));
        rig.server.respond(QStringLiteral("DELETE"), QStringLiteral("/social/call/:id"),
                           [](const FakeSocialServer::Request&, int) { return FakeSocialServer::ok(); }, FakeSocialServer::Access::signedIn);
        CallDetailPage page(std::move(services), QStringLiteral("c1"));
        QTRY_VERIFY(!page.isLoading());
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();

        page.openOriginal();
        QTRY_COMPARE(rig.snacks.size(), 1);
        QCOMPARE(rig.snacks[0], texts.callDetailOriginalUnavailable());
        QVERIFY(launched.isEmpty());

        page.report();
        QTRY_COMPARE(rig.snacks.size(), 2);
        QCOMPARE(rig.snacks[1], texts.callDetailReportSubmitted());
        // A reason of spaces only counts as none: the report is still sent, but its body has no
        // reason field.
        QCOMPARE(json::dumpCompactText(rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/social/call/c1/report")).value(0).body),
                 QStringLiteral("{}"));
        reason = QStringLiteral(" 抄袭 ");
        page.report();
        QTRY_COMPARE(rig.snacks.size(), 3);
        // The 30 in the message is the number of seconds the server asked for.
        QCOMPARE(rig.snacks[2], texts.callDetailRateLimited(QStringLiteral("30")));
        // The reason is trimmed before it is sent, so the spaces around it are gone.
        QCOMPARE(json::dumpCompactText(rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/social/call/c1/report")).value(1).body),
                 QStringLiteral(R"({"reasonCode":"抄袭"})"));

        page.deleteCall();
        // After the deletion there is no call left to show, so the user is taken to the list. It
        // is the first and only push of this test.
        QTRY_COMPARE(rig.pushes, QStringList{QStringLiteral("call-list")});
    }

    void detailSignedOutFavouriteAndMissingCall() {
        BoardRig rig;
        rig.board->calls.insert(QStringLiteral("c1"), *json::parse(QByteArrayView(R"({"id":"c1"})")));
        CallDetailPage page(CallDetailServices{.page = rig.services()}, QStringLiteral("c1"));
        QTRY_VERIFY(!page.isLoading());
        // A signed-out user gets the sign-in message, and the page must not stay busy afterwards.
        page.toggleFavorite();
        QTRY_COMPARE(rig.snacks.size(), 1);
        QVERIFY(rig.snacks[0].startsWith(l10n::AppLocalizations::of().socialErrorSignInTitle()));
        QVERIFY(!page.isBusy());
        CallDetailPage missing(CallDetailServices{.page = rig.services()}, QStringLiteral("gone"));
        QTRY_VERIFY(!missing.isLoading());
        QCOMPARE(shownState(&missing), QStringLiteral("call-detail-error"));
        // An unknown call leads to the error state after a single request, with no silent repeat.
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/call/gone")).size(), 1);
    }

    // ---- screenshots ----
    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("zh") << "zh";
    }
    // Compares no pixels: it saves pictures for people to look at, and fails only if a page does
    // not reach the expected state. Each block has its own rig, so scripted answers and counts do
    // not carry over, and the page declared after it is destroyed first.
    void screenshots() {
        QFETCH(QString, language);
        // Replaces the English set by init. emplace destroys the old value before making the new
        // one, and cleanup removes whichever is left.
        language_.emplace(language);
        const test::ScopedProductLook look;
        {
            BoardRig rig;
            rig.setLogo();
            rig.board->counts = {{QStringLiteral("aggregated"), 3}, {QStringLiteral("platform"), 2}};
            CallHomePage page(rig.services());
            QTRY_VERIFY(!page.isLoading());
            page.resize(420, 900);
            page.show();
            shoot(&page, QStringLiteral("home-filled-") + language);
        }
        {
            BoardRig rig;
            CallHomePage page(rig.services());
            // Taken only once loading is over, or the picture would show the loading state.
            QTRY_VERIFY(!page.isLoading());
            shoot(&page, QStringLiteral("home-empty-") + language);
        }
        {
            BoardRig rig;
            // A road the server does not offer: a bare 404, told as a sentence.
            rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/social/call"), 1, FakeSocialServer::error(404, QString(), QString()));
            CallHomePage page(rig.services());
            QTRY_VERIFY(!page.isLoading());
            shoot(&page, QStringLiteral("home-error-") + language);
        }
        for (const QString& source : {QStringLiteral("aggregated"), QStringLiteral("platform")}) {
            BoardRig rig;
            rig.setLogo();
            rig.board->counts = {{source, 6}};
            rig.board->dictionary = *json::parse(QByteArrayView(
                R"({"genres":["悬疑","科幻","言情"],"compensationKinds":["royalty"],"wordCountBuckets":[{"label":"不限"},{"label":"中篇","minWordCount":30000}]})"));
            CallListPage page(rig.services(), source);
            // The bar appears only once the dictionary is there. Waiting for it first makes sure
            // the expanded sections are in the picture.
            QTRY_VERIFY(!page.filterBar()->isHidden());
            QTRY_VERIFY(!page.isLoading());
            page.filterBar()->setExpanded(true);
            shoot(&page, QStringLiteral("list-") + source + u'-' + language);
        }
        {
            BoardRig rig;
            CallListPage page(rig.services(), QStringLiteral("aggregated"));
            QTRY_VERIFY(!page.isLoading());
            shoot(&page, QStringLiteral("list-empty-") + language);
        }
        {
            BoardRig rig;
            // A road the server does not offer: a bare 404, told as a sentence.
            rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/social/call"), 1, FakeSocialServer::error(404, QString(), QString()));
            CallListPage page(rig.services(), QStringLiteral("platform"));
            QTRY_VERIFY(!page.isLoading());
            shoot(&page, QStringLiteral("list-retry-") + language);
        }
        {
            BoardRig rig;
            json::Json aggregated = call_board_rig::callJson("a1", "aggregated", 0);
            // The base call is extended with long text, a full requirement and a note, so the
            // picture shows the sections that depend on them.
            aggregated["content"] = "征稿范围：原创中长篇小说，题材不限。\n投稿方式：通过官网提交完整稿件与大纲。";
            aggregated["requirement"] = {{"genres", {"悬疑", "科幻"}}, {"minWordCount", 80000}, {"maxWordCount", 300000},
                                         {"compensationKind", "royalty"}, {"extraNote", "请附三千字以内的故事梗概。"}};
            rig.board->calls.insert(QStringLiteral("a1"), aggregated);
            CallDetailPage page(CallDetailServices{.page = rig.services()}, QStringLiteral("a1"));
            QTRY_VERIFY(!page.isLoading());
            shoot(&page, QStringLiteral("detail-aggregated-") + language);
        }
        {
            BoardRig rig;
            json::Json platform = call_board_rig::callJson("p1", "platform", 0);
            platform["publisher"]["organization"] = {{"name", "山月出版社"}, {"categoryLabel", "出版社"}, {"logoUrl", json::toUtf8(rig.logoUrl())}};
            // With all three rights granted, the picture shows the comments button along with the
            // owner's and the report actions.
            platform["interaction"] = {{"canComment", true}, {"canReport", true}, {"canEdit", true}};
            platform["content"] = "我们正在寻找节奏紧凑、结构完整的长篇悬疑作品。";
            rig.board->calls.insert(QStringLiteral("p1"), platform);
            CallDetailPage page(CallDetailServices{.page = rig.services()}, QStringLiteral("p1"));
            QTRY_VERIFY(!page.isLoading());
            // The logo arrives separately from the call, so the end of loading does not mean it
            // has been drawn.
            QTRY_VERIFY(page.findChild<CallPublisherBadge*>()->showsLogo());
            shoot(&page, QStringLiteral("detail-platform-owner-") + language);
        }
        {
            QWidget window;
            window.resize(420, 520);
            window.show();
            // The task starts at once and then waits for the dialog. Keeping it in a variable lets
            // the test check that it ends.
            QCoro::Task<std::optional<QString>> asking = askCallReportReason(&window);
            QTRY_VERIFY(window.findChild<QWidget*>(QStringLiteral("call-report-dialog")));
            test::settleForPicture(window);
            window.grab().save(test::screenshotPath(QStringLiteral("call_for_works/report-dialog-") + language + u".png"_qs));
            window.findChild<QPushButton*>(QStringLiteral("call-report-cancel"))->click();
            // Cancelling must finish the waiting task, and it should do so while the window it was
            // given still exists.
            QTRY_VERIFY(asking.isReady());
        }
    }

private:
    // Optional so that it can be set, replaced and dropped for each test row while the test object
    // lives on.
    std::optional<test::ScopedLanguage> language_;
};

QUILLORY_TEST_CLASS(CallPagesTest)
#include "call_pages_test.moc"
