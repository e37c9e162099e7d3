/*
 * Checks the colours a reader theme ends up with, in two stages. fromPreset gives a preset's own
 * six colours, or the app scheme's when the preset follows the app. fromReaderTheme then fits a
 * preset to a scheme by blending its background and surface over the scheme's surface and
 * replacing secondary text that is too faint. Between the two, the name lookup is tested,
 * including how legacy names map to current presets. The fitting tests share one light scheme
 * built by a helper.
 */
#include "test_registry.h"

#include "shared/appearance/reader_theme_palette.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme_contrast.h"

#include <QTest>

using namespace quillory::reader;
using quillory::appearance::AppColorScheme;
using quillory::appearance::AppThemeContrast;

// Lets the enum travel through QVariant, which test columns and QFETCH rely on. The macro has to
// stand at global scope and before the first use as a column type.
Q_DECLARE_METATYPE(ReaderThemePreset)

namespace {

// Sets just the roles these tests depend on and leaves the others at their defaults. The opaque
// white surface is the base that presets are blended over, and onSurfaceVariant is the first
// substitute for faint secondary text.
AppColorScheme lightScheme() {
    AppColorScheme scheme;
    scheme.surface = QColor::fromRgba(0xFFFFFFFF);
    scheme.onSurface = QColor::fromRgba(0xFF101010);
    scheme.onSurfaceVariant = QColor::fromRgba(0xFF505050);
    scheme.primary = QColor::fromRgba(0xFF3050A0);
    scheme.outlineVariant = QColor::fromRgba(0xFFC0C0C0);
    scheme.onBackground = QColor::fromRgba(0xFF101010);
    return scheme;
}

// Compares as 8-bit ARGB, alpha included. QColor's own equality also looks at the colour model and
// 16-bit channels, so colours that came from a calculation could differ there while looking the
// same.
QRgb argb(const QColor& color) { return color.rgba(); }

}  // namespace

class ReaderThemePaletteTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fixedPalettes_data() {
        QTest::addColumn<ReaderThemePreset>("preset");
        // Six ARGB values per row, in the order background, surface, text, secondary text, accent,
        // divider. QRgb is an unsigned int, so the hex literals and argb() results share one type.
        QTest::addColumn<QList<uint>>("colors");
        // A braced list cannot be an operand of <<, so the lambda's parameter turns it into a
        // QList<uint> first.
        const auto row = [](const char* name, ReaderThemePreset preset, QList<uint> colors) {
            QTest::newRow(name) << preset << colors;
        };
        // The second colour, the surface, is slightly see-through: 0xF2 is 242 of 255, about 95%
        // opaque. The other five are opaque.
        row("classicLight", ReaderThemePreset::classicLight,
            {0xFFF5F7FB, 0xF2FFFFFF, 0xFF1F2430, 0xFF6E7688, 0xFF4C64B8, 0xFFE2E7F1});
        row("warmPaper", ReaderThemePreset::warmPaper,
            {0xFFF8F1E5, 0xF2FFF9ED, 0xFF2B241D, 0xFF827264, 0xFFB45F3A, 0xFFEADBC7});
        row("freshMorning", ReaderThemePreset::freshMorning,
            {0xFFF7F9F4, 0xF2FFFFFF, 0xFF20251F, 0xFF6C7569, 0xFF2F7D68, 0xFFE3E8DE});
        row("greenField", ReaderThemePreset::greenField,
            {0xFFD7DBBD, 0xF2E1E5C8, 0xFF232C16, 0xFF5C6840, 0xFF4F7D35, 0xFFC5CAA7});
        row("cherryRain", ReaderThemePreset::cherryRain,
            {0xFFF0D1D5, 0xF2F7DCE0, 0xFF4E1609, 0xFF8B5A5A, 0xFFB54552, 0xFFE4C0C5});
        row("skyNote", ReaderThemePreset::skyNote,
            {0xFFCEDEF5, 0xF2DAE7FA, 0xFF262D48, 0xFF5A6A8C, 0xFF3B73B9, 0xFFBDCCE3});
        row("nightVoyage", ReaderThemePreset::nightVoyage,
            {0xFF141414, 0xF21E1E1E, 0xFFEDE9DF, 0xFFAAA49A, 0xFF8ED1C6, 0xFF343434});
        row("gray", ReaderThemePreset::gray,
            {0xFFE0E0E0, 0xF2ECECEC, 0xFF222222, 0xFF6E6E6E, 0xFF546E7A, 0xFFCCCCCC});
        row("sepia", ReaderThemePreset::sepia,
            {0xFFF1E8D0, 0xF2F7EED8, 0xFF5B4636, 0xFF8B7355, 0xFFC17817, 0xFFE0D5BB});
        row("solarized", ReaderThemePreset::solarized,
            {0xFFFDF6E3, 0xF2FFFCF0, 0xFF586E75, 0xFF839496, 0xFF268BD2, 0xFFEEE8D5});
        row("gruvbox", ReaderThemePreset::gruvbox,
            {0xFFFBF1C7, 0xF2FDF4D0, 0xFF3C3836, 0xFF7C6F64, 0xFFD65D0E, 0xFFEBDBB2});
        // The surface here has alpha 0xF7, 247 of 255, not the 0xF2 of the other presets.
        row("highContrast", ReaderThemePreset::highContrast,
            {0xFFFFFFFF, 0xF7FFFFFF, 0xFF000000, 0xFF303030, 0xFF005BBB, 0xFFD0D0D0});
        // Legacy presets draw with the palette of the preset they map to.
        row("legacy dark", ReaderThemePreset::dark,
            {0xFF141414, 0xF21E1E1E, 0xFFEDE9DF, 0xFFAAA49A, 0xFF8ED1C6, 0xFF343434});
        row("legacy contrast", ReaderThemePreset::contrast,
            {0xFFFFFFFF, 0xF7FFFFFF, 0xFF000000, 0xFF303030, 0xFF005BBB, 0xFFD0D0D0});
    }

    void fixedPalettes() {
        QFETCH(ReaderThemePreset, preset);
        QFETCH(QList<uint>, colors);
        const ReaderThemePalette palette = ReaderThemePalette::fromPreset(preset);
        // Must list the members in the same order as the rows, because the lists are compared
        // position by position.
        const QList<uint> actual{argb(palette.background),    argb(palette.surface), argb(palette.text),
                                 argb(palette.secondaryText), argb(palette.accent),  argb(palette.divider)};
        QCOMPARE(actual, colors);
    }

    void followAppTakesTheScheme() {
        const AppColorScheme scheme = lightScheme();
        // The scheme is an optional pointer. With followApp its colours are taken over unchanged,
        // which is why QColor can be compared directly here, and background and surface both come
        // from scheme.surface.
        const ReaderThemePalette palette =
            ReaderThemePalette::fromPreset(ReaderThemePreset::followApp, &scheme);
        QCOMPARE(palette.background, scheme.surface);
        QCOMPARE(palette.surface, scheme.surface);
        QCOMPARE(palette.text, scheme.onSurface);
        QCOMPARE(palette.secondaryText, scheme.onSurfaceVariant);
        QCOMPARE(palette.accent, scheme.primary);
        QCOMPARE(palette.divider, scheme.outlineVariant);

        // Without a scheme, followApp still has to give a usable palette, so it falls back to
        // fixed light colours.
        const ReaderThemePalette fallback = ReaderThemePalette::fromPreset(ReaderThemePreset::followApp);
        QCOMPARE(argb(fallback.surface), 0xFFFFFFFFu);
        QCOMPARE(argb(fallback.text), 0xFF1B1B1Fu);
        QCOMPARE(argb(fallback.secondaryText), 0xFF44474Eu);
        QCOMPARE(argb(fallback.accent), 0xFF6750A4u);
        QCOMPARE(argb(fallback.divider), 0xFFC4C7C5u);
    }

    void namesAndLegacyMapping_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<ReaderThemePreset>("expected");
        QTest::newRow("current") << "skyNote" << ReaderThemePreset::skyNote;
        QTest::newRow("legacy dark") << "dark" << ReaderThemePreset::nightVoyage;
        QTest::newRow("legacy fresh") << "fresh" << ReaderThemePreset::freshMorning;
        QTest::newRow("legacy grass") << "grass" << ReaderThemePreset::greenField;
        // Being an older name is not enough to be remapped: a preset with a palette of its own
        // maps to itself.
        QTest::newRow("own palette stays") << "gruvbox" << ReaderThemePreset::gruvbox;
        // The test passes freshMorning as the fallback, so that is what an unknown, empty or
        // wrongly capitalised name gives back.
        QTest::newRow("unknown") << "midnight" << ReaderThemePreset::freshMorning;
        QTest::newRow("empty") << "" << ReaderThemePreset::freshMorning;
        QTest::newRow("case matters") << "SkyNote" << ReaderThemePreset::freshMorning;
    }

    void namesAndLegacyMapping() {
        QFETCH(QString, name);
        QFETCH(ReaderThemePreset, expected);
        QCOMPARE(readerThemePresetByName(name, ReaderThemePreset::freshMorning), expected);
    }

    void everyNameReadsBack() {
        // Walks the enum by number, which assumes values without gaps from 0 and contrast as the
        // last one. A preset added after contrast would not be visited.
        for (int value = 0; value <= int(ReaderThemePreset::contrast); ++value) {
            const auto preset = ReaderThemePreset(value);
            // The expected side is normalised because reading a name back also maps legacy
            // presets: dark comes back as nightVoyage. The followApp fallback makes an
            // unrecognised name show up as a mismatch for the other presets.
            QCOMPARE(readerThemePresetByName(readerThemePresetName(preset), ReaderThemePreset::followApp),
                     normalizeReaderThemePreset(preset));
        }
        // No stored name gives the fallback, just like an unknown one.
        QCOMPARE(readerThemePresetByName(std::nullopt, ReaderThemePreset::gray), ReaderThemePreset::gray);
    }

    void nightVoyageKeepsItsTextInsideALightScheme() {
        const ReaderThemePalette palette =
            ReaderThemePalette::fromReaderTheme(ReaderThemePreset::nightVoyage, lightScheme());
        // This pale text is legible on the preset's dark surface but would be faint on the
        // scheme's white one, so it has to be judged against the blended surface.
        QCOMPARE(argb(palette.text), 0xFFEDE9DFu);
        QVERIFY(!AppThemeContrast::isLight(palette.surface));
        // The preset's own surface has alpha 242, and blending it over the opaque scheme surface
        // leaves it fully opaque.
        QCOMPARE(palette.surface.alpha(), 255);
    }

    void secondaryTextFallsBackToTheSchemeThenToNearBlack() {
        // Solarized's secondary text is too faint for 3.4 on its own surface.
        QVERIFY(
            AppThemeContrast::ratio(
                QColor::fromRgba(0xFF839496),
                ReaderThemePalette::fromReaderTheme(ReaderThemePreset::solarized, lightScheme()).surface) <
            3.4);
        const ReaderThemePalette withScheme =
            ReaderThemePalette::fromReaderTheme(ReaderThemePreset::solarized, lightScheme());
        // 0xFF505050 is onSurfaceVariant from lightScheme(), the first substitute.
        QCOMPARE(argb(withScheme.secondaryText), 0xFF505050u);
        // The preset's text reads well enough and is kept.
        QCOMPARE(argb(withScheme.text), 0xFF586E75u);

        AppColorScheme faint = lightScheme();
        // This grey has a contrast of only about 1.6 to 1 on white by the WCAG formula, so the
        // scheme's substitute fails too and the last resort is used.
        faint.onSurfaceVariant = QColor::fromRgba(0xFFCCCCCC);
        const ReaderThemePalette neither =
            ReaderThemePalette::fromReaderTheme(ReaderThemePreset::solarized, faint);
        // Near-black text makes sense only on a light surface, so that is confirmed before the
        // colour is checked.
        QVERIFY(AppThemeContrast::isLight(neither.surface));
        QCOMPARE(argb(neither.secondaryText), 0xFF1C1C1Cu);
    }

    void surfaceAndBackgroundAreBlendedOverTheScheme() {
        const AppColorScheme scheme = lightScheme();
        const ReaderThemePalette palette =
            ReaderThemePalette::fromReaderTheme(ReaderThemePreset::sepia, scheme);
        using quillory::appearance::blendOver;
        // The expected colours come from blendOver itself. The test thus fixes the weights, 0.78
        // for the background and 0.94 for the surface, and the scheme surface as base, but not the
        // blending arithmetic.
        QCOMPARE(argb(palette.background),
                 argb(blendOver(QColor::fromRgba(0xFFF1E8D0), 0.78, scheme.surface)));
        QCOMPARE(argb(palette.surface), argb(blendOver(QColor::fromRgba(0xF2F7EED8), 0.94, scheme.surface)));
        QCOMPARE(argb(palette.text), 0xFF5B4636u);
    }

    void followAppFitsToTheScheme() {
        const AppColorScheme scheme = lightScheme();
        // Compares whole palettes, so followApp must not get any extra blending or text
        // replacement that fromColorScheme does not give.
        QCOMPARE(ReaderThemePalette::fromReaderTheme(ReaderThemePreset::followApp, scheme),
                 ReaderThemePalette::fromColorScheme(scheme));
    }
};

QUILLORY_TEST_CLASS(ReaderThemePaletteTest)
#include "reader_theme_palette_test.moc"
