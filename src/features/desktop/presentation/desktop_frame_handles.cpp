/*
 * Turns mouse input on three thin handle widgets into callbacks, and paints the line, tab or strip
 * that shows where to grab. The two resize handles share one pattern: a left press stores the
 * pointer's global x, each move reports the change since the last one, and release, hiding,
 * disabling or window deactivation ends the drag. The stored x is also the drag flag, so clearing
 * it before the end callback gives one end per drag. The rail handle keeps only a pressed flag and
 * an open flag, and a click calls back without changing the open state itself.
 */
#include "features/desktop/presentation/desktop_frame_handles.h"

#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVariantAnimation>

namespace quillory::desktop {
namespace {

constexpr int kFrameHandleFadeMs = 120;
constexpr double kFrameHandleHoverAlpha = 0.34;
constexpr double kFrameHandleDragAlpha = 0.72;
// The strip takes what the tab leaves of the width: 16 - 14 = 2 pixels.
constexpr int kRailHandleStripWidth = DesktopRailHandle::kWidth - DesktopRailHandle::kTabWidth;
constexpr qreal kRailHandleRadius = 8;
constexpr int kRailHandleChevronSide = 14;

// Events after which no release will come: the drag is over.
bool frameHandlesDragCancelled(const QWidget& widget, const QEvent& event) {
    // EnabledChange arrives both on enabling and on disabling, so the widget's state decides;
    // being enabled must not end a drag.
    return event.type() == QEvent::WindowDeactivate ||
           (event.type() == QEvent::EnabledChange && !widget.isEnabled());
}

}  // namespace

// The animation is a child of the handle, so it dies with it. Each step writes opacity_, which
// paintEvent multiplies into the line's alpha.
DesktopEditorResizeHandle::DesktopEditorResizeHandle(std::function<void(double delta)> onDelta,
                                                     std::function<void()> onEnd, QWidget* parent)
    : QWidget(parent), onDelta_(std::move(onDelta)), onEnd_(std::move(onEnd)) {
    setCursor(Qt::SplitHCursor);
    fade_ = new QVariantAnimation(this);
    fade_->setDuration(kFrameHandleFadeMs);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        opacity_ = value.toDouble();
        update();
    });
}

bool DesktopEditorResizeHandle::event(QEvent* event) {
    // Ends the drag before the base class handles the event. A later release then finds no drag
    // and does not call onEnd_ again.
    if (isDragging() && frameHandlesDragCancelled(*this, *event)) endDrag();
    return QWidget::event(event);
}

void DesktopEditorResizeHandle::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    fadeToState();
    QWidget::enterEvent(event);
}

void DesktopEditorResizeHandle::leaveEvent(QEvent* event) {
    // The pointer may run off the narrow strip during a drag. The hover flag stays set until
    // endDrag clears it, so the line does not fade under a running drag.
    if (!isDragging()) {
        hovered_ = false;
        fadeToState();
    }
    QWidget::leaveEvent(event);
}

void DesktopEditorResizeHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    hovered_ = true;
    dragX_ = event->globalPosition().x();
    fadeToState();
    event->accept();
}

void DesktopEditorResizeHandle::mouseMoveEvent(QMouseEvent* event) {
    if (!isDragging()) return QWidget::mouseMoveEvent(event);
    // Global positions: the frame moves this handle as the editor resizes.
    const double x = event->globalPosition().x();
    // Deltas are steps, not totals: a press at x 500 followed by moves to 503 and 510 reports 3
    // and then 7. The receiver has to add them up.
    const double delta = x - *dragX_;
    dragX_ = x;
    // A purely vertical move gives 0 and is not reported.
    if (delta != 0 && onDelta_) onDelta_(delta);
    event->accept();
}

void DesktopEditorResizeHandle::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    // A drag already cancelled still owns its release.
    if (isDragging()) endDrag();
    event->accept();
}

void DesktopEditorResizeHandle::hideEvent(QHideEvent* event) {
    if (isDragging()) endDrag();
    QWidget::hideEvent(event);
}

// dragX_ is cleared before onEnd_ runs. If the callback hides this handle, hideEvent then sees no
// drag and cannot end it a second time.
void DesktopEditorResizeHandle::endDrag() {
    dragX_.reset();
    // leaveEvent skips this during a drag, so without it the line would stay lit after a drag that
    // ended away from the strip.
    hovered_ = false;
    fadeToState();
    if (onEnd_) onEnd_();
}

