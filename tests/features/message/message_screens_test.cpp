/*
 * Drives the message centre's widgets, models and text helpers against a fake repository and a rig
 * that records what a screen asks of its host. A typical test scripts the repository's answers,
 * builds a page or tab from the rig's services, waits until loading has ended and then compares
 * rows, recorded calls and snacks. Where the state during a request matters, a latch holds the
 * repository's answer until the test releases it. The rig has to be declared before the widgets,
 * because the services point back into it.
 */
#include "test_registry.h"

#include "fake_message_repository.h"
#include "latch.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"

#include "features/message/application/message_unread_notifier.h"
#include "features/message/presentation/message_center_page.h"
#include "features/message/presentation/message_list_tab.h"
#include "features/message/presentation/message_private_conversation_page.h"
#include "features/message/presentation/message_private_tab.h"
#include "features/message/presentation/message_state_panel.h"
#include "features/message/presentation/message_texts.h"
#include "features/message/presentation/message_tile.h"
#include "features/social_core/domain/social_api_exception.h"
#include "core/clock.h"
#include "core/uncaught_failure.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"

#include <QAbstractItemModelTester>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

using namespace quillory;
using namespace quillory::message;
using quillory::message::test::FakeMessageRepository;

namespace message_screens_test {

// Stands still at one instant, so that what counts as today does not depend on when the test runs.
class FixedClock final : public Clock {
public:
    explicit FixedClock(qint64 now) : now_(now) {}
    qint64 nowMs() const override { return now_; }

private:
    qint64 now_;
};

// Shared by the code that builds the instants and the formatter under test, so the machine's own
// time zone has no influence on the expected hours and days.
const QTimeZone kUtc = QTimeZone::utc();

qint64 at(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), kUtc).toMSecsSinceEpoch();
}

// Leaves sender and receiver unset; tests about private messages fill them in, since the direction
// of a message decides whose conversation it is and whether it can be marked read. The default
// time is in milliseconds.
MessageItem makeMessage(const QString& id, MessageType type, MessageEvent event, bool read = false,
                    const QString& referId = {}, qint64 created = 1'000'000) {
    MessageItem item;
    item.id = id;
    item.type = type;
    item.event = event;
    item.isRead = read;
    item.referId = referId;
    item.created = created;
    item.message = QStringLiteral("text of ") + id;
    return item;
}

// A page of n trend messages starting at start.
MessagePage trendPage(qint64 start, int n, bool more) {
    MessagePage page;
    for (int i = 0; i < n; ++i) {
        // The ids go on from start, so pages do not overlap: start 20 with n 3 gives m-20, m-21
        // and m-22. The items are already read.
        page.items.append(makeMessage(QStringLiteral("m-%1").arg(start + i), MessageType::Trend, MessageEvent::Comment, true));
    }
    // Independent of n, so a page can be shorter than the limit and still announce another one.
    page.hasMore = more;
    return page;
}

// Offers actions for join requests and nothing for other events. The approve function is taken
// from the field when the actions are asked for, so a test must set it before that.
class FixedActions final : public MessageActionProvider {
public:
    std::function<QCoro::Task<bool>()> approve;
    QList<MessageActionSpec> actionsFor(const MessageItem& item) const override {
        if (item.event != MessageEvent::SocialCommunityJoinRequested) return {};
        // The reject lambda is a coroutine without captures, so a task started from it does not
        // depend on how long the lambda object lives.
        return {MessageActionSpec{MessageActionKind::Approve, approve},
                MessageActionSpec{MessageActionKind::Reject, [] () -> QCoro::Task<bool> { co_return true; }}};
    }
};

// Holds the fakes and recordings of one test. The services it hands out capture its address, so it
// must stay where it is and outlive every widget built from them.
struct ScreenRig {
    std::shared_ptr<FakeMessageRepository> repository = std::make_shared<FakeMessageRepository>();
    std::shared_ptr<FixedActions> provider = std::make_shared<FixedActions>();
    // Passed to the screens as a plain pointer, so it is the rig that keeps it alive.
    MessageUnreadNotifier notifier;
    QStringList snacks;
    QStringList pushes;
    QList<QList<MessageSheetAction>> sheets;
    bool confirms = true;
    // Counts how often the user was asked, whatever the answer, so a test can tell a declined
    // deletion from one that never asked.
    int confirmations = 0;
    bool signedIn = true;
    QString userId = QStringLiteral("me");
    int loginRequired = 0;

    ScreenRig() {
        // Set before the notifier is given the repository, so that an unread query has an answer
        // from the start. The default state has nothing unread.
        repository->autoAnswer = MessageUnreadState{};
        notifier.init(repository);
        // Must agree with the userId field above. Changing that field later does not reach the
        // notifier.
        notifier.setUserId(QStringLiteral("me"));
    }

