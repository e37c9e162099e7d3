/*
 * Paints a character's square avatar with rounded corners, either from a picture or, when there is
 * none, from letters on a tinted ground, and separately a small text pill for its corner. The
 * picture painter hands over to the letter painter on a null image, so callers need not choose.
 * The three painters save and restore the QPainter state, so the caller's pen, brush, font and
 * hints survive. Fonts are derived from the caller's base font, and a caller without a colour
 * scheme at hand can take the current one from here.
 */
#include "features/story_bible/presentation/character_avatar_painting.h"

#include "core/text.h"
#include "features/story_bible/presentation/story_character_visuals.h"
#include "shared/appearance/app_appearance_state.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>
#include <QPainterPath>

#include <cmath>

namespace quillory::story_bible {
namespace {

constexpr int kBadgeOverhang = 6;
constexpr int kBadgeFontPixels = 10;
constexpr double kBadgeHeight = 16;
constexpr double kBadgePadding = 5;

QPainterPath avatarRoundedSquare(const QRectF& square, double radius) {
    QPainterPath shape;
    shape.addRoundedRect(square, radius, radius);
    return shape;
}

QFont avatarLetterFont(const QFont& base, double pixels, bool bold) {
    QFont font = base;
    // Rounded and held at 1 or more, because QFont refuses a pixel size of zero or less. A 40 px
    // square asks for 13.6 and 7.2 and gets 14 and 7.
    font.setPixelSize(std::max(1, static_cast<int>(std::round(pixels))));
    font.setBold(bold);
    return font;
}

}  // namespace

// Prefers the live theme. Without one, a default scheme is built on the first such call and kept
// in a static, so the returned reference stays valid.
const appearance::AppColorScheme& currentCharacterScheme() {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) return theme->scheme();
    static const appearance::AppColorScheme fallback = appearance::AppTheme::fromAppearance({}).scheme();
    return fallback;
}

void paintCharacterAvatarFallback(QPainter& painter, const QRectF& square, const QString& name,
                                  story::StoryCharacterRoleTier tier, double cornerRadius,
                                  const appearance::AppColorScheme& scheme, const QFont& base) {
    const QColor accent = StoryCharacterVisuals::tierColor(scheme, tier);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(avatarRoundedSquare(square, cornerRadius), appearance::blendOver(accent, 0.16, scheme.surface));
    const StoryCharacterAvatarFallback letters = StoryCharacterVisuals::buildFallback(name);
    const QFont initialFont = avatarLetterFont(base, square.width() * 0.34, true);
    const QFont secondFont = avatarLetterFont(base, square.width() * 0.18, false);
    const QFontMetricsF initialMetrics(initialFont);
    const QFontMetricsF secondMetrics(secondFont);
    const double initialWidth = initialMetrics.horizontalAdvance(letters.initial);
    const double secondWidth = letters.second.isEmpty() ? 0 : secondMetrics.horizontalAdvance(letters.second);
    // Both texts are centred as one run: with widths 12 and 6 about x = 20, the run starts at 11
    // and the second text at 23.
    const double left = square.center().x() - (initialWidth + secondWidth) / 2;
    // Both on the initial's baseline, the line centred in the square.
    const double baseline = square.center().y() + (initialMetrics.ascent() - initialMetrics.descent()) / 2;
    painter.setFont(initialFont);
    painter.setPen(accent);
    painter.drawText(QPointF(left, baseline), letters.initial);
    if (!letters.second.isEmpty()) {
        painter.setFont(secondFont);
        painter.setPen(scheme.onSurfaceVariant);
        painter.drawText(QPointF(left + initialWidth, baseline), letters.second);
    }
    painter.restore();
}

void paintCharacterAvatar(QPainter& painter, const QRectF& square, const story::StoryCharacterProfile& profile,
                          const QImage& picture, double cornerRadius, const appearance::AppColorScheme& scheme,
                          const QFont& base) {
    if (picture.isNull()) {
        paintCharacterAvatarFallback(painter, square, profile.name, profile.roleTier, cornerRadius, scheme, base);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture as the fill of the rounded square: cheaper than a clip path per tile.
    QBrush fill(picture);
    // A texture brush otherwise repeats from the painter's origin at the picture's own size.
    // QTransform applies the later call first, so the picture is scaled and then moved: 128 px
    // drawn into a 64 px square at (10, 10) scales by 0.5 and ends at 74. Each axis has its own
    // factor, so a picture that is not square is stretched to fill.
    QTransform placed;
    placed.translate(square.left(), square.top());
    placed.scale(square.width() / picture.width(), square.height() / picture.height());
    fill.setTransform(placed);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(square, cornerRadius, cornerRadius);
    painter.restore();
}

int characterAvatarBadgeOverhang() { return kBadgeOverhang; }

// The corner is the pill's top right, and the pill grows leftwards from it. No overhang is added
// here; the caller includes it in the corner. Text that is empty after trimming paints nothing.
void paintCharacterAvatarBadge(QPainter& painter, const QPointF& corner, const QString& text,
                               const appearance::AppColorScheme& scheme, const QFont& base) {
    const QString shown = text::trimmed(text);
    if (shown.isEmpty()) return;
    const QFont font = avatarLetterFont(base, kBadgeFontPixels, true);
    // The width never falls below the height, so short text gives a circle: a 4 px text needs 14
    // and gets 16, while a 20 px text gets 30.
    const double width = std::max(kBadgeHeight, QFontMetricsF(font).horizontalAdvance(shown) + 2 * kBadgePadding);
    const QRectF pill(corner.x() - width, corner.y(), width, kBadgeHeight);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(scheme.surface, 1.5));
    painter.setBrush(scheme.primary);
    painter.drawRoundedRect(pill, kBadgeHeight / 2, kBadgeHeight / 2);
    painter.setFont(font);
    painter.setPen(scheme.onPrimary);
    painter.drawText(pill, Qt::AlignCenter, shown);
    painter.restore();
}

}  // namespace quillory::story_bible