void DesktopEditorResizeHandle::fadeToState() {
    const double target = hovered_ || isDragging() ? 1.0 : 0.0;
    update();  // the line's width and alpha follow the drag at once
    // A running fade is judged by where it is heading, a resting one by where it stands. If the
    // pointer returns at opacity 0.4 while fading out, the end value 0 differs from 1, so a new
    // fade starts from 0.4 without a jump.
    if (fade_->state() == QAbstractAnimation::Running ? fade_->endValue().toDouble() == target
                                                      : opacity_ == target) {
        return;
    }
    fade_->stop();
    fade_->setStartValue(opacity_);
    fade_->setEndValue(target);
    fade_->start();
}

void DesktopEditorResizeHandle::paintEvent(QPaintEvent*) {
    if (opacity_ <= 0) return;
    const bool dragging = isDragging();
    const int lineWidth = dragging ? 2 : 1;
    // The fade scales the state's own alpha: hovered and half faded in gives 0.34 * 0.5 = 0.17,
    // and a fully shown drag gives 0.72.
    const double alpha = (dragging ? kFrameHandleDragAlpha : kFrameHandleHoverAlpha) * opacity_;
    // At a width of 18 the integer division puts both the 1-pixel and the 2-pixel line at x 8, so
    // the line thickens to the right without shifting its left edge.
    QPainter(this).fillRect(QRect((width() - lineWidth) / 2, 0, lineWidth, height()),
                            appearance::withAlpha(cards::cardTheme().scheme().primary, alpha));
}

DesktopRailHandle::DesktopRailHandle(DesktopRailSide side, bool open, std::function<void()> onToggle,
                                     QWidget* parent)
    : QWidget(parent), side_(side), open_(open), onToggle_(std::move(onToggle)) {
    setCursor(Qt::PointingHandCursor);
    refreshLabel();
}

void DesktopRailHandle::setOpen(bool open) {
    // A click does not flip open_; whoever receives onToggle_ has to call this for the chevron and
    // the label to follow.
    if (open_ == open) return;
    open_ = open;
    refreshLabel();
    update();
}

Qt::ArrowType DesktopRailHandle::chevron() const {
    // Open, the chevron points the way the column goes when hidden.
    const bool pointsLeft = (side_ == DesktopRailSide::left) == open_;
    return pointsLeft ? Qt::LeftArrow : Qt::RightArrow;
}

// At a height of 600 this is y 272 to 328 over the full width of 16. Mouse handling, mask and
// painting all use this rectangle, so they stay aligned.
QRect DesktopRailHandle::tabArea() const { return {0, (height() - kTabHeight) / 2, kWidth, kTabHeight}; }

void DesktopRailHandle::refreshLabel() {
    const auto texts = l10n::AppLocalizations::of();
    QString label;
    if (side_ == DesktopRailSide::left) {
        label = open_ ? texts.desktopRailHandleHideChapters() : texts.desktopRailHandleShowChapters();
    } else {
        label = open_ ? texts.desktopRailHandleHideTools() : texts.desktopRailHandleShowTools();
    }
    setToolTip(label);
    setAccessibleName(label);
}

void DesktopRailHandle::mousePressEvent(QMouseEvent* event) {
    // Other buttons and presses beside the tab go to the base class, which ignores them and so
    // lets them pass to the parent.
    if (event->button() != Qt::LeftButton || !tabArea().contains(event->position().toPoint())) {
        return QWidget::mousePressEvent(event);
    }
    pressed_ = true;
    event->accept();
}

void DesktopRailHandle::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return QWidget::mouseReleaseEvent(event);
    pressed_ = false;
    event->accept();
    // As with a button, the release must also fall on the tab; dragging off it before letting go
    // cancels the toggle. The callback comes last, after pressed_ is cleared.
    if (tabArea().contains(event->position().toPoint()) && onToggle_) onToggle_();
}

// The tab's vertical place depends on the height, so the mask has to be set anew on each resize.
void DesktopRailHandle::resizeEvent(QResizeEvent* event) {
    // The rest of the full-height strip lets the pointer through to what lies below.
    setMask(QRegion(tabArea()));
    QWidget::resizeEvent(event);
}

