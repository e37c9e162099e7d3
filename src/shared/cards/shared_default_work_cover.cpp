/*
 * Decides at construction how a work's cover is filled. Without an address or a loader the text
 * cover stays, a cached picture is taken at once, and otherwise a coroutine fetches the picture
 * with the text cover hidden meanwhile. When the fetch brings no picture, the text cover returns.
 */
#include "shared/cards/shared_default_work_cover.h"

#include "shared/cards/cover_text_fallback.h"
#include "shared/cards/work_cover_picture.h"
#include "core/text.h"
#include "shared/images/image_loader.h"

#include <QPainter>
#include <QPointer>

namespace quillory::cards {

SharedDefaultWorkCover::SharedDefaultWorkCover(const WorkCardData& data, images::ImageLoader* loader, QWidget* parent)
    : QWidget(parent),
      loader_(loader),
      textCover_(new CoverTextFallback(data.title, data.authorName.value_or(QString()), this)) {
    const QString address = text::trimmed(data.coverUrl.value_or(QString()));
    if (address.isEmpty() || loader_ == nullptr) {
        return;
    }
    if (auto cached = loader_->cached(address)) {
        image_ = *cached;
        textCover_->hide();
        return;
    }
    textCover_->hide();
    loadCover(address);
}

// Asks for the hidden flag and not for visibility, so the answer also holds before the window is
// shown.
bool SharedDefaultWorkCover::showsTextCover() const { return !textCover_->isHidden(); }

QCoro::Task<> SharedDefaultWorkCover::loadCover(QString address) {
    // The widget may be deleted during the wait. After co_await no member may be touched until
    // this pointer has been checked.
    QPointer<SharedDefaultWorkCover> self(this);
    QCoro::Task<std::optional<QImage>> loading = loadWorkCoverPicture(loader_, address);
    std::optional<QImage> image = co_await loading;
    if (!self) co_return;
    if (image) {
        self->image_ = std::move(*image);
        self->update();
    } else {
        self->showTextCover();
    }
}

void SharedDefaultWorkCover::showTextCover() {
    textCover_->setGeometry(rect());
    textCover_->show();
    update();
}

void SharedDefaultWorkCover::resizeEvent(QResizeEvent*) { textCover_->setGeometry(rect()); }

void SharedDefaultWorkCover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintWorkCoverPicture(painter, rect(), &image_);
}

}  // namespace quillory::cards

#include "moc_shared_default_work_cover.cpp"
