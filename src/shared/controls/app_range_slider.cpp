/*
 * A slider with two thumbs that select a whole-number range, each thumb with a label above it.
 * Mouse and key handlers pick a thumb and a target value and hand both to one move function, which
 * clamps, repaints and signals a change. Setting bounds or range from code repaints without a
 * signal. Painting and hit testing share one pair of mappings between values and x positions.
 * Throughout, minimum <= start <= end <= maximum must hold.
 */
#include "shared/controls/app_range_slider.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillory::controls {
namespace {

constexpr int kThumbRadius = 10;
constexpr int kTrackHeight = 4;
constexpr int kLabelHeight = 22;
constexpr int kLabelGap = 4;
constexpr int kLabelPixelSize = 12;
constexpr int kSidePadding = 14;

QFont labelFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(kLabelPixelSize);
    font.setWeight(QFont::DemiBold);
    return font;
}

}  // namespace

AppRangeSlider::AppRangeSlider(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

// Bounds given the wrong way round collapse to the minimum: 10 and 5 become 10 and 10. Passing the
// old range through setRange pulls it inside the new bounds.
void AppRangeSlider::setBounds(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    setRange(start_, end_);
}

// The start is clamped first because the end is then clamped against it: in bounds 0 to 10, a
// request for 8 and 3 gives 8 and 8. No signal is sent, so a listener may call this without
// setting off a loop.
void AppRangeSlider::setRange(int start, int end) {
    start_ = std::clamp(start, minimum_, maximum_);
    end_ = std::clamp(end, start_, maximum_);
    update();
}

void AppRangeSlider::setLabelFunction(std::function<QString(int)> label) {
    label_ = std::move(label);
    update();
}

QString AppRangeSlider::labelOf(int value) const { return label_ ? label_(value) : QString::number(value); }

// The height is 22 + 4 + 20 + 4 = 50. The last 4 make room for the focus ring, which reaches 14
// below the track's centre at 36.
QSize AppRangeSlider::sizeHint() const { return {240, kLabelHeight + kLabelGap + 2 * kThumbRadius + 4}; }

QSize AppRangeSlider::minimumSizeHint() const { return {120, sizeHint().height()}; }

double AppRangeSlider::trackLeft() const { return kSidePadding + kThumbRadius; }

// Never less than the left end, so a very narrow widget gets a track of zero length rather than a
// negative one.
double AppRangeSlider::trackRight() const { return std::max(trackLeft(), double(width() - kSidePadding - kThumbRadius)); }

int AppRangeSlider::trackY() const { return kLabelHeight + kLabelGap + kThumbRadius; }

// At a width of 240 the track runs from 24 to 216, so 5 in bounds 0 to 10 lies at 24 + 0.5 * 192 =
// 120. Equal bounds would divide by zero; their single value sits in the middle.
double AppRangeSlider::xOf(int value) const {
    if (maximum_ == minimum_) return (trackLeft() + trackRight()) / 2.0;
    const double t = double(value - minimum_) / double(maximum_ - minimum_);
    return trackLeft() + t * (trackRight() - trackLeft());
}

// The inverse of xOf, rounded to the nearest value: x = 100 on that same track is 76 / 192 of the
// way, about 3.96, and gives 4. Positions beyond the track give the nearer bound.
int AppRangeSlider::valueAt(double x) const {
    if (maximum_ == minimum_ || trackRight() <= trackLeft()) return minimum_;
    const double t = std::clamp((x - trackLeft()) / (trackRight() - trackLeft()), 0.0, 1.0);
    return minimum_ + int(std::lround(t * (maximum_ - minimum_)));
}

QPoint AppRangeSlider::thumbCentre(Thumb thumb) const {
    return {int(std::lround(xOf(thumb == Thumb::Start ? start_ : end_))), trackY()};
}

// Each thumb stops at the other, so they can meet but not cross. A move that changes nothing
// returns early, which keeps a drag within one step from sending repeated signals.
void AppRangeSlider::moveThumb(Thumb thumb, int value) {
    const int previousStart = start_;
    const int previousEnd = end_;
    if (thumb == Thumb::Start) {
        start_ = std::clamp(value, minimum_, end_);
    } else {
        end_ = std::clamp(value, start_, maximum_);
    }
    if (start_ == previousStart && end_ == previousEnd) return;
    update();
    Q_EMIT rangeChanged(start_, end_);
}

void AppRangeSlider::paintEvent(QPaintEvent*) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    const bool enabled = isEnabled();
    const QColor active = enabled ? scheme.primary : appearance::withAlpha(scheme.onSurface, 0.38);
    const QColor inactive = enabled ? scheme.secondaryContainer : appearance::withAlpha(scheme.onSurface, 0.12);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double y = trackY();
    const QRectF track(trackLeft(), y - kTrackHeight / 2.0, trackRight() - trackLeft(), kTrackHeight);
    painter.setBrush(inactive);
    painter.drawRoundedRect(track, kTrackHeight / 2.0, kTrackHeight / 2.0);
    const double startX = xOf(start_);
    const double endX = xOf(end_);
    painter.setBrush(active);
    painter.drawRoundedRect(QRectF(startX, y - kTrackHeight / 2.0, endX - startX, kTrackHeight), kTrackHeight / 2.0,
                            kTrackHeight / 2.0);
    // Step marks, while they stay apart.
    const int steps = maximum_ - minimum_;
    // On a track of 192 pixels, 24 steps are exactly 8 apart and get marks; 25 steps do not.
    if (steps > 0 && (trackRight() - trackLeft()) / steps >= 8) {
        for (int value = minimum_; value <= maximum_; ++value) {
            const bool inside = value >= start_ && value <= end_;
            painter.setBrush(inside ? (enabled ? scheme.onPrimary : scheme.surface) : active);
            painter.drawEllipse(QPointF(xOf(value), y), 1.5, 1.5);
        }
    }
    painter.setFont(labelFont(font()));
    const QFontMetrics metrics(painter.font());
    for (const Thumb thumb : {Thumb::Start, Thumb::End}) {
        const QPoint centre = thumbCentre(thumb);
        // Drawn before the thumb, so only the rim shows around it.
        if (hasFocus() && thumb == focused_) {
            painter.setBrush(appearance::withAlpha(scheme.primary, 0.16));
            painter.drawEllipse(QPointF(centre), kThumbRadius + 4.0, kThumbRadius + 4.0);
        }
        painter.setBrush(active);
        painter.drawEllipse(QPointF(centre), double(kThumbRadius), double(kThumbRadius));
        const QString text = labelOf(thumb == Thumb::Start ? start_ : end_);
        const int textWidth = metrics.horizontalAdvance(text) + 12;
        QRectF label(centre.x() - textWidth / 2.0, 0, textWidth, kLabelHeight);
        // Labels of thumbs that meet sit side by side rather than on top of each other.
        if (start_ == end_) label.translate(thumb == Thumb::Start ? -textWidth / 2.0 - 1 : textWidth / 2.0 + 1, 0);
        // The inner maximum keeps the upper limit from falling below the lower one, which
        // std::clamp requires; a label wider than the widget starts at the left edge.
        label.moveLeft(std::clamp(label.left(), 0.0, std::max(0.0, double(width()) - label.width())));
        painter.setBrush(active);
        painter.drawRoundedRect(label, 6, 6);
        painter.setPen(enabled ? scheme.onPrimary : scheme.surface);
        painter.drawText(label, Qt::AlignCenter, text);
        // Without this the next thumb and its label would be outlined in the text colour.
        painter.setPen(Qt::NoPen);
    }
}

