#pragma once
// Colour roles the scheme lacks, read by screens beside the scheme.

#include "shared/appearance/app_appearance_state.h"

#include <QColor>

namespace quillory::appearance {

struct AppThemeTokens {
    QColor canvas;
    AppBackgroundSpec background;
    QColor card;
    QColor glassSurface;
    QColor raisedSurface;
    QColor success, onSuccess;
    QColor warning, onWarning;
    QColor info, onInfo;
    QColor border;
    QColor scrim;
    QColor divider;

    AppThemeTokens copyWith(const AppBackgroundSpec& newBackground) const;
    // Colours linear at t; the background switches at t = 0.5.
    AppThemeTokens lerp(const AppThemeTokens& other, double t) const;
    bool operator==(const AppThemeTokens&) const = default;
};

}  // namespace quillory::appearance
