// The message screens as a user meets them, drawn the product's way over the
// development messages: the centre with both sections and a merged tile, the
// action sheet, an empty and a failed tab, a conversation and its panels.

#include "test_registry.h"

#include "fake_message_repository.h"
#include "open_panel.h"
#include "product_look.h"
#include "scoped_language.h"

#include "features/message/application/message_unread_notifier.h"
#include "features/message/data/message_mock_state.h"
#include "features/message/presentation/message_center_page.h"
#include "features/message/presentation/message_list_tab.h"
#include "features/message/presentation/message_private_conversation_page.h"
#include "features/message/presentation/message_tile.h"
#include "core/uncaught_failure.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTabBar>
#include <QTest>

using namespace quillory;
using namespace quillory::message;
using quillory::message::test::FakeMessageRepository;

namespace message_screenshots_test {

// Screens over the development messages of "me"; failing makes every list fail.
struct SeedRig {
    MessageMockState seed{QStringLiteral("me"), QDateTime::currentMSecsSinceEpoch()};
    std::shared_ptr<FakeMessageRepository> repository = std::make_shared<FakeMessageRepository>();
    MessageUnreadNotifier notifier;
    // The lambdas in this rig read signedIn, empty and failing at each call, so a test may flip
    // them after building the rig, as long as it does so before the page asks. userId is
    // different: the constructor hands it to the notifier once, so a later change would reach the
    // services but not the notifier.
    bool signedIn = true;
    QString userId = QStringLiteral("me");
    bool empty = false;
    bool failing = false;

    // The lambdas capture this, so the rig must stay where it was built and outlive every page
    // that uses it. The tests keep to this by declaring the rig before the page, which makes the
    // page go first at scope end. autoAnswer is set before setUserId because signing in starts a
    // refresh at once, and a reply missing then would leave the counts at zero.
    SeedRig() {
        repository->autoAnswer = MessageUnreadState{.allCount = 6, .trendCount = 4, .notificationCount = 2, .privateCount = 1};
        repository->pages = [this](const MessageQuery& query) {
            // failing is tested before empty, so it wins if both are set.
            if (failing) return MessagePage::failure();
            return empty ? MessagePage{} : seed.messages(query);
        };
        // Conversations follow empty but not failing: with failing set they still come from the
        // seed, in pages of up to 30.
        repository->conversationPages = [this](qint64 start) {
            return empty ? MessageConversationPage{} : seed.conversations(start, 30);
        };
        notifier.init(repository);
        notifier.setUserId(userId);
    }

    MessageScreenServices services() {
        MessageScreenServices services;
        services.repository = repository;
        services.unread = &notifier;
        // Setting signedIn to false changes only what the screens are told. userId still answers
        // "me" and the notifier keeps its user and counts.
        services.signedIn = [this] { return signedIn; };
        services.userId = [this] { return userId; };
        // The provider list is empty, so no provider adds actions to the sheet that gets pictured.
        services.actions = std::make_shared<CompositeMessageActionProvider>(
            [] { return std::vector<std::shared_ptr<MessageActionProvider>>{}; });
        return services;
    }
};

// Brings a page to a state fit for a picture: a fixed size so that pictures share their
// dimensions, a wait for exposure, then 50 ms of event loop for pending layout and paint work. It
// doesn't wait for data; callers check isLoading themselves.
void settle(QWidget& page) {
    page.resize(900, 680);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTest::qWait(50);
}

}  // namespace message_screenshots_test

using message_screenshots_test::SeedRig;
using message_screenshots_test::settle;

