/*
 * Paints a rounded square avatar, starting with a coloured initial and switching to a picture if
 * one can be read. The constructor calls startLoad, which resolves the reference to a local file
 * and has it decoded on the thread pool. Back on the widget's side, the result is stored in
 * picture_, a repaint is requested and pictureShown is emitted. paintEvent decides by picture_
 * alone, so a failed load simply leaves the card in place.
 */
#include "features/story_bible/presentation/story_character_avatar.h"

#include "core/text.h"
#include "core/thread_pool_future.h"
#include "shared/cards/user_avatar.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>

#include <cmath>
#include <exception>

namespace quillory::story_bible {
namespace {

// A local file named by a plain path or a file URL; web and other addresses
// are not read here, so they keep the fallback card.
QString avatarLocalFile(const std::optional<QString>& reference) {
    const QString address = reference ? text::trimmed(*reference) : QString();
    if (address.isEmpty()) {
        return {};
    }
    const QUrl url(address);
    const QString path =
        url.isLocalFile() ? url.toLocalFile() : (url.scheme().size() > 1 ? QString() : address);
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

// Decoded and scaled on the thread pool, so a grid of large pictures does
// not stall the event loop.
QImage readAvatarPicture(const QString& path, int side) {
    QImageReader reader(path);
    // Applies the orientation stored in the file, so photos taken sideways appear upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        return image;
    }
    // Expanding makes the shorter side match: 400 by 200 at side 100 becomes 200 by 100, and
    // painting cuts off the excess.
    return image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
}

QCoro::Task<void> loadStoryCharacterAvatar(QPointer<StoryCharacterAvatar> avatar, QString path, int side,
                                           std::function<void(QImage)> done) {
    QImage picture;
    try {
        QFuture<QImage> decoding =
            runOnThreadPool<QImage>([path, side] { return readAvatarPicture(path, side); });
        picture = co_await decoding;
    } catch (const std::exception&) {
        picture = QImage();
    }
    // The avatar may be deleted during decoding, and done holds a plain pointer to it, so done may
    // run only while the QPointer is still set.
    if (avatar && !picture.isNull()) {
        done(std::move(picture));
    }
}

QPainterPath avatarCardShape(const QRectF& box) {
    QPainterPath shape;
    const qreal radius = box.width() * 0.28;
    shape.addRoundedRect(box, radius, radius);
    return shape;
}

}  // namespace

StoryCharacterAvatar::StoryCharacterAvatar(story::StoryCharacterProfile profile, int size, QWidget* parent)
    : QWidget(parent), profile_(std::move(profile)), size_(std::max(1, size)) {
    setFixedSize(size_, size_);
    setObjectName(QStringLiteral("story-character-avatar"));
    setToolTip(profile_.name);
    startLoad();
}

StoryCharacterAvatar::~StoryCharacterAvatar() = default;

QColor StoryCharacterAvatar::tierColor(story::StoryCharacterRoleTier tier) {
    switch (tier) {
        case story::StoryCharacterRoleTier::lead:
            return QColor(0xE8, 0x83, 0x3A);
        case story::StoryCharacterRoleTier::secondaryLead:
            return QColor(0x5A, 0x67, 0xD8);
        case story::StoryCharacterRoleTier::supporting:
            return QColor(0x10, 0xA3, 0x7F);
        case story::StoryCharacterRoleTier::temporary:
            return QColor(0x94, 0xA3, 0xB8);
    }
    // Reached only by a value outside the enumerators; it gets the temporary tier's colour.
    return QColor(0x94, 0xA3, 0xB8);
}

QSize StoryCharacterAvatar::sizeHint() const { return {size_, size_}; }

void StoryCharacterAvatar::startLoad() {
    const QString path = avatarLocalFile(profile_.avatarUri);
    if (path.isEmpty()) {
        return;
    }
    // Decoded in device pixels for sharpness on scaled displays: size 48 at ratio 1.5 asks for 72.
    const int side = static_cast<int>(std::ceil(size_ * devicePixelRatioF()));
    auto done = [this](QImage picture) {
        picture_ = std::move(picture);
        update();
        Q_EMIT pictureShown();
    };
    loadStoryCharacterAvatar(QPointer<StoryCharacterAvatar>(this), path, side, std::move(done));
}

void StoryCharacterAvatar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    const QPainterPath shape = avatarCardShape(box);
    if (!picture_.isNull()) {
        painter.setClipPath(shape);
        // Covers the box and centres the overflow: a 200 by 100 picture in a 50 box becomes 100 by
        // 50, drawn from x = -25, with the clip hiding both ends.
        const QSizeF scaled = QSizeF(picture_.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF((box.width() - scaled.width()) / 2, (box.height() - scaled.height()) / 2,
                                 scaled.width(), scaled.height()),
                          picture_);
        return;
    }
    painter.fillPath(shape, tierColor(profile_.roleTier));
    QFont font = this->font();
    font.setBold(true);
    // A pixel size must be above zero: 48 gives 21, while size 1 would round to 0 and is raised to
    // 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::round(size_ * 0.44))));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, cards::avatarInitial(text::trimmed(profile_.name)));
}

}  // namespace quillory::story_bible

#include "moc_story_character_avatar.cpp"
