/*
 * Checks icons drawn from an icon font: that roles and names lead to glyphs, that pixmaps have the
 * right size at a device ratio, and that colours follow the palette. The font is installed once
 * before the first test, and the other tests depend on it. Drawing is judged by counting pixels of
 * an expected colour, which does not tie the tests to the exact shape of a glyph. Two tests change
 * the application's palette, which is shared state, so cleanup resets it after each test.
 */
#include "test_locations.h"
#include "test_registry.h"

#include "shared/appearance/app_appearance_state.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QToolBar>

using namespace quillory::appearance;

namespace app_icon_test {

// Pixels drawn fully in `colour` (the inside of a glyph's strokes).
int solidPixelsOf(const QImage& picture, const QColor& colour) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // On a transparent pixmap the alpha test leaves out the smoothed edges of a stroke. In
            // a grab of an opaque widget alpha is 255 everywhere, and there the edges drop out
            // because their blended colour is more than 2 away in some channel.
            if (qAlpha(pixel) == 255 && std::abs(qRed(pixel) - colour.red()) <= 2 &&
                std::abs(qGreen(pixel) - colour.green()) <= 2 &&
                std::abs(qBlue(pixel) - colour.blue()) <= 2) {
                ++count;
            }
        }
    }
    return count;
}

// Only the preset varies: with no font, background or contrast choice, two themes from here differ
// by their preset alone.
AppTheme themeOf(const QString& presetId) {
    return AppTheme::fromAppearance({.presetId = presetId,
                                     .fontFamilyId = std::nullopt,
                                     .background = std::nullopt,
                                     .highContrast = false});
}

}  // namespace app_icon_test

using app_icon_test::solidPixelsOf;

class AppIconTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // When initTestCase fails, Qt Test skips the test functions, so a missing font gives one
    // failure here and not one per icon.
    void initTestCase() { QVERIFY(AppIcon::installFont(quillory::test::builtAssetFolder())); }

    void cleanup() { QApplication::setPalette(QPalette()); }

    void everyRoleShowsAnIconOfTheFont() {
        QStringList missing;
        for (const AppIconRole role : AppIcon::roles()) {
            // Glyph 0 is a font's "missing glyph", so it counts as not found. Failing roles are
            // collected first and reported together; the role's number identifies one whose name
            // is empty.
            if (AppIcon::name(role).isEmpty() || AppIcon::glyphIndex(AppIcon::name(role)) == 0) {
                missing << AppIcon::name(role) + u" (role "_qs + QString::number(static_cast<int>(role)) +
                               u')';
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(u"no icon for: "_qs + missing.join(u", "_qs)));
    }

    void namesResolve_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("plain") << u"auto_awesome"_qs << true;
        QTest::newRow("outlined falls back to the plain icon") << u"palette_outlined"_qs << true;
        QTest::newRow("rounded falls back to the plain icon") << u"send_rounded"_qs << true;
        QTest::newRow("unknown") << u"no_such_icon"_qs << false;
        QTest::newRow("letters of no ligature") << u"ab"_qs << false;
    }

    void namesResolve() {
        QFETCH(QString, name);
        QFETCH(bool, found);
        QCOMPARE(AppIcon::glyphIndex(name) != 0, found);
    }

    void pixmapIsDrawnAtItsRatio_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("1") << 1.0;
        QTest::newRow("2") << 2.0;
        QTest::newRow("1.5") << 1.5;
    }

    void pixmapIsDrawnAtItsRatio() {
        QFETCH(qreal, ratio);
        const QColor colour(0x20, 0x80, 0xc0);
        const QPixmap pixmap = AppIcon::pixmap(AppIconRole::search, 24, colour, ratio);
        // The side is given in logical pixels, the pixmap's size in device pixels: 24 at a ratio
        // of 1.5 makes 36, at 2 it makes 48.
        QCOMPARE(pixmap.size(), QSize(qRound(24 * ratio), qRound(24 * ratio)));
        QCOMPARE(pixmap.devicePixelRatio(), ratio);
        // The drawn area grows with the square of the ratio, and so does the threshold: 10 pixels
        // at 1, 22.5 at 1.5 and 40 at 2.
        QVERIFY(solidPixelsOf(pixmap.toImage(), colour) > 10 * ratio * ratio);
        // Through a QIcon, as buttons ask for it.
        const QIcon icon = AppIcon::icon(AppIconRole::search, colour, 24);
        QCOMPARE(icon.pixmap(QSize(24, 24), ratio).size(), pixmap.size());
        // Never larger than the side it was made for.
        QCOMPARE(icon.actualSize(QSize(48, 48)), QSize(24, 24));
    }

    void statesTakeThePalettesColours() {
        QPalette palette;
        // Each state gets a colour of its own, so a pixel count shows which palette entry was
        // used: disabled icons take Text of the disabled group, selected ones HighlightedText,
        // normal ones ButtonText.
        palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x99, 0x11, 0x22));
        palette.setColor(QPalette::Active, QPalette::ButtonText, QColor(0x11, 0x66, 0x22));
        palette.setColor(QPalette::Active, QPalette::HighlightedText, QColor(0x22, 0x33, 0xee));
        QApplication::setPalette(palette);
        const QIcon followsTheme = AppIcon::icon(AppIconRole::upload);
        const QIcon fixed = AppIcon::icon(AppIconRole::upload, QColor(0x44, 0x44, 0x44), 24);
        // Both kinds of icon must pass here: a fixed colour replaces the palette only in the
        // normal state, checked after the loop, and not when disabled or selected.
        for (const QIcon& icon : {followsTheme, fixed}) {
            const QImage disabled = icon.pixmap(QSize(24, 24), 2.0, QIcon::Disabled).toImage();
            QVERIFY(solidPixelsOf(disabled, QColor(0x99, 0x11, 0x22)) > 20);
            const QImage selected = icon.pixmap(QSize(24, 24), 2.0, QIcon::Selected).toImage();
            QVERIFY(solidPixelsOf(selected, QColor(0x22, 0x33, 0xee)) > 20);
        }
        QVERIFY(solidPixelsOf(followsTheme.pixmap(QSize(24, 24)).toImage(), QColor(0x11, 0x66, 0x22)) > 20);
        QVERIFY(solidPixelsOf(fixed.pixmap(QSize(24, 24)).toImage(), QColor(0x44, 0x44, 0x44)) > 20);
    }

    void themeChangeRepaintsAToolbarsIcons() {
        QToolBar toolbar;
        toolbar.setIconSize(QSize(24, 24));
        for (const AppIconRole role :
             {AppIconRole::bold, AppIconRole::italic, AppIconRole::link, AppIconRole::image}) {
            toolbar.addAction(AppIcon::icon(role), AppIcon::name(role));
        }
        toolbar.resize(toolbar.sizeHint());
        toolbar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&toolbar));

        const AppTheme light = app_icon_test::themeOf(u"classic_light"_qs);
        const AppTheme dark = app_icon_test::themeOf(u"night_voyage"_qs);
        const QColor lightInk = light.palette().color(QPalette::ButtonText);
        const QColor darkInk = dark.palette().color(QPalette::ButtonText);
        // With equal inks the pixel counts below could not tell a repainted toolbar from a stale
        // one.
        QVERIFY(lightInk != darkInk);

        QApplication::setPalette(light.palette());
        // The toolbar may take up the new palette only in a later turn of the event loop, so the
        // grab is repeated until the ink shows.
        QTRY_VERIFY(solidPixelsOf(toolbar.grab().toImage(), lightInk) > 40);
        const int lightBefore = solidPixelsOf(toolbar.grab().toImage(), lightInk);
        QApplication::setPalette(dark.palette());
        QTRY_VERIFY(solidPixelsOf(toolbar.grab().toImage(), darkInk) > 40);
        // A few pixels of the dark picture may match the light ink by chance, so a remainder is
        // allowed: with 200 before, fewer than 50 may be left.
        QVERIFY(solidPixelsOf(toolbar.grab().toImage(), lightInk) < lightBefore / 4);
    }
};

QUILLORY_TEST_CLASS(AppIconTest)
#include "app_icon_test.moc"
