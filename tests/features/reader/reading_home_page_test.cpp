/*
 * Drives the reading home page through a rig that supplies simple widgets for its storefront,
 * follow and history screens. Genres travel both ways: a tab change reaches the storefront through
 * a setter, and a pick inside the storefront reaches the page through a callback. The rig counts
 * setter calls that really change the genre, which lets the tests detect echoes and needless
 * updates. Other tests check that hidden screens keep their scroll position and that the search
 * button exists only when a search action is given.
 */
#include "test_registry.h"

#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"

#include "features/reader/presentation/reading_home_page.h"
#include "shared/panels/panel_segmented_control.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace quillory;
using namespace quillory::reader;
using online_store::OnlineStoreGenre;

namespace reading_home_page_test {

// A storefront that scrolls, keeps its genre and counts the genre changes the home makes.
struct HomeStorefront {
    // Null until the page has the storefront built.
    QScrollArea* area = nullptr;
    OnlineStoreGenre genre = OnlineStoreGenre::longNovel;
    int changes = 0;
    ReadingHomeScreens::GenreChanged report;

    // The user picks a genre inside the storefront.
    void pick(OnlineStoreGenre picked) {
        // Set before reporting, so if the page answers by calling the setter with the same genre,
        // the setter returns early and changes stays as it was.
        genre = picked;
        report(picked);
    }
};

// The lambdas capture this, so a rig must stay where it was built and must not be moved.
struct HomeRig {
    explicit HomeRig(bool withSearch = false) {
        ReadingHomeScreens screens;
        screens.storefront = [this](OnlineStoreGenre genre, ReadingHomeScreens::GenreChanged changed) {
            storefront.genre = genre;
            storefront.report = std::move(changed);
            storefront.area = new QScrollArea;
            storefront.area->setObjectName(QStringLiteral("storefront"));
            auto* tall = new QWidget;
            // Far taller than the 700 pixel page, so there is a real scroll range.
            tall->setMinimumHeight(4000);
            storefront.area->setWidget(tall);
            return ReadingStorefront{storefront.area, [this](OnlineStoreGenre shown) {
                                         // A repeated genre is not counted, so changes holds real
                                         // switches only.
                                         if (shown == storefront.genre) return;
                                         storefront.genre = shown;
                                         ++storefront.changes;
                                     }};
        };
        screens.follow = [] {
            auto* follow = new QWidget;
            follow->setObjectName(QStringLiteral("follow"));
            return follow;
        };
        screens.history = [] {
            auto* history = new QWidget;
            history->setObjectName(QStringLiteral("history"));
            return history;
        };
        // Left empty, this means "no search", and the page then has no search button.
        std::function<void()> search;
        if (withSearch) search = [this] { ++searches; };
        page = std::make_unique<ReadingHomePage>(std::move(screens), std::move(search));
        page->resize(420, 700);
        page->show();
    }

    void pressSegment(ReadingHomeSegment segment) {
        // Uses the enum value as the position, so the segments must be laid out in enum order.
        QTest::mouseClick(page->segments()->segment(int(segment)), Qt::LeftButton);
    }

    HomeStorefront storefront;
    int searches = 0;
    // Declared last and so destroyed first, while the storefront and counter its callbacks point
    // to still exist.
    std::unique_ptr<ReadingHomePage> page;
};

}  // namespace reading_home_page_test

using namespace reading_home_page_test;

class ReadingHomePageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and data row, so each rig is built in the same language, and
    // cleanup() ends it.
    void init() { language_.emplace(QStringLiteral("zh")); }
    void cleanup() { language_.reset(); }

    void theBarAndItsSearch_data() {
        QTest::addColumn<bool>("withSearch");
        QTest::newRow("reading home") << true;
        QTest::newRow("mine") << false;
    }
    void theBarAndItsSearch() {
        QFETCH(bool, withSearch);
        HomeRig rig(withSearch);
        QVERIFY(rig.page->segments()->width() <= ReadingHomePage::kSegmentWidthLimit);
        QCOMPARE(rig.page->segments()->count(), 3);
        QCOMPARE(rig.page->genreTabs()->count(), 4);
        QCOMPARE(rig.page->searchButton() != nullptr, withSearch);
        if (withSearch) {
            QTest::mouseClick(rig.page->searchButton(), Qt::LeftButton);
            QCOMPARE(rig.searches, 1);
        }
    }

    void theGenreRowShows() {
        // Created before the rig so that the look is in place when the widgets are built, and
        // undone after they are gone.
        test::ScopedProductLook look;
        HomeRig rig(true);
        QTRY_VERIFY(rig.page->genreTabs()->isVisible() && rig.page->genreTabs()->height() > 0);
        QVERIFY(!test::saveProductScreenshot(*rig.page, QStringLiteral("reader/reading-home")).isEmpty());
    }

    void hiddenSegmentsKeepTheirState() {
        HomeRig rig;
        // Tabs run longNovel 0, mediumShort 1, ebook 2, article 3.
        rig.page->genreTabs()->setCurrentIndex(2);
        QCOMPARE(rig.storefront.genre, OnlineStoreGenre::ebook);
        QScrollBar* bar = rig.storefront.area->verticalScrollBar();
        // The range exists only after layout. Setting 900 earlier would be clamped to the old
        // maximum.
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(900);
        rig.pressSegment(ReadingHomeSegment::follow);
        QCOMPARE(rig.page->segment(), ReadingHomeSegment::follow);
        QCOMPARE(rig.page->screens()->currentWidget()->objectName(), QStringLiteral("follow"));
        // The genre row fades out, then hides.
        QTRY_VERIFY(!rig.page->genreRow()->isVisible());
        rig.pressSegment(ReadingHomeSegment::recommend);
        // Checked without waiting: the row must be visible again at once, unlike its delayed
        // hiding.
        QVERIFY(rig.page->genreRow()->isVisible());
        QCOMPARE(rig.page->screens()->currentWidget(), rig.storefront.area);
        QCOMPARE(bar->value(), 900);
        QCOMPARE(rig.page->genre(), OnlineStoreGenre::ebook);
        QCOMPARE(rig.page->genreTabs()->currentIndex(), 2);
        // Still the one change from the tab switch, so coming back did not send the genre again.
        QCOMPARE(rig.storefront.changes, 1);
    }

    void aGenrePickedInTheStorefrontMovesTheTabs() {
        HomeRig rig;
        rig.storefront.pick(OnlineStoreGenre::article);
        QCOMPARE(rig.page->genreTabs()->currentIndex(), 3);
        QCOMPARE(rig.page->genre(), OnlineStoreGenre::article);
        QCOMPARE(rig.storefront.changes, 0);
    }

    void pickingTheSelectedOnesChangesNothing() {
        HomeRig rig;
        QTabBar* tabs = rig.page->genreTabs();
        // tabRect is in the tab bar's own coordinates, as mouseClick expects. Tab 0 is already
        // selected.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        QCOMPARE(rig.page->genre(), OnlineStoreGenre::longNovel);
        QCOMPARE(rig.storefront.changes, 0);
        rig.pressSegment(ReadingHomeSegment::recommend);
        QCOMPARE(rig.page->segment(), ReadingHomeSegment::recommend);
        QVERIFY(rig.page->genreRow()->isVisible());
        // A click on another tab does raise the count to 1, which shows that the zero above was
        // not due to clicks missing the tabs.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(rig.storefront.genre, OnlineStoreGenre::mediumShort);
        QCOMPARE(rig.storefront.changes, 1);
    }

private:
    std::optional<test::ScopedLanguage> language_;
};

QUILLORY_TEST_CLASS(ReadingHomePageTest)
#include "reading_home_page_test.moc"