void AppRangeSlider::mousePressEvent(QMouseEvent* event) {
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const double x = event->position().x();
    const double toStart = std::abs(x - xOf(start_));
    const double toEnd = std::abs(x - xOf(end_));
    // Met thumbs part in the direction of the press.
    if (start_ == end_) {
        // Both distances are equal here, so the nearest-thumb test would always choose the start,
        // and thumbs that met at the minimum could not be parted.
        focused_ = x < xOf(start_) ? Thumb::Start : Thumb::End;
    } else {
        focused_ = toStart <= toEnd ? Thumb::Start : Thumb::End;
    }
    dragging_ = true;
    // The chosen thumb jumps to the pointer at once, so a click on the track works without a drag.
    moveThumb(focused_, valueAt(x));
    event->accept();
}

void AppRangeSlider::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    moveThumb(focused_, valueAt(event->position().x()));
    event->accept();
}

void AppRangeSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_) return;
    dragging_ = false;
    // The release point may differ from the last move, so it is applied as well.
    moveThumb(focused_, valueAt(event->position().x()));
    event->accept();
}

// Keys act on the thumb last chosen with the mouse. A page is a tenth of the span but at least 1:
// bounds 0 to 100 give 10, and 0 to 5 give 1 instead of 0.
void AppRangeSlider::keyPressEvent(QKeyEvent* event) {
    const int value = focused_ == Thumb::Start ? start_ : end_;
    const int page = std::max(1, (maximum_ - minimum_) / 10);
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Down:
            moveThumb(focused_, value - 1);
            break;
        case Qt::Key_Right:
        case Qt::Key_Up:
            moveThumb(focused_, value + 1);
            break;
        case Qt::Key_PageDown:
            moveThumb(focused_, value - page);
            break;
        case Qt::Key_PageUp:
            moveThumb(focused_, value + page);
            break;
        case Qt::Key_Home:
            moveThumb(focused_, minimum_);
            break;
        // The target is the bound, but moveThumb stops at the other thumb: with a range of 3 to 7,
        // this key on the start thumb gives 7 to 7.
        case Qt::Key_End:
            moveThumb(focused_, maximum_);
            break;
        default:
            // Keys the slider does not use go to the base class and skip the accept below, so a
            // parent can still handle them.
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

void AppRangeSlider::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The colours are chosen while painting, so a change of enabled state or palette needs only a
    // repaint.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange) update();
}

}  // namespace quillory::controls

#include "moc_app_range_slider.cpp"
