#pragma once
// One appearance choice turned into what the widgets draw with: the colour
// scheme, the extra tokens, the text styles, a QPalette and one generated
// style sheet. Controls take their colours from here, never from literals.

#include "shared/appearance/app_chrome_metrics.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme_tokens.h"

#include <QColor>
#include <QString>

#include <optional>

class QApplication;
class QFont;
class QPalette;

namespace quillory::appearance {

struct AppTextStyle {
    int pixelSize = 14;
    int weight = 400;
    // A multiple of the font size.
    double lineHeight = 1.0;
    QColor color;
};

struct AppTextStyles {
    AppTextStyle headlineMedium, titleLarge, titleMedium, bodyMedium, bodySmall;
};

class AppTheme {
public:
    static AppTheme fromAppearance(const AppAppearanceState& state);
    // The fill of bars and rails.
    static QColor resolveChromeSurface(const AppThemeTokens& tokens, AppBrightness brightness, QStringView presetId);

    const QString& presetId() const { return presetId_; }
    const AppColorScheme& scheme() const { return scheme_; }
    const AppThemeTokens& tokens() const { return tokens_; }
    const AppChromeMetrics& metrics() const { return metrics_; }
    // Absent: the platform's default font.
    const std::optional<QString>& fontFamily() const { return fontFamily_; }
    // Dark icons over a light canvas and light ones over a dark canvas.
    AppBrightness systemBarIconBrightness() const { return iconBrightness_; }
    AppBrightness statusBarBrightness() const;
    const QColor& chromeSurface() const { return chromeSurface_; }
    const AppTextStyles& textStyles() const { return textStyles_; }

    QPalette palette() const;
    QString styleSheet() const;
    // base with the theme's family; base unchanged when the theme has none.
    QFont font(const QFont& base) const;

    // Every text of the theme scaled linearly (the font-scale setting); 1.0 is unscaled.
    AppTheme withTextScale(double scale) const;
    // The same theme over other colours; tokens, texts and metrics stay.
    AppTheme withScheme(const AppColorScheme& scheme) const;
    double textScale() const { return textScale_; }

    // Sets palette, style sheet and font; the theme becomes current().
    void applyTo(QApplication& application) const;
    // The theme last applied, if any.
    static const AppTheme* current();

private:
    QString presetId_;
    AppColorScheme scheme_;
    AppThemeTokens tokens_;
    AppChromeMetrics metrics_;
    std::optional<QString> fontFamily_;
    AppBrightness iconBrightness_ = AppBrightness::Dark;
    QColor chromeSurface_;
    AppTextStyles textStyles_;
    double textScale_ = 1.0;
};

}  // namespace quillory::appearance
