/*
 * Draws two small thumbnails of an appearance state: a miniature page in the theme's colours, and
 * the background picture or an icon in its place. Both take their subject from the state when they
 * are built and do not follow it later, so a changed appearance needs a new preview. They share
 * one size and one rounded outline, which is stroked last to keep the border on top.
 */
#include "features/settings/presentation/appearance_selection_preview.h"

#include "shared/appearance/app_background_images.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/appearance/sheet/shared_appearance_catalog.h"
#include "shared/cards/card_theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <optional>

namespace quillory::settings {
namespace {

constexpr double kPreviewRadius = 5;

// The half-pixel inset keeps a one-pixel pen inside the widget, since a stroke is centred on its
// path. For a 32 by 20 thumbnail the path runs from 0.5 to 31.5 across, and the stroke covers 0 to
// 32.
QPainterPath previewOutline(const QRectF& area) {
    QPainterPath path;
    path.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), kPreviewRadius, kPreviewRadius);
    return path;
}

class MiniThemePreview final : public QWidget {
public:
    MiniThemePreview(const QString& presetId, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("settings-theme-preview"));
        setFixedSize(AppearanceSelectionPreview::kThumbnailSize);
        // A preset id the catalog does not know falls back to the colours of the theme now in use.
        if (const appearance::SharedAppearanceThemeOption* option = appearance::SharedAppearanceCatalog::byId(presetId)) {
            palette_ = option->preview;
        } else {
            const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
            // Filled by position, so the order has to follow the palette's members.
            palette_ = {scheme.background, scheme.surface,  scheme.onSurface,
                        scheme.onSurfaceVariant, scheme.primary, scheme.outlineVariant};
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath outline = previewOutline(rect());
        painter.fillPath(outline, palette_.background);
        // For a 32 by 20 thumbnail the panel is 22 by 12 at (5, 4). The two strokes stand for
        // text: a strong one from x 9 to 21 at y 8, and a fainter, shorter one from 9 to 17 at y
        // 12.
        const QRectF panel(5, 4, width() - 10, height() - 8);
        QPainterPath inner;
        inner.addRoundedRect(panel, 3, 3);
        painter.fillPath(inner, palette_.surface);
        painter.setPen(QPen(appearance::withAlpha(palette_.text, 0.76), 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(panel.left() + 4, panel.top() + 4), QPointF(panel.right() - 6, panel.top() + 4));
        painter.setPen(QPen(appearance::withAlpha(palette_.text, 0.22), 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(panel.left() + 4, panel.top() + 8), QPointF(panel.right() - 10, panel.top() + 8));
        painter.setPen(QPen(palette_.outline, 1));
        painter.drawPath(outline);
    }

private:
    appearance::SharedAppearancePreviewPalette palette_;
};

class MiniBackgroundPreview final : public QWidget {
public:
    MiniBackgroundPreview(const std::optional<appearance::AppBackgroundSpec>& background,
                          appearance::AppBackgroundImages* images, QWidget* parent)
        : QWidget(parent), images_(images) {
        setObjectName(QStringLiteral("settings-background-preview"));
        setFixedSize(AppearanceSelectionPreview::kThumbnailSize);
        // Without a background or an image the lookup gets nullopt rather than an empty path, and
        // the last branch below can tell "nothing chosen" from a picked picture.
        const std::optional<QString> path =
            background && background->hasImage() ? std::optional<QString>(background->imagePath) : std::nullopt;
        const appearance::SharedAppearanceBackgroundOption* option =
            appearance::SharedAppearanceCatalog::backgroundByPath(path);
        // The order matters: following the app wins over any preview path, and a catalog entry
        // without a preview path ends at the hide-image icon. Only a path the catalog does not
        // know is treated as a file.
        if (option != nullptr && option->isFollowApp()) {
            icon_ = appearance::AppIconRole::wallpaper;
        } else if (option != nullptr && !option->previewPath.isEmpty()) {
            picture_ = option->previewPath;
        } else if (option == nullptr && path) {
            // A picture the author picked: the file itself.
            picture_ = path->trimmed();
        } else {
            icon_ = appearance::AppIconRole::hideImage;
        }
    }

    // The path drawn, or empty while an icon stands in.
    const QString& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Read at each paint, so the frame and icon use the current theme's colours, unlike the
        // theme thumbnail's stored palette.
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        const QPainterPath outline = previewOutline(rect());
        painter.fillPath(outline, scheme.surfaceContainerHigh);
        QPixmap shown;
        if (!picture_.isEmpty() && images_ != nullptr) {
            // Asks for device pixels, so the picture stays sharp on dense screens: at a ratio of
            // 2, 32 by 20 becomes 64 by 40.
            shown = images_->coverPixmap(picture_, size() * devicePixelRatioF(), devicePixelRatioF());
        }
        if (!shown.isNull()) {
            // The clip rounds the picture's corners. It is undone before the border is drawn,
            // because it would cut off the outer half of that stroke.
            painter.save();
            painter.setClipPath(outline);
            painter.drawPixmap(rect(), shown);
            painter.restore();
        } else {
            // Also used when a picture is set but could not be drawn; icon_ then still has its
            // default, the hide-image icon.
            const QPixmap glyph =
                appearance::AppIcon::icon(icon_, scheme.onSurfaceVariant, 14).pixmap(14, 14);
            painter.drawPixmap((width() - 14) / 2, (height() - 14) / 2, glyph);
        }
        painter.setPen(QPen(scheme.outlineVariant, 1));
        painter.drawPath(outline);
    }

private:
    appearance::AppBackgroundImages* images_;
    QString picture_;
    // Stands in while no picture is drawn.
    appearance::AppIconRole icon_ = appearance::AppIconRole::hideImage;
};

}  // namespace

AppearanceSelectionPreview::AppearanceSelectionPreview(const appearance::AppAppearanceState& state,
                                                       appearance::AppBackgroundImages* images, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("settings-appearance-preview"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new MiniThemePreview(state.presetId, this));
    auto* background = new MiniBackgroundPreview(state.background, images, this);
    // The thumbnail's class is local to this source, so the property is how outside code can read
    // which path was chosen; it is empty when an icon stands in.
    background->setProperty("previewPicture", background->picture());
    row->addWidget(background);
}

}  // namespace quillory::settings

#include "moc_appearance_selection_preview.cpp"
