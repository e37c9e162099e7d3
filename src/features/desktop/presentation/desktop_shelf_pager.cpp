/*
 * Shows a row of pages of which the one resting in the centre is a real widget, while its
 * neighbours are pictures drawn scaled, turned and faded. Dragging, jumping and animating all go
 * through setPosition, which lays the pages out and then signals a change of the nearest page.
 * Layout builds pages close to the position, drops distant ones, and swaps widget for picture as a
 * page leaves the centre. An event filter on the page widgets lets a drag start on top of a child,
 * and a tap on a picture is mapped back to the button drawn there. With reduced motion every built
 * page stays a real widget.
 */
#include "features/desktop/presentation/desktop_shelf_pager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillory::desktop {
namespace {

// Pages further than this from the centre are off the shelf.
constexpr double kShelfPagerReach = 2.6;
// A quick flick turns one page even when it moved less than half a page.
constexpr quint64 kShelfFlickMs = 300;
// Both limits apply: the drag must be shorter than the time above and at least this long.
constexpr double kShelfFlickPixels = 24;

// Scale, turn about the vertical axis through the centre (with perspective)
// and fade for a page offset pages from the centre.
QTransform shelfDepthTransform(double offset, QPointF centre) {
    // Depth stops growing one page from the centre, so a page two away has the same scale, 0.88,
    // and the same turn as its neighbour.
    const double near = std::min(std::abs(offset), 1.0);
    const double scale = 1.0 - 0.12 * near;
    const double angle = -0.09 * std::clamp(offset, -1.0, 1.0);
    constexpr double kPerspective = 0.0011;
    // The third value makes the divisor depend on x. For a page on the right the angle is negative
    // and the value positive, so its outer edge is divided by more than 1 and recedes; on the left
    // the signs mirror this.
    const QTransform turn(scale * std::cos(angle), 0, -kPerspective * scale * std::sin(angle), 0, scale, 0, 0, 0, 1);
    // Qt applies the leftmost factor first: move the centre to the origin, turn, move back.
    return QTransform::fromTranslate(-centre.x(), -centre.y()) * turn *
           QTransform::fromTranslate(centre.x(), centre.y());
}

// Half a page away gives 0.88; one page or more gives 0.76.
double shelfDepthOpacity(double offset) { return 1.0 - 0.24 * std::min(std::abs(offset), 1.0); }

}  // namespace

DesktopShelfPager::DesktopShelfPager(PageBuilder builder, QWidget* parent)
    : QWidget(parent), builder_(std::move(builder)), animation_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("desktop-shelf-pager"));
    // The pointer shows a hand over the buttons drawn on pictures.
    setMouseTracking(true);
    animation_->setDuration(kMoveDurationMs);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setPosition(value.toDouble()); });
    // Exactly on the page, whatever rounding the easing left: only then is the page live.
    connect(animation_, &QVariantAnimation::finished, this,
            [this] { setPosition(animation_->endValue().toDouble()); });
}

DesktopShelfPager::~DesktopShelfPager() = default;

// Pages that remain are rebuilt, and setPosition then drops the others and fills the gaps. Going
// from 10 pages at position 9 to 4 pages moves to position 3, removes pages 6 to 9 and builds 0 to
// 3. A negative count is treated as 0.
void DesktopShelfPager::setPageCount(int count) {
    count_ = std::max(0, count);
    const double last = std::max(0, count_ - 1);
    if (count_ == 0) press_.reset();
    // An animation heading for a page that is gone would carry the position past the end again.
    if (animation_->state() == QAbstractAnimation::Running && animation_->endValue().toDouble() > last) {
        animation_->stop();
    }
    position_ = std::clamp(position_, 0.0, last);
    // Pages past the end go in the layout below.
    for (auto& [index, page] : pages_) {
        // The builder must not be asked for an index that no longer exists.
        if (index < count_) build(index, page);
    }
    setPosition(position_);
}

void DesktopShelfPager::rebuildPages() {
    for (auto& [index, page] : pages_) build(index, page);
    // Rebuilt pages may have new size hints, so places and the common height are worked out again.
    layoutPages();
}

void DesktopShelfPager::jumpTo(int page) {
    animation_->stop();
    setPosition(std::clamp(page, 0, std::max(0, count_ - 1)));
}