    MessageScreenServices services() {
        MessageScreenServices services;
        services.repository = repository;
        // With no contributions, the composite is left with its built-in private resolver, so
        // tests here see no community or reader routes.
        services.resolver = std::make_shared<CompositeMessageRouteResolver>(
            [] { return std::vector<std::shared_ptr<MessageRouteResolver>>{}; });
        services.actions = std::make_shared<CompositeMessageActionProvider>(
            [provider = provider] { return std::vector<std::shared_ptr<MessageActionProvider>>{provider}; });
        services.unread = &notifier;
        // Read at each call and not copied, so a test can sign the user in after the page was
        // built.
        services.signedIn = [this] { return signedIn; };
        services.userId = [this] { return userId; };
        // Records a push as one line, the route name followed by path and then query parameters,
        // for example "user-login from=/messages". The callback in the last parameter is dropped,
        // so nothing that waits for the pushed page to close will run.
        services.push = [this](const QString& name, const QHash<QString, QString>& path, const MessageRouteQuery& query,
                               std::function<void()>) {
            QStringList parts{name};
            for (auto it = path.cbegin(); it != path.cend(); ++it) parts << it.key() + u'=' + it.value();
            for (const auto& [key, value] : query) parts << key + u'=' + value;
            pushes << parts.join(u' ');
        };
        services.snack = [this](const QString& text) { snacks << text; };
        services.openLoginRequired = [this] { ++loginRequired; };
        // Keeps the sheet's actions and returns at once, as if the sheet had been closed with
        // nothing chosen. A test that wants an action run calls it itself.
        services.showSheet = [this](QWidget*, QList<MessageSheetAction> actions) -> QCoro::Task<void> {
            sheets.append(actions);
            co_return;
        };
        services.confirmDelete = [this](QWidget*) -> QCoro::Task<bool> {
            ++confirmations;
            co_return confirms;
        };
        return services;
    }
};

QStringList labels(const QList<MessageSheetAction>& actions) {
    QStringList out;
    for (const MessageSheetAction& action : actions) out << action.label;
    return out;
}

// Leaves out section headers and the footer. The pointers lead into the list the model holds, so
// fetch them again after anything that may change the rows.
QList<const MessageRow*> tiles(const MessageRowsModel& rows) {
    QList<const MessageRow*> out;
    for (const MessageRow& row : rows.rows()) {
        if (row.kind == MessageRow::Kind::Tile) out << &row;
    }
    return out;
}

}  // namespace message_screens_test

using message_screens_test::FixedClock;
using message_screens_test::ScreenRig;
using message_screens_test::at;
using message_screens_test::kUtc;
using message_screens_test::labels;
using message_screens_test::makeMessage;
using message_screens_test::tiles;
using message_screens_test::trendPage;

