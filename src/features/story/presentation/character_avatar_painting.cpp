/*
 * Draws a character avatar as either a picture cut to a rounded square or a lettered card when the
 * picture is null, and a pill badge as a separate step. Pictures normally pass through a
 * process-wide cache of finished squares, so repeated paints become a plain image copy. Painters
 * that scale or rotate bypass that cache and fill the shape directly. Each public painting
 * function restores the painter state it changes, so calls can follow one another on the same
 * painter. The cache has no lock, so picture painting has to stay on one thread.
 */
#include "features/story/presentation/character_avatar_painting.h"

#include "core/text.h"
#include "features/story/presentation/story_character_visuals.h"
#include "shared/appearance/app_appearance_state.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"

#include <QCache>
#include <QFont>
#include <QFontMetricsF>
#include <QHashFunctions>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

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

// Pictures already cut to their rounded squares at a device size.
constexpr qint64 kRoundedPictureBudget = 16LL * 1024 * 1024;

struct RoundedPictureKey {
    qint64 picture;
    QSize size;
    int radius;  // hundredths of a device pixel
    int ratio;   // hundredths

    bool operator==(const RoundedPictureKey&) const = default;
};

// QCache finds this through argument-dependent lookup, so it has to stay in the same namespace as
// the key and cover the same fields as its equality.
size_t qHash(const RoundedPictureKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.picture, key.size.width(), key.size.height(), key.radius, key.ratio);
}

// The picture as the fill of the rounded square.
void fillRoundedSquare(QPainter& painter, const QRectF& square, const QImage& picture, double radius) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QBrush fill(picture);
    QTransform placed;
    // The later scale applies to points first, then the translation. A picture 128 pixels wide in
    // a square 40 wide at left 10 gets the factor 0.3125, so its right edge lands at 50. The
    // picture must not be null, as its size is the divisor.
    placed.translate(square.left(), square.top());
    placed.scale(square.width() / picture.width(), square.height() / picture.height());
    fill.setTransform(placed);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(square, radius, radius);
}

// Made once per picture, device size, radius and ratio: an antialiased
// textured fill costs far more than copying the finished square (the raster
// engine hands a fill of many spans to its threads and waits for them).
QImage roundedAvatarPicture(const QImage& picture, QSize size, double radius, double ratio) {
    static QCache<RoundedPictureKey, QImage> made(kRoundedPictureBudget);
    const RoundedPictureKey key{picture.cacheKey(), size, int(std::lround(radius * 100)),
                                int(std::lround(ratio * 100))};
    if (const QImage* held = made.object(key)) return *held;
    QImage rounded(size, QImage::Format_ARGB32_Premultiplied);
    rounded.fill(Qt::transparent);
    {
        // The block ends the painter before the image is tagged and copied. The ratio is set only
        // afterwards, because the fill works in device pixels and a ratio set earlier would make
        // the painter treat them as logical units.
        QPainter painter(&rounded);
        fillRoundedSquare(painter, QRectF(QPointF(0, 0), QSizeF(size)), picture, radius);
    }
    rounded.setDevicePixelRatio(ratio);
    // QCache owns the pointer and deletes it at once if its cost exceeds the whole budget, so the
    // local image is returned rather than the cached one.
    made.insert(key, new QImage(rounded), std::max<qint64>(1, rounded.sizeInBytes()));
    return rounded;
}

// The size is rounded and kept at 1 or more, since Qt rejects a pixel size of zero or less. For a
// square 40 wide, the share 0.34 gives 13.6 and so 14 pixels, and 0.18 gives 7.2 and so 7.
QFont avatarLetterFont(const QFont& base, double pixels, bool bold) {
    QFont font = base;
    font.setPixelSize(std::max(1, static_cast<int>(std::round(pixels))));
    font.setBold(bold);
    return font;
}

}  // namespace

// The theme is looked up on each call, so a theme applied later replaces the fallback. The
// fallback itself is built once, on the first call that finds no theme.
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
    // The two letters are centred as one group: with advances of 10 and 4, the initial starts 7
    // left of the centre.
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

// The square and corner radius are in the painter's logical units. For the cached path both are
// multiplied by the device ratio: a square of 40 at ratio 1.5 is prepared as 60 by 60 pixels and
// still covers 40 units when drawn.
void paintCharacterAvatar(QPainter& painter, const QRectF& square, const story::StoryCharacterProfile& profile,
                          const QImage& picture, double cornerRadius, const appearance::AppColorScheme& scheme,
                          const QFont& base) {
    if (picture.isNull()) {
        paintCharacterAvatarFallback(painter, square, profile.name, profile.roleTier, cornerRadius, scheme, base);
        return;
    }
    painter.save();
    const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize size = (square.size() * ratio).toSize();
    // A cached square is only a true copy under no transform or a translation; scaling or rotation
    // would resample it. A square that rounds to zero device pixels also goes this way, since no
    // image can be made at that size.
    if (painter.worldTransform().type() > QTransform::TxTranslate || size.isEmpty()) {
        fillRoundedSquare(painter, square, picture, cornerRadius);
    } else {
        painter.drawImage(square.topLeft(), roundedAvatarPicture(picture, size, cornerRadius * ratio, ratio));
    }
    painter.restore();
}

int characterAvatarBadgeOverhang() { return kBadgeOverhang; }

void paintCharacterAvatarBadge(QPainter& painter, const QPointF& corner, const QString& text,
                               const appearance::AppColorScheme& scheme, const QFont& base) {
    // The parameter does not hide the namespace of the same name, because a name before :: is
    // looked up only among namespaces, types and templates. Blank text returns before the painter
    // is touched.
    const QString shown = text::trimmed(text);
    if (shown.isEmpty()) return;
    const QFont font = avatarLetterFont(base, kBadgeFontPixels, true);
    // The minimum width keeps short text in a full circle: an advance of 4 needs 14 and gets 16,
    // while an advance of 20 gives 30. The pill grows leftwards from the corner.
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