void DesktopShelfPager::animateTo(int page) {
    if (count_ == 0) return;
    const double target = std::clamp(page, 0, count_ - 1);
    animation_->stop();
    // Reached after the stop, so asking for the page already in place also halts an animation that
    // is just starting from it.
    if (target == position_) return;
    animation_->setStartValue(position_);
    animation_->setEndValue(target);
    animation_->start();
}

void DesktopShelfPager::setReduceMotion(bool reduce) {
    if (reduceMotion_ == reduce) return;
    reduceMotion_ = reduce;
    // Turning this on makes each built page live, turning it off leaves only the centred one; the
    // layout shows or hides the widgets to match.
    layoutPages();
}

QWidget* DesktopShelfPager::pageWidget(int index) const {
    const auto found = pages_.find(index);
    return found == pages_.end() ? nullptr : found->second.content;
}

void DesktopShelfPager::refreshPicture(QWidget* content) {
    for (auto& [index, page] : pages_) {
        if (page.content != content) continue;
        page.stale = true;
        // A picture is redone in the next paint. A live page is seen directly, and its picture is
        // taken anew when it leaves the centre.
        if (!isLive(index)) update();
    }
}

void DesktopShelfPager::setPosition(double position) {
    position_ = position;
    // Laying out comes before the signal, so a receiver already finds the new page through
    // pageWidget().
    layoutPages();
    // Halves round up here: 1.4 still counts as page 1, 1.5 as page 2. With no pages the result is
    // 0.
    const int current = std::clamp(int(std::lround(position_)), 0, std::max(0, count_ - 1));
    if (current == current_) return;
    current_ = current;
    Q_EMIT currentPageChanged(current_);
}

// The builder gets the page's present widget, null the first time, and may update and return it or
// hand over another. It must return a widget, since the result is used at once.
void DesktopShelfPager::build(int index, Page& page) {
    QWidget* content = builder_(index, page.content);
    if (content != page.content) {
        if (page.content != nullptr) {
            page.content->hide();
            // Deleted later rather than now, because the rebuild may have been set off by an event
            // that this widget is still handling.
            page.content->deleteLater();
        }
        page.content = content;
        // setParent hides a widget, so visibility is set after it.
        content->setParent(this);
        content->setVisible(isLive(index));
    }
    // Done for a reused widget too, as the builder may have given it new children.
    watchPointer(content);
    page.stale = true;
}

void DesktopShelfPager::watchPointer(QWidget* widget) {
    // Installing twice keeps one filter: Qt moves an installed filter to the front.
    widget->installEventFilter(this);
    // findChildren goes through all levels. Children added afterwards are watched only from the
    // next build on.
    for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
}

void DesktopShelfPager::placeContent(int index, const Page& page) const {
    const double pageWidth = width() * kViewportFraction;
    // The page at position_ is centred, and each step of 1 shifts by one page width. With a width
    // of 800 and pages of 400, page 3 at position 2.5 starts at 400 - 200 + 200 = 400.
    const double left = width() / 2.0 - pageWidth / 2 + (index - position_) * pageWidth;
    // Wider than the page is allowed: a page may draw past its share, such as a shadow.
    const QSize size = page.content->sizeHint().boundedTo(QSize(width(), height()));
    // Pages of different heights keep their tops on one line, so the covers line up.
    const int top = std::max(0, (height() - contentHeight_) / 2);
    const QRect box(int(std::lround(left + (pageWidth - size.width()) / 2)), top, size.width(), size.height());
    if (page.content->geometry() != box) page.content->setGeometry(box);
}

// An exact comparison: a page is live only when the position rests on it, not at 2.999. That is
// why the end of an animation sets the end value once more.
bool DesktopShelfPager::isLive(int index) const { return reduceMotion_ || index == position_; }

// Painting and hit testing both use this transform, so a tap lands where the picture is seen.
QTransform DesktopShelfPager::depthTransform(int index) const {
    const double pageWidth = width() * kViewportFraction;
    const double offset = index - position_;
    const QPointF centre(width() / 2.0 + offset * pageWidth, height() / 2.0);
    return shelfDepthTransform(offset, centre);
}

