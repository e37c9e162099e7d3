#include "features/cover/presentation/cover_layer_image_cache.h"

#include <QPainter>

#include <cmath>

namespace quillory::cover {
namespace {

// Transform entries are compared to a millionth, positions to 1/64 pixel.
QString layerImageNumber(double value, double step) { return QString::number(std::round(value / step) * step, 'g', 10); }

}  // namespace

CoverLayerImageCache::CoverLayerImageCache(qint64 budgetBytes) : budgetBytes_(std::max<qint64>(0, budgetBytes)) {}

void CoverLayerImageCache::paint(QPainter& painter, const Drawing& drawing) {
    if (drawing.bounds.isEmpty() || !drawing.paint) return;
    const QTransform device = painter.deviceTransform();
    if (device.type() == QTransform::TxProject || !device.isInvertible()) {
        drawing.paint(painter);
        return;
    }
    // The layer's origin on the device: whole pixels, and what the image
    // itself must hold of the rest.
    const QPointF origin(device.dx(), device.dy());
    QPoint whole(int(std::lround(origin.x())), int(std::lround(origin.y())));
    QPointF rest;
    if (drawing.exactPosition) {
        whole = QPoint(int(std::floor(origin.x())), int(std::floor(origin.y())));
        rest = QPointF(std::round((origin.x() - whole.x()) * 64) / 64, std::round((origin.y() - whole.y()) * 64) / 64);
    }
    const QTransform linear(device.m11(), device.m12(), device.m21(), device.m22(), rest.x(), rest.y());
    // In device pixels from the whole-pixel origin, with a pixel to spare
    // for the antialiased edge.
    const QRect drawn = linear.mapRect(drawing.bounds).toAlignedRect().adjusted(-1, -1, 1, 1);
    QRect needed = drawn;
    if (painter.hasClipping()) {
        const QRect clip = device.mapRect(painter.clipBoundingRect()).toAlignedRect().translated(-whole);
        needed = drawn & clip;
    }
    if (needed.isEmpty()) return;
    if (qint64(needed.width()) * needed.height() * 4 > budgetBytes_ / 4) {
        drawing.paint(painter);
        return;
    }

    QString key = drawing.content;
    key += QStringLiteral("|%1 %2 %3 %4 %5 %6|%7|%8")
               .arg(layerImageNumber(device.m11(), 1e-6), layerImageNumber(device.m12(), 1e-6),
                    layerImageNumber(device.m21(), 1e-6), layerImageNumber(device.m22(), 1e-6),
                    layerImageNumber(rest.x(), 1.0 / 64), layerImageNumber(rest.y(), 1.0 / 64))
               .arg(int(painter.renderHints()))
               .arg(painter.font().key());
    // A layer cut at the page edge is kept with the part that shows, which
    // moves with it.
    if (needed != drawn) {
        key += QStringLiteral("|%1 %2 %3 %4").arg(needed.x()).arg(needed.y()).arg(needed.width()).arg(needed.height());
    }

    const Entry* entry = find(key);
    if (entry == nullptr) {
        QImage image(needed.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter into(&image);
            into.setRenderHints(painter.renderHints());
            into.setFont(painter.font());
            into.setTransform(linear * QTransform::fromTranslate(-needed.left(), -needed.top()));
            drawing.paint(into);
        }
        ++draws_;
        keep({key, std::move(image), needed.topLeft()});
        entry = &recent_.front();
    }
    // One pixel of the image on one pixel of the device.
    const QPoint at = whole + entry->offset;
    painter.save();
    painter.setWorldTransform(QTransform::fromTranslate(at.x(), at.y()) * device.inverted() * painter.worldTransform());
    painter.drawImage(QPointF(0, 0), entry->image);
    painter.restore();
}

const CoverLayerImageCache::Entry* CoverLayerImageCache::find(const QString& key) {
    const auto found = index_.constFind(key);
    if (found == index_.constEnd()) return nullptr;
    recent_.splice(recent_.begin(), recent_, *found);
    return &recent_.front();
}

void CoverLayerImageCache::keep(Entry entry) {
    usedBytes_ += entry.image.sizeInBytes();
    const QString key = entry.key;
    recent_.push_front(std::move(entry));
    index_.insert(key, recent_.begin());
    // The newest stays even alone over the bound: it is drawn right now.
    while (usedBytes_ > budgetBytes_ && recent_.size() > 1) {
        usedBytes_ -= recent_.back().image.sizeInBytes();
        index_.remove(recent_.back().key);
        recent_.pop_back();
    }
}

void CoverLayerImageCache::clear() {
    recent_.clear();
    index_.clear();
    usedBytes_ = 0;
}

CoverLayerImageCache& CoverLayerImageCache::shared() {
    static CoverLayerImageCache cache;
    return cache;
}

}  // namespace quillory::cover