void DesktopRailHandle::paintEvent(QPaintEvent*) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    const QRect area = tabArea();
    const bool outerRight = side_ == DesktopRailSide::left;
    // QRect::right() is the last pixel inside, hence the + 1. The strip starts at x 0 for the left
    // side and at 15 + 1 - 2 = 14 for the right.
    const QRect strip(outerRight ? area.left() : area.right() + 1 - kRailHandleStripWidth, area.top(),
                      kRailHandleStripWidth, area.height());
    // Half a pixel is taken off each side so that the 1-pixel outline runs through pixel centres
    // and stays crisp. For the left side the tab spans x 2 to 16 and becomes 2.5 to 15.5.
    const QRectF tab = QRectF(outerRight ? strip.right() + 1 : area.left(), area.top(), kTabWidth, kTabHeight)
                           .adjusted(0.5, 0.5, -0.5, -0.5);

    // Outer corners rounded; the inner side stays open towards the strip.
    const qreal d = 2 * kRailHandleRadius;
    // Gives back the half pixel on the inner side, so the fill meets the strip without a gap: x 2
    // for the left side, 14 for the right.
    const qreal inner = outerRight ? tab.left() - 0.5 : tab.right() + 0.5;
    QPainterPath edge;
    edge.moveTo(inner, tab.top());
    if (outerRight) {
        // Angles are in degrees, counter-clockwise from three o'clock, so a negative sweep runs
        // clockwise. arcTo also draws the straight line from the current point to the arc's start.
        edge.arcTo(QRectF(tab.right() - d, tab.top(), d, d), 90, -90);
        edge.arcTo(QRectF(tab.right() - d, tab.bottom() - d, d, d), 0, -90);
    } else {
        edge.arcTo(QRectF(tab.left(), tab.top(), d, d), 90, 90);
        edge.arcTo(QRectF(tab.left(), tab.bottom() - d, d, d), 180, 90);
    }
    edge.lineTo(inner, tab.bottom());

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(strip, scheme.surfaceContainerLow);
    // Only the copy is closed, for filling. Stroking the open edge keeps a border line from
    // appearing between tab and strip.
    QPainterPath body = edge;
    body.closeSubpath();
    painter.fillPath(body, scheme.surfaceContainerLow);
    painter.setPen(QPen(scheme.outlineVariant, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(edge);

    const appearance::AppIconRole arrow = chevron() == Qt::LeftArrow ? appearance::AppIconRole::chevronLeft
                                                                     : appearance::AppIconRole::chevronRight;
    const QIcon glyph = appearance::AppIcon::icon(arrow, scheme.onSurfaceVariant, kRailHandleChevronSide);
    const QPointF centre = tab.center();
    // On the left side the tab's centre is x 9, so the 14-pixel icon starts at x 2, right beside
    // the strip.
    glyph.paint(&painter, QRect(qRound(centre.x() - kRailHandleChevronSide / 2.0),
                                qRound(centre.y() - kRailHandleChevronSide / 2.0), kRailHandleChevronSide,
                                kRailHandleChevronSide));
}

DesktopColumnResizeStrip::DesktopColumnResizeStrip(Handlers handlers, bool showLine, QWidget* parent)
    : QWidget(parent), handlers_(std::move(handlers)), showLine_(showLine) {
    setCursor(Qt::SplitHCursor);
}

bool DesktopColumnResizeStrip::event(QEvent* event) {
    if (isDragging() && frameHandlesDragCancelled(*this, *event)) endDrag();
    return QWidget::event(event);
}

void DesktopColumnResizeStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    dragX_ = event->globalPosition().x();
    event->accept();
}

void DesktopColumnResizeStrip::mouseMoveEvent(QMouseEvent* event) {
    if (!isDragging()) return QWidget::mouseMoveEvent(event);
    // Global positions: the strip moves with the edge it resizes.
    const double x = event->globalPosition().x();
    const double delta = x - *dragX_;
    dragX_ = x;
    if (delta != 0 && handlers_.onDelta) handlers_.onDelta(delta);
    event->accept();
}

void DesktopColumnResizeStrip::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    // After a double click that was reported as a double tap no drag is running, so its release is
    // only accepted.
    if (isDragging()) endDrag();
    event->accept();
}

void DesktopColumnResizeStrip::mouseDoubleClickEvent(QMouseEvent* event) {
    // Without a double-tap action the second press simply starts another drag.
    if (event->button() != Qt::LeftButton || !handlers_.onDoubleTap) return mousePressEvent(event);
    event->accept();
    handlers_.onDoubleTap();
}

void DesktopColumnResizeStrip::hideEvent(QHideEvent* event) {
    // A hidden strip would not see the release, so the drag ends here.
    if (isDragging()) endDrag();
    QWidget::hideEvent(event);
}

void DesktopColumnResizeStrip::endDrag() {
    // Cleared before the callback, so an onEnd that hides the strip cannot end the same drag
    // twice.
    dragX_.reset();
    if (handlers_.onEnd) handlers_.onEnd();
}

void DesktopColumnResizeStrip::paintEvent(QPaintEvent*) {
    if (!showLine_) return;
    // At a height of 600 the line covers y 279 to 321, one pixel wide.
    QPainter(this).fillRect(QRect((width() - 1) / 2, (height() - kLineHeight) / 2, 1, kLineHeight),
                            cards::cardTheme().scheme().outlineVariant);
}

}  // namespace quillory::desktop

#include "moc_desktop_frame_handles.cpp"
