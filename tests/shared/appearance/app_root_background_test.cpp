/*
 * Renders AppRootBackground into images and reads pixels to tell whether the canvas colour or the
 * background picture shows, then checks text contrast and a sample page for each preset. Pictures
 * are composed asynchronously: the first paint requests one from AppBackgroundImages and shows the
 * bare canvas, and a later paint has the picture. Most tests therefore go through render, which
 * paints, waits and paints again. Each test declares the images before the view that refers to
 * them, so the view is destroyed first.
 */
#include "test_locations.h"
#include "test_registry.h"

#include "product_look.h"
#include "scoped_product_look.h"
#include "shared/appearance/app_background_images.h"
#include "shared/appearance/app_root_background.h"
#include "shared/appearance/app_theme.h"
#include "shared/appearance/app_theme_contrast.h"
#include "shared/appearance/app_theme_presets.h"
#include "shared/appearance/fonts/app_font_catalog.h"
#include "shared/appearance/fonts/font_registration.h"
#include "shared/assets/app_asset_store.h"
#include "task_runner.h"

#include <QFileInfo>
#include <QFontInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace quillory::appearance;

namespace {

QString assetFolder() { return ::quillory::test::builtAssetFolder(); }
// The canvas differs clearly from both halves of the test picture, so one pixel tells which of the
// three is showing.
constexpr QRgb kCanvas = 0xFF204060;
constexpr QRgb kLeft = 0xFFFF0000;
constexpr QRgb kRight = 0xFF0000FF;

// Everything but the canvas and the background stays as in the classic_light preset, so these
// tests do not depend on that preset's own picture.
AppThemeTokens tokensWith(const AppBackgroundSpec& background) {
    AppThemeTokens tokens = AppThemePresets::byId(u"classic_light").tokens;
    tokens.canvas = QColor::fromRgba(kCanvas);
    tokens.background = background;
    return tokens;
}

// Paints at once, without turning the event loop, so a picture still being composed cannot arrive
// during the call. The image starts transparent, and a spot the view leaves unpainted would show
// as alpha 0.
QImage renderNow(AppRootBackground& view, QSize size) {
    view.resize(size);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    view.render(&image);
    return image;
}

// Rendered once the picture, composed on the thread pool, has arrived.
QImage render(AppRootBackground& view, QSize size, AppBackgroundImages& images) {
    // This first paint is made only for its side effect, the request for a picture of this size;
    // its result is dropped.
    renderNow(view, size);
    // With no picture requested the wait ends at once. If composing does not finish in time, the
    // caller gets a null image.
    if (!QTest::qWaitFor([&images] { return !images.isComposing(); })) return {};
    return renderNow(view, size);
}

// Compares channel by channel and ignores alpha. The tolerance absorbs rounding from scaling and
// blending: 0x8F passes for 0x90.
bool near(QRgb actual, QRgb expected, int tolerance = 2) {
    return qAbs(qRed(actual) - qRed(expected)) <= tolerance && qAbs(qGreen(actual) - qGreen(expected)) <= tolerance &&
           qAbs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

// The property is set before the label is first shown because Qt does not re-evaluate a style
// sheet's property selectors when a property changes later. The parent owns the label.
QLabel* label(const QString& text, const char* style, QWidget* parent) {
    auto* result = new QLabel(text, parent);
    result->setProperty("appText", QString::fromLatin1(style));
    result->setWordWrap(true);
    return result;
}

// A small page that uses every role of the style sheet.
QWidget* samplePage(const AppTheme& theme) {
    // The page has no parent, so whoever calls this has to give it an owner.
    auto* page = new QWidget;
    page->setProperty("appRole", u"page"_qs);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* topBar = new QWidget(page);
    topBar->setProperty("appRole", u"topBar"_qs);
    // Lets a plain QWidget paint the background that a style sheet gives it; the bottom bar needs
    // the same.
    topBar->setAttribute(Qt::WA_StyledBackground);
    auto* topLayout = new QHBoxLayout(topBar);
    topLayout->addWidget(label(u"第三章 · 雨夜来客"_qs, "titleMedium", topBar));
    layout->addWidget(topBar);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(24, 16, 24, 16);
    body->setSpacing(12);
    body->addWidget(label(u"长夜将尽 Draft"_qs, "headlineMedium", page));
    auto* card = new QFrame(page);
    card->setProperty("appRole", u"card"_qs);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(18, 14, 18, 14);
    cardLayout->addWidget(label(u"雨下得很急，灯笼在檐下摇晃。她推开门，"
                                u"看见那人正坐在炉边烤火。 The rain kept on."_qs,
                                "bodyMedium", card));
    cardLayout->addWidget(label(u"2,400 字 · 5 分钟前保存"_qs, "bodySmall", card));
    body->addWidget(card);

    auto* chips = new QHBoxLayout;
    const std::pair<QString, QColor> fills[] = {{u"已保存"_qs, theme.tokens().success},
                                                {u"待修改"_qs, theme.tokens().warning},
                                                {u"提示"_qs, theme.tokens().info}};
    for (const auto& [text, fill] : fills) {
        auto* chip = new QLabel(text, page);
        // The text colour is computed from the fill, so a chip stays legible whatever colours the
        // preset uses for these three tokens.
        chip->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 10px; padding: 4px 12px;")
                                .arg(fill.name(), AppThemeContrast::preferredOnColor(fill).name()));
        chips->addWidget(chip);
    }
    chips->addStretch();
    body->addLayout(chips);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QPushButton(u"继续写作"_qs, page));
    auto* outlined = new QPushButton(u"预览"_qs, page);
    outlined->setProperty("appButton", u"outlined"_qs);
    buttons->addWidget(outlined);
    buttons->addStretch();
    body->addLayout(buttons);
    auto* search = new QLineEdit(page);
    search->setPlaceholderText(u"搜索章节…"_qs);
    body->addWidget(search);
    // The stretch gathers the spare height below the search field. Together with the factor of 1
    // on the next line it keeps the bottom bar at the lower edge.
    body->addStretch();
    layout->addLayout(body, 1);

