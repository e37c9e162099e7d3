/*
 * Paints the reader's backdrop in one pass, from the bottom up: page colour, texture, picture,
 * veil. The widget keeps only the last style and colour it was given and works out the picture and
 * the veil afresh at each paint.
 */
#include "features/reader/presentation/reader_background_layer.h"

#include "features/reader/presentation/reader_page_decor.h"
#include "shared/appearance/app_background_images.h"
#include "shared/appearance/app_theme.h"

#include <QPainter>

#include <algorithm>

namespace quillory::reader {

// A brightness of 0.75 gives 0.25, 1 or more gives no veil, and 0.2 would give 0.8 but stops at
// 0.65, so the page never goes fully black.
double readerBackgroundVeilAlpha(double pageBrightness) { return std::clamp(1.0 - pageBrightness, 0.0, 0.65); }

std::optional<ReaderBackgroundPicture> readerBackgroundPicture(const ReaderStyleState& style) {
    if (!style.backgroundImagePath || style.backgroundImagePath->isEmpty()) return std::nullopt;
    if (*style.backgroundImagePath == kFollowAppBackground) {
        const appearance::AppTheme* theme = appearance::AppTheme::current();
        if (theme == nullptr || !theme->tokens().background.hasImage()) return std::nullopt;
        return ReaderBackgroundPicture{theme->tokens().background.imagePath, theme->tokens().background.opacity};
    }
    return ReaderBackgroundPicture{*style.backgroundImagePath, style.backgroundOpacity};
}

ReaderBackgroundLayer::ReaderBackgroundLayer(appearance::AppBackgroundImages* images, QWidget* parent)
    : QWidget(parent), images_(images) {
    setObjectName(QStringLiteral("reader-background"));
    // Qt then erases nothing beforehand, so paintEvent must cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ReaderBackgroundLayer::setStyle(const ReaderStyleState& style, const QColor& pageColor) {
    style_ = style;
    pageColor_ = pageColor;
    update();
}

void ReaderBackgroundLayer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), pageColor_);
    ReaderTexturePainter(style_.backgroundTexture, style_.backgroundOpacity).paint(painter, QSizeF(size()));
    if (images_ != nullptr) {
        if (const std::optional<ReaderBackgroundPicture> picture = readerBackgroundPicture(style_)) {
            // Asked for in device pixels: 400 by 300 at a ratio of 2 makes 800 by 600.
            const QPixmap pixmap = images_->coverPixmap(picture->path, size() * devicePixelRatioF(), devicePixelRatioF());
            if (!pixmap.isNull()) {
                painter.setOpacity(std::clamp(picture->opacity, 0.0, 1.0));
                painter.drawPixmap(0, 0, pixmap);
                // Restored before the veil, which would otherwise be weakened by the picture's
                // opacity.
                painter.setOpacity(1.0);
            }
        }
    }
    const double veil = readerBackgroundVeilAlpha(style_.pageBrightness);
    if (veil > 0) painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, float(veil)));
}

}  // namespace quillory::reader

#include "moc_reader_background_layer.cpp"
