/*
 * Checks the character grid, its list model, the fallback and picture avatars and the library
 * strings. The tests that act on a grid fill it with made-up profiles, size it through
 * heightForWidth, show it and wait until it is exposed before they use its tiles or send events.
 * Pictures load through the shared CharacterAvatarPictures, whose file reader is set once in
 * initTestCase, so the picture tests depend on that step. Long presses run on timers that the
 * tests advance by hand, which makes the boundary exact to the millisecond.
 */
#include "test_registry.h"

#include "manual_restartable_timers.h"
#include "product_look.h"
#include "scoped_product_look.h"
#include "test_locations.h"

#include "features/story/presentation/character_avatar_pictures.h"
#include "features/story_bible/presentation/character_grid_list.h"
#include "features/story_bible/presentation/character_profile_list_model.h"
#include "features/story/presentation/story_character_visuals.h"
#include "shared/appearance/app_color_scheme.h"
#include "features/story/presentation/character_avatar_painting.h"
#include "features/story/presentation/story_character_avatar.h"
#include "features/story_bible/presentation/story_character_library_strings.h"
#include "l10n/localization_scope.h"
#include "l10n/quillory_asset_loader.h"
#include "platform/preferences/preference_store.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QFileInfo>
#include <QPixmap>
#include <QPointer>
#include <QImage>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

using namespace quillory;
using namespace quillory::story_bible;
using story::StoryCharacterProfile;
using story::StoryCharacterRoleTier;

namespace {

// By default a profile is supporting and has no avatar, so a test that passes only an id and a
// name gets the fallback card.
StoryCharacterProfile gridTestProfile(const QString& id, const QString& name,
                                      StoryCharacterRoleTier tier = StoryCharacterRoleTier::supporting,
                                      std::optional<QString> avatarUri = std::nullopt) {
    StoryCharacterProfile profile;
    profile.characterBlockId = id;
    profile.workId = QStringLiteral("w");
    profile.name = name;
    profile.roleTier = tier;
    profile.avatarUri = std::move(avatarUri);
    return profile;
}

// Ids and names carry the row number, so a count of 3 gives Name 0 to Name 2 and a test can read
// the row from the name it gets back. A count of zero gives an empty list.
std::vector<StoryCharacterProfile> gridTestProfiles(int count) {
    std::vector<StoryCharacterProfile> profiles;
    for (int i = 0; i < count; ++i) {
        profiles.push_back(gridTestProfile(QStringLiteral("c%1").arg(i), QStringLiteral("Name %1").arg(i)));
    }
    return profiles;
}

}  // namespace

