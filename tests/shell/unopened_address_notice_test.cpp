/*
 * Follows an address that could not be opened from the launcher to the notice and on to the
 * clipboard. The launcher is built from two lambdas: an opener with a fixed outcome, and a failure
 * callback that passes the address to the notice. The notice shows a card in the window of Desk,
 * and pressing its action writes to a clipboard held in memory. Tests run the launch task to its
 * end, then read the visible cards and the copied text.
 */
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "screenshots.h"
#include "task_runner.h"
#include "test_registry.h"

#include "shell/app_clipboard_service.h"
#include "shell/app_url_launcher.h"
#include "shell/toast_overlay.h"
#include "shell/unopened_address_notice.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

using namespace quillory::app;

namespace unopened_test {

class NoteClipboard final : public AppClipboardService {
public:
    QCoro::Task<std::optional<QString>> readText() override { co_return copied; }
    QCoro::Task<AppClipboardContent> readContent() override { co_return AppClipboardContent{}; }
    QCoro::Task<void> copyText(QString text) override {
        copied = text;
        co_return;
    }
    // Empty until the first copy, so a test can tell "nothing copied" from "empty text copied".
    std::optional<QString> copied;
};

// Hidden cards are left out because a replaced or dismissed card can stay in the window's tree for
// a while after it disappears from view.
QList<ToastCard*> shownCards(QWidget& window) {
    QList<ToastCard*> shown;
    for (ToastCard* card : window.findChildren<ToastCard*>(QStringLiteral("toast"))) {
        if (!card->isHidden()) shown.append(card);
    }
    return shown;
}

// Member order matters: the notice is built from the toasts and the clipboard above it, and the
// window, declared first, is destroyed last. The toast lambda captures this, so a Desk has to stay
// where it was built.
struct Desk {
    QWidget window;
    std::shared_ptr<const AppToastService> toasts = std::make_shared<AppToastService>([this] { return &window; });
    std::shared_ptr<NoteClipboard> clipboard = std::make_shared<NoteClipboard>();
    std::shared_ptr<const UnopenedAddressNotice> notice = std::make_shared<UnopenedAddressNotice>(toasts, clipboard);

    Desk() {
        window.resize(900, 600);
        window.show();
    }
    AppUrlLauncher launcher(bool opens) const {
        // The opener is a coroutine that reads its captured flag from the lambda object, so the
        // launcher must live until the task has finished. The tests ensure this by running the
        // task within the same full expression or by keeping the launcher in a local. The notice
        // is captured as a shared pointer and stays alive with the launcher.
        return AppUrlLauncher([opens](QUrl) -> QCoro::Task<bool> { co_return opens; },
                              [notice = notice](const QUrl& address) { notice->show(address); });
    }
};

}  // namespace unopened_test

using namespace unopened_test;

class UnopenedAddressNoticeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void anAddressNothingOpenedIsOfferedToCopyWhole_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("copiedSay");
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("Nothing on this computer could open")
                            << QStringLiteral("Copy address") << QStringLiteral("Address copied");
        QTest::newRow("zh") << QStringLiteral("zh") << QStringLiteral("本机没有程序能打开") << QStringLiteral("复制地址")
                            << QStringLiteral("地址已复制");
    }
    void anAddressNothingOpenedIsOfferedToCopyWhole() {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, action);
        QFETCH(QString, copiedSay);
        const quillory::test::ScopedLanguage scoped(language);
        const quillory::test::ScopedProductLook look;
        Desk desk;
        // The address has 35 + 120 = 155 characters, long enough that the title has to shorten it.
        const QString address = QStringLiteral("https://quillory.app/sign-in?state=") + QString(120, u'a');
        QVERIFY(!quillory::test::run(desk.launcher(false).launchExternal(address)));
        const QList<ToastCard*> cards = shownCards(desk.window);
        QCOMPARE(cards.size(), 1);
        const QString shown = cards.first()->findChild<QLabel*>(QStringLiteral("toastTitle"))->text();
        QVERIFY2(shown.startsWith(title), qPrintable(shown));
        // Cut on screen, whole in the copy.
        QVERIFY(shown.contains(QStringLiteral("https://quillory.app/sign-in")));
        QVERIFY(!shown.contains(address));
        // The language is part of the file name, so the two data rows do not overwrite each
        // other's picture.
        desk.window.grab().save(quillory::test::screenshotPath(QStringLiteral("shell/unopened-address-") + language +
                                                               QStringLiteral(".png")));
        auto* copy = cards.first()->findChild<QPushButton*>(QStringLiteral("toastAction"));
        QCOMPARE(copy->text(), action);
        QTest::mouseClick(copy, Qt::LeftButton);
        // The copy runs as a task, so its result is awaited. Afterwards one visible card is left,
        // and it carries the confirmation instead of the offer.
        QTRY_COMPARE(desk.clipboard->copied, std::optional<QString>(address));
        QTRY_COMPARE(shownCards(desk.window).size(), 1);
        QCOMPARE(shownCards(desk.window).first()->findChild<QLabel*>(QStringLiteral("toastTitle"))->text(), copiedSay);
    }

    void anOpenedAddressSaysNothingAndANewFailureReplacesTheLast() {
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        Desk desk;
        QVERIFY(quillory::test::run(desk.launcher(true).launchExternal(QStringLiteral("https://quillory.app/help"))));
        QVERIFY(shownCards(desk.window).isEmpty());
        // Text that is no link never reaches the opener, so there is nothing to copy.
        QVERIFY(!quillory::test::run(desk.launcher(false).launchExternal(QStringLiteral("no link"))));
        QVERIFY(shownCards(desk.window).isEmpty());
        // A help button tries the in-app view and then the browser: one notice.
        const AppUrlLauncher failing = desk.launcher(false);
        QVERIFY(!quillory::test::run(failing.launchInAppBrowserView(QStringLiteral("https://quillory.app/a"))));
        QVERIFY(!quillory::test::run(failing.launchExternal(QStringLiteral("https://quillory.app/b"))));
        const QList<ToastCard*> cards = shownCards(desk.window);
        QCOMPARE(cards.size(), 1);
        // The notice for /b has taken the place of the one for /a, so the card names the address
        // that failed last.
        QVERIFY(cards.first()->findChild<QLabel*>(QStringLiteral("toastTitle"))->text().contains(u"/b"));
    }

    // An opener that fails outright opened nothing either: the notice shows, and the failure still reaches the caller.
    void aFailingOpenerIsToldTooAndItsFailureKept() {
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        Desk desk;
        const AppUrlLauncher failing(
            [](QUrl) -> QCoro::Task<bool> {
                throw UrlLaunchError(QStringLiteral("no opener"));
                // Never reached, but it makes the lambda a coroutine: the exception is then stored
                // in the task and surfaces when the task is awaited, not at the call itself.
                co_return false;
            },
            [notice = desk.notice](const QUrl& address) { notice->show(address); });
        QVERIFY_THROWS_EXCEPTION(UrlLaunchError,
                                 quillory::test::run(failing.launchExternal(QStringLiteral("https://quillory.app/c"))));
        const QList<ToastCard*> cards = shownCards(desk.window);
        QCOMPARE(cards.size(), 1);
        QVERIFY(cards.first()->findChild<QLabel*>(QStringLiteral("toastTitle"))->text().contains(u"/c"));
    }

    void aShortAddressShowsWhole() {
        QCOMPARE(UnopenedAddressNotice::shownAddress(QUrl(QStringLiteral("mailto:help@quillory.app"))),
                 QStringLiteral("mailto:help@quillory.app"));
        const QString cut = UnopenedAddressNotice::shownAddress(QUrl(QStringLiteral("https://a.b/") + QString(200, u'x')));
        // The full address has 12 + 200 = 212 characters; the shown form has 59, counting the
        // ellipsis U+2026 as one.
        QCOMPARE(cut.size(), 59);
        QVERIFY(cut.contains(QChar(0x2026)));
    }
};

QUILLORY_TEST_CLASS(UnopenedAddressNoticeTest)
#include "unopened_address_notice_test.moc"
