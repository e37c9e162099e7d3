/*
 * Custom-painted widgets for a detail page: an app bar that fades in, round icon and membership
 * buttons, a segmented tab bar, a label chip and an empty-tab panel. The app bar takes a progress
 * from 0 to 1, and its setters end in one refresh that updates the title and passes the immersive
 * look to the icons it holds. The tab bar keeps the chosen index apart from the sliding position,
 * so the bold label changes at once while the raised pill follows.
 */
#include "features/community/presentation/community_detail_frame.h"

#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_icon_role.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/elided_label.h"
#include "shared/controls/app_busy_indicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace quillory::community {
namespace {

const appearance::AppColorScheme& frameScheme() { return cards::cardTheme().scheme(); }

// The track is centred in the bar, which leaves (54 - 38) / 2 = 8 pixels above and below it.
constexpr int kSegmentBarHeight = 54;
constexpr int kSegmentTrackHeight = 38;
constexpr int kSegmentSideMargin = 16;

}  // namespace

// Turns a scroll offset into a fade value, or nullopt when the change is too small to act on. With
// a fade height of 200 and a current value of 0.30, offset 70 gives 0.35 and is dropped, while
// offset 90 gives 0.45 and is returned.
std::optional<double> communityAppBarFadeStep(double current, double offset, double fadeHeight) {
    if (fadeHeight <= 0) return std::nullopt;
    const double t = std::clamp(offset / fadeHeight, 0.0, 1.0);
    if (t == current) return std::nullopt;
    // The two ends pass however small the step. Otherwise a fade resting at 0.95 would never reach
    // 1, and the app bar title, which needs 0.99, would stay blank.
    if (std::abs(t - current) >= 0.1 || t == 0.0 || t == 1.0) return t;
    return std::nullopt;
}

CommunityImmersiveIcon::CommunityImmersiveIcon(appearance::AppIconRole role, QWidget* parent)
    : QToolButton(parent), role_(role) {
    setCursor(Qt::PointingHandCursor);
    setAutoRaise(true);
    setFixedSize(48, 48);
}

// The app bar calls this on every refresh, so an unchanged value returns before asking for a
// repaint.
void CommunityImmersiveIcon::setImmersive(bool immersive) {
    if (immersive_ == immersive) return;
    immersive_ = immersive;
    update();
}

void CommunityImmersiveIcon::setBadgeCount(qint64 count) {
    badge_ = std::max<qint64>(0, count);
    update();
}

// Zero means no badge: the text is empty and paintEvent stops before drawing the pill. Larger
// counts are written in full, without a cap.
QString CommunityImmersiveIcon::badgeText() const { return badge_ >= 1 ? QString::number(badge_) : QString(); }

// Replaces the QToolButton painting entirely, so none of the style's own button drawing appears.
// The 36 pixel disc is centred in the 48 pixel button, which leaves a 6 pixel click margin around
// it.
void CommunityImmersiveIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF backdrop(QPointF(width() / 2.0 - 18, height() / 2.0 - 18), QSizeF(36, 36));
    // Alpha 51 of 255 is a 20 percent black disc, which sets off the white glyph used in the same
    // mode.
    const QColor fill = immersive_ ? QColor(0, 0, 0, 51) : QColor(Qt::transparent);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(backdrop);
    const QColor colour = immersive_ ? QColor(Qt::white) : frameScheme().onSurfaceVariant;
    const QPixmap glyph = appearance::AppIcon::pixmap(role_, 24, colour, devicePixelRatioF());
    painter.drawPixmap(QRectF(backdrop.center() - QPointF(12, 12), QSizeF(24, 24)), glyph, QRectF(glyph.rect()));
    const QString badge = badgeText();
    if (badge.isEmpty()) return;
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    const int textWidth = QFontMetrics(font).horizontalAdvance(badge);
    const QRectF pill(backdrop.right() - 10, backdrop.top() - 2, std::max(16, textWidth + 8), 16);
    painter.setBrush(frameScheme().error);
    painter.drawRoundedRect(pill, 8, 8);
    painter.setPen(frameScheme().onError);
    painter.drawText(pill, Qt::AlignCenter, badge);
}

CommunityMembershipButton::CommunityMembershipButton(QWidget* parent) : QToolButton(parent) {
    setObjectName(QStringLiteral("community-membership-button"));
    setCursor(Qt::PointingHandCursor);
    setAutoRaise(true);
    // Resizing a widget that is still hidden only marks the resize as pending, so resizeEvent,
    // which uses spinner_, runs after the pointer is set below.
    setFixedSize(34, 34);
    auto* spinner = new controls::AppBusyIndicator(16, this);
    spinner->setColour(Qt::white);
    // Clicks on the spinner pass through to the button beneath it.
    spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    spinner->hide();
    spinner_ = spinner;
}

