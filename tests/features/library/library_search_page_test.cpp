/*
 * Tests the library's search page against a real workspace holding five works, of which an
 * archived and a trashed one must stay out of the results. SearchSpace creates the works, can
 * store an earlier search history, and builds the page with a recording navigator and preferences
 * that count changes. The tests then type, press Enter, click cards or history chips, and compare
 * the works shown, the history and what was written. Filtering is expected at once, while loading,
 * painting and saving the history are waited for.
 */
#include "test_registry.h"

#include "scoped_language.h"

#include "../story/workspace/workspace_fixture.h"

#include "features/community/data/search_history_store.h"
#include "features/story/domain/nouvra_work.h"
#include "features/library/presentation/library_search_page.h"
#include "l10n/localization_scope.h"
#include "l10n/quillory_asset_loader.h"
#include "platform/preferences/preference_store.h"
#include "product_look.h"
#include "scoped_product_look.h"
#include "shared/controls/app_bar_search_field.h"
#include "shared/controls/hit_area_list_view.h"
#include "shell/app_navigator.h"
#include "test_locations.h"

#include <QCursor>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace quillory;
using namespace quillory::library;
using quillory::story::test::WorkspaceSpace;
using quillory::test::run;

namespace library_search_page_test {

// Says that no page lies below, which is the condition under which the back button has to choose a
// location itself; go() merely notes it.
class SearchPageNavigator final : public app::AppNavigator {
public:
    bool canPop() const override { return false; }
    bool pop(const QVariant&) override { return false; }
    bool maybePop() override { return false; }
    void go(const QString& location) override { locations << location; }

    QStringList locations;
};

// Memory preferences that count the history writes.
class SearchPagePreferences final : public platform::PreferenceStore {
public:
    std::optional<QVariant> value(const QString& key) const override { return memory.value(key); }
    QStringList keys() const override { return memory.keys(); }
    void write(const QString& key, const QVariant& value) override {
        // Writing and removing both count as a change, so a test can prove that an action left the
        // stored history alone. Clearing the whole store is passed on without being counted.
        ++writes;
        memory.write(key, value);
    }
    void remove(const QString& key) override {
        ++writes;
        memory.remove(key);
    }
    void clear() override { memory.clear(); }

    // Open to the tests so that a history can be put in place directly, without raising the
    // counter.
    platform::MemoryPreferenceStore memory;
    int writes = 0;
};

// Three library works, newest change last made, plus an archived and a trashed one.
struct SearchSpace {
    // Pages built from this space capture its address in their callbacks. A test therefore
    // declares the space before the page, so that the page is destroyed first, and does not copy
    // or move the space.
    WorkspaceSpace space;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace{space.open()};
    std::shared_ptr<SearchPagePreferences> preferences = std::make_shared<SearchPagePreferences>();
    SearchPageNavigator navigator;
    QStringList opened;

    SearchSpace() {
        add(QStringLiteral("Quiet Hours"), {});
        add(QStringLiteral("Salt Harbour"), QStringLiteral("Fishing boats come home late."));
        add(QStringLiteral("Night Road"), QStringLiteral("A lamp-keeper walks the cliff road each night."));
        // The archived and the trashed work both have "Night" in the title and "Lamp" in the
        // intro. The searches for these words would find them at once if the page did not leave
        // them out.
        run(workspace->archiveWork(add(QStringLiteral("Night Archive"), QStringLiteral("Lamp oil."))));
        run(workspace->deleteWork(add(QStringLiteral("Night Trash"), QStringLiteral("Lamp oil."))));
    }

