#include "shared/cards/work_cover_pictures.h"

#include "shared/cards/card_theme.h"
#include "shared/cards/cover_text_fallback.h"
#include "shared/cards/work_cover_art.h"
#include "shared/cards/work_cover_picture.h"
#include "core/text.h"
#include "shared/images/image_loader.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace quillory::cards {

namespace {

// The pictures kept, in bytes: some two hundred covers.
constexpr qsizetype kKeptPictureBytes = 32LL * 1024 * 1024;
// The tiles' cover boxes, 48 x 68 and 56 x 74, as width over height.
constexpr double kNarrowestCover = 48.0 / 68.0;
constexpr double kWidestCover = 56.0 / 74.0;
// Three times the widest box at the narrowest shape: enough for a screen of twice the density.
const QSize kKeptPictureSize(168, 238);
// A long list scrolled end to end shapes many text covers; keep the last few hundred.
constexpr qsizetype kKeptTextCovers = 400;
// The cards whose last picture is remembered.
constexpr qsizetype kKeptShownKeys = 2000;

QString addressOf(const WorkCardData& work) { return text::trimmed(work.coverUrl.value_or(QString())); }

}  // namespace

WorkCoverPictures::WorkCoverPictures(images::ImageLoader* loader, WorkCoverBoxes boxes,
                                     std::shared_ptr<WorkCoverArt> art, QObject* parent)
    : QObject(parent), loader_(loader), boxes_(boxes), art_(std::move(art)), pictures_(kKeptPictureBytes) {}


const QImage* WorkCoverPictures::pictureOf(const QString& address) const { return pictures_.object(address); }

