#include "test_registry.h"

#include "product_look.h"
#include "scoped_product_look.h"
#include "test_locations.h"

#include "features/story_bible/presentation/character_avatar_pictures.h"
#include "features/story_bible/presentation/character_grid_list.h"
#include "features/story_bible/presentation/story_character_visuals.h"
#include "shared/appearance/app_color_scheme.h"
#include "features/story_bible/presentation/character_avatar_painting.h"
#include "features/story_bible/presentation/story_character_avatar.h"
#include "features/story_bible/presentation/story_character_library_strings.h"
#include "l10n/localization_scope.h"
#include "l10n/quillory_asset_loader.h"
#include "platform/preferences/preference_store.h"

#include <QFile>
#include <QFileInfo>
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

std::vector<StoryCharacterProfile> gridTestProfiles(int count) {
    std::vector<StoryCharacterProfile> profiles;
    for (int i = 0; i < count; ++i) {
        profiles.push_back(gridTestProfile(QStringLiteral("c%1").arg(i), QStringLiteral("Name %1").arg(i)));
    }
    return profiles;
}

}  // namespace

class CharacterGridListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        CharacterAvatarPictures::shared().setLocalReader([](const QString& path) -> std::optional<QByteArray> {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
            return file.readAll();
        });
    }

    void columnsFollowTheWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("narrow keeps two") << 60 << 2;
        QTest::newRow("three") << 240 << 3;
        QTest::newRow("five") << 400 << 5;
        QTest::newRow("wide stops at eight") << 1600 << 8;
    }
    void columnsFollowTheWidth() {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(CharacterGridList::columnsForWidth(width, 52), columns);

        CharacterGridList grid(gridTestProfiles(10), 52, {});
        grid.resize(width, grid.heightForWidth(width));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(grid.columnCount(), columns);
        const QWidget* lastOfFirstRow =
            grid.findChild<QWidget*>(QStringLiteral("character-grid-tile-c%1").arg(columns - 1));
        const QWidget* firstOfSecondRow =
            grid.findChild<QWidget*>(QStringLiteral("character-grid-tile-c%1").arg(columns));
        QVERIFY(lastOfFirstRow && firstOfSecondRow);
        QCOMPARE(lastOfFirstRow->y(), 0);
        QCOMPARE(firstOfSecondRow->x(), 0);
        QVERIFY(firstOfSecondRow->y() > 0);
        // Every row is inside the height it asks for: nothing to scroll.
        const QWidget* last = grid.findChild<QWidget*>(QStringLiteral("character-grid-tile-c9"));
        QCOMPARE(last->geometry().bottom() + 1, grid.height());
    }

    void aTapReportsItsProfile() {
        QStringList tapped;
        CharacterGridList grid(gridTestProfiles(4), 40,
                               [&tapped](const StoryCharacterProfile& profile) { tapped << profile.name; });
        grid.resize(400, grid.heightForWidth(400));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QWidget* tile = grid.findChild<QWidget*>(QStringLiteral("character-grid-tile-c2"));
        QVERIFY(tile);
        QTest::mouseClick(tile, Qt::LeftButton);
        QCOMPARE(tapped, QStringList{QStringLiteral("Name 2")});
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
        StoryCharacterAvatar avatar(gridTestProfile(QStringLiteral("c"), QStringLiteral("林"), tier), 52);
        QVERIFY(avatar.showsFallback());
        const QImage picture = avatar.grab().toImage();
        // The top middle of the card, clear of the letter and the corners.
        const appearance::AppColorScheme& scheme = currentCharacterScheme();
        QCOMPARE(picture.pixelColor(26, 3).rgb(),
                 appearance::blendOver(StoryCharacterVisuals::tierColor(scheme, tier), 0.16, scheme.surface).rgb());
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
        QSignalSpy shown(&avatar, &StoryCharacterAvatar::pictureShown);
        if (!present) {
            QVERIFY(!shown.wait(300));
            QVERIFY(avatar.showsFallback());
            return;
        }
        // A decode that finishes before the constructor awaits it shows the
        // picture before the spy exists, so wait for the state instead.
        QTRY_VERIFY_WITH_TIMEOUT(!avatar.showsFallback(), 5000);
        QCOMPARE(avatar.grab().toImage().pixelColor(20, 20).rgb(), QColor(0x20, 0xC0, 0x40).rgb());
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
        preferences.writeString(l10n::LocalizationScope::preferenceKey(), language);
        l10n::LocalizationScope scope(preferences, l10n::QuilloryAssetLoader(test::sourceAssetFolder()));
        scope.initialize();
        scope.install();
        const StoryCharacterLibraryStrings strings = StoryCharacterLibraryStrings::of();
        QCOMPARE(strings.isChinese, language == u"zh");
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
        column->addWidget(new CharacterGridList(profiles, 52, {}, &host));
        column->addStretch();
        host.resize(420, 220);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QVERIFY(QFileInfo::exists(
            test::saveProductScreenshot(host, QStringLiteral("story_bible/character-grid"))));
    }
};

QUILLORY_TEST_CLASS(CharacterGridListTest)
#include "character_grid_list_test.moc"
