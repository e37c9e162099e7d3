/*
 * Checks how a cover picker's answer is turned into a community header background and back, what
 * the preset groups contain, and how the picker looks on screen. A preset travels as a token of
 * the form kind:value; communityHeaderSelectedToken writes it and communityBackgroundFromResult
 * reads it. The first tests work on plain values, while the last one shows real widgets and saves
 * two screenshots.
 */
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "test_locations.h"
#include "test_registry.h"

#include "features/cover/presentation/picker/community_header_background_sheet.h"
#include "l10n/localized_text.h"
#include "shared/assets/app_asset_store.h"

#include <QTest>
#include <QVBoxLayout>

using namespace quillory;
using community::CommunityHeaderBackground;
using Kind = community::CommunityHeaderBackgroundKind;

namespace community_header_background_sheet_test {

// The result's three parts are a token, an address and a removed flag; here only the token is set.
cover::CoverPickerResult token(const QString& value) { return {value, std::nullopt, false}; }

}  // namespace community_header_background_sheet_test

using namespace community_header_background_sheet_test;

class CommunityHeaderBackgroundSheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theAnswerBecomesABackground_data() {
        QTest::addColumn<int>("answer");  // 0 none, 1 token, 2 address, 3 removed
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");  // -1: no background
        QTest::addColumn<QString>("value");
        // No answer gives no background at all, whereas removing gives a background of kind Theme,
        // so a caller can tell the two apart.
        QTest::newRow("dismissed") << 0 << "" << -1 << "";
        QTest::newRow("removed") << 3 << "" << int(Kind::Theme) << "";
        QTest::newRow("address kept as sent") << 2 << " https://cdn.example/a.jpg" << int(Kind::OnlineImage)
                                              << " https://cdn.example/a.jpg";
        // The address counts as absent when blank. The result then has no token either, so no
        // background comes out.
        QTest::newRow("blank address falls to the token") << 2 << "   " << -1 << "";
        QTest::newRow("colour") << 1 << "color:tint4" << int(Kind::Color) << "tint4";
        QTest::newRow("picture") << 1 << "image:3" << int(Kind::BuiltInImage) << "3";
        // The split is at the colon and the rest is kept as it stands, including the leading
        // space.
        QTest::newRow("value not trimmed") << 1 << "gradient: gradient2" << int(Kind::Gradient) << " gradient2";
        QTest::newRow("no value") << 1 << "gradient:" << -1 << "";
        QTest::newRow("no kind") << 1 << ":tint1" << -1 << "";
        QTest::newRow("no colon") << 1 << "tint1" << -1 << "";
        QTest::newRow("other kind") << 1 << "pattern:p1" << -1 << "";
    }
    void theAnswerBecomesABackground() {
        QFETCH(int, answer);
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, value);
        // Stays empty for answer 0, the dismissed picker.
        std::optional<cover::CoverPickerResult> result;
        if (answer == 1) result = token(text);
        if (answer == 2) result = cover::CoverPickerResult{std::nullopt, text, false};
        if (answer == 3) result = cover::CoverPickerResult{std::nullopt, std::nullopt, true};
        const std::optional<CommunityHeaderBackground> background = cover::communityBackgroundFromResult(result);
        // -1 stands for no background, so a kind from 0 up has to yield one.
        QCOMPARE(background.has_value(), kind >= 0);
        if (background) QCOMPARE(*background, (CommunityHeaderBackground{Kind(kind), value}));
    }

    void theSelectedTokenRoundTrips() {
        for (const CommunityHeaderBackground& background :
             {CommunityHeaderBackground{Kind::Color, QStringLiteral("tint9")},
              CommunityHeaderBackground{Kind::Gradient, QStringLiteral("gradient1")},
              CommunityHeaderBackground{Kind::BuiltInImage, QStringLiteral("6")}}) {
            // Token and background must name the same preset in both directions; a change to the
            // token format has to be made on both sides.
            const std::optional<QString> selected = cover::communityHeaderSelectedToken(background);
            QVERIFY(selected);
            QCOMPARE(cover::communityBackgroundFromResult(token(*selected)), std::optional(background));
        }
        // A default background and an online picture match no preset, so they have no token.
        QVERIFY(!cover::communityHeaderSelectedToken({}));
        QVERIFY(!cover::communityHeaderSelectedToken({Kind::OnlineImage, QStringLiteral("https://x/a.png")}));
    }

    void thePresetGroups() {
        const auto groups = cover::communityPresetGroups({});
        QCOMPARE(groups.size(), std::size_t(3));
        QCOMPARE(groups[0].items.size(), std::size_t(9));
        QCOMPARE(groups[0].layout, cover::CoverPresetLayout::swatches);
        QCOMPARE(groups[1].items.size(), std::size_t(7));
        QCOMPARE(groups[2].items.size(), std::size_t(6));
        QCOMPARE(groups[2].layout, cover::CoverPresetLayout::grid);
        // Token numbers start at 1 while the items start at 0: index 2 is tint3 and index 5 is
        // image:6.
        QCOMPARE(groups[0].items[2].token, std::optional<QString>(QStringLiteral("color:tint3")));
        QCOMPARE(groups[2].items[5].token, std::optional<QString>(QStringLiteral("image:6")));
        QVERIFY(!groups[2].items[5].assetPath);
    }

    void theSheetsAsShown() {
        // The language must be set before the config is filled, because the config stores finished
        // texts from textOf.
        const test::ScopedLanguage language(QStringLiteral("en"));
        const test::ScopedProductLook look;
        const auto assets = std::make_shared<assets::FolderAppAssetStore>(test::builtAssetFolder());
        const cards::CommunityHeaderPictureSources pictures{nullptr, assets};
        cover::CoverPickerConfig config;
        config.title = l10n::textOf(QStringLiteral("communityHeaderBackgroundTitle"));
        config.description = l10n::textOf(QStringLiteral("communityHeaderBackgroundDescription"));
        config.presetsHint = l10n::textOf(QStringLiteral("communityHeaderBackgroundPresetsHint"));
        config.presetGroups = cover::communityPresetGroups(pictures);
        config.selectedToken = QStringLiteral("gradient:gradient5");
        config.showRemove = true;
        config.removeLabel = l10n::textOf(QStringLiteral("communityHeaderBackgroundRemove"));
        // The sources are captured by value because the picker may call this later. The widget
        // belongs to the parent it is given.
        config.preview = [pictures](QWidget* parent) -> QWidget* {
            auto* preview = new cards::CommunityHeaderBackgroundRenderer(pictures, parent);
            preview->setBackground({Kind::Gradient, QStringLiteral("gradient5")}, QString(), std::nullopt, true);
            return preview;
        };
        QWidget entryHost;
        entryHost.setAutoFillBackground(true);
        auto* entryColumn = new QVBoxLayout(&entryHost);
        // The layout hands the entry over to entryHost, which deletes it.
        entryColumn->addWidget(new cover::CoverPickerEntry(config, [](cover::CoverPickerIntent) {}));
        entryHost.resize(560, 420);
        entryHost.show();
        QVERIFY(QTest::qWaitForWindowExposed(&entryHost));
        QVERIFY(!test::saveProductScreenshot(entryHost, QStringLiteral("cover/community_header_sheet")).isEmpty());

        cover::CoverPickerServices services;
        services.assets = assets;
        QWidget presetsHost;
        presetsHost.setAutoFillBackground(true);
        auto* presetsColumn = new QVBoxLayout(&presetsHost);
        presetsColumn->addWidget(new cover::CoverPresetSheet(config, services, [](cover::CoverPickerResult) {}));
        presetsHost.resize(560, 760);
        presetsHost.show();
        QVERIFY(QTest::qWaitForWindowExposed(&presetsHost));
        // The search goes through nested children. One renderer per preset makes 9 + 7 + 6 = 22;
        // the config's own preview would make it 23, so it is not part of this sheet.
        const auto renderers = presetsHost.findChildren<cards::CommunityHeaderBackgroundRenderer*>();
        QCOMPARE(renderers.size(), 9 + 7 + 6);
        // Renderers may settle some time after the window is shown. Waiting for them keeps
        // half-loaded pictures out of the screenshot.
        QTRY_VERIFY(std::all_of(renderers.begin(), renderers.end(), [](auto* renderer) { return renderer->isSettled(); }));
        QVERIFY(!test::saveProductScreenshot(presetsHost, QStringLiteral("cover/community_header_presets")).isEmpty());
    }
};

QUILLORY_TEST_CLASS(CommunityHeaderBackgroundSheetTest)
#include "community_header_background_sheet_test.moc"