    auto* bottomBar = new QWidget(page);
    bottomBar->setProperty("appRole", u"bottomBar"_qs);
    bottomBar->setAttribute(Qt::WA_StyledBackground);
    auto* bottomLayout = new QHBoxLayout(bottomBar);
    for (const QString& text : {u"社区"_qs, u"创作"_qs, u"我的"_qs}) {
        auto* item = new QToolButton(bottomBar);
        item->setText(text);
        item->setProperty("appRole", u"navigationItem"_qs);
        item->setCheckable(true);
        // Exactly one of the three items is checked, so a screenshot shows both the selected and
        // the normal look.
        item->setChecked(text == u"创作");
        bottomLayout->addWidget(item);
    }
    layout->addWidget(bottomBar);
    return page;
}

}  // namespace

class AppRootBackgroundTest : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so the picture saved in it is there for all tests and is
    // deleted afterwards.
    QTemporaryDir dir_;
    QString picture_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // Left half red, right half blue, twice as wide as high.
        QImage image(200, 100, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(0, 0, 100, 100, QColor::fromRgba(kLeft));
        painter.fillRect(100, 0, 100, 100, QColor::fromRgba(kRight));
        // The painter must be finished before the image is saved. PNG is lossless, so the two
        // colours come back from the file exactly.
        painter.end();
        picture_ = dir_.filePath(u"halves.png"_qs);
        QVERIFY(image.save(picture_));
    }

    void opacityIsClampedOnRenderedPixels_data() {
        QTest::addColumn<double>("opacity");
        QTest::addColumn<QRgb>("left");
        QTest::newRow("above one is opaque") << 1.7 << kLeft;
        QTest::newRow("one") << 1.0 << kLeft;
        QTest::newRow("below zero is invisible") << -0.2 << kCanvas;
        QTest::newRow("zero") << 0.0 << kCanvas;
        // Red at 0.5 over #204060.
        QTest::newRow("half") << 0.5 << qRgb(0x90, 0x20, 0x30);
    }

    void opacityIsClampedOnRenderedPixels() {
        QFETCH(double, opacity);
        QFETCH(QRgb, left);
        AppBackgroundImages images(assetFolder());
        AppRootBackground view(images, nullptr);
        view.setTokens(tokensWith({AppBackgroundKind::Asset, picture_, opacity}));
        const QImage image = render(view, QSize(100, 100), images);
        // The square view shows picture columns 50 to 149, so pixel 10 is column 60, well inside
        // the red half.
        QVERIFY2(near(image.pixel(10, 50), left), qPrintable(QColor(image.pixel(10, 50)).name()));
    }

    void pictureCoversTheAreaAndIsCropped() {
        AppBackgroundImages images(assetFolder());
        AppRootBackground view(images, nullptr);
        // The blanks around the path must be trimmed; otherwise no file would be found and the
        // canvas would show.
        view.setTokens(tokensWith({AppBackgroundKind::Asset, u"  "_qs + picture_ + u" "_qs, 1.0}));
        // Scaled to 100 high, the middle 100 of its 200 columns show: red then blue.
        const QImage image = render(view, QSize(100, 100), images);
        // Pixel 2 is picture column 52 and pixel 97 is column 147, on either side of the colour
        // change at column 100.
        QVERIFY(near(image.pixel(2, 2), kLeft));
        QVERIFY(near(image.pixel(97, 97), kRight));
        // Wider than the picture: scaled to 400 wide, cropped in height.
        const QImage wide = render(view, QSize(400, 50), images);
        // The scale is the larger of 400/200 and 50/100, so 2: the picture becomes 400 by 200 and
        // 50 of its rows show. A scale of 0.5 would leave the sides uncovered.
        QVERIFY(near(wide.pixel(5, 25), kLeft));
        QVERIFY(near(wide.pixel(395, 25), kRight));
    }

    void theCanvasShowsUntilThePictureIsDecoded() {
        AppBackgroundImages images(assetFolder());
        AppRootBackground view(images, nullptr);
        view.setTokens(tokensWith({AppBackgroundKind::Asset, picture_, 1.0}));
        // The paint that asks for the picture does not wait for it.
        const QImage first = renderNow(view, QSize(100, 100));
        QVERIFY(images.isComposing());
        // Compared exactly, without near(): nothing may be blended over the canvas yet.
        QCOMPARE(first.pixel(10, 50), kCanvas);
        // Once decoded the shown view repaints by itself with the picture.
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_VERIFY(near(view.grab().toImage().pixel(10, 50), kLeft));
        QVERIFY(!images.isComposing());
        QVERIFY(near(view.grab().toImage().pixel(90, 50), kRight));
    }

    void withoutAPictureOnlyTheCanvasShows_data() {
        QTest::addColumn<AppBackgroundSpec>("background");
        QTest::newRow("blank path") << AppBackgroundSpec{AppBackgroundKind::Asset, u" \t"_qs, 1.0};
        // The path is valid here, so this row shows that the kind alone switches the picture off.
        QTest::newRow("kind none with a path") << AppBackgroundSpec{AppBackgroundKind::None, picture_, 1.0};
        QTest::newRow("missing file") << AppBackgroundSpec{AppBackgroundKind::Asset, dir_.filePath(u"gone.png"_qs), 1.0};
        QTest::newRow("asset leaving the folder")
            << AppBackgroundSpec{AppBackgroundKind::Asset, u"assets/../../etc/passwd"_qs, 1.0};
    }

    void withoutAPictureOnlyTheCanvasShows() {
        QFETCH(AppBackgroundSpec, background);
        AppBackgroundImages images(assetFolder());
        AppRootBackground view(images, nullptr);
        view.setTokens(tokensWith(background));
        const QImage image = render(view, QSize(40, 40), images);
        // Two opposite corners are compared exactly, alpha included, so even a faint trace of a
        // picture there would fail.
        QCOMPARE(image.pixel(5, 5), kCanvas);
        QCOMPARE(image.pixel(35, 35), kCanvas);
    }

    void textStaysReadableOverEveryPresetBackground() {
        // The contrast rule on what is really drawn: each preset's text colour
        // against its canvas with the default picture on top.
        for (const AppThemePreset& preset : AppThemePresets::all()) {
            AppBackgroundImages images(assetFolder());
            AppRootBackground view(images, nullptr);
            view.setTokens(preset.tokens);
            const QImage image = render(view, QSize(320, 200), images);
            // 21 is the highest contrast ratio there is, black against white, so any sample can
            // only lower it.
            double worst = 21;
            // A step of 7 gives 29 rows of 46 samples, 1334 in all, instead of 64000 pixels per
            // preset.
            for (int y = 0; y < image.height(); y += 7) {
                for (int x = 0; x < image.width(); x += 7) {
                    const QColor pixel = image.pixelColor(x, y);
                    worst = std::min(worst, AppThemeContrast::ratio(preset.scheme.onSurface, pixel));
                    // A text colour chosen for the canvas must also be the right choice at every
                    // sampled point of the picture, so the picture may not tip the balance between
                    // light and dark text.
                    QCOMPARE(AppThemeContrast::preferredOnColor(pixel),
                             AppThemeContrast::preferredOnColor(preset.tokens.canvas));
                }
            }
            QVERIFY2(worst >= 4.5, qPrintable(preset.id + u" "_qs + QString::number(worst)));
            // Either point may happen to match the canvas, so one that differs is enough; the test
            // fails only if both are equal to it.
            if (preset.defaultBackground.hasImage()) {
                // The picture really is drawn: the page is not the flat canvas.
                QVERIFY2(image.pixel(160, 100) != preset.tokens.canvas.rgba() ||
                             image.pixel(40, 40) != preset.tokens.canvas.rgba(),
                         qPrintable(preset.id));
            }
        }
    }

    void screenshotsOfASamplePagePerPreset() {
        const quillory::assets::FolderAppAssetStore assets(assetFolder());
        AppFontCatalog catalog(assets);
        // The font has to be registered before the loop builds pages that ask for it, so the task
        // is run to its end here.
        const QStringList families = quillory::test::run(registerApplicationFont(catalog, assets));
        QVERIFY(families.contains(u"LXGW WenKai"_qs));
        // The theme asks for the catalogue family; it must lead to the registered one.
        QVERIFY(QFont::substitutes(u"lxgwwenkai"_qs).contains(u"LXGW WenKai"_qs, Qt::CaseInsensitive));

        for (const AppThemePreset& preset : AppThemePresets::all()) {
            const AppAppearanceState state = {.presetId = preset.id,
                                              .fontFamilyId = u"lxgwwenkai"_qs,
                                              .background = std::nullopt,
                                              .highContrast = false};
            // Declared before the page, so the look is in force while the widgets are built and is
            // removed only after they are destroyed.
            const quillory::test::ScopedProductLook look(state);
            const AppTheme theme = AppTheme::fromAppearance(state);
            AppBackgroundImages images(assetFolder());
            AppRootBackground root(images, samplePage(theme));
            root.resize(520, 560);
            root.show();
            QVERIFY(QTest::qWaitForWindowExposed(&root));
            // Without this wait the screenshot could show the bare canvas instead of the preset's
            // picture.
            QTRY_VERIFY(!images.isComposing());
            // QFontInfo reports the font really in use, while QFont only repeats the request, so a
            // silent fallback to another family fails here.
            QCOMPARE(QFontInfo(root.child()->font()).family(), u"LXGW WenKai"_qs);
            QVERIFY(QFileInfo::exists(
                quillory::test::saveProductScreenshot(root, u"appearance/"_qs + preset.id)));
            const QStringList illegible = quillory::test::illegibleButtons(root);
            QVERIFY2(illegible.isEmpty(), qPrintable(preset.id + u": "_qs + illegible.join(u"; "_qs)));
            // The empty right edge of the page shows the canvas (and picture) of the preset.
            const QImage shot = quillory::test::renderAt(root, 1);
            // At 520 by 560 this is the point (517, 400). The body has a right margin of 24, so
            // nothing is laid out there, and the height lies between the two bars.
            const QColor edge = shot.pixelColor(shot.width() - 3, shot.height() / 2 + 120);
            // A ratio of 1 means equal brightness. The limit of 1.3 leaves room for the picture
            // but fails if something of clearly different brightness covers the edge.
            QVERIFY2(AppThemeContrast::ratio(edge, theme.tokens().canvas) < 1.3, qPrintable(preset.id));
        }
    }
};

QUILLORY_TEST_CLASS(AppRootBackgroundTest)
#include "app_root_background_test.moc"