// Each test builds a rig, shows a page over it, waits for loading to end and saves a picture. The
// checks here ask only that the returned path exists, so a changed look doesn't fail them; the
// pictures are there to be looked at.
class MessageScreenshotsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // The language is held in an optional so that it starts here, before any page is built,
        // and ends in cleanupTestCase rather than with the test object.
        language_.emplace(QStringLiteral("en"));
        quillory::test::applyProductLook();
    }
    void cleanupTestCase() { language_.reset(); }

    void centreAndSheet() {
        SeedRig rig;
        MessageCenterPage page(rig.services());
        settle(page);
        // The null test comes first because the tab may not exist yet while the condition is
        // polled.
        QTRY_VERIFY(page.listTab(0) != nullptr && !page.listTab(0)->isLoading());
        QVERIFY(QFileInfo::exists(quillory::test::saveProductScreenshot(page, QStringLiteral("message/centre_trends"))));
        page.tabs()->setCurrentIndex(1);
        QTRY_VERIFY(page.listTab(1) != nullptr && !page.listTab(1)->isLoading());
        QVERIFY(QFileInfo::exists(quillory::test::saveProductScreenshot(page, QStringLiteral("message/centre_system"))));
        MessageListTab* system = page.listTab(1);
        // The sheet is started without waiting for its result, since it stays open until dismissed
        // below and waiting here would block the test. first() needs a non-empty system list, so
        // this test depends on the seed having one.
        spawnReported(showMessageActionSheet(&page, system->sheetActions(system->items().first())), QStringLiteral("test"));
        QVERIFY(quillory::test::waitForOpenPanel(page) != nullptr);
        QTest::qWait(400);
        QVERIFY(QFileInfo::exists(quillory::test::saveProductScreenshot(page, QStringLiteral("message/action_sheet"))));
        quillory::test::openPanel(page)->dismiss();
        // The layer must be gone before the next tab is pictured, or the sheet could still cover
        // it.
        QTRY_VERIFY(page.findChildren<app::AppPanelLayer*>().isEmpty());
        page.tabs()->setCurrentIndex(2);
        QTRY_VERIFY(page.privateTab() != nullptr && !page.privateTab()->isLoading());
        QVERIFY(QFileInfo::exists(quillory::test::saveProductScreenshot(page, QStringLiteral("message/centre_private"))));
    }

    // Each row moves one flag away from the rig's defaults, so each picture shows the effect of a
    // single cause.
    void emptyFailedAndSignedOut_data() {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("picture");
        QTest::newRow("empty") << true << false << true << "message/centre_empty";
        QTest::newRow("failed") << false << true << true << "message/centre_failed";
        QTest::newRow("signed out") << false << false << false << "message/centre_signed_out";
    }
    void emptyFailedAndSignedOut() {
        QFETCH(bool, empty);
        QFETCH(bool, failing);
        QFETCH(bool, signedIn);
        QFETCH(QString, picture);
        SeedRig rig;
        rig.empty = empty;
        rig.failing = failing;
        rig.signedIn = signedIn;
        MessageCenterPage page(rig.services());
        settle(page);
        // A failed load must also end loading, or the "failed" row would time out here. Signed
        // out, the test makes no demand on the list tab and pictures the page as it settled.
        if (signedIn) QTRY_VERIFY(page.listTab(0) != nullptr && !page.listTab(0)->isLoading());
        QVERIFY(QFileInfo::exists(quillory::test::saveProductScreenshot(page, picture)));
    }

    void conversations_data() {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("picture");
        QTest::newRow("filled") << "seed-user-lin" << true << "message/conversation";
        QTest::newRow("empty") << "seed-user-new" << true << "message/conversation_empty";
        // Here the peer equals the rig's own userId, which gives the conversation with oneself.
        QTest::newRow("self") << "me" << true << "message/conversation_self";
        QTest::newRow("signed out") << "seed-user-lin" << false << "message/conversation_signed_out";
    }
    void conversations() {
        QFETCH(QString, peer);
        QFETCH(bool, signedIn);
        QFETCH(QString, picture);
        SeedRig rig;
        rig.signedIn = signedIn;
        // The fake gets a ready list rather than a function, so it must be filled before the page
        // is built. It is filled in the signed-out row too, so only signedIn separates that row
        // from "filled".
        rig.repository->conversation = rig.seed.messages(
            MessageQuery{.start = 0, .limit = 50, .type = MessageType::Private, .toId = peer});
        MessagePrivateConversationPage page(rig.services(), peer, QStringLiteral("林晚"), std::nullopt);
        settle(page);
        QTRY_VERIFY(!page.isLoading());
        QVERIFY(QFileInfo::exists(quillory::test::saveProductScreenshot(page, picture)));
    }

private:
    std::optional<quillory::test::ScopedLanguage> language_;
};

// The moc include has to follow the class, because a Q_OBJECT class defined in a source file needs
// its generated code compiled in the same file.
QUILLORY_TEST_CLASS(MessageScreenshotsTest)
#include "message_screenshots_test.moc"