void CommunityMembershipButton::setMember(bool member) {
    if (member_ == member) return;
    member_ = member;
    update();
}

// Changes the look only; the enabled state is separate and is set on its own.
void CommunityMembershipButton::setBusy(bool busy) {
    busy_ = busy;
    spinner_->setVisible(busy);
    update();
}

// The spinner belongs to no layout, so it is centred by hand here.
void CommunityMembershipButton::resizeEvent(QResizeEvent* event) {
    QToolButton::resizeEvent(event);
    spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
}

void CommunityMembershipButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    // The half pixel inset keeps the one pixel outline inside the widget instead of cutting it at
    // the edge.
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor(255, 255, 255, 61), 1));
    painter.setBrush(QColor(255, 255, 255, enabled ? 41 : 15));
    painter.drawEllipse(circle);
    // The spinner takes the centre while busy, so the glyph is left out and only the circle is
    // painted.
    if (busy_) return;
    const QColor colour(255, 255, 255, enabled ? 255 : 115);
    const appearance::AppIconRole role =
        member_ ? appearance::AppIconRole::logout : appearance::AppIconRole::personAdd;
    const QPixmap glyph = appearance::AppIcon::pixmap(role, 18, colour, devicePixelRatioF());
    painter.drawPixmap(QRectF(circle.center() - QPointF(9, 9), QSizeF(18, 18)), glyph, QRectF(glyph.rect()));
}

CommunityImmersiveAppBar::CommunityImmersiveAppBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("community-detail-app-bar"));
    setFixedHeight(kCommunityDetailToolbarHeight);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(4, 4, 8, 4);
    row_->setSpacing(0);
    title_ = new cards::ElidedLabel(QString(), 1, this);
    title_->setObjectName(QStringLiteral("community-detail-app-bar-title"));
    QFont titleFont = title_->font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::Medium);
    title_->setFont(titleFont);
    title_->setColour(frameScheme().onSurface);
    // Ignored drops the label's width hint, so a long title cannot widen the bar; the stretch
    // gives it the space the icons leave.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row_->addWidget(title_, 1);
    refresh();
}

// The layout makes the bar the icon's parent, and icons_ keeps a plain pointer that each refresh
// follows, so the icon must live as long as the bar. The refresh gives a new icon the current look
// at once.
void CommunityImmersiveAppBar::setLeading(CommunityImmersiveIcon* leading) {
    row_->insertWidget(0, leading);
    icons_.append(leading);
    refresh();
}

void CommunityImmersiveAppBar::addAction(CommunityImmersiveIcon* action) {
    row_->addWidget(action);
    icons_.append(action);
    refresh();
}

void CommunityImmersiveAppBar::setTitle(const QString& title) {
    fullTitle_ = title;
    refresh();
}

// Returns the whole title even while the label is blank during the fade.
QString CommunityImmersiveAppBar::title() const { return fullTitle_; }

void CommunityImmersiveAppBar::setImmersive(bool immersive) {
    immersive_ = immersive;
    refresh();
}

void CommunityImmersiveAppBar::setProgress(double progress) {
    progress_ = std::clamp(progress, 0.0, 1.0);
    refresh();
}

bool CommunityImmersiveAppBar::titleShown() const { return progress_ >= 0.99; }

void CommunityImmersiveAppBar::refresh() {
    // The label keeps its place so the actions stay at the end.
    title_->setText(titleShown() ? fullTitle_ : QString());
    for (CommunityImmersiveIcon* icon : icons_) icon->setImmersive(immersiveNow());
    update();
}

void CommunityImmersiveAppBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The surface colour's opacity follows the progress, so at 0 whatever lies behind the bar
    // shows through.
    painter.fillRect(rect(), appearance::withAlpha(frameScheme().surface, progress_));
}

CommunitySegmentTabBar::CommunitySegmentTabBar(QStringList labels, QWidget* parent)
    : QWidget(parent), labels_(std::move(labels)) {
    setObjectName(QStringLiteral("community-segment-tabs"));
    setFixedHeight(kSegmentBarHeight);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    slide_ = new QVariantAnimation(this);
    slide_->setDuration(160);
    slide_->setEasingCurve(QEasingCurve::OutCubic);
    // shown_ is the pill's position counted in segments and may be fractional: 0.5 is halfway
    // between the first and second.
    connect(slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        shown_ = value.toDouble();
        update();
    });
}

// Ignores an index that is out of range or already current, so currentChanged is emitted only for
// a real change, after current_ is updated.
void CommunitySegmentTabBar::setCurrentIndex(int index) {
    if (index < 0 || index >= labels_.size() || index == current_) return;
    current_ = index;
    slide_->stop();
    // Starting from the position on screen lets a slide that is interrupted midway turn without a
    // jump. Both ends are doubles because the animation interpolates between values of one type.
    slide_->setStartValue(shown_);
    slide_->setEndValue(double(index));
    slide_->start();
    Q_EMIT currentChanged(index);
}