const QImage* WorkCoverPictures::keep(const QString& address, const QImage& image) {
    if (boxes_ == WorkCoverBoxes::AnySize) {
        pictures_.insert(address, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes()));
        return pictures_.object(address);
    }
    // The middle that every tile's cover box crops to, scaled down to what
    // it needs: a cover draws cropped to fill, so nothing it shows is lost.
    QSize middle = image.size();
    const double aspect = middle.height() > 0 ? double(middle.width()) / middle.height() : kNarrowestCover;
    if (aspect < kNarrowestCover) middle.setHeight(int(std::ceil(middle.width() / kNarrowestCover)));
    if (aspect > kWidestCover) middle.setWidth(int(std::ceil(middle.height() * kWidestCover)));
    QImage kept = middle == image.size()
                      ? image
                      : image.copy(QRect(QPoint((image.width() - middle.width()) / 2, (image.height() - middle.height()) / 2),
                                         middle));
    if (kept.width() > kKeptPictureSize.width() || kept.height() > kKeptPictureSize.height()) {
        kept = kept.scaled(kKeptPictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    const qsizetype cost = std::max<qsizetype>(1, kept.sizeInBytes());
    pictures_.insert(address, new QImage(std::move(kept)), cost);
    return pictures_.object(address);
}

bool WorkCoverPictures::showsPicture(const WorkCardData& work) const {
    if (art_) return pictureOf(art_->pictureKey(work)) != nullptr;
    const QString address = addressOf(work);
    return !address.isEmpty() && loader_ != nullptr &&
           (pictureOf(address) != nullptr || loader_->cached(address).has_value());
}

bool WorkCoverPictures::showsTextCover(const WorkCardData& work) const {
    if (art_) return false;
    const QString address = addressOf(work);
    return address.isEmpty() || loader_ == nullptr || failed_.contains(address);
}

void WorkCoverPictures::paint(QPainter& painter, const QRect& box, const WorkCardData& work, const QFont& font) {
    if (art_) {
        paintArt(painter, box, work);
        return;
    }
    const QString address = addressOf(work);
    const bool lettered = showsTextCover(work);
    const QImage* picture = lettered ? nullptr : pictureOf(address);
    if (!lettered && picture == nullptr) {
        if (std::optional<QImage> cached = loader_->cached(address)) {
            picture = keep(address, *cached);
        } else {
            waiting_[address].insert(work.id);
            if (!loading_.contains(address)) load(address);
        }
    }
    paintWorkCoverPicture(painter, box, picture);
    // The text cover's fading ground lets the frame show through, unclipped over it.
    if (lettered) {
        // The engine's device: a grab at twice the density paints a widget redirected into its pixmap.
        const qreal ratio = painter.paintEngine()->paintDevice()->devicePixelRatioF();
        painter.drawPixmap(box.topLeft(), textCover(work, box.size(), ratio, font));
    }
}

QCoro::Task<> WorkCoverPictures::load(QString address) {
    loading_.insert(address);
    QPointer<WorkCoverPictures> self(this);
    QCoro::Task<std::optional<QImage>> loading = loadWorkCoverPicture(loader_, address);
    const std::optional<QImage> image = co_await loading;
    if (!self) co_return;
    self->loading_.remove(address);
    if (image) {
        self->keep(address, *image);
    } else {
        self->failed_.insert(address);
    }
    Q_EMIT self->pictureSettled(address, self->waiting_.take(address));
}

void WorkCoverPictures::paintArt(QPainter& painter, const QRect& box, const WorkCardData& work) {
    const QString key = art_->pictureKey(work);
    const QImage* picture = pictureOf(key);
    const bool loading = picture == nullptr && !failed_.contains(key);
    if (loading) {
        waiting_[key].insert(work.id);
        if (!loading_.contains(key)) loadFromArt(key, work);
        if (const auto shown = shownKeys_.constFind(work.id); shown != shownKeys_.cend()) picture = pictureOf(*shown);
    } else if (picture != nullptr) {
        if (shownKeys_.size() >= kKeptShownKeys) shownKeys_.clear();
        shownKeys_.insert(work.id, key);
    }
    art_->paint(painter, box, work, picture, loading);
}

QCoro::Task<> WorkCoverPictures::loadFromArt(QString key, WorkCardData work) {
    loading_.insert(key);
    QPointer<WorkCoverPictures> self(this);
    // The art stays while it reads, even when the list goes meanwhile.
    const std::shared_ptr<WorkCoverArt> art = art_;
    std::optional<QImage> image;
    try {
        QCoro::Task<std::optional<QImage>> loading = art->loadPicture(work);
        image = co_await loading;
    } catch (const std::exception&) {
        // A picture that cannot be read is drawn as a cover without one.
        image.reset();
    }
    if (!self) co_return;
    self->loading_.remove(key);
    if (image && !image->isNull()) {
        // Kept as read, since the art draws it at the size it chooses; one
        // too large to keep at all is kept as a list tile needs it.
        const qsizetype cost = std::max<qsizetype>(1, image->sizeInBytes());
        if (!self->pictures_.insert(key, new QImage(*image), cost)) self->keep(key, *image);
    } else {
        self->failed_.insert(key);
    }
    Q_EMIT self->pictureSettled(key, self->waiting_.take(key));
}

QPixmap WorkCoverPictures::textCover(const WorkCardData& work, const QSize& size, qreal ratio, const QFont& font) {
    const auto& scheme = cardTheme().scheme();
    const QString key = QStringLiteral("%1\n%2\n%3x%4@%5 %6 %7 %8")
                            .arg(work.title, work.authorName.value_or(QString()))
                            .arg(size.width())
                            .arg(size.height())
                            .arg(ratio)
                            .arg(scheme.primaryContainer.rgba())
                            .arg(scheme.onPrimaryContainer.rgba())
                            .arg(font.key());
    if (const auto found = textCovers_.constFind(key); found != textCovers_.cend()) return *found;
    // The text cover widget draws it, so a painted card's cover is the widget card's.
    CoverTextFallback cover(work.title, work.authorName.value_or(QString()));
    cover.setFont(font);
    cover.resize(size);
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    cover.render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
    if (textCovers_.size() >= kKeptTextCovers) textCovers_.clear();
    textCovers_.insert(key, pixmap);
    return pixmap;
}

}  // namespace quillory::cards

#include "moc_work_cover_pictures.cpp"
