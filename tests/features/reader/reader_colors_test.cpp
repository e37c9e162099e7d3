/*
 * Checks that ReaderColors follows the app's colour scheme or its own preset, and that
 * readerSurfaceTheme carries those colours into palette, theme and style sheet. The last step
 * paints a real field to see that the text can be read.
 */
#include "test_registry.h"

#include "product_look.h"

#include "features/reader/presentation/reader_colors.h"
#include "features/settings/domain/app_settings_state.h"
#include "shared/appearance/app_theme.h"

#include <QLineEdit>
#include <QTest>
#include <QWidget>

using namespace quillory::reader;
using quillory::appearance::AppTheme;

class ReaderColorsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void followAppTakesTheScheme() {
        const AppTheme theme = AppTheme::fromAppearance(quillory::settings::AppSettingsState::defaultAppearance());
        const ReaderColors colors = ReaderColors::fromPreset(ReaderThemePreset::followApp, theme.scheme());
        QCOMPARE(colors, ReaderColors::fromPalette(ReaderThemePalette::fromColorScheme(theme.scheme())));
        // panel() only renames colours the reader already has, so panels and pages can't drift
        // apart.
        const auto panel = colors.panel();
        QCOMPARE(panel.surface, colors.panelColor);
        QCOMPARE(panel.mutedText, colors.secondaryText);
        QCOMPARE(panel.outline, colors.divider);
    }

    // The app keeps its default appearance and only the reader preset is dark, so the dark window
    // colour must come from the preset.
    void aDarkReaderThemeDarkensItsSheets() {
        const AppTheme light = AppTheme::fromAppearance(quillory::settings::AppSettingsState::defaultAppearance());
        const ReaderColors night = ReaderColors::fromPreset(ReaderThemePreset::nightVoyage, light.scheme());
        const ReaderSurfaceTheme surface = readerSurfaceTheme(light, night);
        QCOMPARE(surface.palette.color(QPalette::Window), night.panelColor);
        QCOMPARE(surface.palette.color(QPalette::Text), night.text);
        QVERIFY(surface.palette.color(QPalette::Window).lightnessF() < 0.35);
        QVERIFY(surface.palette.color(QPalette::Text).lightnessF() > 0.6);
        QCOMPARE(surface.theme.scheme().primary, night.accent);
        QVERIFY(surface.styleSheet.contains(QStringLiteral("border-radius: 16px")));

        QWidget sheet;
        surface.applyTo(sheet);
        // Added after applyTo, so the field takes its look from the parent sheet.
        auto* field = new QLineEdit(QStringLiteral("夜航"), &sheet);
        field->setGeometry(10, 10, 200, 40);
        sheet.resize(220, 60);
        // grab() paints the sheet without showing it, so contrast is measured on pixels and not on
        // palette entries.
        QVERIFY(quillory::test::strongestContrast(sheet.grab().toImage()) > 4.5);
    }
};

QUILLORY_TEST_CLASS(ReaderColorsTest)
#include "reader_colors_test.moc"