// Each test builds its own rig, so no state carries over. The QTRY macros run the event loop until
// the condition holds and are needed wherever a coroutine has to finish; a plain QCOMPARE after a
// call asserts what is already true without that.
class MessageScreensTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formatsTimes_data() {
        QTest::addColumn<qint64>("created");
        QTest::addColumn<QString>("expected");
        // Zero and negative times mean that no time is known and give an empty text instead of a
        // date in 1970 or before.
        QTest::newRow("zero") << qint64(0) << QString();
        QTest::newRow("negative") << qint64(-5) << QString();
        QTest::newRow("today") << at(2026, 3, 7, 9, 5) << QStringLiteral("09:05");
        // Measured against the fixed 18:30 of 7 March this is less than 19 hours ago, yet it shows
        // a date: the calendar day decides, not a span of 24 hours.
        QTest::newRow("yesterday 23:59") << at(2026, 3, 6, 23, 59) << QStringLiteral("03-06");
        QTest::newRow("1 January") << at(2026, 1, 1, 8, 0) << QStringLiteral("01-01");
        // The year appears as soon as it differs from the current one, even for a date just over
        // two months back.
        QTest::newRow("31 December last year") << at(2025, 12, 31, 22, 0) << QStringLiteral("2025-12-31");
    }
    void formatsTimes() {
        QFETCH(qint64, created);
        QFETCH(QString, expected);
        const FixedClock clock(at(2026, 3, 7, 18, 30));
        QCOMPARE(formatMessageTime(created, clock, kUtc), expected);
    }

    void titlesPaymentsAndRewards_data() {
        // The event travels through the table as an int and is cast back to the enum in the test.
        QTest::addColumn<int>("event");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("referId");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        const int paid = int(MessageEvent::WalletPaymentCompleted);
        // The title ends at the first full-width colon, so the second one does not matter: three
        // parts give the first as title, while the body keeps the whole text.
        QTest::newRow("colon") << paid << QStringLiteral("支付成功：会员：月度") << QString() << QStringLiteral("支付成功")
                               << QStringLiteral("支付成功：会员：月度");
        QTest::newRow("no colon") << paid << QStringLiteral("Refund sent") << QString() << QStringLiteral("Refund sent")
                                  << QStringLiteral("Refund sent");
        // A text of blanks cannot supply a title, so the localized one steps in; the body still
        // shows the text as it came.
        QTest::newRow("empty") << paid << QStringLiteral("  ") << QString() << texts.messagePaymentNoticeTitle()
                               << QStringLiteral("  ");
        const int credit = int(MessageEvent::WalletCreditGranted);
        // For wallet events the points come from referId. Without them the credit has a body of
        // its own for an unknown amount, and the reward falls back to the message text.
        QTest::newRow("credit points") << credit << QString() << QStringLiteral("50") << texts.messageCreditGrantedTitle()
                                       << texts.messageCreditGrantedBody(QStringLiteral("50"));
        QTest::newRow("credit none") << credit << QString() << QString() << texts.messageCreditGrantedTitle()
                                     << texts.messageCreditGrantedBodyUnknown();
        const int reward = int(MessageEvent::WalletFeedbackReward);
        QTest::newRow("reward points") << reward << QStringLiteral("thanks") << QStringLiteral("8")
                                       << texts.messageFeedbackRewardTitle() << texts.messageFeedbackRewardBody(QStringLiteral("8"));
        QTest::newRow("reward none") << reward << QStringLiteral("thanks") << QString() << texts.messageFeedbackRewardTitle()
                                     << QStringLiteral("thanks");
    }
    void titlesPaymentsAndRewards() {
        QFETCH(int, event);
        QFETCH(QString, text);
        QFETCH(QString, referId);
        QFETCH(QString, title);
        QFETCH(QString, body);
        MessageItem item = makeMessage(QStringLiteral("p"), MessageType::Notification, MessageEvent(event), false, referId);
        item.message = text;
        const MessageAggregate aggregate{{item}};
        QCOMPARE(messageTileTitle(aggregate), title);
        // A missing body is compared as an empty text, so it fails a row that expects words
        // instead of reading an empty optional.
        QCOMPARE(messageTileBody(aggregate).value_or(MessageBody{}).text, body);
    }

    void countBadge() {
        QCOMPARE(messageCountBadgeText(99), QStringLiteral("99"));
        // 99 is the last count written out; from 100 on the badge stays at the same short text.
        QCOMPARE(messageCountBadgeText(100), QStringLiteral("99+"));
    }

    // Each page brings three items although twenty were asked for. The next start must still move
    // by the limit, so three pages ask for 0, 20 and 40 and leave nine items.
    void pagesStartTwentyApartAndNeverTwice() {
        ScreenRig rig;
        rig.repository->pages = [](const MessageQuery& query) { return trendPage(query.start, 3, true); };
        // Installed before the tab exists, because the tab starts its first load while it is being
        // constructed.
        rig.repository->pageGate = std::make_unique<quillory::test::Latch>();
        MessageListTab tab(MessageType::Trend, rig.services(), 0, QStringLiteral("empty"));
        // The tester follows the model's signals and reports a failure when they do not fit its
        // rows. It takes a non-const model, hence the cast.
        QAbstractItemModelTester tester(const_cast<MessageRowsModel*>(&tab.rows()),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(rig.repository->queries.size(), 1);
        tab.loadMore();  // while the first page loads
        QCOMPARE(rig.repository->queries.size(), 1);
        for (int page = 0; page < 3; ++page) {
            QSignalSpy settled(&tab, &MessageListTab::loadSettled);
            // The next gate must be in place before this one opens, or the following load would
            // find no gate to wait at. Holding the old latch in a local keeps it alive while its
            // waiters resume.
            std::unique_ptr<quillory::test::Latch> gate = std::exchange(rig.repository->pageGate,
                                                                        std::make_unique<quillory::test::Latch>());
            gate->release();
            QTRY_COMPARE(settled.size(), 1);
            // The third round settles its page without asking for a fourth, which keeps the list
            // of starts at three entries.
            if (page < 2) tab.loadMore();
        }
        QList<qint64> starts;
        for (const MessageQuery& query : rig.repository->queries) {
            starts << query.start;
            QCOMPARE(query.limit, qint64(20));
            QCOMPARE(query.type, MessageType::Trend);
        }
        QCOMPARE(starts, (QList<qint64>{0, 20, 40}));
        QCOMPARE(tab.items().size(), 9);
    }

    // While a further page loads only the footer turns busy; once it settles the footer is a button again.
    void aFurtherPageBusiesOnlyTheFooter_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("page arrives") << false;
        QTest::newRow("page fails") << true;
    }
    void aFurtherPageBusiesOnlyTheFooter() {
        QFETCH(bool, fails);
        ScreenRig rig;
        rig.repository->pages = [&fails](const MessageQuery& query) {
            // The first page arrives in both rows, so there is a list and a footer before the
            // further page fails.
            return query.start > 0 && fails ? MessagePage::failure() : trendPage(query.start, 20, true);
        };
        MessageListTab tab(MessageType::Trend, rig.services(), 0, QStringLiteral("empty"));
        QTRY_VERIFY(!tab.isLoading());
        const MessageRowsModel& rows = tab.rows();
        QAbstractItemModelTester tester(const_cast<MessageRowsModel*>(&rows),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const int footer = rows.rowCount() - 1;
        QCOMPARE(rows.at(footer).kind, MessageRow::Kind::Footer);
        QVERIFY(!rows.at(footer).footerBusy);
        // A copy taken before loading, so the rows can be compared with how they looked earlier.
        const QList<MessageRow> before = rows.rows();
        // Set after the first page has settled, so it holds back the second one and the busy state
        // can be examined at leisure.
        rig.repository->pageGate = std::make_unique<quillory::test::Latch>();
        QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
        tab.loadMore();
        QVERIFY(tab.isLoading());
        QCOMPARE(rows.rowCount(), footer + 1);
        QVERIFY(rows.at(footer).footerBusy);
        // Exactly one change, and it concerns the footer's row. Resetting the model or announcing
        // more rows would redraw tiles that look the same as before.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), footer);
        for (int row = 0; row < footer; ++row) QVERIFY(rows.at(row).looksLike(before.at(row)));
        QSignalSpy settled(&tab, &MessageListTab::loadSettled);
        rig.repository->pageGate->release();
        QTRY_COMPARE(settled.size(), 1);
        const int last = rows.rowCount() - 1;
        QCOMPARE(rows.at(last).kind, MessageRow::Kind::Footer);
        QVERIFY(!rows.at(last).footerBusy);
        // A failed page adds nothing: 20 items stay 20, and an arrived page makes them 40. In both
        // cases the footer must be usable again, or the user could not go on or retry.
        QCOMPARE(tab.items().size(), fails ? 20 : 40);
    }

    // Three unread favours on the same work, a minute apart, become one tile. The read one matches
    // them in kind and link but stays apart, so four messages give two tiles.
    void mergesUnreadTrendsAndKeepsSectionsApart() {
        ScreenRig rig;
        rig.repository->pages = [](const MessageQuery&) {
            MessagePage page;
            for (int i = 0; i < 3; ++i) {
                MessageItem item = makeMessage(QStringLiteral("f-%1").arg(i), MessageType::Trend, MessageEvent::Favor, false,
                                           QStringLiteral("/reader/w"), 1'000'000 + i * 60'000);
                // All three carry the same name, so the 3 in the expected title counts messages
                // and not different people.
                item.fromName = QStringLiteral("Lin");
                page.items << item;
            }
            page.items << makeMessage(QStringLiteral("f-read"), MessageType::Trend, MessageEvent::Favor, true,
                                  QStringLiteral("/reader/w"), 1'000'000);
            return page;
        };
        MessageListTab tab(MessageType::Trend, rig.services(), 0, QStringLiteral("empty"));
        QTRY_VERIFY(!tab.isLoading());
        const QList<const MessageRow*> shown = tiles(tab.rows());
        QCOMPARE(shown.size(), 2);
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        QCOMPARE(shown.at(0)->tile.title, texts.messageAggregatedActors(QStringLiteral("Lin"), 3));
        QVERIFY(shown.at(0)->tile.unread);
        // A long press acts on a single message, so a tile that stands for three has none.
        QVERIFY(!shown.at(0)->tile.onLongPress);
        QVERIFY(!shown.at(1)->tile.unread);
        // The first row is the header of the unread section; a header's key is its localized
        // title.
        QCOMPARE(tab.rows().at(0).key, texts.messageSectionUnread());
        // Opening marks the kind read once for the cycle.
        QTRY_COMPARE(rig.repository->markAllReadCalls, QStringList{QStringLiteral("trend:me")});
    }

    void approvingSettlesTheTileAndFailureKeepsItActionable_data() {
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("approved") << true;
        QTest::newRow("failed") << false;
    }
    void approvingSettlesTheTileAndFailureKeepsItActionable() {
        QFETCH(bool, succeeds);
        ScreenRig rig;
        const MessageItem join = makeMessage(QStringLiteral("j"), MessageType::Notification, MessageEvent::SocialCommunityJoinRequested);
        rig.repository->pages = [join](const MessageQuery&) { return MessagePage{{join}, false}; };
        rig.repository->markAnswer = [](const QString&) { return true; };
        // Declared before the tab together with the run counter, since the approve coroutine
        // refers to both. The latch keeps the action running while a second start is tried.
        quillory::test::Latch approval;
        int runs = 0;
        rig.provider->approve = [&approval, &runs, succeeds]() -> QCoro::Task<bool> {
            ++runs;
            co_await approval.wait();
            // The failure leaves the coroutine as an exception, not as a false result, so the tab
            // has to catch it and turn it into a snack.
            if (!succeeds) throw AppError(QStringLiteral("network"), QStringLiteral("refused"));
            co_return true;
        };
        MessageListTab tab(MessageType::Notification, rig.services(), 0, QStringLiteral("empty"));
        QTRY_VERIFY(!tab.isLoading());
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        // Before anything runs the tile asks for a decision; success later replaces this hint with
        // the done text.
        QCOMPARE(tiles(tab.rows()).at(0)->tile.pendingHint, std::optional<QString>(texts.messagePendingHint()));
        const QList<MessageSheetAction> actions = tab.sheetActions(join);
        QCOMPARE(actions.first().label, texts.messageActionApprove());
        QVERIFY(actions.first().isPrimary);
        spawnReported(actions.first().onSelected(), QStringLiteral("test"));
        // The first run came from the sheet, this one goes directly to the tab, with the same
        // message. Both ways have to share the check for a running action, or the request would be
        // sent twice.
        spawnReported(tab.runAction(join, MessageActionSpec{MessageActionKind::Approve, rig.provider->approve}),
                      QStringLiteral("test"));
        QCOMPARE(runs, 1);  // the second run found the first running
        approval.release();
        QTRY_VERIFY(!tab.isRunning(join.id));
        if (succeeds) {
            // Once approved, the message is settled as a whole: the reject action disappears along
            // with approve.
            QTRY_VERIFY(tab.isCompleted(join.id));
            QCOMPARE(tiles(tab.rows()).at(0)->tile.pendingHint, std::optional<QString>(texts.messageActionDone()));
            QVERIFY(!labels(tab.sheetActions(tab.items().first())).contains(texts.messageActionApprove()));
            QVERIFY(!labels(tab.sheetActions(tab.items().first())).contains(texts.messageActionReject()));
        } else {
            QTRY_COMPARE(rig.snacks, QStringList{texts.messageActionFailed()});
            // After a failure the message is neither running nor completed, so the same sheet
            // offers approval again.
            QVERIFY(labels(tab.sheetActions(join)).contains(texts.messageActionApprove()));
        }
    }

    void deletesOnlyAfterConfirmation_data() {
        QTest::addColumn<bool>("confirms");
        QTest::newRow("confirmed") << true;
        QTest::newRow("declined") << false;
    }
    void deletesOnlyAfterConfirmation() {
        QFETCH(bool, confirms);
        ScreenRig rig;
        rig.confirms = confirms;
        const MessageItem item = makeMessage(QStringLiteral("d"), MessageType::Notification, MessageEvent::Message);
        // The lambda keeps its own copy of the item, so the repository would still list it; the
        // empty list at the end therefore comes from the tab removing it.
        rig.repository->pages = [item](const MessageQuery&) { return MessagePage{{item}, false}; };
        MessageListTab tab(MessageType::Notification, rig.services(), 0, QStringLiteral("empty"));
        QTRY_VERIFY(!tab.isLoading());
        quillory::test::run(tab.remove(item));
        // The question is asked once in both rows, and its answer alone decides whether the
        // repository hears of the deletion.
        QCOMPARE(rig.confirmations, 1);
        QCOMPARE(rig.repository->deleted, confirms ? QStringList{QStringLiteral("d")} : QStringList{});
        QCOMPARE(tab.items().isEmpty(), confirms);
    }

    void failedPagesShowRetryOrKeepTheList() {
        ScreenRig rig;
        // Captured by reference, so flipping it changes the answer to the next load without
        // installing a new function.
        bool fail = true;
        rig.repository->pages = [&fail](const MessageQuery& query) {
            return fail ? MessagePage::failure() : trendPage(query.start, 20, true);
        };
        MessageListTab tab(MessageType::Trend, rig.services(), 0, QStringLiteral("empty"));
        QTRY_VERIFY(!tab.isLoading());
        auto* retry = tab.findChild<MessageStatePanel*>(QStringLiteral("message-list-retry"));
        // The tab is never shown, so isVisible would be false for each child. isVisibleTo asks
        // whether the panel would appear if the tab did.
        QVERIFY(retry != nullptr && retry->isVisibleTo(&tab));
        QCOMPARE(retry->title(), l10n::AppLocalizations::of().communityRetryTitle());
        fail = false;
        QTest::mouseClick(retry->button(), Qt::LeftButton);
        QTRY_COMPARE(tab.items().size(), 20);
        fail = true;
        // With a list already on screen, a failure must not replace it with the retry panel. The
        // offset stays at 20 and hasMore stays true, so another try asks for the same page and
        // skips nothing.
        tab.loadMore();
        QTRY_VERIFY(!tab.isLoading());
        QCOMPARE(tab.items().size(), 20);
        QCOMPARE(tab.offset(), qint64(20));
        QVERIFY(tab.hasMore());
        QVERIFY(tab.list()->isVisibleTo(&tab));
    }

    // A stretched tab once put its dot at the tab's far edge, away from the label.
    void theUnreadDotsFollowTheirLabels_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::newRow("en, narrowest panel") << QStringLiteral("en") << 320;
        QTest::newRow("en, widest panel") << QStringLiteral("en") << 420;
        QTest::newRow("zh, narrowest panel") << QStringLiteral("zh") << 320;
        QTest::newRow("zh, widest panel") << QStringLiteral("zh") << 420;
    }
    // Finds where each label really ends by looking at the drawn pixels, because the font and the
    // language decide how wide a text comes out. The dot must then sit just behind that ink and at
    // its height.
    void theUnreadDotsFollowTheirLabels() {
        QFETCH(QString, language);
        QFETCH(int, width);
        const quillory::test::ScopedLanguage shown(language);
        const quillory::test::ScopedProductLook look;
        ScreenRig rig;
        // None of the counts is zero, so every tab has a reason to show its dot. The first number
        // is the sum of the other three.
        rig.repository->autoAnswer = MessageUnreadState{6, 1, 2, 3};
        quillory::test::run(rig.notifier.refresh());
        MessageCenterPage page(rig.services());
        page.resize(width, 600);
        page.show();
        // Layout and visibility count only once the window is on screen; before that the tab
        // rectangles and the dots' places would not be final.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        MessageCenterTabBar* tabs = page.tabs();
        for (int i = 0; i < MessageCenterTabBar::kTabCount; ++i) QTRY_VERIFY(tabs->dot(i)->isVisible());
        // The labels' ink as drawn, without the dots.
        for (int i = 0; i < MessageCenterTabBar::kTabCount; ++i) tabs->dot(i)->hide();
        // Grabbed with the dots hidden, or their own pixels would pass for the end of the label.
        // Positions in the image are used as widget positions below, which holds at a device pixel
        // ratio of 1.
        const QImage drawn = tabs->grab().toImage();
        for (int i = 0; i < MessageCenterTabBar::kTabCount; ++i) tabs->dot(i)->show();
        for (int i = 0; i < MessageCenterTabBar::kTabCount; ++i) {
            const QRect tab = tabs->tabRect(i);
            // One pixel inside the corner lies clear of the label, so it gives the tab's own
            // background, whatever colour the theme uses.
            const QRgb background = drawn.pixel(tab.left() + 1, tab.top() + 1);
            // The limits start out reversed, with the top at the bottom and the bottom at the top,
            // so the first ink pixel sets them all. An end of -1 means that no ink was found.
            int inkEnd = -1;
            int inkTop = tab.bottom();
            int inkBottom = tab.top();
            // The selected tab's underline lies in the bottom rows.
            for (int y = tab.top(); y < tab.bottom() - 3; ++y) {
                for (int x = tab.left(); x <= tab.right(); ++x) {
                    const QRgb pixel = drawn.pixel(x, y);
                    // Pale smoothing at the edges of letters does not count as ink. On a
                    // background of grey 255 a pixel of 230 differs by 25 and is skipped, while
                    // one of 100 differs by 155 and counts.
                    if (std::abs(qGray(pixel) - qGray(background)) < 40) continue;
                    inkEnd = std::max(inkEnd, x);
                    inkTop = std::min(inkTop, y);
                    inkBottom = std::max(inkBottom, y);
                }
            }
            QVERIFY2(inkEnd >= 0, qPrintable(tabs->tabText(i)));
            const QRect dot = tabs->dot(i)->geometry();
            // Counts the blank columns in between: ink that ends at 60 and a dot that starts at 64
            // leave 3. A negative gap would mean that the dot covers the label.
            const int gap = dot.left() - inkEnd - 1;
            QVERIFY2(gap >= 0 && gap <= 8, qPrintable(QStringLiteral("%1: gap %2").arg(tabs->tabText(i)).arg(gap)));
            QVERIFY2(dot.center().y() >= inkTop && dot.center().y() <= inkBottom, qPrintable(tabs->tabText(i)));
        }
    }

    void centreGateAndDoneAll() {
        ScreenRig rig;
        rig.signedIn = false;
        MessageCenterPage page(rig.services());
        auto* gate = page.findChild<MessageStatePanel*>(QStringLiteral("message-login-gate"));
        QVERIFY(gate != nullptr && gate->isVisibleTo(&page));
        QTest::mouseClick(gate->button(), Qt::LeftButton);
        // The login route carries the place to come back to, so the user returns to the messages
        // after signing in.
        QCOMPARE(rig.pushes, QStringList{QStringLiteral("user-login from=/messages")});

        rig.signedIn = true;
        page.sessionChanged();
        // Visits the other tabs so that each has been opened; the private tab is checked for null
        // because it may not exist before its first visit.
        page.tabs()->setCurrentIndex(1);
        page.tabs()->setCurrentIndex(2);
        QTRY_VERIFY(page.privateTab() != nullptr && !page.privateTab()->isLoading());
        // The private tab asks for conversations and the other two for messages, so the requests
        // are recorded in two lists and have to be added up.
        const qsizetype before = rig.repository->queries.size() + rig.repository->conversationStarts.size();
        // Opening a tab marks its kind read as well. Those earlier calls must go, or the first
        // entry below would not come from the button.
        rig.repository->markAllReadCalls.clear();
        quillory::test::run(page.markAllRead());
        QCOMPARE(rig.repository->markAllReadCalls.first(), messageTypeWireName(MessageType::Private) + QStringLiteral(":me"));
        // The revision rises by one for each successful run and makes the tabs load again. After
        // the refused run further down it must still be 1.
        QCOMPARE(page.refreshRevision(), 1);
        // All three tabs ask again.
        QTRY_VERIFY(rig.repository->queries.size() + rig.repository->conversationStarts.size() >= before + 3);
        QVERIFY(rig.snacks.isEmpty());

        // A server that did not take the marks is told, and nothing asks again.
        rig.repository->markAllReadAnswer = false;
        quillory::test::run(page.markAllRead());
        QCOMPARE(rig.snacks, QStringList{l10n::textOf(QStringLiteral("messageMarkAllReadFailed"))});
        QCOMPARE(page.refreshRevision(), 1);
    }

    void privateFallbackGroupsMessagesByPeer() {
        ScreenRig rig;
        rig.repository->pages = [](const MessageQuery& query) {
            MessagePage page;
            if (query.type != MessageType::Private) return page;
            // The first two pairs are both directions of the talk with a, the third is from b, so
            // three messages make two conversations. The peer is whichever end is not the
            // signed-in user.
            const std::pair<const char*, const char*> pairs[] = {{"a", "me"}, {"me", "a"}, {"b", "me"}};
            // Counts down by one for each message, so the page comes newest first: 3000, 2999,
            // 2998.
            qint64 created = 3000;
            for (const auto& [from, to] : pairs) {
                const qint64 at = created--;
                MessageItem item = makeMessage(QStringLiteral("pm-%1").arg(at), MessageType::Private, MessageEvent::Message,
                                               false, {}, at);
                item.fromId = QString::fromLatin1(from);
                item.toId = QString::fromLatin1(to);
                page.items << item;
            }
            return page;
        };
        MessagePrivateTab tab(rig.services(), 0);
        QTRY_VERIFY(!tab.isLoading());
        QCOMPARE(tab.conversations().size(), 2);
        QVERIFY(!tab.hasMore());
        // The fallback groups messages on the client, so it asks for one larger page of 60 and
        // offers no further ones.
        QCOMPARE(rig.repository->queries.last().limit, qint64(60));
        QCOMPARE(rig.repository->queries.last().type, MessageType::Private);
    }

    void settlesReadState_data() {
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QString>("refusing");
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<bool>("settled");
        // When the repository accepts the mark for the whole conversation, no message is marked
        // singly.
        QTest::newRow("whole conversation") << true << QString() << QStringList{} << true;
        QTest::newRow("each message") << false << QString() << QStringList{"p1", "p2", "p3"} << true;
        // p2 is asked and refused, so it appears in the record, but p3 is not tried after it. The
        // conversation then counts as unsettled.
        QTest::newRow("stops at the first refusal") << false << QStringLiteral("p2") << QStringList{"p1", "p2"} << false;
    }
    void settlesReadState() {
        QFETCH(bool, whole);
        QFETCH(QString, refusing);
        QFETCH(QStringList, marked);
        QFETCH(bool, settled);
        ScreenRig rig;
        for (const char* id : {"p1", "p2", "p3"}) {
            MessageItem item = makeMessage(QString::fromLatin1(id), MessageType::Private, MessageEvent::Message);
            // Received and unread, which is what makes a message need marking.
            item.fromId = QStringLiteral("peer");
            item.toId = QStringLiteral("me");
            rig.repository->conversation.items << item;
        }
        rig.repository->conversationMarkAnswer = whole;
        // Keeps its own copy of the refused id. In the rows that name none, each single mark is
        // accepted.
        rig.repository->markAnswer = [refusing](const QString& id) { return id != refusing; };
        MessagePrivateConversationPage page(rig.services(), QStringLiteral("peer"), std::nullopt, std::nullopt);
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(rig.repository->marked, marked);
        QCOMPARE(page.readSettled(), settled);
        // Local read flags must agree with the outcome: after a refusal at least one message still
        // shows as unread.
        QCOMPARE(std::all_of(page.messages().cbegin(), page.messages().cend(), [](const MessageItem& m) { return m.isRead; }),
                 settled);
        if (!settled) {
            quillory::test::run(page.load());
            // An unsettled conversation is marked afresh on the next load, with the same two
            // attempts, so the record grows from two entries to four.
            QCOMPARE(rig.repository->marked.size(), marked.size() * 2);  // tried again
        }
    }

    // One message is unread but the user's own, the other comes from the peer but is read already.
    // Neither needs a mark, so both the single calls and the call for the whole conversation must
    // be left out.
    void nothingToMarkSendsNothing() {
        ScreenRig rig;
        MessageItem own = makeMessage(QStringLiteral("o"), MessageType::Private, MessageEvent::Message);
        own.fromId = QStringLiteral("me");
        own.toId = QStringLiteral("peer");
        MessageItem read = makeMessage(QStringLiteral("r"), MessageType::Private, MessageEvent::Message, true);
        read.fromId = QStringLiteral("peer");
        read.toId = QStringLiteral("me");
        rig.repository->conversation.items = {own, read};
        MessagePrivateConversationPage page(rig.services(), QStringLiteral("peer"), std::nullopt, std::nullopt);
        QTRY_VERIFY(!page.isLoading());
        QVERIFY(rig.repository->marked.isEmpty());
        QVERIFY(rig.repository->conversationMarks.isEmpty());
    }

    void peerBubbleFallbacks() {
        ScreenRig rig;
        MessageItem item = makeMessage(QStringLiteral("x"), MessageType::Private, MessageEvent::Message, true);
        item.fromId = QStringLiteral("peer");
        rig.repository->conversation.items = {item};
        // Neither the message nor the page is given a name for the peer, so the bubble has to fall
        // back to the localized unknown user and the initial U.
        MessagePrivateConversationPage page(rig.services(), QStringLiteral("peer"), std::nullopt, std::nullopt);
        QTRY_VERIFY(!page.isLoading());
        QAbstractItemModelTester tester(const_cast<MessageBubbleModel*>(&page.bubbles()),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(page.bubbles().at(0).initial, QStringLiteral("U"));
        QCOMPARE(page.bubbles().at(0).name, l10n::AppLocalizations::of().messageUnknownUser());
    }

    // The body column is an object name and serves twice: it must be the body shown, and it finds
    // the panel whose title is compared.
    void conversationPanels_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("title");
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        QTest::newRow("signed out") << false << "peer" << "message-conversation-state" << texts.messageConversationLoginTitle();
        // A peer of blanks counts as missing, and the user's own id in the next row is refused the
        // same way, since nobody can write to themselves here.
        QTest::newRow("no peer") << true << " " << "message-conversation-state" << texts.messageConversationUnavailableTitle();
        QTest::newRow("self") << true << "me" << "message-conversation-state" << texts.messageConversationUnavailableTitle();
        QTest::newRow("empty") << true << "peer" << "message-conversation-empty" << texts.messageConversationEmptyTitle();
    }
    void conversationPanels() {
        QFETCH(bool, signedIn);
        QFETCH(QString, peer);
        QFETCH(QString, body);
        QFETCH(QString, title);
        ScreenRig rig;
        rig.signedIn = signedIn;
        MessagePrivateConversationPage page(rig.services(), peer, std::nullopt, std::nullopt);
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(page.shownBody(), body);
        QCOMPARE(page.findChild<MessageStatePanel*>(body)->title(), title);
    }

    void failedConversationShowsItsFailure() {
        ScreenRig rig;
        // The failure is part of the page that is returned, not an exception, so the screen has to
        // look at it before it treats the missing messages as an empty conversation.
        rig.repository->conversation = MessagePage::failure();
        MessagePrivateConversationPage page(rig.services(), QStringLiteral("peer"), std::nullopt, std::nullopt);
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(page.shownBody(), QStringLiteral("message-conversation-retry"));
        QCOMPARE(page.loadError(), std::optional<QString>(l10n::AppLocalizations::of().messageConversationLoadFailed()));
    }

    void sendsWithinTheRules() {
        ScreenRig rig;
        MessagePrivateConversationPage page(rig.services(), QStringLiteral("peer"), QStringLiteral("Lin"), std::nullopt);
        QTRY_VERIFY(!page.isLoading());
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        // Three blanks have a length but no content. They are refused before the repository is
        // reached, with an error at the composer instead of a snack.
        page.composer()->setPlainText(QStringLiteral("   "));
        quillory::test::run(page.send());
        QCOMPARE(page.composerError(), std::optional<QString>(texts.messageConversationLengthInvalid()));
        QVERIFY(rig.repository->sent.isEmpty());

        // A thousand characters are still accepted and sent in full.
        const QString full(1000, QLatin1Char('x'));
        page.composer()->setPlainText(full);
        QVERIFY(!page.composerError());  // typing cleared it
        rig.repository->sendGate = std::make_unique<quillory::test::Latch>();
        spawnReported(page.send(), QStringLiteral("test"));
        // Started while the first send waits at its gate. The record must show the text once, as a
        // double click should not send a message twice.
        spawnReported(page.send(), QStringLiteral("test"));
        QCOMPARE(rig.repository->sent, QStringList{full});
        // Attached after the sends began but before the gate opens, so it cannot miss the signal.
        QSignalSpy sentSpy(&page, &MessagePrivateConversationPage::sendSettled);
        rig.repository->sendGate->release();
        QTRY_COMPARE(sentSpy.size(), 1);
        QCOMPARE(rig.snacks.last(), texts.messageConversationSendSuccess());
        QVERIFY(page.composer()->toPlainText().isEmpty());

        // Without a gate the next send runs straight through, so it can be awaited directly.
        rig.repository->sendGate.reset();
        rig.repository->sendError = std::make_exception_ptr(social::SocialApiException(QStringLiteral("Too fast")));
        page.composer()->setPlainText(QStringLiteral("hello"));
        quillory::test::run(page.send());
        // The server's own words are not the interface's language.
        QCOMPARE(rig.snacks.last(), texts.messageConversationSendFailed());
        // The text stays in the composer after a failure, so the user need not type it again.
        QCOMPARE(page.composer()->toPlainText(), QStringLiteral("hello"));
    }

    // A message whose send died with the connection keeps its key for the
    // retry; its failure is told in the interface language.
    void aRetriedMessageKeepsItsKey() {
        // The language is fixed because the failure is compared with a literal English sentence
        // further down.
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        ScreenRig rig;
        MessagePrivateConversationPage page(rig.services(), QStringLiteral("peer"), QStringLiteral("Lin"), std::nullopt);
        QTRY_VERIFY(!page.isLoading());
        page.composer()->setPlainText(QStringLiteral("hello"));
        rig.repository->sendError = std::make_exception_ptr(social::SocialApiException::networkUnavailable());
        quillory::test::run(page.send());
        QCOMPARE(rig.snacks.last(), QStringLiteral("Couldn't send the message."));
        rig.repository->sendError = nullptr;
        // Sent again without touching the composer. The repository records both attempts, and
        // their equal keys let a server recognise the second as the same message, should the first
        // have got through.
        quillory::test::run(page.send());
        QCOMPARE(rig.repository->sent, (QStringList{QStringLiteral("hello"), QStringLiteral("hello")}));
        QCOMPARE(rig.repository->sentKeys.size(), 2);
        QVERIFY(!rig.repository->sentKeys.first().isEmpty());
        QCOMPARE(rig.repository->sentKeys.at(1), rig.repository->sentKeys.first());
        // Settled: the next message is another.
        page.composer()->setPlainText(QStringLiteral("hello"));
        // The text is the same as before, but the previous send succeeded, so this is a new
        // message and needs a new key; with the old one it could be taken for a repeat.
        quillory::test::run(page.send());
        QVERIFY(rig.repository->sentKeys.at(2) != rig.repository->sentKeys.first());
    }

    void textTypedDuringASendSurvivesIt() {
        ScreenRig rig;
        MessagePrivateConversationPage page(rig.services(), QStringLiteral("peer"), QStringLiteral("Lin"), std::nullopt);
        QTRY_VERIFY(!page.isLoading());
        page.composer()->setPlainText(QStringLiteral("hello"));
        rig.repository->sendGate = std::make_unique<quillory::test::Latch>();
        QSignalSpy settled(&page, &MessagePrivateConversationPage::sendSettled);
        spawnReported(page.send(), QStringLiteral("test"));
        // setPlainText leaves the cursor at the start, so without this step the typed text would
        // land in front of hello.
        page.composer()->moveCursor(QTextCursor::End);
        QTest::keyClicks(page.composer(), QStringLiteral(" more"));
        rig.repository->sendGate->release();
        QTRY_COMPARE(settled.size(), 1);
        QCOMPARE(rig.repository->sent, QStringList{QStringLiteral("hello")});
        // Just the sent part is cut away. Clearing the composer, as would do when nothing was
        // typed meanwhile, would lose these words.
        QCOMPARE(page.composer()->toPlainText(), QStringLiteral(" more"));
        // The removal is one step of the undo history, which goes on below it.
        QVERIFY(page.composer()->document()->isUndoAvailable());
        // A single undo brings back the sent text in front of the typed one, which shows that the
        // removal was an edit and did not wipe the history.
        page.composer()->undo();
        QCOMPARE(page.composer()->toPlainText(), QStringLiteral("hello more"));
    }

    void rowsModelInsertsAppendedRows() {
        MessageRowsModel rows;
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const auto row = [](const QString& key) { return MessageRow{.kind = MessageRow::Kind::Tile, .key = key}; };
        // Filled before the spies are attached, so the first two rows are not counted.
        rows.setRows({row(QStringLiteral("a")), row(QStringLiteral("b"))});
        QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
        rows.setRows({row(QStringLiteral("a")), row(QStringLiteral("b")), row(QStringLiteral("c"))});
        // Setting a longer list that begins with the same rows must announce an insertion. A model
        // reset would leave this spy empty, and views would lose their scroll position and
        // selection.
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(removed.size(), 0);
        QCOMPARE(rows.tileRow(QStringLiteral("c")), 2);
    }
};

QUILLORY_TEST_CLASS(MessageScreensTest)
#include "message_screens_test.moc"
