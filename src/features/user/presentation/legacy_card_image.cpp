/*
 * Shows a remote picture as a rounded card and opens it in a black viewer with zoom and drag when
 * clicked. Setting an address clears the old picture, repaints and starts a coroutine that stores
 * its result just if the card still exists and still wants that address. Painting reads the stored
 * picture and the failure flag, so each change to them is followed by an update. The viewer
 * receives its own QImage value and does not depend on later loads by the card.
 */
#include "features/user/presentation/legacy_card_image.h"

#include "core/text.h"
#include "features/user/presentation/user_page_support.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/images/image_loader.h"
#include "shell/app_panel.h"
#include "shell/app_sheet.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>

namespace quillory::user {
namespace {

QCoro::Task<void> showLegacyCardImageDialog(QWidget* anchor, QImage picture) {
    const QPointer<QWidget> owner(anchor);
    if (owner.isNull()) co_return;
    app::AppPanelOptions options;
    options.form = app::AppPanelForm::Dialog;
    options.name = QStringLiteral("legacy-card-image-viewer-layer");
    options.contentKey = QStringLiteral("legacy-card-image-viewer");
    options.maxWidth = 4096;
    options.dialogInsets = QMargins(12, 12, 12, 12);
    options.contentFillsCard = true;
    QPalette dark;
    // Without a current theme the default palette remains as the base; either way the two
    // background roles are set to black.
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) dark = theme->palette();
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::Base, Qt::black);
    options.palette = dark;
    const app::AppPanelContent content = [picture, owner](app::AppPanel& panel) -> QWidget* {
        auto* viewer = new LegacyCardImageViewer(picture);
        viewer->setMinimumSize(320, 420);
        app::AppPanel* handle = &panel;
        // Closes the viewer when the card that opened it goes away. With the viewer as context
        // object, the connection ends with it, so the panel pointer is not used after that.
        QObject::connect(owner.data(), &QObject::destroyed, viewer, [handle] { handle->close(); });
        return viewer;
    };
    QCoro::Task<std::optional<QVariant>> opening =
        app::AppPanel::open(owner.data(), std::move(options), content);
    co_await opening;
}

}  // namespace

LegacyCardImage::LegacyCardImage(images::ImageLoader* loader, QWidget* parent)
    : QWidget(parent), loader_(loader) {
    setObjectName(QStringLiteral("legacy-card-image"));
}

void LegacyCardImage::setImageUrl(const std::optional<QString>& url) {
    const QString next = url ? text::trimmed(*url) : QString();
    // Setting the same address again does nothing, even after a failed load. Setting none and then
    // the address again starts a new load.
    if (next == url_) return;
    url_ = next;
    picture_ = QImage();
    failed_ = false;
    setCursor(url_.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
    // Comes after the reset above: load runs at once up to its first wait and may already set the
    // failure flag, which a later reset would erase.
    if (!url_.isEmpty()) [[maybe_unused]]
        QCoro::Task<void> loading = load(url_);
}

// The address is taken by value, since url_ can change while the load waits and the two are
// compared afterwards.
QCoro::Task<void> LegacyCardImage::load(QString url) {
    QPointer<LegacyCardImage> self(this);
    if (loader_.isNull()) {
        failed_ = true;
        update();
        co_return;
    }
    QImage picture;
    bool failed = false;
    try {
        QCoro::Task<QImage> loading = loader_->load(url);
        picture = co_await loading;
    } catch (...) {
        failed = true;  // the broken-image tile says it; nothing is reported
    }
    // Drops late answers: if B is set while A is loading, A's picture arrives with url_ equal to B
    // and is ignored.
    if (!self || self->url_ != url) co_return;
    picture_ = picture;
    // A loader that returns a null image without throwing counts as a failure too.
    failed_ = failed || picture.isNull();
    update();
}

void LegacyCardImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.setClipPath(frame);
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    if (!picture_.isNull()) {
        // Cropped to fill the frame.
        const QSizeF scaled = QSizeF(picture_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        // The picture covers the frame and the overflow is cut evenly. A 400 by 200 picture in a
        // 100 by 100 frame scales to 200 by 100 and starts at x = -50, losing 50 on each side.
        const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                            scaled.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, picture_);
        return;
    }
    // Without a picture there are two looks: the broken-image tile after a failure, and the plain
    // image tile while loading or with no address.
    painter.fillRect(rect(), failed_ ? scheme.surfaceContainerHighest : scheme.primaryContainer);
    const QColor ink = failed_ ? scheme.onSurfaceVariant : scheme.onPrimaryContainer;
    const QIcon icon = appearance::AppIcon::icon(
        failed_ ? appearance::AppIconRole::brokenImage : appearance::AppIconRole::image, ink, kIconSide);
    icon.paint(&painter, QRect((width() - kIconSide) / 2, (height() - kIconSide) / 2, kIconSide, kIconSide));
}

void LegacyCardImage::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    // Qt sends the release to the widget that was pressed, even when the pointer has left it; the
    // position test lets people cancel by dragging away.
    if (event->button() != Qt::LeftButton || picture_.isNull() ||
        !rect().contains(event->position().toPoint())) {
        return;
    }
    [[maybe_unused]] QCoro::Task<void> showing = showLegacyCardImageDialog(this, picture_);
}

LegacyCardImageViewer::LegacyCardImageViewer(QImage picture, QWidget* parent)
    : QWidget(parent), picture_(std::move(picture)) {
    setObjectName(QStringLiteral("legacy-card-image-viewer"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setCursor(Qt::OpenHandCursor);
}

// Zoom 1 shows the whole picture, so the drag offset is dropped there to centre it again. The
// clamp yields exactly 1.0 at the lower end, which makes the equality test dependable.
void LegacyCardImageViewer::zoomBy(double factor) {
    zoom_ = std::clamp(zoom_ * factor, 1.0, kMaxZoom);
    if (zoom_ == 1.0) offset_ = {};
    update();
}

void LegacyCardImageViewer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (picture_.isNull()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // An 800 by 400 picture in a 400 by 400 viewer fits as 400 by 200; at zoom 1.25 it is drawn
    // 500 by 250 around the shifted centre.
    const QSizeF fitted = QSizeF(picture_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio) * zoom_;
    const QPointF centre = QPointF(width() / 2.0, height() / 2.0) + offset_;
    painter.drawImage(QRectF(centre - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), picture_);
}

void LegacyCardImageViewer::wheelEvent(QWheelEvent* event) {
    // Just the sign of the vertical movement counts, not its size. The factors are inverses, 1.25
    // × 0.8 = 1, so a step in and a step out cancel unless a limit cuts one short.
    zoomBy(event->angleDelta().y() > 0 ? 1.25 : 0.8);
    // Accepting keeps the wheel event from passing on to a parent widget.
    event->accept();
}

void LegacyCardImageViewer::mousePressEvent(QMouseEvent* event) { dragFrom_ = event->position(); }

void LegacyCardImageViewer::mouseMoveEvent(QMouseEvent* event) {
    // A move event names no single button, so the held buttons are tested. At zoom 1 dragging is
    // ignored, which keeps the fitted picture centred.
    if (!(event->buttons() & Qt::LeftButton) || zoom_ <= 1.0) return;
    offset_ += event->position() - dragFrom_;
    // The start point follows the pointer, so the next event adds just the distance moved since
    // this one.
    dragFrom_ = event->position();
    update();
}

}  // namespace quillory::user

#include "moc_legacy_card_image.cpp"
