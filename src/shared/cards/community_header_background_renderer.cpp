#include "shared/cards/community_header_background_renderer.h"

#include "shared/appearance/app_theme.h"
#include "shared/assets/app_asset_store.h"
#include "shared/cards/card_theme.h"
#include "shared/images/image_loader.h"

#include <QCache>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QTextBoundaryFinder>

namespace quillory::cards {
namespace {

using community::CommunityHeaderBackgroundKind;
using Kind = CommunityHeaderBackgroundKind;

// The built-in pictures are few and shared by every card: decoded once.
QCache<QString, QImage>& headerBuiltInPictures() {
    // Entries are inserted at the default cost of 1, so the bound is eight pictures, whatever
    // their size.
    static QCache<QString, QImage> cache(8);
    return cache;
}

void drawHeaderCropped(QPainter& painter, const QRectF& area, const QImage& image) {
    // Scales to cover the area and centres the result: a 100 × 100 image in a 200 × 100 area
    // becomes 200 × 200, with 50 cut from the top and the bottom.
    const QSizeF scaled = QSizeF(image.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
    painter.save();
    painter.setClipRect(area);
    painter.drawImage(QRectF(area.center().x() - scaled.width() / 2, area.center().y() - scaled.height() / 2,
                             scaled.width(), scaled.height()),
                      image);
    painter.restore();
}

// Maps -1..1 to the edges of area with 0 at its centre: in a 200 × 100 area at the origin, (-0.35,
// -0.94) is the point (65, 3).
QPointF headerAlignedPoint(const QRectF& area, QPointF alignment) {
    return {area.center().x() + alignment.x() * area.width() / 2, area.center().y() + alignment.y() * area.height() / 2};
}

void fillHeaderGradient(QPainter& painter, const QRectF& area, const community::CommunityHeaderGradient& preset) {
    QLinearGradient gradient(headerAlignedPoint(area, preset.from), headerAlignedPoint(area, preset.to));
    gradient.setStops(preset.stops);
    painter.fillRect(area, gradient);
}

QImage decodeHeaderFile(const QString& path) {
    QImageReader reader(path);
    // Applies the orientation stored in the file, so that a photo taken sideways stands upright.
    // The setting must come before read.
    reader.setAutoTransform(true);
    return reader.read();
}

}  // namespace

bool isCommunityHeaderNetworkUrl(const QString& text) {
    return text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"));
}

// The first two graphemes of the title, or fewer when it is shorter; an empty title gives an empty
// string, and no monogram is drawn.
QString communityHeaderMonogram(const QString& title) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, title);
    qsizetype end = 0;
    for (int clusters = 0; clusters < 2; ++clusters) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0) break;
        end = next;
    }
    return title.left(end);
}

