#include "shared/cards/shared_default_work_cover.h"

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/cover_text_fallback.h"
#include "core/text.h"
#include "shared/images/image_loader.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace quillory::cards {

namespace {

// Two tries before the text cover: a first failure is often a transient one.
constexpr int kCoverAttempts = 2;

}  // namespace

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

bool SharedDefaultWorkCover::showsTextCover() const { return !textCover_->isHidden(); }

QCoro::Task<> SharedDefaultWorkCover::loadCover(QString address) {
    QPointer<SharedDefaultWorkCover> self(this);
    images::ImageLoader* loader = loader_;
    for (int attempt = 0; attempt < kCoverAttempts; ++attempt) {
        bool failed = false;
        QImage image;
        try {
            image = co_await loader->load(address);
        } catch (const AppError&) {
            failed = true;
        }
        if (!self) {
            co_return;
        }
        if (!failed) {
            self->image_ = image;
            self->update();
            co_return;
        }
    }
    self->showTextCover();
}

void SharedDefaultWorkCover::showTextCover() {
    textCover_->setGeometry(rect());
    textCover_->show();
    update();
}

void SharedDefaultWorkCover::resizeEvent(QResizeEvent*) { textCover_->setGeometry(rect()); }

void SharedDefaultWorkCover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath frame;
    const double radius = width() * 0.04;
    frame.addRoundedRect(QRectF(rect()), radius, radius);
    painter.setClipPath(frame);
    const auto& scheme = cardTheme().scheme();
    painter.fillRect(rect(), scheme.surfaceContainerLow.isValid() ? scheme.surfaceContainerLow : scheme.surface);
    if (image_.isNull()) {
        return;
    }
    // Cropped to fill.
    const QSizeF scaled = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                        scaled.height());
    painter.drawImage(target, image_);
}

}  // namespace quillory::cards

#include "moc_shared_default_work_cover.cpp"
