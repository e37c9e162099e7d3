/*
 * Checks which bars surround the chapter editor as focus, menus, the keyboard and desktop mode
 * change. The first tests drive ReaderEditorChromeState and the header label function as plain
 * values, one table row per case. The later ones open a real page through PageSpace, send it
 * events, and compare the bars, the body margins and the floating button. They wait for the editor
 * before looking at the page, since it isn't ready straight after opening.
 */
#include "test_registry.h"

#include "chapter_editor_page_fixture.h"
#include "screenshots.h"
#include "scoped_product_look.h"
#include "test_locations.h"

#include "features/chapter_page/presentation/reader_editor_chrome.h"
#include "l10n/localization_scope.h"
#include "l10n/quillory_asset_loader.h"
#include "platform/preferences/preference_store.h"
#include "shared/controls/shared_icon_action_bar_button.h"

using namespace quillory;
using namespace quillory::chapter_page_test;
using chapter_page::ReaderEditorBottomBar;
using chapter_page::ReaderEditorChromeState;
using chapter_page::ReaderEditorEditingHeader;
using chapter_page::ReaderEditorFloatingChromeButton;
using chapter_page::ReaderEditorTopBar;

namespace {

// "f" focused, "k" keyboard, "m" menu, "c" chrome visible.
ReaderEditorChromeState chromeTestState(const QString& flags) {
    // Every flag is assigned, so a missing letter means false whatever the struct's own default
    // is. "fk" gives focus and keyboard true, menu and chrome false.
    ReaderEditorChromeState state;
    state.editorFocused = flags.contains(u'f');
    state.keyboardVisible = flags.contains(u'k');
    state.editorMenuVisible = flags.contains(u'm');
    state.chromeVisible = flags.contains(u'c');
    return state;
}

struct ChromeTestViews {
    ReaderEditorTopBar* top;
    ReaderEditorEditingHeader* header;
    ReaderEditorBottomBar* bottom;
    QWidget* body;
};

ChromeTestViews chromeTestViews(chapter_page::LibraryChapterEditorPage& page) {
    // findChild searches the whole tree below the page and gives null unless both type and name
    // match, so a renamed widget turns up as a null pointer in the tests.
    return {page.findChild<ReaderEditorTopBar*>(QStringLiteral("reader-editor-top-bar")),
            page.findChild<ReaderEditorEditingHeader*>(QStringLiteral("reader-editor-editing-header")),
            page.findChild<ReaderEditorBottomBar*>(QStringLiteral("reader-editor-bottom-bar")),
            page.findChild<QWidget*>(QStringLiteral("reader-editor-body-padding"))};
}

chapter_page::LibraryChapterEditorPage& openChromeTestPage(PageSpace& fixture, const QString& title, bool desktop = false) {
    fixture.layout->setContentsMargins(0, 0, 0, 0);
    // The chapter has to exist first, because the page arguments are built from its id. Its text
    // must not be empty: the screenshot test waits for a word count above zero.
    const QString id = fixture.space.addChapter(title, QStringLiteral("他推开门，雪已经积了很厚。"));
    chapter_page::LibraryChapterEditorPageArguments arguments = fixture.arguments(id);
    arguments.desktopMode = desktop;
    return fixture.open(std::move(arguments));
}

}  // namespace