std::optional<CommunityHeaderPicture> communityHeaderPictureOf(const CommunityHeaderArt& art) {
    using From = CommunityHeaderPicture::From;
    switch (art.background.kind) {
        case Kind::Theme:
            // The theme background still shows a cover, but only one with a web address; any other
            // text there asks for no picture.
            if (art.coverUrl && isCommunityHeaderNetworkUrl(*art.coverUrl)) {
                return CommunityHeaderPicture{From::Loader, *art.coverUrl};
            }
            return std::nullopt;
        case Kind::BuiltInImage:
            return CommunityHeaderPicture{From::Asset, community::communityHeaderBuiltInImagePath(art.background.value)};
        case Kind::LocalImage:
            // Only the user's own pick is a local picture.
            return CommunityHeaderPicture{From::LocalFile, art.background.value};
        case Kind::OnlineImage:
            // A value that is no web address is a file, read only inside the loader's own folders.
            return CommunityHeaderPicture{From::Loader, art.background.value};
        case Kind::Color:
        case Kind::Gradient:
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QImage> cachedCommunityHeaderPicture(const CommunityHeaderPictureSources& sources,
                                                   const CommunityHeaderPicture& picture) {
    // The image is handed out as a copy, which shares its pixels, so it outlives the cache entry.
    // Local files are not cached here and give none.
    if (picture.from == CommunityHeaderPicture::From::Asset) {
        if (const QImage* decoded = headerBuiltInPictures().object(picture.source)) return *decoded;
    }
    if (picture.from == CommunityHeaderPicture::From::Loader && sources.loader != nullptr) {
        return sources.loader->cached(picture.source);
    }
    return std::nullopt;
}

// Takes its arguments by value, so the coroutine owns them while it waits and the caller's may be
// gone. A source whose loader or store is missing matches no branch and gives a null image.
QCoro::Task<QImage> readCommunityHeaderPicture(CommunityHeaderPictureSources sources, CommunityHeaderPicture picture) {
    QImage image;
    try {
        if (picture.from == CommunityHeaderPicture::From::Asset && sources.assets) {
            // Keeps the store alive until the bytes have arrived.
            const std::shared_ptr<assets::AppAssetStore> store = sources.assets;
            QCoro::Task<QByteArray> reading = store->readBytes(picture.source);
            const QByteArray bytes = co_await reading;
            image = QImage::fromData(bytes);
            // A failed decode is not kept, so a later call tries the asset again.
            if (!image.isNull()) headerBuiltInPictures().insert(picture.source, new QImage(image));
        } else if (picture.from == CommunityHeaderPicture::From::LocalFile) {
            // Decoded on the calling thread without suspending, so a local picture is ready by the
            // time the call returns.
            image = decodeHeaderFile(picture.source);
        } else if (picture.from == CommunityHeaderPicture::From::Loader && sources.loader != nullptr) {
            QPointer<images::ImageLoader> loader(sources.loader);
            QCoro::Task<QImage> loading = loader->load(picture.source);
            image = co_await loading;
        }
    } catch (const std::exception&) {
        // What cannot be read is drawn as the fallback.
        image = QImage();
    }
    co_return image;
}

namespace {

void paintHeaderDefaultArt(QPainter& painter, const QRectF& area, const CommunityHeaderArt& art, const QImage& picture) {
    const appearance::AppColorScheme& scheme = cardTheme().scheme();
    // A theme may leave these colour roles unset, which Qt reports as an invalid colour; the
    // plainer role then takes their place.
    const QColor container = scheme.primaryContainer.isValid() ? scheme.primaryContainer : scheme.primary;
    const QColor highest = scheme.surfaceContainerHighest.isValid() ? scheme.surfaceContainerHighest : scheme.surface;
    QLinearGradient diagonal(area.topLeft(), area.bottomRight());
    diagonal.setColorAt(0, appearance::withAlpha(container, 0.72));
    diagonal.setColorAt(1, highest);
    // The diagonal starts at 72 percent opacity, so the surface goes under it first; otherwise old
    // pixels would show through.
    painter.fillRect(area, scheme.surface);
    painter.fillRect(area, diagonal);
    if (art.coverUrl && isCommunityHeaderNetworkUrl(*art.coverUrl)) {
        if (!picture.isNull()) drawHeaderCropped(painter, area, picture);
        // Darkens from about 10 percent at the top to 50 at the bottom. It is drawn even while the
        // picture is null, and a web cover never gets the monogram.
        QLinearGradient shade(area.topLeft(), area.bottomLeft());
        shade.setColorAt(0, QColor(0, 0, 0, 0x1A));
        shade.setColorAt(1, QColor(0, 0, 0, 0x80));
        painter.fillRect(area, shade);
        return;
    }
    if (!art.showMonogram) return;
    const QString monogram = communityHeaderMonogram(art.title);
    if (monogram.isEmpty()) return;
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(28);
    painter.setFont(font);
    painter.setPen(scheme.onPrimaryContainer.isValid() ? scheme.onPrimaryContainer : scheme.onPrimary);
    painter.drawText(area, Qt::AlignCenter, monogram);
}

}  // namespace

// picture is used only by the theme and the three picture kinds; the others ignore it. The theme
// kind draws its own gradient when it is null, the picture kinds the plain fallback fill.
void paintCommunityHeaderBackground(QPainter& painter, const QRectF& area, const CommunityHeaderArt& art,
                                    const QImage& picture) {
    const QColor fallback = QColor::fromRgba(community::kCommunityHeaderFallbackFill);
    switch (art.background.kind) {
        case Kind::Theme:
            paintHeaderDefaultArt(painter, area, art, picture);
            return;
        case Kind::Color: {
            const bool dark = cardTheme().scheme().isDark();
            const std::optional<QColor> tint = community::communityHeaderTintColor(art.background.value, dark);
            // The dark tints are translucent: over the theme's surface, as the page shows them.
            if (tint && tint->alpha() < 255) painter.fillRect(area, cardTheme().scheme().surface);
            painter.fillRect(area, tint.value_or(fallback));
            return;
        }
        case Kind::Gradient:
            // An unknown gradient name gets the fallback gradient, not the flat fallback colour.
            fillHeaderGradient(painter, area,
                               community::communityHeaderGradientFor(art.background.value)
                                   .value_or(community::communityHeaderFallbackGradient()));
            return;
        case Kind::BuiltInImage:
        case Kind::LocalImage:
        case Kind::OnlineImage:
            if (picture.isNull()) {
                painter.fillRect(area, fallback);
            } else {
                drawHeaderCropped(painter, area, picture);
            }
            return;
    }
}

CommunityHeaderBackgroundRenderer::CommunityHeaderBackgroundRenderer(CommunityHeaderPictureSources sources,
                                                                     QWidget* parent)
    : QWidget(parent), sources_(std::move(sources)) {
    // Tells Qt that each paint covers the whole widget, so Qt does not clear it first. A new
    // background kind must therefore fill all of its area.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CommunityHeaderBackgroundRenderer::setBackground(community::CommunityHeaderBackground background, QString title,
                                                      std::optional<QString> coverUrl, bool showMonogram) {
    // Compared before art_ is overwritten below. The title and the monogram flag are left out:
    // they change what is painted, not which picture is needed.
    const bool samePicture = background == art_.background && coverUrl == art_.coverUrl;
    art_ = {std::move(background), std::move(title), std::move(coverUrl), showMonogram};
    update();
    // A changed title has already asked for a repaint above, and the picture held or still loading
    // is kept. The generation test lets the first call through even if its background equals the
    // one art_ already has.
    if (samePicture && generation_ > 0) return;
    // Makes any load still running out of date, even if the new background needs no picture or
    // finds it cached.
    ++generation_;
    // Clears the old picture at once, so the fallback shows during the load and not the previous
    // background's image.
    picture_ = QImage();
    const std::optional<CommunityHeaderPicture> picture = communityHeaderPictureOf(art_);
    if (!picture) return;
    if (std::optional<QImage> cached = cachedCommunityHeaderPicture(sources_, *picture)) {
        picture_ = *cached;
        return;
    }
    loadPicture(*picture, generation_);
}

// Runs at once up to its first real wait, so a picture that needs none is set, and settled
// emitted, before setBackground returns.
QCoro::Task<void> CommunityHeaderBackgroundRenderer::loadPicture(CommunityHeaderPicture picture, int generation) {
    QPointer<CommunityHeaderBackgroundRenderer> self(this);
    ++loading_;
    QCoro::Task<QImage> reading = readCommunityHeaderPicture(sources_, std::move(picture));
    QImage image = co_await reading;
    // The widget may be deleted during the wait; its members, loading_ included, are touched only
    // after this check.
    if (!self) co_return;
    --loading_;
    // If generation 1 is still loading when a second background starts generation 2, the first
    // result finds 1 against 2 and is dropped. The count and the signal still go through, so each
    // load that ends while the widget lives is reported.
    if (generation == generation_) {
        picture_ = image;
        update();
    }
    Q_EMIT settled();
}

// Draws the current state into any painter and starts no load. Render hints are left to the
// caller, as paintEvent sets its own.
void CommunityHeaderBackgroundRenderer::paintBackground(QPainter& painter, const QRectF& area) const {
    paintCommunityHeaderBackground(painter, area, art_, picture_);
}

void CommunityHeaderBackgroundRenderer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintBackground(painter, QRectF(rect()));
}

}  // namespace quillory::cards

#include "moc_community_header_background_renderer.cpp"
