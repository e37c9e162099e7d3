/*
 * Turns a path into one of three displays: a picture, the fallback widget or nothing. The
 * constructor and setPath both lead to resolve, which takes a cached picture at once or else shows
 * an interim state and starts a coroutine that ends in display. A generation number ties each load
 * to the path it was started for, and paintEvent reads only what display last stored.
 */
#include "features/cover/presentation/cover_resolved_image.h"

#include "core/spawn_logged.h"
#include "features/cover/presentation/cover_image_resolver.h"

#include <QPainter>

namespace quillory::cover {
namespace {

// The arguments are taken by value so they live in the coroutine frame across the await. The view
// is tested only afterwards, since it may be destroyed while the picture loads.
QCoro::Task<void> resolveCoverPicture(QPointer<CoverResolvedImage> view, QPointer<CoverImageResolver> resolver,
                                      QString path, std::function<void(std::optional<QImage>)> done) {
    QCoro::Task<std::optional<QImage>> loading = resolver->load(path);
    const std::optional<QImage> picture = co_await loading;
    if (view) done(picture);
}

}  // namespace

CoverResolvedImage::CoverResolvedImage(QString path, QWidget* fallback, QWidget* parent, CoverImageResolver* resolver)
    : QWidget(parent),
      path_(std::move(path)),
      fallback_(fallback != nullptr ? fallback : new QWidget),
      resolver_(resolver != nullptr ? resolver : CoverImageResolver::shared()) {
    setObjectName(QStringLiteral("cover-resolved-image"));
    fallback_->setParent(this);
    fallback_->hide();
    resolve();
}

void CoverResolvedImage::setPath(QString path) {
    if (path == path_) return;
    path_ = std::move(path);
    resolve();
}

// The larger of the two ratios wins, so both sides reach the box. A 200x100 picture in a 100x100
// box gets max(0.5, 1) = 1 and lands at x -50, y 0, losing 50 at each side.
QRectF CoverResolvedImage::coverRect(const QSizeF& imageSize, const QRectF& box) {
    if (imageSize.isEmpty()) return box;
    const double scale = std::max(box.width() / imageSize.width(), box.height() / imageSize.height());
    const QSizeF size = imageSize * scale;
    return {box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(), size.height()};
}

void CoverResolvedImage::resolve() {
    // Raised even when the answer is immediate, so a load still running for an earlier path cannot
    // replace it later.
    const quint64 generation = ++generation_;
    if (!resolver_) {
        display(Showing::Fallback);
        return;
    }
    if (std::optional<QImage> held = resolver_->cached(path_)) {
        display(Showing::Picture, *held);
        return;
    }
    switch (resolver_->sourceOf(path_)) {
    case CoverImageSource::None:
    case CoverImageSource::Refused:
        display(Showing::Fallback);
        return;
    case CoverImageSource::LocalFile:
        display(Showing::Fallback);
        break;
    case CoverImageSource::Bundled:
    case CoverImageSource::Session:
    case CoverImageSource::Web:
        display(Showing::Nothing);
        break;
    }
    QPointer<CoverResolvedImage> self(this);
    spawnLogged(resolveCoverPicture(self, resolver_, path_,
                                    [self, generation](std::optional<QImage> picture) {
                                        // A newer path overtook this load.
                                        if (!self || self->generation_ != generation) return;
                                        if (picture) {
                                            self->display(Showing::Picture, *picture);
                                        } else {
                                            self->display(Showing::Fallback);
                                        }
                                    }),
                QStringLiteral("[CoverResolvedImage] load failed: "));
}

void CoverResolvedImage::display(Showing showing, QImage picture) {
    showing_ = showing;
    picture_ = std::move(picture);
    fallback_->setGeometry(rect());
    fallback_->setVisible(showing == Showing::Fallback);
    update();
    // Emitted on each call, even when the state stays the same, as when a local file's load fails
    // after its fallback was shown.
    Q_EMIT showingChanged();
}

void CoverResolvedImage::resizeEvent(QResizeEvent*) { fallback_->setGeometry(rect()); }

void CoverResolvedImage::paintEvent(QPaintEvent*) {
    if (showing_ != Showing::Picture || picture_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(rect());
    painter.drawImage(coverRect(picture_.size(), QRectF(rect())), picture_);
}

}  // namespace quillory::cover

#include "moc_cover_resolved_image.cpp"