// The slots ending in _data supply the rows for the test of the same name, which QtTest runs once
// per row.
class CharacterGridListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // The reader gives nothing for a file that cannot be opened, which is what the missing
        // file case relies on. An empty file would still give a value, with no bytes in it.
        CharacterAvatarPictures::shared().setLocalReader([](const QString& path) -> std::optional<QByteArray> {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
            return file.readAll();
        });
    }

    void columnsFollowTheWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // The two ends of the range: 100 pixels still gives two columns, and 2000 gives no more
        // than the eight already reached at 700.
        QTest::newRow("narrow keeps two") << 100 << 2;
        QTest::newRow("three") << 300 << 3;
        QTest::newRow("eight at 700") << 700 << 8;
        QTest::newRow("wide stops at eight") << 2000 << 8;
    }
    void columnsFollowTheWidth() {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(CharacterGridList::columnsForWidth(width), columns);

        // Ten profiles are more than the largest column count, so a second row exists at each
        // width: five rows with two columns, two rows with eight.
        CharacterGridList grid(gridTestProfiles(10), 52, {});
        grid.resize(width, grid.heightForWidth(width));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(grid.columnCount(), columns);
        // The tile height is the avatar size plus a fixed 44, here 96, and does not depend on the
        // width.
        QCOMPARE(grid.tileHeight(), 52 + 44);
        const QRect lastOfFirstRow = grid.tileRect(columns - 1);
        const QRect firstOfSecondRow = grid.tileRect(columns);
        QCOMPARE(lastOfFirstRow.y(), 0);
        QCOMPARE(grid.tileRect(0).x(), 0);
        QCOMPARE(firstOfSecondRow.x(), 0);
        QCOMPARE(firstOfSecondRow.y(), grid.tileHeight() + CharacterGridList::kSpacing);
        // The last column ends at the right edge (give or take the rounding of the cell width).
        QVERIFY(qAbs(lastOfFirstRow.right() + 1 - width) < columns);
        // Every row is inside the height it asks for: nothing to scroll.
        QCOMPARE(grid.tileRect(9).bottom() + 1, grid.height());
    }

    void theModelHoldsItsRows() {
        CharacterProfileListModel model;
        // The tester listens to the model's signals, so it is attached before the first rows go in
        // and reports any inconsistent change as a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setProfiles(gridTestProfiles(5));
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.index(2).data().toString(), QStringLiteral("Name 2"));
        QCOMPARE(model.index(2).data(CharacterProfileListModel::CharacterIdRole).toString(), QStringLiteral("c2"));
        // The function decides per profile. No badge has to come out as an invalid value and not
        // as an empty text, as row 0 shows below.
        model.setBadges([](const StoryCharacterProfile& profile) -> std::optional<QString> {
            return profile.characterBlockId == u"c1" ? std::optional<QString>(QStringLiteral("3")) : std::nullopt;
        });
        QCOMPARE(model.index(1).data(CharacterProfileListModel::BadgeRole).toString(), QStringLiteral("3"));
        QVERIFY(!model.index(0).data(CharacterProfileListModel::BadgeRole).isValid());
        // Emptying a filled model is a change of its own, which the tester watches as well.
        model.setProfiles({});
        QCOMPARE(model.rowCount(), 0);
    }

    void aTapReportsItsProfile() {
        QStringList tapped;
        CharacterGridList grid(gridTestProfiles(4), 40,
                               [&tapped](const StoryCharacterProfile& profile) { tapped << profile.name; });
        grid.resize(400, grid.heightForWidth(400));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // The click goes to the viewport, where an item view receives its mouse events, and tile
        // rects use the viewport's coordinates.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.tileRect(2).center());
        // Comparing the whole list also proves that the tap was reported once and not twice.
        QCOMPARE(tapped, QStringList{QStringLiteral("Name 2")});
    }

    // The entries must match the callbacks that were set, in the order edit, then delete. The case
    // with neither is covered by withoutActionsALongPressJustTaps.
    void theTileMenuOffersWhatWasGiven_data() {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("both") << true << true
                              << QStringList{QStringLiteral("Edit Character"), QStringLiteral("Delete Character")};
        QTest::newRow("edit only") << true << false << QStringList{QStringLiteral("Edit Character")};
        QTest::newRow("delete only") << false << true << QStringList{QStringLiteral("Delete Character")};
    }
    void theTileMenuOffersWhatWasGiven() {
        QFETCH(bool, edit);
        QFETCH(bool, remove);
        QFETCH(QStringList, entries);
        QStringList ran;
        CharacterGridList grid(gridTestProfiles(3), 40, {});
        if (edit) grid.setEditAction([&ran](const StoryCharacterProfile& p) { ran << QStringLiteral("edit ") + p.name; });
        if (remove) {
            grid.setDeleteAction([&ran](const StoryCharacterProfile& p) { ran << QStringLiteral("delete ") + p.name; });
        }
        grid.resize(400, grid.heightForWidth(400));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // The menu is open when this returns and the call does not block, so its entries can be
        // read and triggered from here.
        QMenu* menu = grid.openTileMenu(1);
        QVERIFY(menu != nullptr);
        QStringList shown;
        for (QAction* action : menu->actions()) shown << action->text();
        QCOMPARE(shown, entries);
        // Anchored to the tile.
        QCOMPARE(menu->pos(), grid.viewport()->mapToGlobal(grid.tileRect(1).bottomLeft()));
        // The last entry is Delete when it was offered and Edit otherwise, so each data row runs
        // one callback, and both rows that offer Delete run the delete one.
        menu->actions().constLast()->trigger();
        QCOMPARE(ran, QStringList{(remove ? QStringLiteral("delete ") : QStringLiteral("edit ")) + QStringLiteral("Name 1")});
        // An open popup takes the input of the application, so it is closed before the next test.
        menu->close();
    }

    void withoutActionsALongPressJustTaps() {
        test::ManualRestartableTimers timers;
        int taps = 0;
        CharacterGridList grid(gridTestProfiles(3), 40, [&taps](const StoryCharacterProfile&) { ++taps; });
        grid.setLongPressTimers(timers);
        grid.resize(400, grid.heightForWidth(400));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // With neither an edit nor a delete action there is nothing to offer, and no menu is made.
        QVERIFY(grid.openTileMenu(0) == nullptr);
        const QPoint at = grid.tileRect(0).center();
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, at);
        // Well past the long press limit, so a menu would be open by now if one could be.
        timers.advance(std::chrono::milliseconds(CharacterGridList::kLongPressMs + 150));
        QVERIFY(grid.findChild<QMenu*>() == nullptr);
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, at);
        // With no menu to open, the time held does not matter: the release still counts as a tap.
        QCOMPARE(taps, 1);
    }

    void aLongPressOpensTheTileMenu_data() {
        QTest::addColumn<int>("heldMs");
        QTest::addColumn<int>("movedBy");  // pixels to the right while held
        QTest::addColumn<bool>("opens");
        // The limit itself is tested from both sides: 500 ms opens the menu and 499 does not.
        QTest::newRow("held half a second") << 500 << 0 << true;
        QTest::newRow("released a moment before") << 499 << 0 << false;
        // The sideways moves lie on either side of the platform's drag distance: 30 pixels counts
        // as sliding away, 2 as a trembling finger.
        QTest::newRow("held, slid away first") << 500 << 30 << false;
        QTest::newRow("held, trembling in place") << 500 << 2 << true;
    }
    void aLongPressOpensTheTileMenu() {
        QFETCH(int, heldMs);
        QFETCH(int, movedBy);
        QFETCH(bool, opens);
        test::ManualRestartableTimers timers;
        int taps = 0;
        QStringList edited;
        CharacterGridList grid(gridTestProfiles(3), 40, [&taps](const StoryCharacterProfile&) { ++taps; });
        grid.setLongPressTimers(timers);
        grid.setEditAction([&edited](const StoryCharacterProfile& profile) { edited << profile.name; });
        grid.resize(400, grid.heightForWidth(400));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QPoint at = grid.tileRect(1).center();
        const QPoint releasedAt = at + QPoint(movedBy, 0);
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, at);
        // The move comes before the time passes, because sliding away has to cancel the press
        // while it is still pending.
        if (movedBy != 0) QTest::mouseMove(grid.viewport(), releasedAt);
        timers.advance(std::chrono::milliseconds(heldMs));
        // The menu is looked up by its object name among the grid's children, and the pointer is
        // null when none was made.
        auto* menu = grid.findChild<QMenu*>(QStringLiteral("character-grid-tile-menu"));
        QCOMPARE(menu != nullptr && menu->isVisible(), opens);
        if (!opens) {
            QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, releasedAt);
            // A press released in time is a tap; one that slid away is neither.
            QCOMPARE(taps, movedBy > QApplication::startDragDistance() ? 0 : 1);
            // Another second on the timers proves that the release or the slide really ended the
            // press, and that no menu turns up late.
            timers.advance(std::chrono::milliseconds(1000));
            QVERIFY(grid.findChild<QMenu*>() == nullptr);
            return;
        }
        // Anchored to the pressed tile and acting on its profile.
        QCOMPARE(menu->pos(), grid.viewport()->mapToGlobal(grid.tileRect(1).bottomLeft()));
        menu->actions().constFirst()->trigger();
        QCOMPARE(edited, QStringList{QStringLiteral("Name 1")});
        // A guarded pointer, because the menu may be deleted after its action ran. It then turns
        // null and the close at the end is skipped.
        const QPointer<QMenu> shown = menu;
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, releasedAt);
        // The press that opened the menu is no tap.
        QCOMPARE(taps, 0);
        if (shown) shown->close();
    }

    void aRightClickOpensTheTileMenu() {
        CharacterGridList grid(gridTestProfiles(3), 40, {});
        // The action does nothing, but one has to be set, since a grid without actions opens no
        // menu.
        grid.setDeleteAction([](const StoryCharacterProfile&) {});
        grid.resize(400, grid.heightForWidth(400));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QPoint at = grid.tileRect(2).center();
        // The context menu request is built by hand and sent directly to the viewport, with the
        // same point in local and in global coordinates.
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
        // sendEvent delivers the event before it returns, so the menu can be looked for right
        // away.
        QCoreApplication::sendEvent(grid.viewport(), &click);
        auto* menu = grid.findChild<QMenu*>(QStringLiteral("character-grid-tile-menu"));
        QVERIFY(menu != nullptr && menu->isVisible());
        QCOMPARE(menu->pos(), grid.viewport()->mapToGlobal(grid.tileRect(2).bottomLeft()));
        menu->close();
    }

    void anArrivingPictureChangesOnlyItsRow() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("face.png"));
        QImage face(80, 80, QImage::Format_RGB32);
        face.fill(QColor(0x20, 0xC0, 0x40));
        QVERIFY(face.save(path));
        std::vector<StoryCharacterProfile> profiles = gridTestProfiles(4);
        // Row 2 is the only one with a picture, so any change reported for another row is one too
        // many.
        profiles[2].avatarUri = path;
        CharacterGridList grid(profiles, 40, {});
        // Set up before the grid is shown and before events are processed, so that the change is
        // not missed.
        QSignalSpy changed(grid.profileModel(), &QAbstractItemModel::dataChanged);
        grid.resize(400, grid.heightForWidth(400));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), 5000);
        // Both ends of the changed range are checked. Refreshing the whole list would report rows
        // 0 to 3 and fail here.
        for (const QList<QVariant>& change : std::as_const(changed)) {
            QCOMPARE(change.at(0).toModelIndex().row(), 2);
            QCOMPARE(change.at(1).toModelIndex().row(), 2);
        }
        QTRY_VERIFY(grid.profileModel()->index(2).data(CharacterProfileListModel::AvatarPictureRole).isValid());
    }

    void theFallbackCardTakesTheTierColour_data() {
        QTest::addColumn<int>("tierValue");
        QTest::newRow("lead") << int(StoryCharacterRoleTier::lead);
        QTest::newRow("secondary lead") << int(StoryCharacterRoleTier::secondaryLead);
        QTest::newRow("supporting") << int(StoryCharacterRoleTier::supporting);
        QTest::newRow("temporary") << int(StoryCharacterRoleTier::temporary);
    }
    void theFallbackCardTakesTheTierColour() {
        QFETCH(int, tierValue);
        const auto tier = static_cast<StoryCharacterRoleTier>(tierValue);
        // The profile has no avatar reference, so the card is up from the start and nothing has to
        // load.
        StoryCharacterAvatar avatar(gridTestProfile(QStringLiteral("c"), QStringLiteral("林"), tier), 52);
        QVERIFY(avatar.showsFallback());
        const QImage picture = avatar.grab().toImage();
        // The top middle of the card, clear of the letter and the corners.
        const appearance::AppColorScheme& scheme = currentCharacterScheme();
        // The card is the tier's colour laid at 0.16 over the surface colour. The x of 26 is half
        // of the card's 52 pixels.
        QCOMPARE(picture.pixelColor(26, 3).rgb(),
                 appearance::blendOver(StoryCharacterVisuals::tierColor(scheme, tier), 0.16, scheme.surface).rgb());
        // The set drops duplicates, so four entries mean four different colours. The pixel check
        // alone would still pass if two tiers shared one.
        QSet<QRgb> colours;
        for (const StoryCharacterRoleTier each :
             {StoryCharacterRoleTier::lead, StoryCharacterRoleTier::secondaryLead,
              StoryCharacterRoleTier::supporting, StoryCharacterRoleTier::temporary}) {
            colours.insert(StoryCharacterVisuals::tierColor(each).rgb());
        }
        QCOMPARE(colours.size(), 4);
    }

    void aReadablePictureReplacesTheCard_data() {
        QTest::addColumn<bool>("asUrl");
        QTest::addColumn<bool>("present");
        QTest::newRow("path") << false << true;
        QTest::newRow("missing file") << false << false;
    }
    void aReadablePictureReplacesTheCard() {
        QFETCH(bool, asUrl);
        QFETCH(bool, present);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("face.png"));
        if (present) {
            QImage face(80, 80, QImage::Format_RGB32);
            face.fill(QColor(0x20, 0xC0, 0x40));
            QVERIFY(face.save(path));
        }
        const QString reference = asUrl ? QUrl::fromLocalFile(path).toString() : path;
        StoryCharacterAvatar avatar(gridTestProfile(QStringLiteral("c"), QStringLiteral("林"),
                                                    StoryCharacterRoleTier::lead, reference),
                                    40);
        // Used for the missing file only, where the signal must not come.
        QSignalSpy shown(&avatar, &StoryCharacterAvatar::pictureShown);
        if (!present) {
            // The wait returns false when the time runs out without a signal, so this case takes
            // the full 300 ms to pass.
            QVERIFY(!shown.wait(300));
            QVERIFY(avatar.showsFallback());
            return;
        }
        // A decode that finishes before the constructor awaits it shows the
        // picture before the spy exists, so wait for the state instead.
        QTRY_VERIFY_WITH_TIMEOUT(!avatar.showsFallback(), 5000);
        // The centre of the 40 pixel avatar must have the colour the picture was filled with.
        QCOMPARE(avatar.grab().toImage().pixelColor(20, 20).rgb(), QColor(0x20, 0xC0, 0x40).rgb());
        // Cut to the rounded square at either pixel ratio: the corner stays clear.
        for (const qreal ratio : {1.0, 2.0}) {
            // The pixmap's size is in device pixels: at ratio 2 it is 80 by 80 and still shows 40
            // by 40 logical ones.
            QPixmap drawn(QSize(40, 40) * ratio);
            drawn.setDevicePixelRatio(ratio);
            // White is neither the picture's colour nor left there by chance, so a corner that is
            // still white was not painted over.
            drawn.fill(Qt::white);
            // Drawing without the window background matters, as that background would otherwise
            // fill the corners and hide whether the picture was cut.
            avatar.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
            const QImage drawnImage = drawn.toImage();
            QCOMPARE(drawnImage.pixelColor(drawnImage.width() / 2, drawnImage.height() / 2).rgb(), QColor(0x20, 0xC0, 0x40).rgb());
            QCOMPARE(drawnImage.pixelColor(0, 0).rgb(), QColor(Qt::white).rgb());
            // Four logical pixels in from the left edge, so x is 4 at ratio 1 and 8 at ratio 2.
            // Halfway down the side the picture must be uncut, since only the corners are rounded.
            QCOMPARE(drawnImage.pixelColor(int(4 * ratio), drawnImage.height() / 2).rgb(), QColor(0x20, 0xC0, 0x40).rgb());
        }
    }

    void libraryStringsFollowTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("zh") << QStringLiteral("zh")
                            << QStringList{QStringLiteral("角色库"), QStringLiteral("主角 · 3"),
                                           QStringLiteral("次主 · 3")};
        QTest::newRow("en") << QStringLiteral("en")
                            << QStringList{QStringLiteral("Character Library"), QStringLiteral("Lead · 3"),
                                           QStringLiteral("Secondary · 3")};
    }
    void libraryStringsFollowTheLanguage() {
        QFETCH(QString, language);
        QFETCH(QStringList, texts);
        platform::MemoryPreferenceStore preferences;
        // The language has to be stored before the scope is initialised, because the scope takes
        // it from these preferences.
        preferences.writeString(l10n::LocalizationScope::preferenceKey(), language);
        l10n::LocalizationScope scope(preferences, l10n::QuilloryAssetLoader(test::sourceAssetFolder()));
        scope.initialize();
        // The strings are then fetched without naming a scope, so the scope has to be installed
        // before that call.
        scope.install();
        const StoryCharacterLibraryStrings strings = StoryCharacterLibraryStrings::of();
        QCOMPARE(strings.isChinese, language == u"zh");
        // sectionCount joins a label and a number, so the English lead label with 3 becomes Lead ·
        // 3.
        const QStringList shown{strings.heading(),
                                StoryCharacterLibraryStrings::sectionCount(strings.leadLabel(), 3),
                                StoryCharacterLibraryStrings::sectionCount(strings.secondaryLeadLabel(), 3)};
        QCOMPARE(shown, texts);
    }

    void screenshotOfFallbackAvatars() {
        test::ScopedProductLook look;
        QWidget host;
        host.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&host);
        column->setContentsMargins(16, 16, 16, 16);
        // The mix covers all four tiers, Chinese and Latin names of different lengths, and a last
        // profile with no name, whose card has no letter to take from it.
        const std::vector<StoryCharacterProfile> profiles{
            gridTestProfile(QStringLiteral("a"), QStringLiteral("林照"), StoryCharacterRoleTier::lead),
            gridTestProfile(QStringLiteral("b"), QStringLiteral("苏晚晴"),
                            StoryCharacterRoleTier::secondaryLead),
            gridTestProfile(QStringLiteral("c"), QStringLiteral("Marek Vollen"),
                            StoryCharacterRoleTier::secondaryLead),
            gridTestProfile(QStringLiteral("d"), QStringLiteral("陈伯"), StoryCharacterRoleTier::supporting),
            gridTestProfile(QStringLiteral("e"), QStringLiteral("渡口船夫"),
                            StoryCharacterRoleTier::temporary),
            gridTestProfile(QStringLiteral("f"), QString(), StoryCharacterRoleTier::supporting)};
        // The host is the parent and deletes the grid, so no pointer is kept.
        column->addWidget(new CharacterGridList(profiles, 52, {}, &host));
        // The stretch takes the height left over below the grid.
        column->addStretch();
        // The margins of 16 on both sides leave 388 of the 420 pixels to the grid.
        host.resize(420, 220);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // This proves only that the picture was written; how it looks is not compared with
        // anything.
        QVERIFY(QFileInfo::exists(
            test::saveProductScreenshot(host, QStringLiteral("story_bible/character-grid"))));
    }
};

// As the test class with Q_OBJECT is defined in this source file, the moc output has to be
// included after it.
QUILLORY_TEST_CLASS(CharacterGridListTest)
#include "character_grid_list_test.moc"
