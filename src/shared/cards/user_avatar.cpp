/*
 * Shows a person's picture cut to a circle, with a fallback child over the same square until a
 * picture has arrived. The constructors put the fallback in place first and then start a load if
 * the address is worth one, so a missing loader, a failed load or an empty address leaves the
 * avatar complete. A finished load stores the picture, hides the fallback and repaints.
 * createUserCircleAvatar joins the two widgets, giving both the same radius.
 */
#include "shared/cards/user_avatar.h"

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "core/text.h"
#include "shared/images/image_loader.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QUrl>

namespace quillory::cards {

// Cuts at the first grapheme boundary, so an "e" followed by a combining accent stays whole
// although it is two code units. If the finder reports no boundary, one code unit is taken.
QString avatarInitial(QStringView text) {
    if (text.isEmpty()) {
        return QStringLiteral("?");
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), static_cast<int>(text.size()));
    const qsizetype end = finder.toNextBoundary();
    return text.left(end > 0 ? end : 1).toString();
}

// Radius 18 gives a side of 36. The fallback becomes a child here, which hands its lifetime to the
// avatar, and fills the whole square.
UserAvatar::UserAvatar(double radius, QWidget* fallback, QWidget* parent)
    : QWidget(parent), side_(static_cast<int>(std::round(radius * 2))), fallback_(fallback) {
    setFixedSize(side_, side_);
    fallback_->setParent(this);
    fallback_->setGeometry(rect());
}

UserAvatar::UserAvatar(const QString& avatarUrl, double radius, QWidget* fallback, images::ImageLoader* loader,
                       QWidget* parent)
    : UserAvatar(radius, fallback, parent) {
    const QString address = text::trimmed(avatarUrl);
    if (address.isEmpty()) {
        return;
    }
    const QUrl url(address);
    // A drive path such as "C:/a.png" parses with the scheme "c", so the scheme is compared by
    // name and such an address goes on to the file check.
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
        startLoad(address, loader);
        return;
    }
    // Anything else is a local path; without such a file the fallback stays
    // and nothing is loaded.
    if (QFileInfo::exists(address)) {
        startLoad(address, loader);
    }
}

// On null the fallback has not been taken over and still belongs to the caller. The avatar
// returned has no parent, so the caller must give it one or delete it.
QWidget* buildLocalFileAvatar(const QString& path, QWidget* fallback, int size, images::ImageLoader* loader) {
    if (!QFileInfo::exists(path)) {
        return nullptr;
    }
    // Halved as a double, so that an odd size survives: 41 gives 20.5, which the constructor
    // doubles back to 41.
    auto* avatar = new UserAvatar(size / 2.0, fallback, nullptr);
    avatar->startLoad(path, loader);
    return avatar;
}

void UserAvatar::startLoad(const QString& address, images::ImageLoader* loader) {
    if (loader == nullptr) {
        return;
    }
    // The task is dropped on purpose: a QCoro task starts at once and runs on without its handle.
    load(loader, address);
}

// The address is taken by value because the coroutine outlives the caller's string. The pointer
// notices an avatar deleted during the wait.
QCoro::Task<> UserAvatar::load(images::ImageLoader* loader, QString address) {
    QPointer<UserAvatar> self(this);
    QImage image;
    try {
        image = co_await loader->load(address);
    } catch (const AppError&) {
        // The fallback stays.
    }
    // A caught AppError arrives here as a null image, the same as a load that gave no picture.
    if (!self || image.isNull()) {
        co_return;
    }
    self->picture_ = image;
    // A child is painted over its parent, so the fallback would cover the picture if it stayed.
    self->fallback_->hide();
    self->update();
}

void UserAvatar::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    painter.setClipPath(circle);
    // Scales to cover the square and centres the rest: a 200 by 100 picture in a side of 40
    // becomes 80 by 40 and starts at x = -20, with the clip cutting off both ends.
    const QSizeF scaled = QSizeF(picture_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    painter.drawImage(QRectF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                             scaled.height()),
                      picture_);
}

AvatarInitialCircle::AvatarInitialCircle(const QString& initial, std::optional<QIcon> icon, double radius,
                                         QColor ground, QColor ink, QWidget* parent)
    : QWidget(parent),
      initial_(initial),
      icon_(std::move(icon)),
      radius_(radius),
      ground_(std::move(ground)),
      ink_(std::move(ink)) {
    // Rounded the same way as in UserAvatar, so one radius gives both the same side.
    const int side = static_cast<int>(std::round(radius * 2));
    setFixedSize(side, side);
}

void AvatarInitialCircle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ground_);
    painter.drawEllipse(QRectF(rect()));
    if (icon_) {
        // The icon is as wide as the radius, half the circle: radius 18 puts an 18 pixel box 9
        // pixels in from each side.
        const int side = static_cast<int>(std::round(radius_));
        const QRect box((width() - side) / 2, (height() - side) / 2, side, side);
        icon_->paint(&painter, box);
        return;
    }
    QFont font = this->font();
    font.setBold(true);
    // Radius 18 gives 16 pixels. Qt rejects a pixel size of zero or less, hence the lower bound
    // for tiny circles.
    font.setPixelSize(std::max(1, static_cast<int>(std::round(radius_ * 0.9))));
    painter.setFont(font);
    painter.setPen(ink_);
    painter.drawText(rect(), Qt::AlignCenter, initial_);
}

UserAvatar* createUserCircleAvatar(const QString& name, const QString& avatarUrl, double radius,
                                   std::optional<QIcon> icon, images::ImageLoader* loader, QWidget* parent) {
    const auto& scheme = cardTheme().scheme();
    // Ground and ink each fall back to the primary pair on their own when the theme leaves the
    // container colour unset.
    const QColor ground = scheme.primaryContainer.isValid() ? scheme.primaryContainer : scheme.primary;
    const QColor ink = scheme.onPrimaryContainer.isValid() ? scheme.onPrimaryContainer : scheme.onPrimary;
    auto* fallback = new AvatarInitialCircle(avatarInitial(text::trimmed(name)), std::move(icon), radius, ground, ink);
    fallback->setObjectName(QStringLiteral("avatarFallback"));
    return new UserAvatar(avatarUrl, radius, fallback, loader, parent);
}

}  // namespace quillory::cards

#include "moc_user_avatar.cpp"
