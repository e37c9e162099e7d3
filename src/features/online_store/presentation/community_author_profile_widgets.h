#pragma once
// The author profile's drawn pieces: the cover band with the avatar over its
// edge, the avatar's initial, and the tab track with its labels.

#include <QAbstractButton>
#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

namespace quillory::images {
class ImageLoader;
}

namespace quillory::online_store {

namespace author_profile {
inline constexpr int kCoverHeight = 180;
// A short page's cover: room for the bio's three lines above the avatar.
inline constexpr int kShortCoverHeight = 144;
inline constexpr int kAvatarSide = 84;
inline constexpr int kTrackHeight = 56;
}  // namespace author_profile

// The band over the header: the picture filling it, else (also when it
// cannot be loaded) a gradient of the theme; the bio between curly quotes.
class AuthorCover final : public QWidget {
public:
    AuthorCover(std::optional<QString> image, const std::optional<QString>& bio, images::ImageLoader* loader,
                QWidget* parent);
    // The loaded picture in place of the gradient.
    void setPicture(QImage picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

// The avatar's fallback: the initial on a rounded square with a ring of the page's colour.
class AuthorInitialTile final : public QWidget {
public:
    explicit AuthorInitialTile(QString initial);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString initial_;
};

// The band with the avatar over its lower edge and the author's name and
// actions beside the avatar, so the first screen keeps room for the works.
class AuthorBand final : public QWidget {
public:
    AuthorBand(AuthorCover* cover, QWidget* avatar, QWidget* identity, QWidget* parent);
    // A fifth of the page's height, between the short and the full cover.
    void fitToPageHeight(int pageHeight);
    int coverHeight() const { return coverHeight_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int identityHeight(int width) const;
    void placeParts();

    AuthorCover* cover_;
    QWidget* avatar_;
    QWidget* identity_;
    int coverHeight_ = author_profile::kCoverHeight;
};

// One tab of the track: the title, then the count in smaller type.
class AuthorTabLabel final : public QAbstractButton {
public:
    AuthorTabLabel(const QString& title, qint64 count, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    QString count_;
};

// The track's background: a low container with rounded corners.
class AuthorTabTrack final : public QWidget {
public:
    explicit AuthorTabTrack(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillory::online_store
