/*
 * Turns outside links into in-app locations and follows some of those locations into a real
 * router. Table rows give a link to AppDeepLinkResolver, built with the product's web host, and
 * compare the location it returns, or its refusal. The other tests use a desktop router made from
 * the default app registry and look at the current page, its query parameters and the page beneath
 * it. The last test feeds thousands of altered and random links to one resolver, which must
 * neither throw nor return a location without a leading slash.
 */
#include "router_fixtures.h"
#include "test_registry.h"

#include "app/shell/app_deep_link_resolver.h"
#include "shell/product_links.h"
#include "app/shell/app_link_navigation.h"

#include <QRandomGenerator>
#include <QTest>

using namespace quillory;
using namespace quillory::app;

namespace {

// The rows accept a token of 40 characters and refuse 29 and 65, so the length is bounded on both
// sides.
const QString kToken40 = QString(40, QLatin1Char('a'));
const QString kToken29 = QString(29, QLatin1Char('a'));

// Each call builds a new app registry, service registry and router, so no history passes from one
// test to another. No guards are given, so the guard registry made by registryWith starts empty.
std::unique_ptr<AppRouter> desktopRouter() {
    return AppRouter::forShell(buildDefaultAppRegistry(), test::registryWith(test::desktopProfile()));
}

}  // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot of the same name without that ending.
class DeepLinkTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void resolvesTheRules_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("expected");  // empty: refused
        QTest::newRow("hand-off token of 40") << QStringLiteral("quillory://writing/handoff/") + kToken40
                                              << QStringLiteral("/writing-handoff/") + kToken40;
        QTest::newRow("hand-off token of 29") << QStringLiteral("quillory://writing/handoff/") + kToken29 << QString();
        QTest::newRow("hand-off token of 65")
            << QStringLiteral("quillory://writing/handoff/") + QString(65, QLatin1Char('b')) << QString();
        // In the app scheme "writing" is the URL's host, while on the web it is the first path
        // segment. Both forms must reach the same location.
        QTest::newRow("hand-off on the web") << QStringLiteral("https://www.quillory.app/writing/handoff/") + kToken40
                                             << QStringLiteral("/writing-handoff/") + kToken40;
        // Only keys the register page knows are carried over: invite stays and utm is dropped.
        QTest::newRow("register keeps its keys")
            << QStringLiteral("quillory://register?invite=AB12&utm=x") << QStringLiteral("/user/register?invite=AB12");
        // Pluses read as blanks and values are trimmed, so "+C1+" becomes C1, while invite, two
        // encoded blanks, ends up empty and is left out. The link has from before communityCode
        // but the location has them the other way round: the resolver sets the order, not the
        // link.
        QTest::newRow("register drops a blank value, keeps key order")
            << QStringLiteral("quillory://register?from=%2Fhome&invite=%20%20&communityCode=+C1+")
            << QStringLiteral("/user/register?communityCode=C1&from=%2Fhome");
        QTest::newRow("invite alone") << QStringLiteral("quillory://invite") << QStringLiteral("/invite");
        QTest::newRow("invite with a code keeps every parameter")
            << QStringLiteral("quillory://invite/AB12?x=1") << QStringLiteral("/invite/AB12?x=1");
        // Only the host part of the URL is folded to lower case; the code AB12 is in the path and
        // keeps its case.
        QTest::newRow("host is lower-cased") << QStringLiteral("quillory://INVITE/AB12") << QStringLiteral("/invite/AB12");
        // Unlike a bare invite link, which has a page of its own, a bare community link is refused
        // because it names no community.
        QTest::newRow("community alone") << QStringLiteral("quillory://community") << QString();
        QTest::newRow("community sub-page")
            << QStringLiteral("quillory://community/42/members") << QStringLiteral("/community/42/members");
        QTest::newRow("entity segment") << QStringLiteral("quillory://work/abc") << QStringLiteral("/work/abc");
        QTest::newRow("cooperation page in the app") << QStringLiteral("quillory://alliance/AB12CD34")
                                                     << QStringLiteral("/alliance/AB12CD34");
        // The blank must still be written as %20 in the location, not decoded to a raw space.
        QTest::newRow("cooperation page on the web") << QStringLiteral("https://quillory.app/alliance/AB%2012")
                                                     << QStringLiteral("/alliance/AB%2012");
        QTest::newRow("cooperation page without a code") << QStringLiteral("quillory://alliance") << QString();
        QTest::newRow("unknown app link") << QStringLiteral("quillory://settings") << QString();
        QTest::newRow("empty app link") << QStringLiteral("quillory://") << QString();
        QTest::newRow("web path of a work") << QStringLiteral("https://quillory.app/?path=/work/abc")
                                            << QStringLiteral("/work/abc");
        QTest::newRow("web index page") << QStringLiteral("https://quillory.app/index.html") << QString();
        QTest::newRow("web index page with an invitation")
            << QStringLiteral("https://quillory.app/index.html?invite=K9") << QStringLiteral("/invite/entry?invite=K9");
        // The path parameter chooses the page here, since the URL's own path is only "/". Of the
        // remaining parameters invite is kept and x is dropped.
        QTest::newRow("web path keeps only the invitation")
            << QStringLiteral("https://quillory.app/?path=/community/7&invite=K9&x=1")
            << QStringLiteral("/community/7?invite=K9");
        // A path parameter that names no entity page refuses the whole link. There is no fall back
        // to /invite/AB or to the invite parameter, though either could resolve by itself.
        QTest::newRow("web path outside the entities refuses the link")
            << QStringLiteral("https://quillory.app/invite/AB?path=/settings&invite=K9") << QString();
        // A path parameter starting with two slashes is passed over instead of refusing the link.
        // The URL's own path then decides, and the parameter stays behind as plain query data with
        // its slashes encoded.
        QTest::newRow("web path with two slashes is skipped")
            << QStringLiteral("https://quillory.app/work/abc?path=//evil.example/x")
            << QStringLiteral("/work/abc?path=%2F%2Fevil.example%2Fx");
        QTest::newRow("web invite") << QStringLiteral("https://quillory.app/invite/AB12?x=1")
                                    << QStringLiteral("/invite/AB12?x=1");
        QTest::newRow("web community id is encoded")
            << QStringLiteral("https://quillory.app/community/a%20b") << QStringLiteral("/community/a%20b");
        QTest::newRow("web path of an author")
            << QStringLiteral("https://quillory.app/community-author/u1") << QStringLiteral("/community-author/u1");
        QTest::newRow("web page of nothing") << QStringLiteral("https://quillory.app/about") << QString();
        // This host is not the product's web host, and the location comes from the path segments
        // alone.
        QTest::newRow("other web host reads as segments")
            << QStringLiteral("https://example.org/invite/AB12") << QStringLiteral("/invite/AB12");
    }

    void resolvesTheRules() {
        QFETCH(QString, link);
        QFETCH(QString, expected);
        // A refusal is turned into a null QString, which compares equal to an empty one, so the
        // empty cells of the table match it.
        const std::optional<QString> location = AppDeepLinkResolver(ProductLinks::standard().webHost()).resolve(QUrl(link));
        QCOMPARE(location.value_or(QString()), expected);
    }

    // The query is read twice, by the resolver and again by the router, so a plus and a blank must
    // stay distinct through both. In "a%2Bb+c" the escaped plus is a real one and the bare plus is
    // a blank, which gives "a+b c".
    void keepsAPlusAndABlankIntoTheRouterParameters() {
        const std::optional<QString> location =
            AppDeepLinkResolver(ProductLinks::standard().webHost()).resolve(QUrl(QStringLiteral("quillory://invite/share?name=a%2Bb+c&note=x%20y")));
        QVERIFY(location.has_value());
        auto router = desktopRouter();
        router->go(*location);
        const AppRoutePage* page = router->currentPage();
        QVERIFY(page != nullptr && !page->isError());
        QCOMPARE(page->state.routeName, QStringLiteral("invite-share"));
        QCOMPARE(page->state.queryParameter(QStringLiteral("name")), QStringLiteral("a+b c"));
        QCOMPARE(page->state.queryParameter(QStringLiteral("note")), QStringLiteral("x y"));
    }

    // An outside link leaves two pages on the stack, the community home below and the linked page
    // on top, so going back ends at the home and not outside the app. Only the linked page carries
    // the external mark.
    void opensALinkAboveTheCommunityHome() {
        auto router = desktopRouter();
        openExternalAppLocation(*router, QStringLiteral("/community/7"));
        const AppRoutePage* page = router->currentPage();
        QVERIFY(page != nullptr);
        QCOMPARE(page->state.location, QStringLiteral("/community/7"));
        QVERIFY(page->state.fromExternalLink);
        QVERIFY(router->pop());
        QCOMPARE(router->currentPath(), QStringLiteral("/community-home"));
        // The page is asked for again because the pointer taken above belongs to the page just
        // popped.
        QVERIFY(!router->currentPage()->state.fromExternalLink);

        // When the link is the home itself no second copy is stacked, so there is nothing to pop.
        openExternalAppLocation(*router, QStringLiteral("/community-home"));
        QCOMPARE(router->currentPath(), QStringLiteral("/community-home"));
        QVERIFY(!router->canPop());
    }

    void pushesTheSignInPageWithTheCurrentLocation() {
        auto router = desktopRouter();
        // The location has its own "?", "=" and a blank. It comes back whole from the from
        // parameter only if it is encoded when placed inside the sign-in page's query.
        router->go(QStringLiteral("/community/7?tab=a b"));
        QWidget context;
        QVERIFY(openLoginRequiredPage(&context, *router));
        QCOMPARE(router->currentPage()->state.routeName, QStringLiteral("user-login"));
        QCOMPARE(router->currentPage()->state.queryParameter(QStringLiteral("from")),
                 QStringLiteral("/community/7?tab=a b"));
        // Without a context widget the call reports false, even though the router is there.
        QVERIFY(!openLoginRequiredPage(nullptr, *router));
    }

    // Outside input: random bytes and mutations of good links never throw.
    void neverThrowsOnRandomOrMutatedLinks() {
        const QStringList seeds = {
            QStringLiteral("quillory://writing/handoff/") + kToken40,
            QStringLiteral("quillory://register?invite=AB12&from=%2Fhome"),
            QStringLiteral("https://www.quillory.app/?path=/community/7&invite=K9"),
            QStringLiteral("https://quillory.app/community/x"),
            QStringLiteral("quillory://community/42/members?x=1"),
        };
        // Characters are drawn one at a time, so "%ZZ" and "%00" are not inserted as units. The
        // percent sign occurs four times in the string and is drawn more often for it, which makes
        // broken escapes likelier.
        const QString alphabet = QStringLiteral("/?&=%#+:. azAZ09_-\u00e9\u4e2d%ZZ%2F%00");
        // The fixed seed gives the same links on each run, so a failure can be repeated.
        QRandomGenerator random(20261215);
        const AppDeepLinkResolver resolver(ProductLinks::standard().webHost());
        for (int round = 0; round < 4000; ++round) {
            QString text = seeds[static_cast<qsizetype>(random.bounded(seeds.size()))];
            // The upper bound is exclusive: one to seven edits.
            const int edits = random.bounded(1, 8);
            for (int edit = 0; edit < edits; ++edit) {
                // The position may equal the length. That is a valid place to insert, at the end,
                // but there is no character there to remove or replace, hence the size checks
                // below.
                const qsizetype at = random.bounded(text.size() + 1);
                const QChar c = alphabet[static_cast<qsizetype>(random.bounded(alphabet.size()))];
                switch (random.bounded(3)) {
                    case 0:
                        text.insert(at, c);
                        break;
                    case 1:
                        if (at < text.size()) text.remove(at, 1);
                        break;
                    default:
                        if (at < text.size()) text[at] = c;
                        break;
                }
            }
            // Every fifth round, 800 of the 4000, throws the edited link away and uses 0 to 39
            // random bytes instead. Latin-1 maps each byte to one character, so no byte is lost in
            // the conversion.
            if (round % 5 == 0) {
                QByteArray bytes(random.bounded(0, 40), '\0');
                for (char& b : bytes) b = static_cast<char>(random.bounded(256));
                text = QString::fromLatin1(bytes);
            }
            try {
                const std::optional<QString> location = resolver.resolve(QUrl(text));
                // Refusing a link is a valid answer; only a returned location has to start with a
                // slash.
                if (location) QVERIFY2(location->startsWith(QLatin1Char('/')), qPrintable(text));
            } catch (...) {
                QFAIL(qPrintable(QStringLiteral("threw for ") + text));
            }
        }
    }
};

QUILLORY_TEST_CLASS(DeepLinkTest)
#include "deep_link_test.moc"
