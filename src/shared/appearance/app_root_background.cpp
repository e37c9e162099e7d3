/*
 * Fills the widget with the canvas colour or a composed background picture and lays the child over
 * it. Each paint asks the shared image store for a picture of the current size; while none is
 * ready the plain colour is painted, and the store's signal triggers another paint.
 */
#include "shared/appearance/app_root_background.h"

#include "shared/appearance/app_background_images.h"
#include "shared/appearance/app_theme.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::appearance {

AppRootBackground::AppRootBackground(AppBackgroundImages& images, QWidget* child, QWidget* parent)
    : QWidget(parent), images_(images), child_(child) {
    setObjectName(QStringLiteral("app-root-background-color"));
    // Qt no longer clears the area before painting, so paintEvent has to cover the whole exposed
    // rectangle, which both of its branches do.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The picture comes from the thread pool; the canvas colour stands in until then.
    connect(&images_, &AppBackgroundImages::composedCoverReady, this, qOverload<>(&QWidget::update));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child_) {
        // The layout reparents the child to this widget, which then owns it.
        layout->addWidget(child_);
    }
}

void AppRootBackground::setTokens(std::optional<AppThemeTokens> tokens) {
    tokens_ = std::move(tokens);
    update();
}

void AppRootBackground::changeEvent(QEvent* event) {
    // A newly applied theme arrives as a palette change.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
        update();
    }
    QWidget::changeEvent(event);
}

void AppRootBackground::paintEvent(QPaintEvent* event) {
    // Tokens set on this widget win, then the current theme's, and last the palette's window
    // colour without a picture.
    std::optional<AppThemeTokens> tokens = tokens_;
    if (!tokens) {
        if (const AppTheme* theme = AppTheme::current()) {
            tokens = theme->tokens();
        }
    }
    const QColor canvas = tokens ? tokens->canvas : palette().color(QPalette::Window);
    const AppBackgroundSpec background = tokens ? tokens->background : AppBackgroundSpec::none();
    const double opacity = std::clamp(background.opacity, 0.0, 1.0);

    QPainter painter(this);
    const QRect exposed = event->rect();
    if (background.hasImage() && opacity > 0.0) {
        // Composed in device pixels: 800 by 600 at ratio 1.5 asks for 1200 by 900.
        const qreal ratio = devicePixelRatioF();
        const QPixmap picture = images_.composedCover(
            {background.imagePath, (QSizeF(size()) * ratio).toSize(), ratio, canvas, opacity});
        if (!picture.isNull()) {
            // Opaque, with the canvas already under it: a repaint copies only what it exposes.
            painter.drawPixmap(exposed, picture, QRectF(QPointF(exposed.topLeft()) * ratio, QSizeF(exposed.size()) * ratio));
            return;
        }
    }
    painter.fillRect(exposed, canvas);
}

}  // namespace quillory::appearance

#include "moc_app_root_background.cpp"
