#pragma once
// Drawn images of cover page layers, so that a repaint or a capture copies
// the pixels of every layer that did not change instead of drawing its
// outlines, blurs and pictures again. An image is kept per layer content
// (everything the layer draws, but not where it stands) and per device
// transform apart from its position: moving a layer reuses its image, a
// changed layer or another pixel ratio gets a new one, and the least
// recently drawn images go once the memory bound is reached.

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <list>

class QPainter;

namespace quillory::cover {

class CoverLayerImageCache {
public:
    static constexpr qint64 kDefaultBudgetBytes = 32LL * 1024 * 1024;

    struct Drawing {
        // Everything that decides the layer's pixels apart from its place.
        QString content;
        // Where it draws, in the layer's own coordinates.
        QRectF bounds;
        // Draws the layer in its own coordinates.
        std::function<void(QPainter&)> paint;
        // Moving the drawing by whole device pixels only (the page
        // background, which must meet the page edge exactly); otherwise the
        // image is put at the nearest whole pixel.
        bool exactPosition = false;
    };

    explicit CoverLayerImageCache(qint64 budgetBytes = kDefaultBudgetBytes);

    // Draws through painter, whose transform places the layer's coordinates:
    // from the kept image when there is one, else into a new image kept for
    // next time. A drawing too large for the bound is drawn directly.
    void paint(QPainter& painter, const Drawing& drawing);

    // Images drawn so far, for checks of the cache.
    int drawCount() const { return draws_; }
    int imageCount() const { return int(recent_.size()); }
    qint64 usedBytes() const { return usedBytes_; }
    qint64 budgetBytes() const { return budgetBytes_; }
    void clear();

    // The one the cover renderer draws its pages through.
    static CoverLayerImageCache& shared();

private:
    struct Entry {
        QString key;
        QImage image;
        // The image's top-left corner from the layer's origin, in device pixels.
        QPoint offset;
    };

    const Entry* find(const QString& key);
    void keep(Entry entry);

    qint64 budgetBytes_;
    qint64 usedBytes_ = 0;
    int draws_ = 0;
    std::list<Entry> recent_;
    QHash<QString, std::list<Entry>::iterator> index_;
};

}  // namespace quillory::cover
