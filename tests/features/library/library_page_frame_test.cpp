/*
 * Checks the frame around the library's pages without a running application: when the navigation
 * rail appears, which actions the bar holds, where selections and rail clicks lead, and which
 * tiles the menu offers. The data-driven tests take their cases from the slot of the same name
 * ending in _data. They build settings with frameSettings(), change what the case needs, and hand
 * them to a LibraryPageFrame, whose child widgets they then look up by object name or type.
 * Navigation ends in a recording navigator and menu choices in a list, so nothing really changes
 * page. The last tests save pictures under a fixed look and English texts.
 */
#include "test_registry.h"

#include "product_look.h"
#include "scoped_product_look.h"
#include "test_locations.h"

#include "features/library/presentation/library_menu_sheet.h"
#include "features/library/presentation/library_navigation_rail.h"
#include "features/story/domain/nouvra_work.h"
#include "features/library/presentation/library_page_frame.h"
#include "shell/desktop_work_tab_scope.h"
#include "features/library/presentation/library_work_card.h"
#include "features/library/presentation/library_storage_unsupported_page.h"
#include "l10n/localization_scope.h"
#include "l10n/quillory_asset_loader.h"
#include "platform/preferences/preference_store.h"
#include "shell/app_navigator.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace quillory;
using library::LibraryPageFrame;
using library::LibraryPageFrameSettings;
using library::LibraryPageKind;
using library::LibrarySelection;
using library::LibraryViewKind;
using library::LibraryCoverServices;
using library::LibraryFeaturedWorkCard;
using library::LibraryFeaturedWorkFooter;
using library::LibraryWorkCard;
using library::NouvraGenre;
using library::NouvraWork;

namespace library_frame_test {

// Stands in for the shell's navigator. It reports that there is nothing to pop and keeps the
// locations passed to go(), so a test can compare where a click wanted to lead while the page
// under test stays where it is.
class FrameRecordingNavigator final : public app::AppNavigator {
public:
    bool canPop() const override { return false; }
    bool pop(const QVariant&) override { return false; }
    bool maybePop() override { return false; }
    void go(const QString& location) override { locations << location; }

