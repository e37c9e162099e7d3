/*
 * Builds a column of three buttons that drive a canvas view, and paints the rounded panel and
 * shadow behind them. The constructor wires the buttons to the view, and the layout margins leave
 * room for what paintEvent() draws around them. Placement is separate: the owner calls
 * placeInParent(), which works from the parent's current size, so it has to be called again after
 * that size changes.
 */
#include "shared/tree_canvas/tree_canvas_controls.h"

#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/tree_canvas/tree_canvas_control_button.h"
#include "shared/tree_canvas/tree_canvas_view.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace quillory::tree_canvas {

namespace {

QIcon zoomGlyph(const QColor& colour, bool plus) {
    return appearance::AppIcon::icon(plus ? appearance::AppIconRole::add : appearance::AppIconRole::remove,
                                     colour, TreeCanvasControlButton::kIconSize);
}

QIcon focusGlyph(const QColor& colour) {
    return appearance::AppIcon::icon(appearance::AppIconRole::locate, colour,
                                     TreeCanvasControlButton::kIconSize);
}

}  // namespace

void TreeCanvasControls::placeInParent(bool aboveToolbar) {
    constexpr int kRight = 12;
    constexpr int kBottom = 16;
    constexpr int kBottomAboveToolbar = 72;
    const QWidget* area = parentWidget();
    if (!area) return;
    // The size must be settled first, as the position below is worked out from width() and
    // height().
    adjustSize();
    // For a 60 by 144 group in an 800 by 600 parent this gives x = 728, and y = 440, or 384 above
    // a toolbar.
    move(area->width() - kRight - width(), area->height() - (aboveToolbar ? kBottomAboveToolbar : kBottom) - height());
    raise();
}

TreeCanvasControls::TreeCanvasControls(TreeCanvasView* view, const TreeCanvasControlsTexts& texts, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("tree-canvas-controls"));
    setAttribute(Qt::WA_TranslucentBackground);
    const QColor icon = cards::cardTheme().scheme().onSurface;
    // A guarded pointer, which turns null when the view is destroyed; the buttons then do nothing.
    QPointer<TreeCanvasView> canvas(view);
    zoomIn_ = new TreeCanvasControlButton(zoomGlyph(icon, true), texts.zoomInTooltip, [canvas] {
        if (canvas) {
            canvas->zoomBy(kZoomInFactor);
        }
    }, this);
    // The two factors are reciprocals: 1.25 × 0.8 = 1.
    zoomOut_ = new TreeCanvasControlButton(zoomGlyph(icon, false), texts.zoomOutTooltip, [canvas] {
        if (canvas) {
            canvas->zoomBy(kZoomOutFactor);
        }
    }, this);
    recenter_ = new TreeCanvasControlButton(focusGlyph(icon), texts.recenterTooltip, [canvas] {
        if (canvas) {
            canvas->fitToViewport();
        }
    }, this);
    zoomIn_->setObjectName(texts.zoomInObjectName);
    zoomOut_->setObjectName(texts.zoomOutObjectName);
    recenter_->setObjectName(texts.recenterObjectName);

    auto* column = new QVBoxLayout(this);
    // The shadow's width plus 4 of padding. With buttons of 40 the widget is 60 wide and the
    // painted body 48.
    column->setContentsMargins(kShadow + 4, kShadow + 4, kShadow + 4, kShadow + 4);
    column->setSpacing(2);
    column->addWidget(zoomIn_);
    column->addWidget(zoomOut_);
    column->addWidget(recenter_);
}

void TreeCanvasControls::paintEvent(QPaintEvent*) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Raised by 2 so that the shadow, drawn 2 lower than the body, still fits: the widest ring
    // ends exactly at the widget's edges.
    const QRectF body = QRectF(rect()).adjusted(kShadow, kShadow - 2, -kShadow, -kShadow - 2);
    const double radius = std::min<double>(kRadius, body.width() / 2);
    // Elevation 3: a soft shadow below the group.
    painter.setPen(Qt::NoPen);
    // Six faint shapes overlap, so the shade builds up to about 19% next to the body and fades to
    // 3.5% at the rim.
    for (int ring = kShadow; ring > 0; --ring) {
        QColor shade = scheme.isDark() ? QColor(0, 0, 0) : scheme.scrim.isValid() ? scheme.scrim : QColor(0, 0, 0);
        shade.setAlphaF(0.035);
        painter.setBrush(shade);
        const QRectF spread = body.adjusted(-ring, -ring + 2, ring, ring + 2);
        painter.drawRoundedRect(spread, radius + ring, radius + ring);
    }
    painter.setBrush(scheme.surface);
    painter.setPen(QPen(appearance::withAlpha(scheme.outlineVariant, 0.6), 1));
    painter.drawRoundedRect(body, radius, radius);
}

}  // namespace quillory::tree_canvas

#include "moc_tree_canvas_controls.cpp"
