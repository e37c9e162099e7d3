/*
 * Paints the parts of an author's profile by hand, reading theme colours at paint time so that a
 * repaint picks up a changed scheme. AuthorBand holds the geometry: it places cover, avatar and
 * identity itself, without a layout, and answers heightForWidth from the same numbers. AuthorCover
 * shows a gradient until the coroutine started by its constructor delivers a picture. The tab
 * label and the tab track both derive their heights from kTrackHeight, so a change there moves
 * them together.
 */
#include "features/online_store/presentation/community_author_profile_widgets.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/images/image_loader.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::online_store {
namespace {

using author_profile::kAvatarSide;
using author_profile::kCoverHeight;
using author_profile::kTrackHeight;

// The cover may be deleted while the load is awaited; its QPointer then reads null and the result
// is dropped. The address comes by value because the coroutine outlives the constructor call that
// starts it.
QCoro::Task<void> loadCover(QPointer<AuthorCover> cover, images::ImageLoader* loader, QString address) {
    QImage picture;
    try {
        QCoro::Task<QImage> loading = loader->load(address);
        picture = co_await loading;
    } catch (...) {
        // The gradient stays.
        picture = QImage();
    }
    // A null picture stands for a failed load as well as for a loader that found nothing, so
    // setPicture is reached just with something to draw.
    if (!cover || picture.isNull()) co_return;
    cover->setPicture(std::move(picture));
}

}  // namespace

AuthorCover::AuthorCover(std::optional<QString> image, const std::optional<QString>& bio,
                         images::ImageLoader* loader, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("community-author-cover"));
    auto* column = new QVBoxLayout(this);
    // The avatar covers the lowest 84 / 2 = 42 pixels of the cover, so the bottom margin is 20 +
    // 42 = 62 and the bio stays clear of it.
    column->setContentsMargins(24, 20, 24, 20 + kAvatarSide / 2);
    // This stretch and the one after the bio share the spare height equally, which centres the
    // quote.
    column->addStretch(1);
    const QString quote = text::trimmed(bio.value_or(QString()));
    if (!quote.isEmpty()) {
        auto* line = new QLabel(this);
        line->setObjectName(QStringLiteral("community-author-bio"));
        // The bio is free text from the author; plain format shows markup in it literally.
        line->setTextFormat(Qt::PlainText);
        line->setText(QStringLiteral("“") + quote + QStringLiteral("”"));
        line->setWordWrap(true);
        // Caps the quote at three lines and cuts what is longer. A line spacing of 16 gives 16 * 3
        // + 2 = 50 pixels.
        line->setMaximumHeight(line->fontMetrics().lineSpacing() * 3 + 2);
        line->setAlignment(Qt::AlignCenter);
        QPalette palette = line->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        line->setPalette(palette);
        column->addWidget(line);
    }
    column->addStretch(1);
    // A missing and a blank address are treated alike: no load starts and the gradient remains.
    const QString address = text::trimmed(image.value_or(QString()));
    if (!address.isEmpty() && loader != nullptr)
        spawnReported(loadCover(QPointer<AuthorCover>(this), loader, address),
                      QStringLiteral("community-author-cover"));
}

void AuthorCover::setPicture(QImage picture) {
    picture_ = std::move(picture);
    update();
}

void AuthorCover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!picture_.isNull()) {
        // Scales until both sides are covered, then centres, so the overflow is cropped evenly. A
        // 400 by 400 picture on an 800 by 180 cover becomes 800 by 800 and starts at y = (180 -
        // 800) / 2 = -310.
        const QSize scaled = picture_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
        painter.drawImage(target, picture_);
        // A translucent black veil over the picture keeps the white bio readable on bright images.
        painter.fillRect(rect(), QColor(0, 0, 0, 70));
        return;
    }
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, cards::cardTheme().scheme().primary);
    gradient.setColorAt(1, cards::cardTheme().scheme().tertiary);
    painter.fillRect(rect(), gradient);
}

AuthorInitialTile::AuthorInitialTile(QString initial) : initial_(std::move(initial)) {
    setObjectName(QStringLiteral("community-author-avatar-initial"));
}

void AuthorInitialTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(cards::cardTheme().scheme().surface, 3));
    painter.setBrush(cards::cardTheme().scheme().primaryContainer);
    // The 3 pixel pen is centred on the outline, so an inset of half its width keeps the whole
    // ring inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 18, 18);
    QFont big = font();
    big.setPointSizeF(font().pointSizeF() * 2.2);
    big.setBold(true);
    painter.setFont(big);
    painter.setPen(cards::cardTheme().scheme().onPrimaryContainer);
    painter.drawText(rect(), Qt::AlignCenter, initial_);
}

namespace {
// The identity starts past the avatar and a gap, a little below the cover.
constexpr int kBandMargin = 24;
constexpr int kIdentityLeft = kBandMargin + kAvatarSide + 16;
constexpr int kIdentityTop = 10;
}  // namespace

