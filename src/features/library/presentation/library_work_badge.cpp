/*
 * Draws the library's small text pieces with the shared tag pill functions, so that measuring and
 * painting use the same rules. The strip paints its pills itself from a horizontal offset instead
 * of holding child widgets. Wheel, drag and resize all go through one clamping method, which is
 * the only place that changes the offset. The width of the whole row is cached until the font
 * changes.
 */
#include "features/library/presentation/library_work_badge.h"

#include "shared/appearance/app_theme.h"
#include "shared/appearance/style_sheet_color.h"
#include "shared/cards/card_tag_pill.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/shared_horizontal_scroll.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace quillory::library {
namespace {

constexpr int kBadgeStripSpacing = 6;

}  // namespace

LibraryWorkBadge::LibraryWorkBadge(QString label, bool compact, QWidget* parent)
    : QWidget(parent), label_(std::move(label)), compact_(compact) {
    // Maximum makes the size hint the widest the badge gets; a tight layout may squeeze it down to
    // the minimum hint, and the tooltip still gives the whole label.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setToolTip(label_);
}

QSize LibraryWorkBadge::sizeHint() const {
    return {cards::tagPillWidth(label_, compact_, font(), this), cards::tagPillHeight(compact_, font(), this)};
}

QSize LibraryWorkBadge::minimumSizeHint() const {
    // A short label keeps its own width as the minimum, a long one may shrink to its padding plus
    // 12 px. With a padding of 8 that limit is 28, so a 60 px pill can go down to 28 while a 20 px
    // pill stays at 20.
    return {std::min(sizeHint().width(), 2 * cards::tagPillPadding(compact_) + 12),
            cards::tagPillHeight(compact_, font(), this)};
}

void LibraryWorkBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    cards::paintTagPill(painter, rect(), label_, compact_);
}

// ---- the strip

LibraryBadgeStrip::LibraryBadgeStrip(QStringList labels, QWidget* parent)
    : QWidget(parent), labels_(std::move(labels)) {
    setObjectName(QStringLiteral("library-work-card-tags"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int LibraryBadgeStrip::contentWidth(const QPaintDevice* device) const {
    int total = 0;
    for (const QString& label : labels_) total += cards::tagPillWidth(label, true, font(), device);
    // Gaps lie only between pills: widths of 40, 50 and 60 give 150 + 2 * 6 = 162. The lower bound
    // of 0 keeps an empty strip from getting a negative gap.
    return total + kBadgeStripSpacing * std::max<int>(0, int(labels_.size()) - 1);
}

int LibraryBadgeStrip::naturalWidth() const {
    // Needed on wheel and press events and on each scroll, so the labels are not measured again
    // each time. The labels are set only in the constructor, which leaves the font as what can
    // outdate the value.
    if (!naturalWidth_) naturalWidth_ = contentWidth(this);
    return *naturalWidth_;
}

void LibraryBadgeStrip::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) naturalWidth_.reset();
    QWidget::changeEvent(event);
}

QSize LibraryBadgeStrip::sizeHint() const {
    return {naturalWidth(), cards::tagPillHeight(true, font(), this)};
}

// A minimum width of 0 lets the card get narrower than the row of pills; scrolling then reaches
// the rest.
QSize LibraryBadgeStrip::minimumSizeHint() const { return {0, cards::tagPillHeight(true, font(), this)}; }

void LibraryBadgeStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    int x = -offset_;
    const int height = cards::tagPillHeight(true, font(), painter.device());
    for (const QString& label : labels_) {
        const int width = cards::tagPillWidth(label, true, font(), painter.device());
        // Pills wholly outside the widget are skipped, but x still advances past them so that the
        // later ones land in place.
        if (x + width > 0 && x < this->width()) {
            cards::paintTagPill(painter, QRect(x, (this->height() - height) / 2, width, height), label, true);
        }
        x += width + kBadgeStripSpacing;
    }
}

void LibraryBadgeStrip::scrollTo(int offset) {
    // The largest offset puts the end of the last pill at the right edge: a 300 px row in 200 px
    // allows 0 to 100. The inner maximum keeps the upper bound from falling below 0 when the row
    // fits, which std::clamp requires.
    const int clamped = std::clamp(offset, 0, std::max(0, naturalWidth() - width()));
    if (clamped == offset_) return;
    offset_ = clamped;
    update();
}

void LibraryBadgeStrip::wheelEvent(QWheelEvent* event) {
    // An ignored wheel event goes on to the parent, so a list around the card can still scroll
    // over a strip that fits.
    if (naturalWidth() <= width()) {
        event->ignore();
        return;
    }
    scrollTo(offset_ + controls::SharedHorizontalScroll::scrollDistance(event->pixelDelta(), event->angleDelta()));
    event->accept();
}

void LibraryBadgeStrip::mousePressEvent(QMouseEvent* event) {
    // A strip that fits leaves the click to the card.
    if (naturalWidth() <= width() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The drag is measured from this point and this offset. The event stays accepted, as Qt
    // delivers it, so the following moves and the release come to this widget.
    dragFrom_ = event->position().toPoint().x();
    dragOffset_ = offset_;
    dragged_ = false;
}

void LibraryBadgeStrip::mouseMoveEvent(QMouseEvent* event) {
    if (!dragFrom_) {
        event->ignore();
        return;
    }
    // Positive when the pointer goes left, which moves the content left too. A press at x 120 with
    // offset 30, moved to x 100, gives 20 and so offset 50. Counting from the press keeps the
    // clamping at the ends from adding up over many moves.
    const int moved = *dragFrom_ - event->position().toPoint().x();
    // Once beyond 3 px the gesture counts as a drag, even if the pointer returns to where it
    // started.
    if (std::abs(moved) > 3) dragged_ = true;
    scrollTo(dragOffset_ + moved);
}

void LibraryBadgeStrip::mouseReleaseEvent(QMouseEvent* event) {
    dragFrom_.reset();
    // A click that did not drag still belongs to the card.
    if (!dragged_) event->ignore();
}

void LibraryBadgeStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Clamps the old offset to the new width: a 300 px row scrolled to 100 in 200 px drops to 40
    // when the strip grows to 260, so no empty space opens at the right end.
    scrollTo(offset_);
}

// ---- the empty state

LibraryEmptyState::LibraryEmptyState(QString message, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("library-empty-state"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    auto* text = new QLabel(std::move(message), this);
    text->setWordWrap(true);
    text->setStyleSheet(
        QStringLiteral("color: %1").arg(appearance::styleSheetColor(cards::cardTheme().scheme().onSurfaceVariant)));
    layout->addWidget(text);
}

void LibraryEmptyState::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(cards::cardTheme().scheme().outlineVariant, 1));
    painter.setBrush(Qt::NoBrush);
    // A 1 px pen is centred on its path, so the half pixel inset keeps the whole line inside the
    // widget and on one row of pixels.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

}  // namespace quillory::library

#include "moc_library_work_badge.cpp"