    QString add(const QString& title, const QString& summary) {
        // Moves the clock on by a second per work, so no two share a time and the newest-first
        // order is definite.
        space.clock.now += 1000;
        NouvraWorkDraft draft;
        draft.title = title;
        draft.summary = summary;
        return run(workspace->createWork(draft)).id;
    }
    void storeHistory(const QString& json) {
        // Takes a JSON array of queries, the most recent first. Tests call this before building
        // the page, so the history is there when the page loads.
        preferences->memory.writeString(community::SharedPreferencesSearchHistoryStore::libraryKey(), json);
    }
    std::unique_ptr<LibrarySearchPage> page() {
        // Builds the page but does not show it: helpers that ask for visibility report nothing
        // until the test has called show().
        LibrarySearchPageServices services{.repository = workspace,
                                           .preferences = preferences,
                                           .assetFolder = test::builtAssetFolder(),
                                           .navigator = [this]() -> app::AppNavigator* { return &navigator; },
                                           .openWork = [this](const QString& id) { opened << id; }};
        auto built = std::make_unique<LibrarySearchPage>(std::move(services));
        built->resize(720, 640);
        return built;
    }
};

QStringList titlesOf(const std::vector<NouvraWork>& works) {
    QStringList titles;
    for (const NouvraWork& work : works) titles << work.title;
    return titles;
}

controls::AppBarSearchField* fieldOf(QWidget& page) { return page.findChild<controls::AppBarSearchField*>(); }

bool visible(QWidget& page, const char* name) {
    QWidget* child = page.findChild<QWidget*>(QString::fromLatin1(name));
    // A child that does not exist counts as not visible, so a negative check holds whether the
    // page hides the part or has not created it.
    return child != nullptr && child->isVisible();
}

// The chip texts shown, in order.
QStringList chipTexts(QWidget& page) {
    QStringList texts;
    for (QToolButton* text : page.findChildren<QToolButton*>(QStringLiteral("library-search-history-text"))) {
        // Hidden chips are left out, so the list is empty while a query keeps the history off the
        // page.
        if (text->isVisible()) texts << text->text();
    }
    return texts;
}

// Finds the chip by its text first and then looks for the part inside that same chip. This is
// needed because the parts carry the same object name in the different chips. The result is null
// if no visible chip has that text.
QToolButton* chipPart(QWidget& page, const QString& query, const char* part) {
    for (QWidget* chip : page.findChildren<QWidget*>(QStringLiteral("library-search-history-chip"))) {
        auto* text = chip->findChild<QToolButton*>(QStringLiteral("library-search-history-text"));
        if (chip->isVisible() && text != nullptr && text->text() == query) {
            return chip->findChild<QToolButton*>(QString::fromLatin1(part));
        }
    }
    return nullptr;
}

// The widget must not be null, since its rectangle is read before the click; a lookup by name has
// to have succeeded.
void clickCentre(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

// The painted list that shows the work's card, once it shows it.
controls::HitAreaListView* listShowing(const QWidget& page, const QString& card) {
    // The cards are painted areas and not widgets, so they are found by area name. Until the
    // card's area is known the result is null, and callers repeat the call until it is not.
    for (controls::HitAreaListView* list : page.findChildren<controls::HitAreaListView*>()) {
        if (list->isVisible() && list->areaNames().contains(card)) return list;
    }
    return nullptr;
}

}  // namespace library_search_page_test

using namespace library_search_page_test;

class LibrarySearchPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typingFiltersByTitleOrIntro_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("titles");