// All three widgets must be non-null: they are reparented here and used without checks afterwards.
// As children they are deleted with the band.
AuthorBand::AuthorBand(AuthorCover* cover, QWidget* avatar, QWidget* identity, QWidget* parent)
    : QWidget(parent), cover_(cover), avatar_(avatar), identity_(identity) {
    cover_->setParent(this);
    identity_->setParent(this);
    avatar_->setParent(this);
    // The avatar straddles the cover's lower edge. Stacking order counts among siblings, so
    // raising it comes after the others have become children.
    avatar_->raise();
    // A fixed vertical policy with height-for-width makes a layout give the band the height that
    // heightForWidth reports, neither stretched nor squeezed.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AuthorBand::fitToPageHeight(int pageHeight) {
    // A page 800 high gives 160; 600 gives 120, lifted to 144; 1000 gives 200, cut to 180.
    const int height = std::clamp(pageHeight / 5, author_profile::kShortCoverHeight, kCoverHeight);
    if (height == coverHeight_) return;
    coverHeight_ = height;
    // The parent layout has to ask for the new height, and the parts are placed at once because a
    // resize event may not follow.
    updateGeometry();
    placeParts();
}

int AuthorBand::identityHeight(int width) const {
    // The identity starts at 24 + 84 + 16 = 124, so a band 400 wide leaves it 276. Narrower than
    // 124, the width is held at zero.
    const int identityWidth = std::max(0, width - kIdentityLeft);
    return identity_->hasHeightForWidth() ? identity_->heightForWidth(identityWidth)
                                          : identity_->sizeHint().height();
}

int AuthorBand::heightForWidth(int width) const {
    // Whichever reaches lower decides: the avatar hangs 42 below the cover, the identity starts 10
    // below it. With a 180 cover, an identity 20 high gives 180 + 42 = 222, one 60 high gives 180
    // + 70 = 250.
    return coverHeight_ + std::max(kAvatarSide / 2, kIdentityTop + identityHeight(width));
}

QSize AuthorBand::sizeHint() const {
    const int width = kIdentityLeft + identity_->sizeHint().width();
    return {width, heightForWidth(width)};
}

QSize AuthorBand::minimumSizeHint() const {
    const int width = kIdentityLeft + identity_->minimumSizeHint().width();
    return {width, heightForWidth(width)};
}

void AuthorBand::resizeEvent(QResizeEvent*) { placeParts(); }

void AuthorBand::placeParts() {
    // These positions must match heightForWidth, or the lower parts are cut off or leave a gap.
    cover_->setGeometry(0, 0, width(), coverHeight_);
    avatar_->setGeometry(kBandMargin, coverHeight_ - kAvatarSide / 2, kAvatarSide, kAvatarSide);
    identity_->setGeometry(kIdentityLeft, coverHeight_ + kIdentityTop, width() - kIdentityLeft,
                           identityHeight(width()));
}

AuthorTabLabel::AuthorTabLabel(const QString& title, qint64 count, QWidget* parent)
    : QAbstractButton(parent), title_(title), count_(QString::number(count)) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kTrackHeight - 12);
    // paintEvent draws title_ and count_ separately; the joined text is for readers of the
    // button's text(), such as accessibility.
    setText(title_ + u' ' + count_);
}

void AuthorTabLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(cards::cardTheme().scheme().surface);
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 10, 10);
        // Also marked where the surface is the track's own colour.
        painter.setBrush(cards::cardTheme().scheme().primary);
        painter.drawRoundedRect(QRectF(width() / 2.0 - 12, height() - 5, 24, 3), 1.5, 1.5);
    }
    QFont titleFont = font();
    // The checked title is bold and so wider; measuring with the very font that draws it keeps the
    // eliding and centring right in both states.
    titleFont.setBold(isChecked());
    QFont countFont = font();
    countFont.setPointSizeF(font().pointSizeF() * 0.82);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics countMetrics(countFont);
    const int gap = 4;
    const int total = titleMetrics.horizontalAdvance(title_) + gap + countMetrics.horizontalAdvance(count_);
    const int available = width() - 12;
    // The title alone gives way; the count keeps its full width. With 88 available, a title of 80,
    // a gap of 4 and a count of 20 make 104, so the title is elided to 88 - 4 - 20 = 64.
    const QString title =
        total > available ? titleMetrics.elidedText(title_, Qt::ElideRight,
                                                    available - gap - countMetrics.horizontalAdvance(count_))
                          : title_;
    // Measured again because an elided title can be narrower than its allowance; centring on the
    // allowance would shift the pair to the left.
    const int shown = titleMetrics.horizontalAdvance(title) + gap + countMetrics.horizontalAdvance(count_);
    int x = (width() - shown) / 2;
    painter.setPen(isChecked() ? cards::cardTheme().scheme().primary : cards::cardTheme().scheme().onSurface);
    painter.setFont(titleFont);
    painter.drawText(QRect(x, 0, titleMetrics.horizontalAdvance(title), height()), Qt::AlignVCenter, title);
    x += titleMetrics.horizontalAdvance(title) + gap;
    painter.setPen(cards::cardTheme().scheme().onSurfaceVariant);
    painter.setFont(countFont);
    painter.drawText(QRect(x, 0, countMetrics.horizontalAdvance(count_) + 1, height()), Qt::AlignVCenter,
                     count_);
}

AuthorTabTrack::AuthorTabTrack(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("community-author-segment-tabs"));
    setFixedHeight(kTrackHeight);
}

void AuthorTabTrack::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The window colour goes down first, so whatever lies behind the track cannot show around the
    // rounded container.
    painter.fillRect(rect(), palette().window());
    painter.setPen(Qt::NoPen);
    painter.setBrush(cards::cardTheme().scheme().surfaceContainerHigh);
    // The 6 pixel inset above and below leaves 56 - 12 = 44, the fixed height of a tab label.
    painter.drawRoundedRect(QRectF(rect()).adjusted(16, 6, -16, -6), 12, 12);
}

}  // namespace quillory::online_store
