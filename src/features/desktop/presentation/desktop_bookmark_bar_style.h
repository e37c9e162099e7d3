/*
 * Gives the top bar's drawing code one set of pixel measures, with the colour scheme and font that
 * go with them. Several of the sizes feed both the measured tab width and the painting, so
 * changing one moves layout and drawing together.
 */
#pragma once
// The measures, colours and fonts the desktop top bar's pieces share; private
// to the bar and its tab strip.

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QFont>
#include <QPainter>
#include <QRect>

namespace quillory::desktop {

// In the width measurement the fixed parts of a work tab take 78 px, so the minimum is reached
// with an 18 px title and the maximum with a 130 px one.
inline constexpr int kBookmarkTabMinWidth = 96;
inline constexpr int kBookmarkTabMaxWidth = 208;
inline constexpr int kBookmarkTabHeight = 36;
// Taken off both sides of the drawn box only, so two neighbours show a 4 px gap while their tab
// rectangles still touch.
inline constexpr int kBookmarkTabInset = 2;  // a little air between neighbouring tabs
inline constexpr int kBookmarkTabPadLeft = 10;
inline constexpr int kBookmarkTabPadRight = 6;
inline constexpr int kBookmarkTabRadius = 8;
inline constexpr int kBookmarkBookSide = 16;
inline constexpr int kBookmarkStatusSide = 12;
inline constexpr int kBookmarkStatusGap = 4;
inline constexpr int kBookmarkTitleGap = 6;
inline constexpr int kBookmarkCloseSide = 18;
// The difference to the button side is halved in whole pixels: (18 - 12) / 2 = 3 on each side.
inline constexpr int kBookmarkCloseIconSide = 12;
inline constexpr int kBookmarkTitlePixelSize = 13;
inline constexpr int kBookmarkUnderlineInset = 10;
inline constexpr int kBookmarkHomeMinWidth = 82;
inline constexpr int kBookmarkHomeMaxWidth = 120;
inline constexpr int kBookmarkAppIconSide = 17;
inline constexpr int kBookmarkHomePad = 10;
inline constexpr int kBookmarkHomeIconGap = 7;
inline constexpr int kBookmarkActionSide = 38;
inline constexpr int kBookmarkActionIconSide = 18;
inline constexpr int kBookmarkActionRadius = 9;
inline constexpr int kBookmarkDividerSpace = 8;
inline constexpr int kBookmarkDividerHeight = 20;
inline constexpr int kBookmarkCaptionWidth = 46;
inline constexpr int kBookmarkCaptionGlyph = 10;
inline constexpr int kBookmarkExitHeight = 34;
inline constexpr int kBookmarkExitPadLeft = 14;
inline constexpr int kBookmarkExitPadRight = 16;
inline constexpr int kBookmarkExitIconSide = 16;
inline constexpr int kBookmarkExitIconGap = 8;

inline const appearance::AppColorScheme& bookmarkBarScheme() { return cards::cardTheme().scheme(); }

// Measuring and painting must both use this font, or titles would be cut at the wrong width.
inline QFont bookmarkBarFont(const QFont& base, bool bold) {
    QFont font = base;
    font.setPixelSize(kBookmarkTitlePixelSize);
    font.setWeight(bold ? QFont::DemiBold : QFont::Normal);
    return font;
}

// The selected-or-hovered fill and the underline shared by the home tab and the work tabs.
void paintBookmarkTabBackdrop(QPainter& painter, const QRect& rect, bool active, bool hovered);

}  // namespace quillory::desktop