        QTest::newRow("nothing lists every library work, newest first")
            << QString() << QStringList{"Night Road", "Salt Harbour", "Quiet Hours"};
        QTest::newRow("case and surrounding spaces do not count") << QStringLiteral("  nIGHT ") << QStringList{"Night Road"};
        QTest::newRow("an intro matches") << QStringLiteral("LAMP") << QStringList{"Night Road"};
        // Shows that title and intro are both searched: "ho" is in the title "Quiet Hours", but
        // for "Salt Harbour" it is found in the intro's "home".
        QTest::newRow("title or intro") << QStringLiteral("ho") << QStringList{"Salt Harbour", "Quiet Hours"};
        QTest::newRow("nothing matches") << QStringLiteral("zebra") << QStringList{};
    }

    void typingFiltersByTitleOrIntro() {
        QFETCH(QString, typed);
        QFETCH(QStringList, titles);
        SearchSpace search;
        std::unique_ptr<LibrarySearchPage> page = search.page();
        page->show();
        // The works arrive after the page is shown; typing before that would filter an empty list.
        QTRY_COMPARE(titlesOf(page->shownWorks()).size(), 3);
        // The field has to hold the focus without a click. Asking the page for its focus widget
        // also works when the window is not the active one.
        QCOMPARE(page->focusWidget(), static_cast<QWidget*>(fieldOf(*page)));

        QTest::keyClicks(fieldOf(*page), typed);
        // Only the surrounding spaces go: "  nIGHT " becomes the query "nIGHT", with its case
        // kept.
        QCOMPARE(page->query(), typed.trimmed());
        QCOMPARE(titlesOf(page->shownWorks()), titles);
        // The notice for no results belongs to a query that finds nothing; with an empty field the
        // full list is shown instead.
        QCOMPARE(visible(*page, "library-search-empty"), !typed.isEmpty() && titles.isEmpty());
        QCOMPARE(visible(*page, "library-search-results"), !titles.isEmpty());
        // Typing alone remembers nothing.
        QCOMPARE(search.preferences->writes, 0);
        QVERIFY(page->history().isEmpty());
    }

    void enterAndOpeningAResultRecordTheQuery() {
        SearchSpace search;
        std::unique_ptr<LibrarySearchPage> page = search.page();
        page->show();
        QTRY_COMPARE(page->shownWorks().size(), size_t(3));
        controls::AppBarSearchField* field = fieldOf(*page);
        QVERIFY(!visible(*page, "library-search-clear-history"));

        QTest::keyClicks(field, QStringLiteral(" night "));
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(page->history(), QStringList{"night"});
        // Enter also puts the trimmed query back into the field, so " night " is replaced there
        // too.
        QCOMPARE(field->text(), QStringLiteral("night"));
        QVERIFY(visible(*page, "library-search-clear-history"));
        // The chips wait for an empty query.
        QVERIFY(!visible(*page, "library-search-history"));

        field->clear();
        // The trailing space is typed on purpose: the recorded entry below has to be "Salt",
        // trimmed but with its capital letter.
        QTest::keyClicks(field, QStringLiteral("Salt "));
        const QString first = QStringLiteral("work-card-") + page->shownWorks().front().id;
        controls::HitAreaListView* list = nullptr;
        // The lookup is assigned inside the condition, so it is repeated until the card is there,
        // and the last result is the one clicked.
        QTRY_VERIFY((list = listShowing(*page, first)) != nullptr);
        // The click goes to the viewport, at the centre of the card's area, because there is no
        // card widget to receive it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->areaRect(first).center());
        QCOMPARE(search.opened, QStringList{page->shownWorks().front().id});
        // The newer query comes first, ahead of the one recorded with Enter.
        QTRY_COMPARE(page->history(), (QStringList{"Salt", "night"}));

        // An empty query opens without recording.
        field->clear();
        QTRY_COMPARE(chipTexts(*page), (QStringList{"Salt", "night"}));
        // Taken after the chips are back, when the two earlier queries are already stored, so a
        // later difference could come only from opening the work.
        const int writes = search.preferences->writes;
        // With the field empty the list again holds the three works, and the last one is the
        // oldest, "Quiet Hours".
        const QString last = QStringLiteral("work-card-") + page->shownWorks().back().id;
        QTRY_VERIFY((list = listShowing(*page, last)) != nullptr);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->areaRect(last).center());
        QCOMPARE(search.opened.size(), 2);
        QCOMPARE(search.preferences->writes, writes);
    }

    void aHistoryChipSearchesAgainAndTheCrossForgetsIt() {
        SearchSpace search;
        search.storeHistory(QStringLiteral("[\"lamp\",\"salt\"]"));
        std::unique_ptr<LibrarySearchPage> page = search.page();
        page->show();
        QTRY_COMPARE(page->shownWorks().size(), size_t(3));
        QCOMPARE(chipTexts(*page), (QStringList{"lamp", "salt"}));
        QVERIFY(visible(*page, "library-search-clear-history"));

        // Clicking the chip fills the field, puts the cursor behind the four letters and filters
        // at once. The query also moves to the front of the history instead of being listed twice.
        clickCentre(chipPart(*page, QStringLiteral("salt"), "library-search-history-text"));
        QCOMPARE(fieldOf(*page)->text(), QStringLiteral("salt"));
        QCOMPARE(fieldOf(*page)->cursorPosition(), 4);
        QCOMPARE(titlesOf(page->shownWorks()), QStringList{"Salt Harbour"});
        QTRY_COMPARE(page->history(), (QStringList{"salt", "lamp"}));

        // The chips are shown only for an empty query, so the field is cleared before another chip
        // can be clicked.
        fieldOf(*page)->clear();
        QTRY_COMPARE(chipTexts(*page), (QStringList{"salt", "lamp"}));
        clickCentre(chipPart(*page, QStringLiteral("lamp"), "library-search-history-remove"));
        QTRY_COMPARE(chipTexts(*page), QStringList{"salt"});

        clickCentre(page->findChild<QWidget*>(QStringLiteral("library-search-clear-history")));
        QTRY_VERIFY(page->history().isEmpty());
        QVERIFY(!visible(*page, "library-search-history"));
        QVERIFY(!visible(*page, "library-search-clear-history"));
        // Clearing has to remove the key itself from the preferences; a stored empty list would
        // still give a value here.
        QVERIFY(!search.preferences->value(community::SharedPreferencesSearchHistoryStore::libraryKey()));
    }

    void backWithoutAPageBelowGoesHome() {
        SearchSpace search;
        std::unique_ptr<LibrarySearchPage> page = search.page();
        page->show();
        clickCentre(page->findChild<QWidget*>(QStringLiteral("library-search-back")));
        // With nothing to pop, one single navigation to the home page is expected.
        QCOMPARE(search.navigator.locations, QStringList{"/home"});
    }

    void screenshotUnderEnglishTexts() {
        // Language and look are set before the page is built and, being declared first, are taken
        // back after it is gone.
        const test::ScopedLanguage texts(QStringLiteral("en"));
        const test::ScopedProductLook look;
        SearchSpace search;
        search.storeHistory(QStringLiteral("[\"lamp\",\"night road\",\"harbour\"]"));
        std::unique_ptr<LibrarySearchPage> page = search.page();
        page->resize(960, 640);
        // The pointer off the window, so the back button is not drawn hovered.
        QCursor::setPos(2000, 2000);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QTRY_COMPARE(page->shownWorks().size(), size_t(3));
        // The picture needs the works as well as the three chips, and both are waited for
        // separately.
        QTRY_COMPARE(chipTexts(*page).size(), 3);
        QTest::qWait(100);
        const QString path = test::saveProductScreenshot(*page, QStringLiteral("library/search-page"));
        // An image is null if the file is missing or cannot be read, so this checks more than that
        // a path was returned.
        QVERIFY(!QImage(path).isNull());
    }
};

QUILLORY_TEST_CLASS(LibrarySearchPageTest)
#include "library_search_page_test.moc"
