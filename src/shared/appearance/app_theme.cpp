/*
 * Turns an appearance state into a theme value and hands that value to Qt. fromAppearance takes
 * the colours from a preset and works out what depends on them; withTextScale and withScheme give
 * changed copies and leave the original alone. palette, styleSheet and font derive their results
 * from the stored values at call time. applyTo passes all three to the QApplication and stores a
 * copy in one static slot, which current reads, so a changed copy shows nowhere until it is
 * applied.
 */
#include "shared/appearance/app_theme.h"

#include "shared/appearance/app_theme_contrast.h"
#include "shared/appearance/app_theme_presets.h"
#include "shared/appearance/fonts/app_font_catalog.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace quillory::appearance {
namespace {

// The one slot behind applyTo, which writes it, and current, which reads it. It is created on the
// first call and stays empty until a theme is applied.
std::optional<AppTheme>& currentTheme() {
    static std::optional<AppTheme> theme;
    return theme;
}

// Alpha goes out as an integer from 0 to 255, like the other channels. An invalid QColor reports
// opaque black, so styleSheet swaps unset outline and muted colours for others before it calls
// this.
QString css(const QColor& color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// The rule matches labels whose appText property equals the name. lineHeight is left out because
// Qt style sheets have no such property.
QString textRule(const char* name, const AppTextStyle& style) {
    return QStringLiteral("QLabel[appText=\"%1\"] { font-size: %2px; font-weight: %3; color: %4; }\n")
        .arg(QLatin1StringView(name))
        .arg(style.pixelSize)
        .arg(style.weight)
        .arg(css(style.color));
}

// Accent text on the page and its surfaces: the accent itself where it reads,
// else moved towards the text colour until it does. The ratio leaves room
// above 3 for a page picture that is a little darker than the canvas.
QColor readableAccent(const QColor& accent, const QColor& text, const QList<QColor>& backgrounds) {
    constexpr double kMinimumRatio = 3.5;
    const auto readable = [&](const QColor& colour) {
        return std::ranges::all_of(backgrounds, [&](const QColor& background) {
            // An unset background sets no demand, so it cannot push the accent towards the text
            // colour.
            return !background.isValid() || AppThemeContrast::ratio(colour, background) >= kMinimumRatio;
        });
    };
    // Twenty steps of 5 percent, from the accent itself at step 0 to the text colour at step 20.
    // The accent of green_field reaches only about 3.42 on its canvas, so step 0 fails, and step 1
    // passes with about 3.6.
    for (int step = 0; step <= 20; ++step) {
        const double t = step / 20.0;
        const QColor mixed = QColor::fromRgbF(accent.redF() + (text.redF() - accent.redF()) * t,
                                              accent.greenF() + (text.greenF() - accent.greenF()) * t,
                                              accent.blueF() + (text.blueF() - accent.blueF()) * t);
        if (readable(mixed)) return mixed;
    }
    // Reached when even the text colour misses the ratio on some background; it is then returned
    // all the same.
    return text;
}

}  // namespace

// The ids are compared as plain text, so renaming one of these three presets means changing it
// here too, or its bars move to the glass colour.
QColor AppTheme::resolveChromeSurface(const AppThemeTokens& tokens, AppBrightness brightness, QStringView presetId) {
    if (presetId == u"classic_light" || presetId == u"warm_paper" || presetId == u"fresh_morning") {
        return withAlpha(tokens.canvas, 0.6);
    }
    return withAlpha(tokens.glassSurface, brightness == AppBrightness::Dark ? 0.72 : 0.6);
}

// The order matters: tokens_ must be filled before the icon brightness and the chrome surface,
// which both read it. textScale_ keeps its 1.0, so the sizes set here are the unscaled ones.
AppTheme AppTheme::fromAppearance(const AppAppearanceState& state) {
    const AppThemePreset& preset = AppThemePresets::byId(state.presetId);
    AppTheme theme;
    theme.presetId_ = state.presetId;
    theme.scheme_ = preset.scheme;
    theme.tokens_ = preset.resolveTokens(state);
    theme.metrics_ = AppChromeMetrics::current();
    theme.fontFamily_ = AppFontCatalog::normalizeFontFamily(state.fontFamilyId);
    // Judged by the canvas and not by the scheme's brightness flag. The night_voyage canvas has a
    // luminance near 0.007, far below the light limit, and so gets light icons.
    theme.iconBrightness_ =
        AppThemeContrast::isLight(theme.tokens_.canvas) ? AppBrightness::Dark : AppBrightness::Light;
    theme.chromeSurface_ = resolveChromeSurface(theme.tokens_, preset.scheme.brightness, state.presetId);

    const QColor& text = preset.scheme.onSurface;
    const QColor& muted = preset.scheme.onSurfaceVariant.isValid() ? preset.scheme.onSurfaceVariant : text;
    // Designated initialisers must follow the order in which AppTextStyles declares its fields.
    theme.textStyles_ = {
        .headlineMedium = {.pixelSize = 30, .weight = 700, .lineHeight = 1.15, .color = text},
        .titleLarge = {.pixelSize = 22, .weight = 700, .lineHeight = 1.2, .color = text},
        .titleMedium = {.pixelSize = 16, .weight = 600, .lineHeight = 1.25, .color = text},
        .bodyMedium = {.pixelSize = 14, .weight = 400, .lineHeight = 1.5, .color = text},
        .bodySmall = {.pixelSize = 12, .weight = 400, .lineHeight = 1.4, .color = muted},
    };
    return theme;
}

// The brightness of the bar itself, which is the opposite of its icons: dark icons mean a light
// bar.
AppBrightness AppTheme::statusBarBrightness() const {
    return iconBrightness_ == AppBrightness::Dark ? AppBrightness::Light : AppBrightness::Dark;
}

QPalette AppTheme::palette() const {
    const AppColorScheme& s = scheme_;
    QPalette palette;
    // All covers the active, inactive and disabled groups at once, so a colour for a single group
    // has to be set after this.
    auto setAll = [&palette](QPalette::ColorRole role, const QColor& color) {
        palette.setColor(QPalette::All, role, color);
    };
    setAll(QPalette::Window, tokens_.canvas);
    setAll(QPalette::WindowText, s.onSurface);
    setAll(QPalette::Base, s.surface);
    setAll(QPalette::AlternateBase, s.surfaceContainerLow);
    setAll(QPalette::Text, s.onSurface);
    setAll(QPalette::PlaceholderText, s.onSurfaceVariant);
    setAll(QPalette::Button, s.surfaceContainerHigh);
    setAll(QPalette::ButtonText, s.onSurface);
    setAll(QPalette::BrightText, s.error);
    setAll(QPalette::Highlight, s.primary);
    setAll(QPalette::HighlightedText, s.onPrimary);
    setAll(QPalette::Link, s.primary);
    setAll(QPalette::LinkVisited, s.tertiary);
    setAll(QPalette::ToolTipBase, tokens_.raisedSurface);
    setAll(QPalette::ToolTipText, s.onSurface);
    setAll(QPalette::Light, s.surfaceContainerLowest);
    setAll(QPalette::Midlight, s.surfaceContainer);
    setAll(QPalette::Mid, s.outlineVariant);
    setAll(QPalette::Dark, s.outline);
    setAll(QPalette::Shadow, tokens_.scrim);
    const QColor disabledText = withAlpha(s.onSurface, 0.38);
    // Must follow the setAll calls, which would otherwise overwrite the faded text of disabled
    // widgets.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, disabledText);
    }
    return palette;
}

