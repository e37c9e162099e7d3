#include "features/cover/presentation/cover_static_preview.h"

#include "core/spawn_logged.h"
#include "features/cover/application/cover_font_service.h"
#include "features/cover/presentation/cover_image_resolver.h"
#include "features/cover/presentation/cover_page_layers.h"
#include "features/cover/presentation/cover_resolved_image.h"
#include "features/cover/presentation/text_effects/cover_text_effect_preview.h"

#include <QBuffer>
#include <QDebug>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QSet>

#include <cmath>

namespace quillory::cover {
namespace {

constexpr QRgb kCoverDefaultPageColour = 0xFFF8F1E7;

std::optional<QString> coverStyleText(const json::Json& style, const char* key) {
    const json::Json& value = coverStyleMember(style, key);
    return value.is_string() ? std::optional<QString>(json::toQString(value.get<std::string>())) : std::nullopt;
}

bool coverStyleTrue(const json::Json& style, const char* key) {
    const json::Json& value = coverStyleMember(style, key);
    return value.is_boolean() && value.get<bool>();
}

// The font a text layer names, when the font service has it loaded.
std::optional<QString> coverLoadedFamily(const QString& code) {
    CoverFontService* fonts = CoverFontService::shared();
    if (fonts == nullptr) return std::nullopt;
    const std::optional<CoverFontItem> item = fonts->getFontByCode(code);
    return item && item->isCached ? item->fontFamily : std::nullopt;
}

// The text layer's line goes out when the layer or its document changed, not
// on every paint.
void logCoverTextLayer(const QString& line) {
    static QSet<QString> logged;
    if (logged.contains(line)) return;
    if (logged.size() > 512) logged.clear();
    logged.insert(line);
    qDebug().noquote() << QStringLiteral("CoverStaticPreview._buildTextLayer: layer=") + line;
}

std::optional<QImage> coverCachedPicture(const QString& path) {
    CoverImageResolver* resolver = CoverImageResolver::shared();
    return resolver != nullptr && !path.isEmpty() ? resolver->cached(path) : std::nullopt;
}

void drawCoverPicture(QPainter& painter, const QImage& picture, const QRectF& box) {
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(CoverResolvedImage::coverRect(picture.size(), box), picture);
    painter.restore();
}

// Centre at (W/2 + x·W, H/2 + y·H); rotation, then the scales about the centre.
void placeCoverLayer(QPainter& painter, const CoverLayoutTransform& transform, const QSizeF& page) {
    painter.translate(page.width() / 2 + transform.x * page.width(), page.height() / 2 + transform.y * page.height());
    painter.scale(transform.scaleX.value_or(transform.scale), transform.scaleY.value_or(transform.scale));
    painter.rotate(transform.rotation);
}

void paintCoverTextLayer(QPainter& painter, const CoverTextItem& layer, const QSizeF& page) {
    CoverTextEffectInput input;
    input.style = layer.style;
    input.text = coverStyleTrue(layer.style, "upper") ? layer.text.toUpper() : layer.text;
    const QString family = coverStyleText(layer.style, "fontFamily").value_or(QString());
    logCoverTextLayer(layer.slot + u' ' +
                      (input.text.size() > 20 ? input.text.left(20) + QStringLiteral("...") : input.text) + u' ' +
                      family + u' ' + coverStyleText(layer.style, "fill").value_or(QString()));
    if (input.text.isEmpty()) return;
    // A catalogue font draws under the family it was loaded as.
    if (!family.isEmpty()) {
        if (const std::optional<QString> loaded = coverLoadedFamily(family); loaded && *loaded != family) {
            input.style["fontFamily"] = json::toUtf8(*loaded);
        }
    }
    const QString align = coverStyleText(layer.style, "textAlign").value_or(QString());
    input.alignment = align == u"center" ? Qt::AlignHCenter : align == u"right" ? Qt::AlignRight : Qt::AlignLeft;
    input.defaultColor = QColor(0xFF000000);
    input.pageSize = page;
    // No width limit: lines break only at the text's own line breaks.
    const QSizeF box = CoverTextEffectPreview::boxSize(input);
    painter.save();
    placeCoverLayer(painter, layer.layout.transform, page);
    CoverTextEffectPreview::paint(painter, QPointF(-box.width() / 2, -box.height() / 2), input);
    painter.restore();
}

void paintCoverImageLayer(QPainter& painter, const CoverImageItem& layer, const QSizeF& page) {
    const CoverImageLayerBox box = coverImageLayerBox(layer.style, page);
    const QRectF rect(-box.size.width() / 2, -box.size.height() / 2, box.size.width(), box.size.height());
    QPainterPath rounded;
    rounded.addRoundedRect(rect, box.radius, box.radius);
    const QString path = coverImageLayerPath(layer);
    painter.save();
    placeCoverLayer(painter, layer.layout.transform, page);
    if (path.isEmpty()) {
        painter.fillPath(rounded, QColor(255, 255, 255, 89));
    } else if (const std::optional<QImage> picture = coverCachedPicture(path)) {
        // Nothing shows while the picture loads or when it fails.
        painter.setClipPath(rounded, Qt::IntersectClip);
        drawCoverPicture(painter, *picture, rect);
    }
    painter.restore();
}

void paintCoverShapeLayer(QPainter& painter, const CoverNodeItem& layer, const QSizeF& page) {
    painter.save();
    placeCoverLayer(painter, layer.layout.transform, page);
    paintCoverShape(painter, coverShapeDrawing(layer.style));
    painter.restore();
}

void paintCoverLayer(QPainter& painter, const CoverLayerModel& layer, const QSizeF& page) {
    if (!layerBase(layer).layout.show) return;
    if (const auto* text = std::get_if<CoverTextItem>(&layer)) {
        paintCoverTextLayer(painter, *text, page);
    } else if (const auto* image = std::get_if<CoverImageItem>(&layer)) {
        paintCoverImageLayer(painter, *image, page);
    } else {
        paintCoverShapeLayer(painter, std::get<CoverNodeItem>(layer), page);
    }
}

QByteArray encodeCoverPng(const QImage& image, const QString& failure) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG") || bytes.isEmpty()) throw CoverCaptureError(failure);
    return bytes;
}

QImage renderCoverPage(const CoverDesignDraft& draft, const QSizeF& size, double ratio) {
    QImage image(QSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(ratio, ratio);
    CoverStaticPreview::paintPage(painter, draft);
    return image;
}

std::optional<double> designDimension(const CoverDesignDraft& draft, const CoverPageModel& page, bool width) {
    const auto of = [width](const std::optional<CoverDesignInfo>& info) {
        return info ? (width ? info->width : info->height) : std::nullopt;
    };
    if (const std::optional<double> own = of(draft.design)) return own;
    return of(page.design);
}

}  // namespace

CoverStaticPreview::CoverStaticPreview(CoverDesignDraft draft, QWidget* parent)
    : QWidget(parent), draft_(std::move(draft)) {
    setObjectName(QStringLiteral("cover-static-preview"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (CoverImageResolver* resolver = CoverImageResolver::shared()) {
        connect(resolver, &CoverImageResolver::imageReady, this, [this](const QString& path) {
            if (imagePaths_.contains(path)) update();
        });
    }
    requestFonts();
    requestImages();
}

void CoverStaticPreview::setDraft(CoverDesignDraft draft) {
    draft_ = std::move(draft);
    requestFonts();
    requestImages();
    updateGeometry();
    update();
}

QSizeF CoverStaticPreview::designSizeOf(const CoverDesignDraft& draft) {
    const CoverPageModel* page = draft.currentPage();
    if (page == nullptr) return {};
    return {designDimension(draft, *page, true).value_or(CoverSpec::kWidth),
            designDimension(draft, *page, false).value_or(CoverSpec::kHeight)};
}

std::optional<QColor> CoverStaticPreview::parseColor(const json::Json& value) {
    if (!value.is_string()) return std::nullopt;
    QString text = json::toQString(value.get<std::string>());
    if (text.isEmpty()) return std::nullopt;
    const qsizetype hash = text.indexOf(u'#');
    if (hash >= 0) text.remove(hash, 1);
    if (text.size() == 6) text.prepend(QStringLiteral("FF"));
    if (text.size() != 8) return std::nullopt;
    bool ok = false;
    const uint argb = text.toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    return QColor::fromRgba(argb);
}

void CoverStaticPreview::paintPage(QPainter& painter, const CoverDesignDraft& draft) {
    const CoverPageModel* page = draft.currentPage();
    if (page == nullptr) return;
    const QSizeF size = designSizeOf(draft);
    painter.save();
    painter.setClipRect(QRectF(QPointF(0, 0), size));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const std::optional<CoverLayerModel>& background = page->slot(CoverSlot::background);
    if (!background) {
        painter.fillRect(QRectF(QPointF(0, 0), size), QColor::fromRgba(kCoverDefaultPageColour));
    } else if (layerBase(*background).layout.show) {
        const json::Json& style = layerBase(*background).style;
        const QRectF whole(QPointF(0, 0), size);
        const json::Json& colour = coverStyleMember(style, "color");
        const std::optional<QColor> fill =
            colour.is_object() && colour.contains("hex") ? parseColor(colour["hex"]) : std::nullopt;
        painter.fillRect(whole, fill.value_or(QColor::fromRgba(kCoverDefaultPageColour)));
        if (const std::optional<QBrush> gradient = coverBackgroundGradient(style, size)) {
            painter.fillRect(whole, *gradient);
        }
        if (const std::optional<QImage> picture = coverCachedPicture(coverStyleImagePath(style))) {
            drawCoverPicture(painter, *picture, whole);
        }
    }
    for (const CoverLayerModel& layer : page->bgItems) paintCoverLayer(painter, layer, size);
    for (const CoverSlot slot :
         {CoverSlot::banner, CoverSlot::title, CoverSlot::subtitle, CoverSlot::author, CoverSlot::section}) {
        if (const std::optional<CoverLayerModel>& layer = page->slot(slot)) paintCoverLayer(painter, *layer, size);
    }
    painter.restore();
}

QByteArray CoverStaticPreview::capturePngBytes(const CoverDesignDraft& draft, double pixelRatio) {
    const QSizeF size = designSizeOf(draft);
    if (size.isEmpty() || pixelRatio <= 0) throw CoverCaptureError(kBoundaryNotReady);
    return encodeCoverPng(renderCoverPage(draft, size, pixelRatio), kPngExportFailed);
}

QByteArray CoverStaticPreview::captureSizedPng(const CoverDesignDraft& draft, int width, int height) {
    const QSizeF size = designSizeOf(draft);
    if (size.isEmpty() || width <= 0 || height <= 0) throw CoverCaptureError(kBoundaryNotReady);
    const double ratio = std::min(width / size.width(), height / size.height());
    const QImage page = renderCoverPage(draft, size, ratio);
    QImage canvas(QSize(width, height), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&canvas);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(canvas.rect(), QColor::fromRgba(kSizedCanvasColour));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const double scale = std::min(double(width) / page.width(), double(height) / page.height());
        const QSizeF drawn(page.width() * scale, page.height() * scale);
        painter.drawImage(QRectF(QPointF((width - drawn.width()) / 2, (height - drawn.height()) / 2), drawn), page);
    }
    return encodeCoverPng(canvas, kSizedExportFailed);
}

QCoro::Task<void> CoverStaticPreview::waitForResourcesReady(QObject* context, CoverDesignDraft draft) {
    const QPointer<QObject> screen(context);
    CoverImageResolver* resolver = CoverImageResolver::shared();
    const CoverPageModel* page = draft.currentPage();
    if (resolver == nullptr || page == nullptr) co_return;
    const QPointer<CoverImageResolver> alive(resolver);
    const QStringList paths = coverPageImagePaths(*page);
    for (const QString& path : paths) {
        if (!screen || !alive) co_return;
        // A failing picture leaves its place empty and does not fail the wait.
        QCoro::Task<std::optional<QImage>> loading = alive->load(path);
        co_await loading;
    }
}

QSize CoverStaticPreview::sizeHint() const {
    const QSizeF size = designSizeOf(draft_);
    return size.isEmpty() ? QSize(0, 0) : size.toSize();
}

int CoverStaticPreview::heightForWidth(int width) const {
    const QSizeF size = designSizeOf(draft_);
    return size.isEmpty() ? 0 : int(std::lround(width * size.height() / size.width()));
}

void CoverStaticPreview::paintEvent(QPaintEvent*) {
    const QSizeF size = designSizeOf(draft_);
    if (size.isEmpty()) return;
    // The largest box of the page's shape, centred, with the page scaled into it.
    const double scale = std::min(width() / size.width(), height() / size.height());
    QPainter painter(this);
    painter.translate((width() - size.width() * scale) / 2, (height() - size.height() * scale) / 2);
    painter.scale(scale, scale);
    paintPage(painter, draft_);
}

namespace {

QCoro::Task<void> loadCoverPreviewFont(QPointer<CoverStaticPreview> preview, QString code) {
    CoverFontService* fonts = CoverFontService::shared();
    if (fonts == nullptr) co_return;
    QCoro::Task<std::optional<QString>> loading = fonts->getOrLoadFontFamilyByCode(code);
    const std::optional<QString> family = co_await loading;
    if (preview && family) preview->update();
}

QCoro::Task<void> loadCoverPreviewPicture(QPointer<CoverImageResolver> resolver, QString path) {
    if (!resolver) co_return;
    QCoro::Task<std::optional<QImage>> loading = resolver->load(path);
    co_await loading;
}

}  // namespace

void CoverStaticPreview::requestFonts() {
    CoverFontService* fonts = CoverFontService::shared();
    const CoverPageModel* page = draft_.currentPage();
    if (fonts == nullptr || page == nullptr) return;
    std::vector<const CoverLayerModel*> layers;
    for (const CoverLayerModel& layer : page->bgItems) layers.push_back(&layer);
    for (const std::optional<CoverLayerModel>& layer : page->slots) {
        if (layer) layers.push_back(&*layer);
    }
    for (const CoverLayerModel* layer : layers) {
        const std::optional<QString> code = coverStyleText(layerBase(*layer).style, "fontFamily");
        if (!code || code->isEmpty()) continue;
        const std::optional<CoverFontItem> item = fonts->getFontByCode(*code);
        if (!item || item->isCached) continue;
        spawnLogged(loadCoverPreviewFont(QPointer<CoverStaticPreview>(this), *code),
                    QStringLiteral("[CoverStaticPreview] font load failed: "));
    }
}

void CoverStaticPreview::requestImages() {
    const CoverPageModel* page = draft_.currentPage();
    imagePaths_ = page != nullptr ? coverPageImagePaths(*page) : QStringList();
    CoverImageResolver* resolver = CoverImageResolver::shared();
    if (resolver == nullptr) return;
    for (const QString& path : imagePaths_) {
        if (resolver->cached(path)) continue;
        // The view redraws through imageReady when the picture arrives.
        spawnLogged(loadCoverPreviewPicture(QPointer<CoverImageResolver>(resolver), path),
                    QStringLiteral("[CoverStaticPreview] picture load failed: "));
    }
}

}  // namespace quillory::cover

#include "moc_cover_static_preview.cpp"
