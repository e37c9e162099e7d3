#pragma once
// Every circular person picture: a web address or a local file drawn as a
// circle, or the caller's fallback view when there is no picture.

#include <QCoroTask>
#include <QIcon>
#include <QImage>
#include <QWidget>

#include <optional>

namespace quillory::images {
class ImageLoader;
}

namespace quillory::cards {

// A view of the picture at a local path, or null when no file is there.
// The loader reads it (only from the application's own folders); SVG
// drawings decode through Qt's SVG image format like any other picture.
QWidget* buildLocalFileAvatar(const QString& path, QWidget* fallback, int size, images::ImageLoader* loader);

class UserAvatar : public QWidget {
    Q_OBJECT

public:
    // Takes ownership of fallback.
    UserAvatar(const QString& avatarUrl, double radius, QWidget* fallback, images::ImageLoader* loader,
               QWidget* parent = nullptr);

    bool showsPicture() const { return !picture_.isNull(); }
    bool showsFallback() const { return !fallback_->isHidden(); }
    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend QWidget* buildLocalFileAvatar(const QString&, QWidget*, int, images::ImageLoader*);
    UserAvatar(double radius, QWidget* fallback, QWidget* parent);
    void startLoad(const QString& address, images::ImageLoader* loader);
    QCoro::Task<> load(images::ImageLoader* loader, QString address);

    int side_;
    QWidget* fallback_;
    QImage picture_;
};

// The standard fallback: the theme's primary container circle with the
// person's initial, "?" or an icon.
class AvatarInitialCircle : public QWidget {
    Q_OBJECT

public:
    AvatarInitialCircle(const QString& initial, std::optional<QIcon> icon, double radius, QColor ground, QColor ink,
                        QWidget* parent = nullptr);
    const QString& initial() const { return initial_; }
    bool showsIcon() const { return icon_.has_value(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString initial_;
    std::optional<QIcon> icon_;
    double radius_;
    QColor ground_, ink_;
};

// The first user-perceived character of text, "?" when text is empty.
QString avatarInitial(QStringView text);

UserAvatar* createUserCircleAvatar(const QString& name, const QString& avatarUrl, double radius,
                                   std::optional<QIcon> icon, images::ImageLoader* loader,
                                   QWidget* parent = nullptr);

}  // namespace quillory::cards