void DesktopShelfPager::takePicture(Page& page) const {
    // Rendered rather than grabbed: grab() fills in the window's background.
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels: content of 300 x 400 at ratio 2 gives 600 x 800 and is still drawn
    // at 300 x 400. The content must have been placed before, as its size is read here.
    QPixmap picture(page.content->size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    page.content->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    page.picture = std::move(picture);
    page.stale = false;
}

void DesktopShelfPager::layoutPages() {
    // Position 3 gives floor(0.4) = 0 to ceil(5.6) = 6, cut to the pages that exist. With no pages
    // last is -1, so the loop below removes everything.
    const int first = std::max(0, int(std::floor(position_ - kShelfPagerReach)));
    const int last = std::min(count_ - 1, int(std::ceil(position_ + kShelfPagerReach)));
    for (auto it = pages_.begin(); it != pages_.end();) {
        if (it->first < first || it->first > last) {
            it->second.content->hide();
            it->second.content->deleteLater();
            it = pages_.erase(it);
        } else {
            ++it;
        }
    }
    for (int index = first; index <= last; ++index) {
        auto [found, added] = pages_.try_emplace(index);
        // Only pages new to the window are built; the others keep their widget and picture.
        if (added) build(index, found->second);
    }
    contentHeight_ = 0;
    // A pass of its own, because placeContent needs the height of the tallest page to find the
    // shared top.
    for (const auto& [index, page] : pages_) contentHeight_ = std::max(contentHeight_, page.content->sizeHint().height());
    for (auto& [index, page] : pages_) {
        placeContent(index, page);
        const bool live = isLive(index);
        // Skips pages already in the right state. isHidden() tells whether the page itself was
        // hidden, so it also works while the pager is not on screen.
        if (live != page.content->isHidden()) continue;
        // Leaving the centre: the picture shows the page as it was last seen.
        if (!live) takePicture(page);
        page.content->setVisible(live);
    }
    update();
}

// Paints only the pictures. Qt paints child widgets after their parent, so the live page lies over
// them.
void DesktopShelfPager::paintEvent(QPaintEvent*) {
    std::vector<std::pair<int, Page*>> drawn;
    for (auto& [index, page] : pages_) {
        if (!isLive(index)) drawn.emplace_back(index, &page);
    }
    if (drawn.empty()) return;
    // The nearer a page to the centre, the later it is drawn, so it lies on top.
    std::sort(drawn.begin(), drawn.end(), [this](const auto& a, const auto& b) {
        return std::abs(a.first - position_) > std::abs(b.first - position_);
    });
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    for (auto& [index, page] : drawn) {
        // Catches pages built away from the centre, which have no picture yet, and those marked by
        // refreshPicture.
        if (page->stale) takePicture(*page);
        painter.setTransform(depthTransform(index));
        painter.setOpacity(shelfDepthOpacity(index - position_));
        // The picture is drawn at its untransformed place; the painter's transform does the rest.
        painter.drawPixmap(page->content->pos(), page->picture);
    }
}

QAbstractButton* DesktopShelfPager::pictureButtonAt(QPointF at) const {
    std::vector<std::pair<int, const Page*>> hit;
    for (const auto& [index, page] : pages_) {
        if (!isLive(index)) hit.emplace_back(index, &page);
    }
    // The page drawn on top answers first.
    std::sort(hit.begin(), hit.end(), [this](const auto& a, const auto& b) {
        return std::abs(a.first - position_) < std::abs(b.first - position_);
    });
    for (const auto& [index, page] : hit) {
        bool invertible = false;
        // Takes the point back through the page's perspective to where it would lie on the flat
        // widget.
        const QTransform back = depthTransform(index).inverted(&invertible);
        if (!invertible) continue;
        const QPointF inside = back.map(at) - QPointF(page->content->pos());
        if (!page->content->rect().contains(inside.toPoint())) continue;
        // childAt gives the deepest child, such as a label inside a button, so the search climbs
        // until it meets an enabled button or the page itself.
        for (QWidget* under = page->content->childAt(inside.toPoint()); under != nullptr && under != page->content;
             under = under->parentWidget()) {
            if (auto* button = qobject_cast<QAbstractButton*>(under); button != nullptr && button->isEnabled()) {
                return button;
            }
        }
        // The topmost page under the point decides even without a button; pages behind it are not
        // reachable through it.
        return nullptr;
    }
    return nullptr;
}

void DesktopShelfPager::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPages();
}