QRectF CommunitySegmentTabBar::trackRect() const {
    return QRectF(kSegmentSideMargin, (kSegmentBarHeight - kSegmentTrackHeight) / 2.0,
                  std::max(0, width() - 2 * kSegmentSideMargin), kSegmentTrackHeight);
}

// Splits the track, inset by 3 pixels, into equal parts. At a width of 360 with two labels the
// track is 328 wide and the inset 322, so each segment is 161 wide and the second starts at x =
// 180.
QRect CommunitySegmentTabBar::segmentRect(int index) const {
    const QRectF track = trackRect().adjusted(3, 3, -3, -3);
    const double width = labels_.isEmpty() ? 0 : track.width() / double(labels_.size());
    return QRectF(track.left() + width * index, track.top(), width, track.height()).toRect();
}

void CommunitySegmentTabBar::mouseReleaseEvent(QMouseEvent* event) {
    for (int index = 0; index < labels_.size(); ++index) {
        // Hit testing shares segmentRect with painting, so the two stay aligned; a release in the
        // side margins selects nothing.
        if (segmentRect(index).contains(event->position().toPoint())) {
            setCurrentIndex(index);
            return;
        }
    }
}

void CommunitySegmentTabBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const appearance::AppColorScheme& colours = frameScheme();
    const QRectF track = trackRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.surfaceContainerHigh.isValid() ? colours.surfaceContainerHigh : colours.surface);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    if (labels_.isEmpty()) return;
    const QRectF first = segmentRect(0);
    const QRectF raised = first.translated(first.width() * shown_, 0);
    painter.setBrush(QColor(0, 0, 0, 20));
    // The faint shadow sits 1.5 pixels lower and must be painted before the pill that covers most
    // of it.
    painter.drawRoundedRect(raised.translated(0, 1.5), raised.height() / 2, raised.height() / 2);
    painter.setBrush(colours.surface);
    painter.drawRoundedRect(raised, raised.height() / 2, raised.height() / 2);
    for (int index = 0; index < labels_.size(); ++index) {
        const QRect box = segmentRect(index);
        QFont font = painter.font();
        font.setPixelSize(14);
        font.setBold(index == current_);
        painter.setFont(font);
        painter.setPen(index == current_ ? colours.onSurface : colours.onSurfaceVariant);
        const QString label = QFontMetrics(font).elidedText(labels_[index], Qt::ElideRight, box.width() - 8);
        painter.drawText(box, Qt::AlignCenter, label);
    }
}

CommunityLabelChip::CommunityLabelChip(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Allows 10 pixels at each side and 4 above and below: text 40 wide and 15 high gives 60 by 23.
// The font must match the one in paintEvent, or the text no longer fits the measured size.
QSize CommunityLabelChip::sizeHint() const {
    QFont chipFont = font();
    chipFont.setPixelSize(12);
    chipFont.setWeight(QFont::Medium);
    const QFontMetrics metrics(chipFont);
    return {metrics.horizontalAdvance(text_) + 20, metrics.height() + 8};
}

void CommunityLabelChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const appearance::AppColorScheme& colours = frameScheme();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.surfaceContainerHighest.isValid() ? colours.surfaceContainerHighest : colours.surface);
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    QFont chipFont = font();
    chipFont.setPixelSize(12);
    chipFont.setWeight(QFont::Medium);
    painter.setFont(chipFont);
    painter.setPen(colours.onSurface);
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

// The panel is returned without a parent, so the caller must give it one or delete it. Plain text
// format shows any markup in the title or body literally.
QWidget* communityEmptyTabPanel(const QString& objectName, const QString& title, const QString& body) {
    auto* panel = new QWidget;
    panel->setObjectName(objectName);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(24, 40, 24, 40);
    column->setSpacing(10);
    column->addStretch(1);
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* icon = new QLabel;
    icon->setPixmap(appearance::AppIcon::pixmap(appearance::AppIconRole::openBook, 44,
                                                scheme.onSurfaceVariant, panel->devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto* heading = new QLabel(title);
    heading->setObjectName(objectName + QStringLiteral("-title"));
    heading->setTextFormat(Qt::PlainText);
    heading->setProperty("appText", QStringLiteral("titleMedium"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    column->addWidget(heading);
    auto* text = new QLabel(body);
    text->setTextFormat(Qt::PlainText);
    text->setProperty("appText", QStringLiteral("bodySmall"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    // With a stretch of 1 above and 2 below, the content sits higher than the middle: 90 spare
    // pixels split into 30 and 60.
    column->addStretch(2);
    return panel;
}

}  // namespace quillory::community

#include "moc_community_detail_frame.cpp"
