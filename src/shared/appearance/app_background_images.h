#pragma once
// Background pictures decoded once and scaled to cover an area, so repaints
// of an unchanged window only blit a cached pixmap. The window's own
// background is composed on the thread pool: the event loop never decodes
// it, and only the finished pixmap is kept, not the decoded picture.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QString>

namespace quillory::appearance {

// A picture covering an area, laid over a canvas colour at an opacity.
struct ComposedCoverRequest {
    QString path;
    QSize size;  // device pixels
    qreal devicePixelRatio = 1.0;
    QColor canvas;
    double opacity = 1.0;

    bool operator==(const ComposedCoverRequest&) const = default;
};

class AppBackgroundImages : public QObject {
    Q_OBJECT

public:
    // assetFolder: the copied "assets" folder that "assets/..." paths point into.
    explicit AppBackgroundImages(QString assetFolder);
    ~AppBackgroundImages() override;

    // The picture scaled to cover `size` device pixels and cropped to it;
    // null when the picture cannot be read. An "assets/..." path is an
    // application asset, any other path a file on disk.
    // The pixmap carries devicePixelRatio.
    QPixmap coverPixmap(const QString& path, const QSize& size, qreal devicePixelRatio = 1.0);

    // The request's opaque pixmap, ready to blit. Null while it is composed
    // on the thread pool (composedCoverReady follows) and when the picture
    // cannot be read; a picture that cannot be read is not tried again.
    QPixmap composedCover(const ComposedCoverRequest& request);
    // True while a composition is on the thread pool.
    bool isComposing() const { return !composing_.isEmpty(); }

    // The composition behind composedCover: the picture at `file` scaled to
    // cover size, cropped to it and laid over canvas at opacity. Null when
    // the file cannot be read. Touches nothing but its arguments.
    static QImage composeCover(const QString& file, const QSize& size, const QColor& canvas, double opacity);

Q_SIGNALS:
    void composedCoverReady();

private:
    QString filePathOf(const QString& path) const;
    QImage decoded(const QString& path);

    struct Scaled {
        QString path;
        QSize size;
        qreal devicePixelRatio;
        QPixmap pixmap;
    };
    struct Composed {
        ComposedCoverRequest request;
        QPixmap pixmap;  // null when the picture could not be read
    };

    QString assetFolder_;
    QHash<QString, QImage> decoded_;
    // The last few scaled pictures, newest first: pages of one window share sizes.
    QList<Scaled> scaled_;
    QList<Composed> composed_;
    QList<ComposedCoverRequest> composing_;
};

}  // namespace quillory::appearance