// Rules of equal weight are settled by position, the later one winning, so moving a block can
// change the look. One case is a tab that is both selected and disabled: it takes its text colour
// from the disabled rule because that one stands last.
QString AppTheme::styleSheet() const {
    const AppColorScheme& s = scheme_;
    // Each fallback keeps an unset colour from reaching css, where it would turn black whatever
    // the theme.
    const QString outline = css(s.outline.isValid() ? s.outline : s.onBackground);
    const QString outlineVariant = css(s.outlineVariant.isValid() ? s.outlineVariant : s.onBackground);
    const QString muted = css(s.onSurfaceVariant.isValid() ? s.onSurfaceVariant : s.onSurface);
    QString sheet;
    // Pages stay see-through so the root background shows behind them.
    sheet += QStringLiteral("QWidget[appRole=\"page\"] { background: transparent; }\n");
    // Equal minimum and maximum fix the height. The two-argument arg fills %1 and %2 together, and
    // the next one fills both places of %3. The cast drops any fraction of the metric.
    sheet += QStringLiteral(
                 "QWidget[appRole=\"topBar\"] { background: %1; color: %2; min-height: %3px; max-height: %3px; }\n")
                 .arg(css(chromeSurface_), css(s.onSurface))
                 .arg(int(metrics_.topBarHeight));
    sheet += QStringLiteral("QWidget[appRole=\"bottomBar\"] { background: %1; min-height: %2px; max-height: %2px; }\n")
                 .arg(css(chromeSurface_))
                 .arg(int(metrics_.bottomBarHeight));
    // The size comes from the text styles, so these labels grow with withTextScale, unlike the
    // fixed paddings in this sheet.
    sheet += QStringLiteral(
                 "QToolButton[appRole=\"navigationItem\"] { background: transparent; border: none; color: %1; "
                 "font-size: %2px; }\n"
                 "QToolButton[appRole=\"navigationItem\"]:checked { color: %3; }\n")
                 .arg(muted)
                 .arg(textStyles_.bodySmall.pixelSize)
                 .arg(css(s.primary));
    sheet += QStringLiteral("QFrame[appRole=\"card\"] { background: %1; border: 1px solid %2; border-radius: 20px; }\n")
                 .arg(css(tokens_.card), outlineVariant);
    // The padding around a line of text makes the 48 of a button. No min-height:
    // a style sheet's minimum replaces the sizes that widgets set themselves.
    const QString accentText = css(readableAccent(s.primary, s.onSurface, {tokens_.canvas, s.surface}));
    // The numbers stand for positions in the argument list, not for the order in the text: %6 is
    // the readable accent and %5 the outline, though %6 is used first. A new argument goes at the
    // end, or the later numbers shift.
    sheet += QStringLiteral(
                 "QPushButton { background: %1; color: %2; border: none; border-radius: 18px; "
                 "padding: 14px 18px; }\n"
                 "QPushButton:disabled { background: %3; color: %4; }\n"
                 "QPushButton[appButton=\"outlined\"] { background: transparent; color: %6; border: 1px solid %5; }\n"
                 "QPushButton[appButton=\"danger\"] { background: %7; color: %8; }\n")
                 .arg(css(s.primary), css(s.onPrimary), css(withAlpha(s.onSurface, 0.12)),
                      css(withAlpha(s.onSurface, 0.38)), outline, accentText, css(s.error), css(s.onError));
    // Tabs read as the theme's: muted labels, the chosen one in the accent over
    // an accent underline, never the platform's raised tabs.
    sheet += QStringLiteral(
                 "QTabBar { background: transparent; }\n"
                 "QTabBar::tab { background: transparent; color: %1; border: none; "
                 "border-bottom: 2px solid transparent; padding: 10px 16px; }\n"
                 "QTabBar::tab:hover:!selected { color: %2; }\n"
                 "QTabBar::tab:selected { color: %3; border-bottom: 2px solid %4; }\n"
                 "QTabBar::tab:disabled { color: %5; }\n")
                 .arg(muted, css(s.onSurface), accentText, css(s.primary), css(withAlpha(s.onSurface, 0.38)));
    // Flat buttons read as links: accent text on whatever lies behind them.
    sheet += QStringLiteral(
                 "QPushButton:flat { background: transparent; color: %1; border: none; border-radius: 8px; "
                 "padding: 4px 8px; }\n"
                 "QPushButton:flat:hover { background: %2; }\n"
                 "QPushButton:flat:pressed { background: %3; }\n"
                 "QPushButton:flat:disabled { background: transparent; color: %4; }\n")
                 .arg(accentText, css(withAlpha(s.primary, 0.08)), css(withAlpha(s.primary, 0.14)),
                      css(withAlpha(s.onSurface, 0.38)));
    // Content of 30, padding of 8 above and below and a border of 1 on each side add up to 48.
    // Focus changes only the border's colour and keeps its width, so the text does not jump.
    sheet += QStringLiteral(
                 "QLineEdit, QTextEdit, QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; "
                 "border-radius: 18px; padding: 8px 14px; min-height: 30px; selection-background-color: %4; "
                 "selection-color: %5; }\n"
                 "QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus { border: 1px solid %4; }\n")
                 .arg(css(s.surface), css(s.onSurface), outline, css(s.primary), css(s.onPrimary));
    sheet += QStringLiteral("QToolTip { background: %1; color: %2; border: 1px solid %3; }\n")
                 .arg(css(tokens_.raisedSurface), css(s.onSurface), css(tokens_.border));
    // The names must match the appText values set on the labels; a label with another value gets
    // none of these rules.
    sheet += textRule("headlineMedium", textStyles_.headlineMedium);
    sheet += textRule("titleLarge", textStyles_.titleLarge);
    sheet += textRule("titleMedium", textStyles_.titleMedium);
    sheet += textRule("bodyMedium", textStyles_.bodyMedium);
    sheet += textRule("bodySmall", textStyles_.bodySmall);
    return sheet;
}

