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
    static QCache<QString, QImage> cache(8);
    return cache;
}

void drawHeaderCropped(QPainter& painter, const QRectF& area, const QImage& image) {
    const QSizeF scaled = QSizeF(image.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
    painter.save();
    painter.setClipRect(area);
    painter.drawImage(QRectF(area.center().x() - scaled.width() / 2, area.center().y() - scaled.height() / 2,
                             scaled.width(), scaled.height()),
                      image);
    painter.restore();
}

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
    reader.setAutoTransform(true);
    return reader.read();
}

}  // namespace

bool isCommunityHeaderNetworkUrl(const QString& text) {
    return text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"));
}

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

CommunityHeaderBackgroundRenderer::CommunityHeaderBackgroundRenderer(CommunityHeaderPictureSources sources,
                                                                     QWidget* parent)
    : QWidget(parent), sources_(std::move(sources)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CommunityHeaderBackgroundRenderer::setBackground(community::CommunityHeaderBackground background, QString title,
                                                      std::optional<QString> coverUrl, bool showMonogram) {
    const bool samePicture = background == background_ && coverUrl == coverUrl_;
    background_ = std::move(background);
    title_ = std::move(title);
    coverUrl_ = std::move(coverUrl);
    showMonogram_ = showMonogram;
    update();
    if (samePicture && generation_ > 0) return;
    ++generation_;
    picture_ = QImage();
    PictureFrom from = PictureFrom::None;
    QString source;
    switch (background_.kind) {
        case Kind::Theme:
            if (coverUrl_ && isCommunityHeaderNetworkUrl(*coverUrl_)) {
                from = PictureFrom::Loader;
                source = *coverUrl_;
            }
            break;
        case Kind::BuiltInImage:
            from = PictureFrom::Asset;
            source = community::communityHeaderBuiltInImagePath(background_.value);
            break;
        case Kind::LocalImage:
            // Only the user's own pick is a local picture.
            from = PictureFrom::LocalFile;
            source = background_.value;
            break;
        case Kind::OnlineImage:
            // A value that is no web address is a file, read only inside the loader's own folders.
            from = PictureFrom::Loader;
            source = background_.value;
            break;
        case Kind::Color:
        case Kind::Gradient:
            break;
    }
    if (from == PictureFrom::None) return;
    if (from == PictureFrom::Asset) {
        if (const QImage* decoded = headerBuiltInPictures().object(source)) {
            picture_ = *decoded;
            return;
        }
    }
    if (from == PictureFrom::Loader && sources_.loader != nullptr) {
        if (std::optional<QImage> cached = sources_.loader->cached(source)) {
            picture_ = *cached;
            return;
        }
    }
    loadPicture(from, source, generation_);
}

QCoro::Task<void> CommunityHeaderBackgroundRenderer::loadPicture(PictureFrom from, QString source, int generation) {
    QPointer<CommunityHeaderBackgroundRenderer> self(this);
    ++loading_;
    QImage image;
    try {
        if (from == PictureFrom::Asset && sources_.assets) {
            const std::shared_ptr<assets::AppAssetStore> store = sources_.assets;
            QCoro::Task<QByteArray> reading = store->readBytes(source);
            const QByteArray bytes = co_await reading;
            image = QImage::fromData(bytes);
            if (!image.isNull()) headerBuiltInPictures().insert(source, new QImage(image));
        } else if (from == PictureFrom::LocalFile) {
            image = decodeHeaderFile(source);
        } else if (from == PictureFrom::Loader && sources_.loader != nullptr) {
            QPointer<images::ImageLoader> loader(sources_.loader);
            QCoro::Task<QImage> loading = loader->load(source);
            image = co_await loading;
        }
    } catch (const std::exception&) {
        // What cannot be read is drawn as the fallback.
        image = QImage();
    }
    if (!self) co_return;
    --loading_;
    if (generation == generation_) {
        picture_ = image;
        update();
    }
    Q_EMIT settled();
}

void CommunityHeaderBackgroundRenderer::paintDefaultArt(QPainter& painter, const QRectF& area) const {
    const appearance::AppColorScheme& scheme = cardTheme().scheme();
    const QColor container = scheme.primaryContainer.isValid() ? scheme.primaryContainer : scheme.primary;
    const QColor highest = scheme.surfaceContainerHighest.isValid() ? scheme.surfaceContainerHighest : scheme.surface;
    QLinearGradient diagonal(area.topLeft(), area.bottomRight());
    diagonal.setColorAt(0, appearance::withAlpha(container, 0.72));
    diagonal.setColorAt(1, highest);
    painter.fillRect(area, scheme.surface);
    painter.fillRect(area, diagonal);
    if (coverUrl_ && isCommunityHeaderNetworkUrl(*coverUrl_)) {
        if (!picture_.isNull()) drawHeaderCropped(painter, area, picture_);
        QLinearGradient shade(area.topLeft(), area.bottomLeft());
        shade.setColorAt(0, QColor(0, 0, 0, 0x1A));
        shade.setColorAt(1, QColor(0, 0, 0, 0x80));
        painter.fillRect(area, shade);
        return;
    }
    if (!showMonogram_) return;
    const QString monogram = communityHeaderMonogram(title_);
    if (monogram.isEmpty()) return;
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(28);
    painter.setFont(font);
    painter.setPen(scheme.onPrimaryContainer.isValid() ? scheme.onPrimaryContainer : scheme.onPrimary);
    painter.drawText(area, Qt::AlignCenter, monogram);
}

void CommunityHeaderBackgroundRenderer::paintBackground(QPainter& painter, const QRectF& area) const {
    const QColor fallback = QColor::fromRgba(community::kCommunityHeaderFallbackFill);
    switch (background_.kind) {
        case Kind::Theme:
            paintDefaultArt(painter, area);
            return;
        case Kind::Color: {
            const bool dark = cardTheme().scheme().isDark();
            const std::optional<QColor> tint = community::communityHeaderTintColor(background_.value, dark);
            // The dark tints are translucent: over the theme's surface, as the page shows them.
            if (tint && tint->alpha() < 255) painter.fillRect(area, cardTheme().scheme().surface);
            painter.fillRect(area, tint.value_or(fallback));
            return;
        }
        case Kind::Gradient:
            fillHeaderGradient(painter, area,
                         community::communityHeaderGradientFor(background_.value)
                             .value_or(community::communityHeaderFallbackGradient()));
            return;
        case Kind::BuiltInImage:
        case Kind::LocalImage:
        case Kind::OnlineImage:
            if (picture_.isNull()) {
                painter.fillRect(area, fallback);
            } else {
                drawHeaderCropped(painter, area, picture_);
            }
            return;
    }
}

void CommunityHeaderBackgroundRenderer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintBackground(painter, QRectF(rect()));
}

}  // namespace quillory::cards

#include "moc_community_header_background_renderer.cpp"
