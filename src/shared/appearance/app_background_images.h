#pragma once
// Background pictures decoded once and scaled to cover an area, so repaints
// of an unchanged window only blit a cached pixmap.

#include <QHash>
#include <QList>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace quillory::appearance {

class AppBackgroundImages {
public:
    // assetFolder: the copied "assets" folder that "assets/..." paths point into.
    explicit AppBackgroundImages(QString assetFolder);

    // The picture scaled to cover `size` device pixels and cropped to it;
    // null when the picture cannot be read. An "assets/..." path is an
    // application asset, any other path a file on disk.
    // The pixmap carries devicePixelRatio.
    QPixmap coverPixmap(const QString& path, const QSize& size, qreal devicePixelRatio = 1.0);

private:
    QImage decoded(const QString& path);

    struct Scaled {
        QString path;
        QSize size;
        qreal devicePixelRatio;
        QPixmap pixmap;
    };

    QString assetFolder_;
    QHash<QString, QImage> decoded_;
    // The last few scaled pictures, newest first: pages of one window share sizes.
    QList<Scaled> scaled_;
};

}  // namespace quillory::appearance