// Only the family list is replaced. Size, weight and the other attributes stay those of base.
QFont AppTheme::font(const QFont& base) const {
    QFont result = base;
    if (fontFamily_) {
        result.setFamilies({*fontFamily_});
    }
    return result;
}

// The chrome surface and the colours inside the text styles also stay as fromAppearance made them.
// palette and styleSheet read the new scheme when they are next called.
AppTheme AppTheme::withScheme(const AppColorScheme& scheme) const {
    AppTheme recoloured = *this;
    recoloured.scheme_ = scheme;
    return recoloured;
}

// The scale is absolute and does not add to an earlier one. From 1.0 to 1.5 the factor is 1.5 and
// 14 becomes 21; going on to 2.0 the factor is 2.0 / 1.5 and 21 becomes 28.
AppTheme AppTheme::withTextScale(double scale) const {
    AppTheme scaled = *this;
    // Written as a negation so that NaN is turned away along with zero and negative values.
    if (!(scale > 0) || scale == textScale_) return scaled;
    const double factor = scale / textScale_;
    // A style added to AppTextStyles needs an entry here, or it keeps its size at every scale.
    for (AppTextStyle* style : {&scaled.textStyles_.headlineMedium, &scaled.textStyles_.titleLarge,
                                &scaled.textStyles_.titleMedium, &scaled.textStyles_.bodyMedium,
                                &scaled.textStyles_.bodySmall}) {
        // Rounded to whole pixels, 17.5 becoming 18, and held at 1 or more because a pixel size of
        // 0 is not valid.
        style->pixelSize = std::max(1, static_cast<int>(std::lround(style->pixelSize * factor)));
    }
    scaled.textScale_ = scale;
    return scaled;
}

