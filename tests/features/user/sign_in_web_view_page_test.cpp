/*
 * Clicks the close button of two sign-in web view pages and checks, through a navigator that
 * records its pops, that a visible page leaves its route a single time and that a hidden page
 * leaves it alone.
 */
#include "test_registry.h"

#include "features/user/presentation/sign_in_web_view_page.h"
#include "shell/app_navigator.h"

#include <QTest>
#include <QToolButton>

using namespace quillory;
using namespace quillory::user;

namespace sign_in_web_view_test {

class CountingNavigator final : public app::AppNavigator {
public:
    bool canPop() const override { return true; }
    bool pop(const QVariant& result) override {
        pops.append(result);
        return true;
    }
    // Goes through pop(), so a page that closes this way is counted too, with an empty QVariant as
    // its result.
    bool maybePop() override { return pop({}); }
    void go(const QString&) override {}

    QVariantList pops;
};

class SignInWebViewPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void closesItsRouteOnce() {
        CountingNavigator navigator;
        GoogleSignInWebViewPage page(QUrl(QStringLiteral("https://accounts.example/authorize")), &navigator);
        page.show();
        auto* close = page.findChild<QToolButton*>(QStringLiteral("sign-in-web-view-close"));
        QVERIFY(close != nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        // The page has already resolved when this second click arrives; a page that popped per
        // click would leave two entries in the list.
        QTest::mouseClick(close, Qt::LeftButton);
        QCOMPARE(navigator.pops, QVariantList{QVariant()});
        QVERIFY(page.isResolved());
    }

    void aHiddenPagePopsNothing() {
        CountingNavigator navigator;
        WechatSignInWebViewPage page(QUrl(QStringLiteral("https://open.example/connect")), &navigator);
        page.show();
        auto* close = page.findChild<QToolButton*>(QStringLiteral("sign-in-web-view-close"));
        page.hide();
        // click() runs the button's handler although the page is hidden, which a simulated mouse
        // press could not be relied on to do.
        close->click();
        QVERIFY(navigator.pops.isEmpty());
        QVERIFY(!page.isResolved());
        QCOMPARE(page.authorizationUri(), QUrl(QStringLiteral("https://open.example/connect")));
    }
};

}  // namespace sign_in_web_view_test

using sign_in_web_view_test::SignInWebViewPageTest;
QUILLORY_TEST_CLASS(SignInWebViewPageTest)
#include "sign_in_web_view_page_test.moc"
