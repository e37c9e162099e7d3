/*
 * Resolves a reading style to one picture path and opacity, and paints the widget from the last
 * look it was given. setLook stores the values and requests a repaint; paintEvent derives fill,
 * picture and veil from them again. A style that follows the application is therefore resolved at
 * paint time, against the theme current then.
 */
#include "features/chapter_page/presentation/reader_editor_background.h"

#include "core/text.h"
#include "shared/appearance/app_background_images.h"
#include "shared/appearance/app_theme.h"
#include "shared/appearance/sheet/shared_appearance_catalog.h"

#include <QPainter>

#include <algorithm>

namespace quillory::chapter_page {

// A missing theme, a theme without an image and a blank own path all end in an empty path, which
// paintEvent takes as no picture.
ReaderEditorBackgroundImage readerEditorBackgroundImage(const reader::ReaderStyleState& style) {
    if (appearance::SharedAppearanceCatalog::isFollowAppBackgroundPath(style.backgroundImagePath)) {
        const appearance::AppTheme* theme = appearance::AppTheme::current();
        if (theme == nullptr || !theme->tokens().background.hasImage()) return {};
        return {theme->tokens().background.imagePath, theme->tokens().background.opacity};
    }
    return {text::trimmed(style.backgroundImagePath.value_or(QString())), style.backgroundOpacity};
}

// A brightness of 0.35 gives a veil of 0.65; a negative one is held at 1, fully black.
double readerEditorVeilOpacity(double pageBrightness) {
    return pageBrightness < 1 ? std::clamp(1 - pageBrightness, 0.0, 1.0) : 0.0;
}

ReaderEditorBackground::ReaderEditorBackground(std::shared_ptr<appearance::AppBackgroundImages> images,
                                               QWidget* parent)
    : QWidget(parent), images_(std::move(images)) {
    setObjectName(QStringLiteral("reader-editor-background"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ReaderEditorBackground::setLook(const reader::ReaderStyleState& style, const reader::ReaderThemePalette& palette,
                                     std::optional<QColor> overrideColor) {
    // An equal look ends here without a repaint.
    if (style == style_ && palette == palette_ && overrideColor == overrideColor_) return;
    style_ = style;
    palette_ = palette;
    overrideColor_ = std::move(overrideColor);
    update();
}

ReaderEditorBackgroundImage ReaderEditorBackground::shownImage() const {
    if (overrideColor_) return {};
    return readerEditorBackgroundImage(style_);
}

void ReaderEditorBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The fill goes down first, so it shows through a translucent picture and remains when no
    // pixmap comes back.
    painter.fillRect(rect(), fillColor());
    const ReaderEditorBackgroundImage image = shownImage();
    const double opacity = std::clamp(image.opacity, 0.0, 1.0);
    if (!image.path.isEmpty() && opacity > 0 && images_) {
        const qreal ratio = devicePixelRatioF();
        // The size is asked for in device pixels: 800x600 at a ratio of 1.5 requests 1200x900.
        const QPixmap picture = images_->coverPixmap(image.path, (QSizeF(size()) * ratio).toSize(), ratio);
        if (!picture.isNull()) {
            painter.setOpacity(opacity);
            painter.drawPixmap(0, 0, picture);
            painter.setOpacity(1);
        }
    }
    if (const double veil = veilOpacity(); veil > 0) {
        painter.setOpacity(veil);
        painter.fillRect(rect(), Qt::black);
    }
}

}  // namespace quillory::chapter_page

#include "moc_reader_editor_background.cpp"
