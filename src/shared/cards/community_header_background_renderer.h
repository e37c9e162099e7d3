#pragma once
// Paints any academy header background into its box: the theme's default
// art (a diagonal gradient, the academy's own http(s) cover under a shade, or
// its monogram), a tint, a gradient, a built-in, local or online picture;
// what cannot be drawn falls back to a slate fill or gradient. The cards
// and the academy page paint through it, so both always agree.
//
//     auto* header = new CommunityHeaderBackgroundRenderer({loader, assets}, this);
//     header->setBackground(background, academy.name, academy.coverUrl, false);

#include "shared/cards/community_header_background.h"

#include <QCoroTask>
#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>

namespace quillory::assets {
class AppAssetStore;
}
namespace quillory::images {
class ImageLoader;
}

namespace quillory::cards {

struct CommunityHeaderPictureSources {
    // http(s) pictures, and a non-http "online" value as a local file inside its roots.
    images::ImageLoader* loader = nullptr;
    // The built-in pictures.
    std::shared_ptr<assets::AppAssetStore> assets;
};

// Exactly "http://" or "https://" at the start.
bool isCommunityHeaderNetworkUrl(const QString& text);
// The first two grapheme clusters of the title.
QString communityHeaderMonogram(const QString& title);

// What a header background draws: its kind and value, and for the theme's
// art the academy's title and own cover address.
struct CommunityHeaderArt {
    community::CommunityHeaderBackground background;
    QString title;
    std::optional<QString> coverUrl;
    bool showMonogram = false;
};

// Where a background's picture is read from.
struct CommunityHeaderPicture {
    enum class From { Asset, LocalFile, Loader };
    From from = From::Asset;
    QString source;
    bool operator==(const CommunityHeaderPicture&) const = default;
};

// The picture the art draws; none for tints, gradients and the theme's art
// without an http(s) cover.
std::optional<CommunityHeaderPicture> communityHeaderPictureOf(const CommunityHeaderArt& art);
// The picture when already decoded (a built-in one, or one the loader keeps).
std::optional<QImage> cachedCommunityHeaderPicture(const CommunityHeaderPictureSources& sources,
                                                   const CommunityHeaderPicture& picture);
// Reads the picture; a null image when it cannot be read.
QCoro::Task<QImage> readCommunityHeaderPicture(CommunityHeaderPictureSources sources, CommunityHeaderPicture picture);
// The whole background into area, picture being what was read of it (null while unread).
void paintCommunityHeaderBackground(QPainter& painter, const QRectF& area, const CommunityHeaderArt& art,
                                    const QImage& picture);

class CommunityHeaderBackgroundRenderer : public QWidget {
    Q_OBJECT

public:
    explicit CommunityHeaderBackgroundRenderer(CommunityHeaderPictureSources sources, QWidget* parent = nullptr);

    void setBackground(community::CommunityHeaderBackground background, QString title = QString(),
                       std::optional<QString> coverUrl = std::nullopt, bool showMonogram = false);
    const community::CommunityHeaderBackground& background() const { return art_.background; }
    // No picture is being loaded.
    bool isSettled() const { return loading_ == 0; }

    // The whole background into area, as the widget draws it.
    void paintBackground(QPainter& painter, const QRectF& area) const;

Q_SIGNALS:
    // A picture load ended, drawn or not.
    void settled();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<void> loadPicture(CommunityHeaderPicture picture, int generation);

    CommunityHeaderPictureSources sources_;
    CommunityHeaderArt art_;
    QImage picture_;
    int generation_ = 0;
    int loading_ = 0;
};

}  // namespace quillory::cards
