/*
 * Drives a ReaderChrome inside a plain host widget and checks what its top and bottom bars show,
 * how their buttons look and which callback a click runs. Each test builds its own host, calls
 * layout with the host's rectangle, hands over a ReaderChromeInputs and only then shows the host.
 * chromeInputs gives the shared starting set, and a test adds or replaces actions on its copy
 * before passing it on. Widgets are found by object name, so those names are part of what the
 * tests hold fixed.
 */
#include "test_registry.h"

#include "product_look.h"

#include "features/reader/domain/reader_copy.h"
#include "features/reader/presentation/reader_chrome.h"
#include "shared/appearance/reader_theme_palette.h"

#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace quillory;
using namespace quillory::reader;

namespace readerchrometest {

// Counts the clicks that reach the page under the bars.
class ClickCounter final : public QWidget {
public:
    using QWidget::QWidget;
    int clicks = 0;

protected:
    // Counts on the press, so a press and its release add one. The base handler is not called, so
    // the event stays accepted here.
    void mousePressEvent(QMouseEvent*) override { ++clicks; }
};

// Only back, bookmark and settings get a callback. The community and bottom bar actions stay
// unset, which is what lets a test switch on one part at a time. An empty lambda still counts as
// given, and that is enough for its button to show.
ReaderChromeInputs chromeInputs() {
    ReaderChromeInputs inputs;
    inputs.visible = true;
    inputs.bookTitle = QStringLiteral("雪夜");
    inputs.chapterTitle = QStringLiteral("第一章　长街");
    inputs.colors = ReaderColors::fromPalette(ReaderThemePalette::fromPreset(ReaderThemePreset::warmPaper));
    inputs.actions.back = [] {};
    inputs.actions.toggleBookmark = [] {};
    inputs.actions.openSettings = [] {};
    return inputs;
}

// False both when no widget has the name and when it exists but is hidden, so callers need not
// know whether an unused button is hidden or never built. isVisibleTo looks at the chain up to the
// host only, so the host itself need not be on screen.
bool shownIn(QWidget& host, const char* key) {
    auto* widget = host.findChild<QWidget*>(QString::fromLatin1(key));
    return widget != nullptr && widget->isVisibleTo(&host);
}

}  // namespace readerchrometest

using namespace readerchrometest;

class ReaderChromeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, so all of them see the same styling.
    void initTestCase() { quillory::test::applyProductLook(); }

    void aBookWithoutCommunityIdsShowsNeitherAuthorNorMenu() {
        QWidget host;
        host.resize(600, 800);
        ReaderChrome chrome(&host);
        chrome.layout(host.rect());
        chrome.setInputs(chromeInputs());
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QVERIFY(!shownIn(host, "reader-chrome-author"));
        QVERIFY(!shownIn(host, "reader-chrome-community"));
        QVERIFY(!shownIn(host, "reader-chrome-comments"));
        QVERIFY(shownIn(host, "reader-chrome-back"));
        QVERIFY(shownIn(host, "reader-chrome-bookmark"));
        QVERIFY(shownIn(host, "reader-chrome-settings"));
        // The tooltip is compared and not the label's own text, so the check holds even where the
        // label draws a shortened title.
        auto* chapter = host.findChild<QLabel*>(QStringLiteral("reader-chrome-chapter-title"));
        QCOMPARE(chapter->toolTip(), u"第一章　长街"_qs);
        // No bottom action given: the bottom bar stays away.
        QVERIFY(!chrome.bottomBar()->isVisible());
    }

    void aFavouriteAloneMakesAMenuOfThatItem() {
        ReaderChromeInputs inputs = chromeInputs();
        inputs.actions.toggleFavorite = [] {};
        // The list of menu entries is a plain function of the actions, so it is checked before any
        // widget exists.
        QCOMPARE(readerCommunityMenuActions(inputs.actions),
                 std::vector<ReaderCommunityMenuAction>{ReaderCommunityMenuAction::favorite});
        QWidget host;
        host.resize(600, 800);
        ReaderChrome chrome(&host);
        chrome.layout(host.rect());
        chrome.setInputs(inputs);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        auto* face = host.findChild<QToolButton*>(QStringLiteral("reader-chrome-community"));
        QVERIFY(face->isVisible());
        QCOMPARE(face->toolTip(), ReaderCopy::communityActions());
        face->click();
        QMenu* menu = nullptr;
        // The assignment sits inside the polled expression: each retry searches again, and the hit
        // stays in menu for the checks below.
        QTRY_VERIFY((menu = host.findChild<QMenu*>(QStringLiteral("reader-community-menu"))) != nullptr);
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().front()->text(), ReaderCopy::addFavorite());
        menu->close();

        inputs.actions.openCommunity = [] {};
        inputs.actions.toggleFollow = [] {};
        // The order is fixed by the function, not by the order of assignment: favourite was set
        // first, yet community leads.
        QCOMPARE(readerCommunityMenuActions(inputs.actions),
                 (std::vector<ReaderCommunityMenuAction>{ReaderCommunityMenuAction::community,
                                                         ReaderCommunityMenuAction::favorite,
                                                         ReaderCommunityMenuAction::follow}));
    }

    void theBookmarkHasTwoLooks() {
        QWidget host;
        host.resize(600, 800);
        ReaderChrome chrome(&host);
        chrome.layout(host.rect());
        ReaderChromeInputs inputs = chromeInputs();
        int toggles = 0;
        inputs.actions.toggleBookmark = [&toggles] { ++toggles; };
        chrome.setInputs(inputs);
        host.show();
        auto* bookmark = host.findChild<ReaderChromeIconButton*>(QStringLiteral("reader-chrome-bookmark"));
        QVERIFY(!bookmark->isActiveLook());
        QCOMPARE(bookmark->toolTip(), ReaderCopy::addBookmark());
        // A colour channel can't hold 0.68 exactly. In eight bits it is 173 of 255, about 0.678,
        // hence the tolerance.
        QVERIFY(qAbs(bookmark->fillColor().alphaF() - 0.68) < 0.01);
        // rgb() leaves the alpha out, so tint and opacity are checked apart.
        QCOMPARE(bookmark->fillColor().rgb(), inputs.colors.divider.rgb());
        inputs.bookmarked = true;
        chrome.setInputs(inputs);
        // Read straight after setInputs with no wait, so the look has to switch within that call.
        QVERIFY(bookmark->isActiveLook());
        QCOMPARE(bookmark->toolTip(), ReaderCopy::removeBookmark());
        QCOMPARE(bookmark->fillColor().rgb(), inputs.colors.accent.rgb());
        QVERIFY(qAbs(bookmark->fillColor().alphaF() - 0.14) < 0.01);
        bookmark->click();
        // Two setInputs calls came before the click, so exactly 1 also shows that setting inputs
        // never runs the action.
        QCOMPARE(toggles, 1);
    }

    void bottomButtonsShowOnlyWithTheirActions_data() {
        QTest::addColumn<bool>("readAloud");
        QTest::addColumn<int>("buttons");
        QTest::newRow("without read-aloud") << false << 4;
        QTest::newRow("with read-aloud") << true << 5;
    }

    void bottomButtonsShowOnlyWithTheirActions() {
        QFETCH(bool, readAloud);
        QFETCH(int, buttons);
        QWidget host;
        host.resize(600, 800);
        ReaderChrome chrome(&host);
        chrome.layout(host.rect());
        ReaderChromeInputs inputs = chromeInputs();
        int opened = 0;
        inputs.actions.openContents = [&opened] { ++opened; };
        inputs.actions.openBrightness = [] {};
        inputs.actions.openReadingControls = [] {};
        inputs.actions.openTypesetting = [] {};
        if (readAloud) inputs.actions.openReadAloud = [] {};
        chrome.setInputs(inputs);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Polled, since the bar need not be visible the moment the host is.
        QTRY_VERIFY(chrome.bottomBar()->isVisible());
        int shown = 0;
        for (const char* key : {"reader-open-toc", "reader-open-brightness", "reader-open-controls",
                                "reader-open-typeset", "reader-open-tts"}) {
            shown += shownIn(host, key) ? 1 : 0;
        }
        QCOMPARE(shown, buttons);
        // The count alone would accept any four buttons; this pins the absent one to read-aloud.
        QCOMPARE(shownIn(host, "reader-open-tts"), readAloud);
        auto* contents = host.findChild<QToolButton*>(QStringLiteral("reader-open-toc"));
        contents->click();
        QCOMPARE(opened, 1);
        // A page turn sets the same actions again: the buttons stay and run the newest action.
        inputs.actions.openContents = [&opened] { opened += 10; };
        chrome.setInputs(inputs);
        // The same pointer means the button was kept and not rebuilt.
        QCOMPARE(host.findChild<QToolButton*>(QStringLiteral("reader-open-toc")), contents);
        contents->click();
        // 1 from the first click plus 10 from the new action. The old action would give 2, and
        // both together 12.
        QCOMPARE(opened, 11);
    }

    void aHiddenBarLetsAClickThrough() {
        ClickCounter host;
        host.resize(600, 800);
        ReaderChrome chrome(&host);
        chrome.layout(host.rect());
        ReaderChromeInputs inputs = chromeInputs();
        chrome.setInputs(inputs);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Waits until the bar rests in place, because onBar is taken from its geometry and
        // compared again at the end.
        QTRY_COMPARE(chrome.topBar()->shownProgress(), 1.0);
        const QPoint onBar = chrome.topBar()->geometry().center();
        QCOMPARE(host.childAt(onBar) != nullptr, true);
        inputs.visible = false;
        chrome.setInputs(inputs);
        // At once, before the fade has ended.
        QVERIFY(chrome.topBar()->shownProgress() > 0.5);
        QTest::mouseClick(&host, Qt::LeftButton, {}, onBar);
        QCOMPARE(host.clicks, 1);
        // The bar stays visible while it fades and is hidden only later, so this has to poll.
        QTRY_VERIFY(!chrome.topBar()->isVisible());
        QCOMPARE(chrome.topBar()->shownProgress(), 0.0);
        // Shown again, the bar slides back to its place.
        inputs.visible = true;
        chrome.setInputs(inputs);
        QTRY_COMPARE(chrome.topBar()->shownProgress(), 1.0);
        QCOMPARE(chrome.topBar()->geometry().center(), onBar);
    }
};

QUILLORY_TEST_CLASS(ReaderChromeTest)
#include "reader_chrome_test.moc"
