#pragma once
// The portrait picture of the legacy user card: a placeholder tile without a
// picture, a broken-image tile while it fails to load, else the picture
// cropped to fill the rounded frame. A tap on a picture opens it whole in a
// dark dialog where it pans and zooms up to four times.

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace quillory::images {
class ImageLoader;
}

namespace quillory::user {

class LegacyCardImage final : public QWidget {
    Q_OBJECT

public:
    static constexpr double kCornerRadius = 14;
    static constexpr int kIconSide = 38;

    explicit LegacyCardImage(images::ImageLoader* loader, QWidget* parent = nullptr);

    // A blank address shows the placeholder.
    void setImageUrl(const std::optional<QString>& url);
    const QString& imageUrl() const { return url_; }
    bool showsPicture() const { return !picture_.isNull(); }
    bool showsBrokenTile() const { return failed_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QCoro::Task<void> load(QString url);

    QPointer<images::ImageLoader> loader_;
    QString url_;
    QImage picture_;
    bool failed_ = false;
};

// The whole picture on black, panned by dragging and zoomed by the wheel (1 to 4 times).
class LegacyCardImageViewer final : public QWidget {
    Q_OBJECT

public:
    static constexpr double kMaxZoom = 4.0;

    explicit LegacyCardImageViewer(QImage picture, QWidget* parent = nullptr);
    double zoom() const { return zoom_; }
    void zoomBy(double factor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    double zoom_ = 1.0;
    QPointF offset_;
    QPointF dragFrom_;
};

}  // namespace quillory::user