// Qt Test runs the private slots. A slot ending in _data fills the table for the slot of the same
// name, which then runs once per row.
class ReaderEditorChromeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Losing focus also drops the keyboard flag: "fkm" becomes "m", and "fk" becomes "c" because
    // no menu is left to keep the chrome hidden. When the keyboard hides, "fk" becomes "fc", so
    // focus and visible chrome can hold together. The last column is the call's own answer: a
    // repeated focus report on "f" must return false. The value in the restore rows is a filler.
    void eventsFollowTheTable_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("value");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("changed");
        QTest::newRow("focus gained") << "c" << "focus" << true << "f" << true;
        QTest::newRow("focus reported again") << "f" << "focus" << true << "f" << false;
        QTest::newRow("focus lost under a menu") << "fkm" << "focus" << false << "m" << true;
        QTest::newRow("focus lost") << "fk" << "focus" << false << "c" << true;
        QTest::newRow("menu opens") << "c" << "menu" << true << "m" << true;
        QTest::newRow("menu closes while focused") << "fm" << "menu" << false << "f" << true;
        QTest::newRow("menu closes") << "m" << "menu" << false << "c" << true;
        QTest::newRow("keyboard shows") << "f" << "keyboard" << true << "fk" << true;
        QTest::newRow("keyboard hides while focused") << "fk" << "keyboard" << false << "fc" << true;
        QTest::newRow("keyboard hides under a menu") << "fkm" << "keyboard" << false << "fm" << true;
        QTest::newRow("restore") << "fkm" << "restore" << false << "c" << true;
        QTest::newRow("restore when full") << "c" << "restore" << false << "c" << false;
    }
    void eventsFollowTheTable() {
        QFETCH(QString, start);
        QFETCH(QString, event);
        QFETCH(bool, value);
        QFETCH(QString, expected);
        QFETCH(bool, changed);
        ReaderEditorChromeState state = chromeTestState(start);
        bool answer = false;
        if (event == u"focus") answer = state.setEditorFocused(value);
        if (event == u"menu") answer = state.setEditorMenuVisible(value);
        if (event == u"keyboard") answer = state.setKeyboardVisible(value);
        if (event == u"restore") answer = state.restoreFullChrome();
        QCOMPARE(state, chromeTestState(expected));
        QCOMPARE(answer, changed);
    }

    // An open menu wins over the chrome flag: "cm" hides the bars, shows the editing header and
    // expects a top inset of 44. The keyboard flag alone shows neither, so its inset is empty.
    // Both desktop rows expect nothing shown and no inset.
    void shownViewsAndBodyInset_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<bool>("chrome");
        QTest::addColumn<bool>("header");
        QTest::addColumn<QMargins>("inset");
        QTest::newRow("full chrome") << "c" << false << true << false << QMargins(0, 52, 0, 48);
        QTest::newRow("focused") << "f" << false << false << true << QMargins(0, 44, 0, 0);
        QTest::newRow("menu over visible chrome") << "cm" << false << false << true << QMargins(0, 44, 0, 0);
        QTest::newRow("keyboard only") << "k" << false << false << false << QMargins();
        QTest::newRow("desktop") << "c" << true << false << false << QMargins();
        QTest::newRow("desktop focused") << "f" << true << false << false << QMargins();
    }
    void shownViewsAndBodyInset() {
        QFETCH(QString, state);
        QFETCH(bool, desktop);
        QFETCH(bool, chrome);
        QFETCH(bool, header);
        QFETCH(QMargins, inset);
        const ReaderEditorChromeState chromeState = chromeTestState(state);
        QCOMPARE(chromeState.chromeShown(desktop), chrome);
        QCOMPARE(chromeState.editingHeaderShown(desktop), header);
        // The 52 passed here comes back as the top inset when the full chrome shows. The header
        // rows expect 44 although they pass the same 52.
        QCOMPARE(chromeState.bodyInset(desktop, 52), inset);
    }

    // Both parts are trimmed and blank ones dropped, so "  " with " 风起 " gives "风起". Two parts are
    // joined by one space, and nothing at all gives "...". A title that already starts with the
    // label still gets it in front.
    void leadingText_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("leading");
        QTest::newRow("label and title") << "第一章" << "风起" << "第一章 风起";
        QTest::newRow("title starting with the label") << "第一章" << "第一章 风起" << "第一章 第一章 风起";
        QTest::newRow("both empty") << "" << " " << "...";
        QTest::newRow("no label") << "  " << " 风起 " << "风起";
        QTest::newRow("no title") << "第一章" << "" << "第一章";
    }
    void leadingText() {
        QFETCH(QString, label);
        QFETCH(QString, title);
        QFETCH(QString, leading);
        QCOMPARE(chapter_page::readerEditorHeaderLeadingLabel(label, title), leading);
    }

    void focusWithoutAMenuShowsTheEditingHeader() {
        PageSpace fixture;
        chapter_page::LibraryChapterEditorPage& page = openChromeTestPage(fixture, QStringLiteral("风起"));
        QVERIFY(fixture.waitForEditor());
        const ChromeTestViews views = chromeTestViews(page);
        QVERIFY(views.top->isVisible() && views.top->isShown() && views.bottom->isShown());
        QVERIFY(!views.header->isShown());
        QCOMPARE(views.body->layout()->contentsMargins(), QMargins(0, 52, 0, 48));
        QVERIFY(!page.findChild<ReaderEditorFloatingChromeButton*>());

        // Real focus goes to the editor view, so this covers the path from the view to the page's
        // state. Focus may arrive through the event loop, hence the waiting check.
        page.content()->shell()->view().setFocus();
        QTRY_VERIFY(page.isEditorFocused());
        // isShown switches with the state, while the widget still has to slide away. These checks
        // therefore don't wait, but the geometry check below does.
        QVERIFY(!views.top->isShown());
        QVERIFY(!views.bottom->isShown());
        QVERIFY(views.header->isShown());
        // The header's 44 is added to the page's own top inset, rounded because margins are whole
        // pixels. An inset of 0 gives 44, and one of 23.6 would give 68.
        QCOMPARE(views.body->layout()->contentsMargins(), QMargins(0, qRound(page.chromeState().topInset(false)) + 44, 0, 0));
        // The bars slide off the page.
        QTRY_VERIFY(views.top->geometry().bottom() < 0 && views.bottom->geometry().top() > page.height());

        // The floating button gives the focus back and returns the chrome.
        auto* button = page.findChild<ReaderEditorFloatingChromeButton*>();
        QVERIFY(button != nullptr && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(!page.isEditorFocused());
        QVERIFY(views.top->isShown() && views.bottom->isShown() && !views.header->isShown());
        QTRY_VERIFY(!page.findChild<ReaderEditorFloatingChromeButton*>());
    }

    void aMenuWhileUnfocusedHidesTheChromeUntilItCloses() {
        PageSpace fixture;
        chapter_page::LibraryChapterEditorPage& page = openChromeTestPage(fixture, QStringLiteral("风起"));
        QVERIFY(fixture.waitForEditor());
        const ChromeTestViews views = chromeTestViews(page);
        // The handler is called directly and the editor never gets focus, so the flags go from "c"
        // to "m" and back. The bars must follow within each call, since nothing here waits.
        page.handleEditorMenuVisibilityChanged(true);
        QVERIFY(!views.top->isShown() && !views.bottom->isShown());
        QVERIFY(views.header->isShown());
        page.handleEditorMenuVisibilityChanged(false);
        QVERIFY(views.top->isShown() && views.bottom->isShown());
        QVERIFY(!views.header->isShown());
    }

    void theKeyboardClosingWhileFocusedBringsTheBarsBack() {
        PageSpace fixture;
        chapter_page::LibraryChapterEditorPage& page = openChromeTestPage(fixture, QStringLiteral("风起"));
        QVERIFY(fixture.waitForEditor());
        const ChromeTestViews views = chromeTestViews(page);
        page.content()->shell()->view().setFocus();
        QTRY_VERIFY(page.isEditorFocused());
        // The two reports take the flags from "f" to "fk" and then to "fc". Focus stays, yet the
        // bars return, because visible chrome replaces the editing header.
        page.handleKeyboardVisibilityChanged(true);
        page.handleKeyboardVisibilityChanged(false);
        QVERIFY(page.isEditorFocused());
        QVERIFY(views.top->isShown() && views.bottom->isShown());
        QVERIFY(!views.header->isShown());
    }

    void theBottomBarOffersThePinFrom900_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("pin");
        QTest::newRow("narrow") << 899 << false;
        QTest::newRow("wide") << 900 << true;
    }
    void theBottomBarOffersThePinFrom900() {
        QFETCH(int, width);
        QFETCH(bool, pin);
        PageSpace fixture;
        fixture.window.resize(width, 700);
        chapter_page::LibraryChapterEditorPage& page = openChromeTestPage(fixture, QStringLiteral("风起"));
        QVERIFY(fixture.waitForEditor());
        // The page takes the window's width only once the layout has run, so the bar is read after
        // that.
        QTRY_COMPARE(page.width(), width);
        const ChromeTestViews views = chromeTestViews(page);
        QStringList actions;
        for (auto* button : views.bottom->findChildren<controls::SharedIconActionBarButton*>()) {
            actions << button->objectName();
        }
        // Order counts here, and the same five actions are expected at both widths. The pin isn't
        // a SharedIconActionBarButton, so it is looked up by name; at 899 it must not exist, not
        // even hidden.
        QCOMPARE(actions, (QStringList{"reader-editor-open-toc", "reader-editor-open-theme",
                                       "reader-editor-open-annotations", "reader-editor-open-typeset",
                                       "reader-editor-open-search"}));
        QCOMPARE(views.bottom->findChild<QWidget*>(QStringLiteral("reader-editor-pin-drawer")) != nullptr, pin);
    }

    void theHeaderPutsTheLabelBeforeATitleThatStartsWithIt() {
        PageSpace fixture;
        chapter_page::LibraryChapterEditorPage& page = openChromeTestPage(fixture, QStringLiteral("第一章 风起"));
        QVERIFY(fixture.waitForEditor());
        QTRY_COMPARE(page.chapterTitle(), QStringLiteral("第一章 风起"));
        // The label as the body reports it for a work with numbering.
        Q_EMIT page.content()->chapterNumberLabelChanged(QStringLiteral("第一章"));
        const ChromeTestViews views = chromeTestViews(page);
        QCOMPARE(views.header->leadingText(), QStringLiteral("第一章 第一章 风起"));
        QCOMPARE(views.top->title(), QStringLiteral("第一章 风起"));
    }

    void desktopModeShowsNoneOfIt() {
        PageSpace fixture;
        chapter_page::LibraryChapterEditorPage& page = openChromeTestPage(fixture, QStringLiteral("风起"), true);
        QVERIFY(fixture.waitForEditor());
        const ChromeTestViews views = chromeTestViews(page);
        // The steps build on each other: the page as opened, then with focus reported, then with a
        // menu open as well.
        for (int step = 0; step < 3; ++step) {
            if (step == 1) page.handleEditorFocusChanged(true);
            if (step == 2) page.handleEditorMenuVisibilityChanged(true);
            QVERIFY(!views.top->isVisible() && !views.header->isVisible() && !views.bottom->isVisible());
            QVERIFY(!page.findChild<ReaderEditorFloatingChromeButton*>());
            QCOMPARE(views.body->layout()->contentsMargins(), QMargins());
        }
        // An overlay still restores the full chrome state.
        page.dismissEditorFocusForOverlay();
        QCOMPARE(page.chromeState(), ReaderEditorChromeState{});
    }

    void screenshotOfTheChrome() {
        // The look and the texts are declared before the fixture so that they outlive it, as
        // locals are destroyed in reverse order. The language is written before initialize and
        // installed before the page is built, so the page gets Chinese texts.
        test::ScopedProductLook look;
        platform::MemoryPreferenceStore preferences;
        preferences.writeString(l10n::LocalizationScope::preferenceKey(), QStringLiteral("zh"));
        l10n::LocalizationScope texts(preferences, l10n::QuilloryAssetLoader(test::sourceAssetFolder()));
        texts.initialize();
        texts.install();
        PageSpace fixture;
        fixture.window.resize(960, 640);
        chapter_page::LibraryChapterEditorPage& page = openChromeTestPage(fixture, QStringLiteral("风起"));
        QVERIFY(fixture.waitForEditor());
        // Counted words mean the chapter text has arrived. A picture taken earlier could show an
        // empty body.
        QTRY_VERIFY(page.wordCount() > 0);
        QCoreApplication::processEvents();
        const QString path = test::screenshotPath(QStringLiteral("library/reader-chrome.png"));
        QVERIFY(fixture.window.grab().save(path));
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included after the definition,
// which the next line does.
QUILLORY_TEST_CLASS(ReaderEditorChromeTest)
#include "reader_editor_chrome_test.moc"