void AppTheme::applyTo(QApplication& application) const {
    // Taken before any theme font, so a theme without one brings the default back.
    static const QFont platformFont = QApplication::font();
    // Stored before the setters below, so a widget that reacts to their change events and asks
    // current() already sees this theme.
    currentTheme() = *this;
    // Starts from the platform font and not from the application's present one, so repeated calls
    // do not multiply the scale: 10 points at 1.5 give 15 each time, never 22.5.
    QFont applied = font(platformFont);
    if (textScale_ != 1.0) {
        // A QFont holds its size in points or in pixels and reports -1 for the other, so the one
        // in use is scaled.
        if (applied.pointSizeF() > 0) {
            applied.setPointSizeF(applied.pointSizeF() * textScale_);
        } else if (applied.pixelSize() > 0) {
            applied.setPixelSize(std::max(1, static_cast<int>(std::lround(applied.pixelSize() * textScale_))));
        }
    }
    // Each of these polishes every widget again even when nothing changed,
    // which costs a start with a full page shown a good part of its time.
    if (QApplication::font() != applied) application.setFont(applied);
    const QPalette colours = palette();
    if (QApplication::palette() != colours) application.setPalette(colours);
    const QString sheet = styleSheet();
    if (application.styleSheet() != sheet) application.setStyleSheet(sheet);
}

// The pointer is null before the first applyTo. Later calls overwrite the theme it points to, so
// keep a copy where the old values are still needed.
const AppTheme* AppTheme::current() {
    const std::optional<AppTheme>& theme = currentTheme();
    return theme ? &*theme : nullptr;
}

}  // namespace quillory::appearance
