/*
 * Copies a token set with another background, or blends two sets into one. Both leave their inputs
 * unchanged.
 */
#include "shared/appearance/app_theme_tokens.h"

namespace quillory::appearance {
namespace {

// Alpha is blended like the colour channels. t is meant to lie between 0 and 1, and nothing here
// clamps it.
QColor mix(const QColor& a, const QColor& b, double t) {
    auto channel = [t](double from, double to) { return from + (to - from) * t; };
    return QColor::fromRgbF(float(channel(a.redF(), b.redF())), float(channel(a.greenF(), b.greenF())),
                            float(channel(a.blueF(), b.blueF())), float(channel(a.alphaF(), b.alphaF())));
}

}  // namespace

AppThemeTokens AppThemeTokens::copyWith(const AppBackgroundSpec& newBackground) const {
    AppThemeTokens next = *this;
    next.background = newBackground;
    return next;
}

// The result starts out empty and is filled field by field, so a token added to the struct needs a
// line here or it comes out unset.
AppThemeTokens AppThemeTokens::lerp(const AppThemeTokens& other, double t) const {
    AppThemeTokens result;
    result.canvas = mix(canvas, other.canvas, t);
    // A picture cannot be blended like a colour, so it switches; at exactly 0.5 the other one is
    // already used.
    result.background = t < 0.5 ? background : other.background;
    result.card = mix(card, other.card, t);
    result.glassSurface = mix(glassSurface, other.glassSurface, t);
    result.raisedSurface = mix(raisedSurface, other.raisedSurface, t);
    result.success = mix(success, other.success, t);
    result.onSuccess = mix(onSuccess, other.onSuccess, t);
    result.warning = mix(warning, other.warning, t);
    result.onWarning = mix(onWarning, other.onWarning, t);
    result.info = mix(info, other.info, t);
    result.onInfo = mix(onInfo, other.onInfo, t);
    result.border = mix(border, other.border, t);
    result.scrim = mix(scrim, other.scrim, t);
    result.divider = mix(divider, other.divider, t);
    return result;
}

}  // namespace quillory::appearance
