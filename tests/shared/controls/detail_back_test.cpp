/*
 * Checks that leaving a detail page leads to its fallback page, both when the page was pushed over
 * the list and when a deep link opened it alone. The same target is tried through the pop scope
 * widget and through the plain return function, which must agree. Without a router, a small fake
 * navigator takes its place and counts the pops.
 */
#include "test_registry.h"

#include "../../app/router/router_fixtures.h"

#include "shell/controls/safe_detail_pop_scope.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTest>

using namespace quillory;
using namespace quillory::app;
using namespace quillory::controls;

namespace {

const QString kFallback = QStringLiteral("/community-home");
const QString kDetail = QStringLiteral("/community-home/author/7");

// One module per shell branch; the community branch also has an author page.
std::unique_ptr<AppRouter> communityRouter() {
    // Module i serves the root path of shell branch i. Branch 1 therefore gets module "m1" with
    // the routes "r1" and "author", and the latter matches kDetail with 7 as the id.
    std::vector<std::shared_ptr<AppModule>> modules;
    for (int branch = 0; branch < 5; ++branch) {
        std::vector<std::pair<QString, QString>> routes{
            {QStringLiteral("r%1").arg(branch), AppRouteTable::shellBranchRoots()[std::size_t(branch)]}};
        if (branch == 1) {
            routes.emplace_back(QStringLiteral("author"), QStringLiteral("/community-home/author/:id"));
        }
        modules.push_back(
            std::make_shared<test::RouterTestModule>(QStringLiteral("m%1").arg(branch), branch, std::move(routes)));
    }
    return AppRouter::forShell(AppRegistry(std::move(modules), QStringLiteral("m2")),
                               test::registryWith(test::desktopProfile()));
}

// A page stack reduced to its depth: it can pop only while more than one page is left. The
// returned callbacks capture this, so the object must outlive them and must not move.
struct FakeNavigator {
    int depth = 1;
    int pops = 0;
    DetailNavigator navigator() {
        return {[this] { return depth > 1; },
                [this] {
                    --depth;
                    ++pops;
                }};
    }
};

}  // namespace

class DetailBackTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void routerBackAction_data() {
        QTest::addColumn<bool>("deepLinked");
        QTest::addColumn<bool>("mayPop");
        QTest::newRow("pushed over the list") << false << true;
        QTest::newRow("opened by a deep link") << true << false;
    }

    void routerBackAction() {
        QFETCH(bool, deepLinked);
        QFETCH(bool, mayPop);
        // Each way back gets a router of its own, since going back changes the stack.
        for (const bool viaScope : {true, false}) {
            auto router = communityRouter();
            router->switchBranch(1);
            if (deepLinked) {
                // go() alone leaves the detail page with nothing beneath it, so there is nothing
                // to pop to. In the other branch go() puts the list down first and push() lays the
                // detail page over it.
                router->go(kDetail);
            } else {
                router->go(kFallback);
                router->push(kDetail);
            }
            QCOMPARE(router->currentPath(), kDetail);
            const DetailBackTarget target{router.get(), {}};
            QCOMPARE(detailPageMayPop(target), mayPop);
            if (viaScope) {
                SafeDetailPopScope scope(target, kFallback, new QLabel(QStringLiteral("Author")));
                QCOMPARE(scope.allowsPop(), mayPop);
                scope.back();
            } else {
                returnFromDetail(target, kFallback);
            }
            // Either way the user lands on the community page, never on nothing.
            QCOMPARE(router->currentPath(), kFallback);
            // One page is left in both cases: the pushed page was popped, and the deep-linked one
            // was replaced instead of being covered by the fallback.
            QCOMPARE(router->branchStack(1).size(), std::size_t(1));
        }
    }

    void mouseBackButtonGoesBack() {
        auto router = communityRouter();
        // Reached without a push, so the button has to lead to the fallback and not merely pop.
        router->go(kDetail);
        SafeDetailPopScope scope({router.get(), {}}, kFallback, new QLabel(QStringLiteral("Author")));
        scope.resize(200, 100);
        // The event is built by hand and sent straight to the scope, which therefore need not be
        // shown. No button is listed as held, because the back button is already up on release.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), scope.mapToGlobal(QPointF(10, 10)),
                            Qt::BackButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&scope, &release);
        QCOMPARE(router->currentPath(), kFallback);
    }

    void withoutRouter_data() {
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("pops");
        QTest::newRow("navigator can pop") << 2 << 1;
        QTest::newRow("first page stays") << 1 << 0;
    }

    void withoutRouter() {
        QFETCH(int, depth);
        QFETCH(int, pops);
        FakeNavigator stack{depth};
        const DetailBackTarget target{nullptr, stack.navigator()};
        QCOMPARE(detailPageMayPop(target), pops > 0);
        SafeDetailPopScope scope(target, kFallback, new QWidget);
        scope.back();
        QCOMPARE(stack.pops, pops);
        // A fresh navigator, because the scope above may already have lowered the depth of the
        // first one.
        FakeNavigator direct{depth};
        returnFromDetail({nullptr, direct.navigator()}, kFallback);
        QCOMPARE(direct.pops, pops);
        QVERIFY(!detailPageMayPop({}));  // neither router nor navigator
        // With nothing to go back through, the call must simply return.
        returnFromDetail({}, kFallback);
    }
};

QUILLORY_TEST_CLASS(DetailBackTest)
#include "detail_back_test.moc"