    // Locations in call order, repeats included, so an exact comparison also catches a second,
    // unwanted navigation.
    QStringList locations;
};

// The page content pictures are taken with; placeholder boxes for now.
// A page's worth of work cards: a featured one on the home page, the list elsewhere.
QWidget* sampleBody(LibraryPageKind kind) {
    // Made without a parent; the layout below makes the cards its children, so they live and die
    // with this widget.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    const LibraryCoverServices services{.assetFolder = test::builtAssetFolder()};
    const NouvraGenre genres[] = {NouvraGenre::LongNovel, NouvraGenre::MediumShort, NouvraGenre::Ebook,
                                  NouvraGenre::Article};
    // The index picks the genre too, so the loop may not run past the four entries of genres.
    for (int index = 0; index < 4; ++index) {
        NouvraWork work;
        work.id = QStringLiteral("frame-work-%1").arg(index);
        work.title = QStringLiteral("Harbour Lights %1").arg(index + 1);
        // Spreads the counts over different sizes: 4321, 17284, 38889 and 69136 words, with 1, 4,
        // 7 and 10 chapters on the line below.
        work.wordCount = 4321 * (index + 1) * (index + 1);
        work.chapterCount = 3 * index + 1;
        work.summary = QStringLiteral("A lamp-keeper walks the cliff road each night and learns whose names the lamps burn on.");
        // The home page gets one featured card followed by three plain ones; the continue keeps
        // the first work from being added a second time as a plain card.
        if (kind == LibraryPageKind::home && index == 0) {
            column->addWidget(new LibraryFeaturedWorkCard(
                work, genres[index], services,
                {.key = QStringLiteral("library-featured-sample"),
                 .footer = new LibraryFeaturedWorkFooter({.onContinueWriting = [] {}, .onDesign = [] {}, .onRead = [] {}}),
                 .onTap = [] {}}));
            continue;
        }
        // Marks the work before the card is built from it, as the card's constructor is handed the
        // work on the next line.
        work.isModelEssay = kind == LibraryPageKind::modelEssays;
        column->addWidget(new LibraryWorkCard(work, genres[index], services, {.onTap = [] {}}));
    }
    column->addStretch(1);
    return body;
}

// Gives settings with a new body and do-nothing callbacks for the bar's actions. A body is one
// widget and can sit in one frame only, so call this again for a second frame instead of reusing
// the settings.
LibraryPageFrameSettings frameSettings(LibraryPageKind kind) {
    LibraryPageFrameSettings settings;
    settings.pageKind = kind;
    settings.body = sampleBody(kind);
    settings.backAction = [] {};
    settings.homeAction = [] {};
    settings.moreAction = [] {};
    settings.searchAction = [] {};
    settings.workId = QStringLiteral("w1");
    return settings;
}

// The object names of the bar's actions, in their order.
QStringList barActions(const LibraryPageFrame& frame) {
    // Without such a widget the pointer is null, the loop condition stops before touching the
    // layout, and the result is an empty list.
    auto* actions = frame.findChild<QWidget*>(QStringLiteral("library-frame-actions"));
    QStringList names;
    for (int i = 0; actions != nullptr && i < actions->layout()->count(); ++i) {
        // Stretches and spacings are layout items without a widget and are skipped; a spacer that
        // is a widget is listed under its name.
        if (QWidget* action = actions->layout()->itemAt(i)->widget()) names << action->objectName();
    }
    return names;
}

// Puts English texts in place for as long as it lives. The store is declared before the scope
// because members are destroyed in reverse order, and the scope has been handed that store.
struct EnglishTexts {
    platform::MemoryPreferenceStore preferences;
    // Optional so that its construction can wait until the constructor body has written the
    // language.
    std::optional<l10n::LocalizationScope> scope;

    EnglishTexts() {
        // The language has to be in the store before the scope is built over it and initialized;
        // written later, it would come after initialize() has run.
        preferences.writeString(l10n::LocalizationScope::preferenceKey(), QStringLiteral("en"));
        scope.emplace(preferences, l10n::QuilloryAssetLoader(test::sourceAssetFolder()));
        scope->initialize();
        scope->install();
    }
};

}  // namespace library_frame_test

class LibraryPageFrameTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The first two rows pin the limit from both sides: at 899 a genre page has no rail, at 900 it
    // has one. The home row expects none even at 1400, so width alone does not decide.
    void railFollowsTheHostWidth_data() {
        QTest::addColumn<LibraryPageKind>("kind");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("rail");
        QTest::newRow("narrow genre") << LibraryPageKind::genre << 899 << false;
        QTest::newRow("wide genre") << LibraryPageKind::genre << 900 << true;
        QTest::newRow("wide trash") << LibraryPageKind::trash << 900 << true;
        QTest::newRow("wide home") << LibraryPageKind::home << 1400 << false;
    }
    // A work page in a desktop work tab: the shell's top bar offers the rail's entries.
    void aWorkPageInADesktopTabHasNoRail() {
        QWidget tab;
        // The scope hangs on the tab as a child, and the frame is then created under the same tab.
        // That parent is the one thing that sets this frame apart from the one built further down.
        new app::DesktopWorkTabScope(&tab);
        auto* frame = new LibraryPageFrame(library_frame_test::frameSettings(LibraryPageKind::work), &tab);
        tab.resize(1400, 700);
        frame->resize(1400, 700);
        tab.show();
        QVERIFY(!frame->showsRail());
        // Either outcome is fine here: no rail was created, or one exists but stays hidden.
        auto* shown = frame->findChild<library::LibraryNavigationRail*>();
        QVERIFY(shown == nullptr || !shown->isVisibleTo(frame));
        // The counterpart: same page kind and same size, but no tab around it, so the rail is
        // back. This frame is never shown, so showsRail() has to give its answer before any show.
        LibraryPageFrame alone(library_frame_test::frameSettings(LibraryPageKind::work));
        alone.resize(1400, 700);
        QVERIFY(alone.showsRail());
    }

    void railFollowsTheHostWidth() {
        QFETCH(LibraryPageKind, kind);
        QFETCH(int, width);
        QFETCH(bool, rail);
        LibraryPageFrame frame(library_frame_test::frameSettings(kind));
        frame.resize(width, 700);
        frame.show();
        // The frame's own answer and the widget on display are checked separately, so the two
        // cannot drift apart unnoticed.
        QCOMPARE(frame.showsRail(), rail);
        // The pointer is used again after the frame is narrowed, which relies on the frame hiding
        // its rail and not deleting it.
        auto* shown = frame.findChild<library::LibraryNavigationRail*>();
        QCOMPARE(shown != nullptr && shown->isVisibleTo(&frame), rail);
        // Narrowing again takes the rail away.
        frame.resize(600, 700);
        QVERIFY(shown == nullptr || !shown->isVisibleTo(&frame));
    }

    // The rows show which setting wins. A trailing action takes the place of home and more even
    // when both are switched on, with nothing left to show a spacer fills the bar, and the home
    // page leads with search and puts its add action before the trailing one.
    void barActionsFollowTheSwitches_data() {
        QTest::addColumn<LibraryPageKind>("kind");
        QTest::addColumn<bool>("showHome");
        QTest::addColumn<bool>("showMore");
        QTest::addColumn<bool>("trailing");
        QTest::addColumn<QString>("leading");
        QTest::addColumn<QStringList>("actions");
        QTest::newRow("home and more") << LibraryPageKind::work << true << true << false << "library-frame-back"
                                       << QStringList{"library-frame-home", "library-frame-more"};
        QTest::newRow("trailing with home set") << LibraryPageKind::archive << true << true << true
                                                << "library-frame-back" << QStringList{"trailing"};
        QTest::newRow("neither") << LibraryPageKind::genre << false << false << false << "library-frame-back"
                                 << QStringList{"library-frame-spacer"};
        QTest::newRow("home page") << LibraryPageKind::home << true << true << true << "library-frame-search"
                                   << QStringList{"library-frame-add", "trailing"};
    }
    void barActionsFollowTheSwitches() {
        QFETCH(LibraryPageKind, kind);
        QFETCH(bool, showHome);
        QFETCH(bool, showMore);
        QFETCH(bool, trailing);
        QFETCH(QString, leading);
        QFETCH(QStringList, actions);
        LibraryPageFrameSettings settings = library_frame_test::frameSettings(kind);
        settings.showHome = showHome;
        settings.showMore = showMore;
        // The button needs an object name because barActions() reports names; without one the list
        // would hold an empty string in its place.
        if (trailing) {
            settings.trailingAction = new QToolButton;
            settings.trailingAction->setObjectName(QStringLiteral("trailing"));
        }
        LibraryPageFrame frame(std::move(settings));
        frame.resize(1100, 700);
        QCOMPARE(library_frame_test::barActions(frame), actions);
        QVERIFY(frame.findChild<QWidget*>(leading) != nullptr);
        // Rows without a spacer skip the width check. In the row "neither" it does run, since the
        // comparison above has already proved that the spacer is there.
        if (auto* spacer = frame.findChild<QWidget*>(QStringLiteral("library-frame-spacer"))) {
            QCOMPARE(spacer->width(), 56);
        }
    }

    void genreRailHighlightsHomeAndGoesToTrash() {
        // Declared before the frame so that it outlives it; the settings hold a callback that
        // refers to this object.
        library_frame_test::FrameRecordingNavigator navigator;
        LibraryPageFrameSettings settings = library_frame_test::frameSettings(LibraryPageKind::genre);
        settings.genre = library::NouvraGenre::Ebook;
        settings.navigator = [&navigator]() -> app::AppNavigator* { return &navigator; };
        LibraryPageFrame frame(std::move(settings));
        frame.resize(1100, 700);
        auto* rail = frame.findChild<library::LibraryNavigationRail*>();
        QVERIFY(rail != nullptr);
        // A genre page has no entry of its own in this check: the rail counts it under home.
        QCOMPARE(rail->selected(), library::LibraryRailDestination::home);
        auto* home = rail->findChild<QAbstractButton*>(QStringLiteral("nav-home"));
        auto* trash = rail->findChild<QAbstractButton*>(QStringLiteral("nav-trash"));
        QVERIFY(home != nullptr && trash != nullptr);
        QVERIFY(home->isChecked());
        QVERIFY(!trash->isChecked());
        trash->click();
        QCOMPARE(navigator.locations, QStringList{QStringLiteral("/library/trash")});
        // The highlight follows the page being shown and not the last click. The recording
        // navigator leaves the page in place, so home has to stay checked after the click on
        // trash.
        QVERIFY(home->isChecked());
        QVERIFY(rail->findChild<QAbstractButton*>(QStringLiteral("open-user-rail")) != nullptr);
        QVERIFY(rail->findChild<QAbstractButton*>(QStringLiteral("open-settings-rail")) != nullptr);
    }

    void selectionsGoToTheirRoutes_data() {
        QTest::addColumn<LibrarySelection>("selection");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("location");
        // Ids go into the path percent-encoded. The slash in "w/1" becomes %2F, so the id remains
        // one path segment, and the space in "c 2" becomes %20.
        LibrarySelection chapter{LibraryViewKind::chapter, {}, QStringLiteral("w/1"), QStringLiteral("c 2")};
        // A default-made selection has to mean the home page.
        QTest::newRow("home") << LibrarySelection{} << "library" << "/home";
        QTest::newRow("genre") << LibrarySelection::forPage(LibraryPageKind::genre, library::NouvraGenre::MediumShort)
                               << "library-genre" << "/library/genre/medium-short";
        QTest::newRow("work") << LibrarySelection::forPage(LibraryPageKind::work, {}, QStringLiteral("w 1"))
                              << "library-work" << "/library/work/w%201";
        QTest::newRow("chapter") << chapter << "library-chapter" << "/library/work/w%2F1/chapter/c%202";
        QTest::newRow("mine") << LibrarySelection::forPage(LibraryPageKind::mine) << "library-mine" << "/mine";
        QTest::newRow("model essays") << LibrarySelection::forPage(LibraryPageKind::modelEssays)
                                      << "library-model-essays" << "/library/model-essays";
    }
    void selectionsGoToTheirRoutes() {
        QFETCH(LibrarySelection, selection);
        QFETCH(QString, route);
        QFETCH(QString, location);
        QCOMPARE(library::librarySelectionRouteName(selection), route);
        QCOMPARE(library::librarySelectionLocation(selection), location);
    }

    void menuTilesFollowTheSelection_data() {
        QTest::addColumn<LibraryPageKind>("kind");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("highlighted");
        // The tiles expected on the pages that are not about a single work; the work page offers
        // edit in place of create and drops user and settings.
        const QStringList wide{"create", "archive", "trash", "user", "settings"};
        QTest::newRow("archive") << LibraryPageKind::archive << wide << "archive";
        QTest::newRow("trash") << LibraryPageKind::trash << wide << "trash";
        QTest::newRow("genre") << LibraryPageKind::genre << wide << "";
        QTest::newRow("work") << LibraryPageKind::work << QStringList{"edit", "archive", "trash"} << "";
    }
    void menuTilesFollowTheSelection() {
        QFETCH(LibraryPageKind, kind);
        QFETCH(QStringList, offered);
        QFETCH(QString, highlighted);
        QStringList chosen;
        // The sheet serves just to turn the page kind into a selection. The tiles are tested in a
        // column of their own, so no sheet has to be opened.
        const library::LibraryMenuSheet sheet(kind);
        library::LibraryMenuTileColumn column(sheet.selection(), [&chosen](const QString& id) { chosen << id; });
        QStringList ids;
        QStringList lit;
        for (library::LibraryMenuTile* tile : column.tiles()) {
            ids << tile->actionId();
            if (tile->isHighlighted()) lit << tile->actionId();
        }
        QCOMPARE(ids, offered);
        // An empty name stands for no lit tile. It needs its own case because a list holding one
        // empty string is not equal to an empty list.
        QCOMPARE(lit, highlighted.isEmpty() ? QStringList{} : QStringList{highlighted});
        // Clicks the last tile, "settings" on the wide rows and "trash" on the work row, and
        // expects the callback to receive that same id once.
        column.tiles().constLast()->click();
        QCOMPARE(chosen, QStringList{offered.constLast()});
    }

    // The name column becomes part of the picture's name: "modelEssays" gives
    // library/frame-modelEssays.
    void screenshotsOfTheFrames_data() {
        QTest::addColumn<LibraryPageKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("home") << LibraryPageKind::home << "home";
        QTest::newRow("genre") << LibraryPageKind::genre << "genre";
        QTest::newRow("work") << LibraryPageKind::work << "work";
        QTest::newRow("archive") << LibraryPageKind::archive << "archive";
        QTest::newRow("trash") << LibraryPageKind::trash << "trash";
        QTest::newRow("model essays") << LibraryPageKind::modelEssays << "modelEssays";
    }
    void screenshotsOfTheFrames() {
        QFETCH(LibraryPageKind, kind);
        QFETCH(QString, name);
        // Look and texts come before the frame, so it is built under both, and being declared last
        // it is destroyed while they are still in force.
        test::ScopedProductLook look;
        library_frame_test::EnglishTexts texts;
        LibraryPageFrame frame(library_frame_test::frameSettings(kind));
        frame.resize(1100, 700);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // The pointer rests on an empty corner, off the bar's buttons.
        QTest::mouseMove(&frame, QPoint(frame.width() - 2, frame.height() - 2));
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(frame, QStringLiteral("library/frame-") + name)));
        QCOMPARE(test::illegibleButtons(frame), QStringList{});
    }

    void screenshotsOfTheMenuAndTheUnsupportedPage() {
        test::ScopedProductLook look;
        library_frame_test::EnglishTexts texts;
        QWidget card;
        card.setProperty("appRole", QStringLiteral("card"));
        auto* layout = new QVBoxLayout(&card);
        layout->setContentsMargins(16, 16, 16, 16);
        // The column is built straight on the card, with a callback that ignores the choice, since
        // only its appearance matters here.
        layout->addWidget(new library::LibraryMenuTileColumn(
            LibrarySelection::forPage(LibraryPageKind::archive), [](const QString&) {}, &card));
        // The width is fixed and the height comes from the content, so the picture ends where the
        // tiles and margins do.
        card.resize(420, card.sizeHint().height());
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(card, QStringLiteral("library/menu-sheet-archive"))));

        // The page is see-through; its host gives the picture the window's background.
        QWidget host;
        auto* hosted = new QVBoxLayout(&host);
        // Without margins the page covers the whole host, so the picture shows the page from edge
        // to edge.
        hosted->setContentsMargins(0, 0, 0, 0);
        hosted->addWidget(new library::LibraryStorageUnsupportedPage(&host));
        host.resize(1100, 700);
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(host, QStringLiteral("library/storage-unsupported"))));
    }
};

// The class uses Q_OBJECT inside a source file, so the moc output has to be included below, after
// the class is complete.
QUILLORY_TEST_CLASS(LibraryPageFrameTest)
#include "library_page_frame_test.moc"