void DesktopShelfPager::mousePressEvent(QMouseEvent* event) {
    pressed(*event);
    // Taken, so the rest of the gesture comes here.
    event->accept();
}

void DesktopShelfPager::mouseMoveEvent(QMouseEvent* event) {
    // The cursor changes only while no button is held, so it stays steady during a press or a
    // drag.
    if (moved(*event, this) || event->buttons() != Qt::NoButton) return;
    if (pictureButtonAt(event->position()) != nullptr) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }
}

void DesktopShelfPager::mouseReleaseEvent(QMouseEvent* event) {
    // Read before released(), which clears press_.
    const bool tap = press_ && !press_->dragging && event->button() == Qt::LeftButton;
    const QPointF origin = tap ? mapFromGlobal(press_->origin) : QPointF();
    if (released(*event) || !tap) return;
    // A tap on a picture is a tap on the button drawn there, pressed and released alike.
    QAbstractButton* button = pictureButtonAt(origin);
    // Pressing on one button and letting go on another clicks neither.
    if (button != nullptr && button == pictureButtonAt(event->position())) button->click();
}

// Presses go on to the child, so its buttons work as usual. Moves and the release are swallowed
// once a drag runs, so the child does not take them for a click.
bool DesktopShelfPager::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: pressed(*static_cast<QMouseEvent*>(event)); return false;
    case QEvent::MouseMove: return moved(*static_cast<QMouseEvent*>(event), watched);
    case QEvent::MouseButtonRelease: return released(*static_cast<QMouseEvent*>(event));
    default: return QWidget::eventFilter(watched, event);
    }
}

bool DesktopShelfPager::pressed(const QMouseEvent& event) {
    if (event.button() != Qt::LeftButton || count_ == 0) return false;
    // A press that a child left unhandled comes by again on its way up.
    if (press_ && press_->timestamp == event.timestamp()) return false;
    // Stores the position at the press; the whole drag is measured from it, so rounding does not
    // add up from move to move.
    press_ = Press{event.globalPosition(), position_, event.timestamp(), false};
    return false;
}

bool DesktopShelfPager::moved(const QMouseEvent& event, QObject* receiver) {
    if (!press_ || !(event.buttons() & Qt::LeftButton)) return false;
    const double moved = event.globalPosition().x() - press_->origin.x();
    if (!press_->dragging) {
        // Below the platform's drag distance the gesture remains a tap and the pages stay put.
        if (std::abs(moved) < QApplication::startDragDistance()) return false;
        press_->dragging = true;
        animation_->stop();
        // The button under the press must not click when the drag ends.
        for (QObject* at = receiver; at != nullptr && at != this; at = at->parent()) {
            if (auto* button = qobject_cast<QAbstractButton*>(at)) button->setDown(false);
        }
    }
    // The minimum of 1 keeps a pager without width from dividing by zero.
    const double pageWidth = std::max(1.0, width() * kViewportFraction);
    // Dragging left moves forward: from position 2, 100 pixels left with pages of 400 gives 2.25.
    // The clamp stops the drag at the first and last page.
    setPosition(std::clamp(press_->position - moved / pageWidth, 0.0, double(std::max(0, count_ - 1))));
    return true;
}

bool DesktopShelfPager::released(const QMouseEvent& event) {
    if (!press_ || event.button() != Qt::LeftButton) return false;
    // Copied because press_ is cleared before the gesture is judged.
    const Press press = *press_;
    press_.reset();
    if (!press.dragging) return false;
    const double moved = event.globalPosition().x() - press.origin.x();
    const int start = int(std::lround(press.position));
    int target = int(std::lround(position_));
    // With pages of 400, 30 pixels left in 200 ms from page 2 reaches only 2.075, which rounds
    // back to 2; the flick then makes it 3. A target outside the row is clamped by jumpTo and
    // animateTo.
    if (target == start && event.timestamp() - press.timestamp < kShelfFlickMs && std::abs(moved) >= kShelfFlickPixels) {
        target = moved < 0 ? start + 1 : start - 1;
    }
    if (reduceMotion_) {
        jumpTo(target);
    } else {
        animateTo(target);
    }
    return true;
}

}  // namespace quillory::desktop

#include "moc_desktop_shelf_pager.cpp"
