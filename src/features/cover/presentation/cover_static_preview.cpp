/*
 * Paints the current page of a cover draft, both into the widget and into PNG captures, through
 * the one routine paintPage. Each layer becomes a content key, bounds and a paint closure handed
 * to the layer image cache. Painting uses only pictures the resolver already holds and starts no
 * load itself. The widget therefore requests fonts and pictures whenever its draft is set and
 * repaints as they arrive, while waitForResourcesReady lets a caller await the pictures before a
 * capture.
 */
#include "features/cover/presentation/cover_static_preview.h"

#include "core/spawn_logged.h"
#include "core/thread_pool_future.h"
#include "features/cover/application/cover_font_service.h"
#include "features/cover/presentation/cover_image_resolver.h"
#include "features/cover/presentation/cover_layer_image_cache.h"
#include "features/cover/presentation/cover_page_layers.h"
#include "features/cover/presentation/cover_resolved_image.h"
#include "features/cover/presentation/text_effects/cover_text_effect_preview.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QDebug>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QSet>

#include <cmath>

namespace quillory::cover {
namespace {

// Used when the background slot is empty or its colour cannot be read.
constexpr QRgb kCoverDefaultPageColour = 0xFFF8F1E7;

std::optional<QString> coverStyleText(const json::Json& style, const char* key) {
    const json::Json& value = coverStyleMember(style, key);
    return value.is_string() ? std::optional<QString>(json::toQString(value.get<std::string>())) : std::nullopt;
}

// Only a real boolean counts: the text "true" or the number 1 gives false.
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
    // Bounds the memory of the set. After a clear, lines seen before may be logged once more.
    if (logged.size() > 512) logged.clear();
    logged.insert(line);
    qDebug().noquote() << QStringLiteral("CoverStaticPreview._buildTextLayer: layer=") + line;
}

// Asks only for what is already held, so painting never waits. An empty path, no resolver and a
// picture not yet loaded all look the same to the caller.
std::optional<QImage> coverCachedPicture(const QString& path) {
    CoverImageResolver* resolver = CoverImageResolver::shared();
    return resolver != nullptr && !path.isEmpty() ? resolver->cached(path) : std::nullopt;
}

// The picture may reach past the box on one axis and is not cut here, so a caller that needs a
// sharp edge sets the clip first, as the image layer does.
void drawCoverPicture(QPainter& painter, const QImage& picture, const QRectF& box) {
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(CoverResolvedImage::coverRect(picture.size(), box), picture);
    painter.restore();
}

// Centre at (W/2 + x·W, H/2 + y·H); rotation, then the scales about the centre.
void placeCoverLayer(QPainter& painter, const CoverLayoutTransform& transform, const QSizeF& page) {
    painter.translate(page.width() / 2 + transform.x * page.width(), page.height() / 2 + transform.y * page.height());
    // Painter calls apply to points in reverse, so rotation comes first and the scales act on the
    // turned layer. With scales 2 and 1 and a rotation of 90, the point (1, 0) turns to (0, 1) and
    // stays there; with the two calls swapped it would end at (0, 2). A missing axis scale falls
    // back to the common one.
    painter.scale(transform.scaleX.value_or(transform.scale), transform.scaleY.value_or(transform.scale));
    painter.rotate(transform.rotation);
}

QString coverPageSizeText(const QSizeF& page) { return QStringLiteral("%1x%2").arg(page.width()).arg(page.height()); }

// Part of the content keys: the text changes from "-" to a number when a picture arrives, so a
// drawing made without it is not taken for the current one.
QString coverPictureIdentity(const std::optional<QImage>& picture) {
    return picture ? QString::number(picture->cacheKey()) : QStringLiteral("-");
}

// A layer drawn through the layer images, placed by its layout.
void paintPlacedCoverLayer(QPainter& painter, const CoverLayoutTransform& transform, const QSizeF& page,
                           CoverLayerImageCache& images, const CoverLayerImageCache::Drawing& drawing) {
    painter.save();
    placeCoverLayer(painter, transform, page);
    images.paint(painter, drawing);
    painter.restore();
}

void paintCoverTextLayer(QPainter& painter, const CoverTextItem& layer, const QSizeF& page,
                         CoverLayerImageCache& images) {
    CoverTextEffectInput input;
    input.style = layer.style;
    // The capitals are made before the key is built, so the key describes the text as drawn.
    input.text = coverStyleTrue(layer.style, "upper") ? layer.text.toUpper() : layer.text;
    const QString family = coverStyleText(layer.style, "fontFamily").value_or(QString());
    logCoverTextLayer(layer.slot + u' ' +
                      (input.text.size() > 20 ? input.text.left(20) + QStringLiteral("...") : input.text) + u' ' +
                      family + u' ' + coverStyleText(layer.style, "fill").value_or(QString()));
    if (input.text.isEmpty()) return;
    // A catalogue font draws under the family it was loaded as.
    if (!family.isEmpty()) {
        // Only the copy in input is changed and the draft keeps the catalogue code. The key below
        // is built from this copy, so it changes once the font is loaded under another family
        // name.
        if (const std::optional<QString> loaded = coverLoadedFamily(family); loaded && *loaded != family) {
            input.style["fontFamily"] = json::toUtf8(*loaded);
        }
    }
    const QString align = coverStyleText(layer.style, "textAlign").value_or(QString());
    // A missing or unknown alignment counts as left.
    input.alignment = align == u"center" ? Qt::AlignHCenter : align == u"right" ? Qt::AlignRight : Qt::AlignLeft;
    input.defaultColor = QColor(0xFF000000);
    input.pageSize = page;
    // No width limit: lines break only at the text's own line breaks.
    const std::shared_ptr<const CoverTextEffectRendering> rendering = CoverTextEffectCache::shared().rendering(input);
    // Puts the middle of the text at the origin, where placeCoverLayer sets the layer's centre. A
    // rendering of 200x50 starts at (-100, -25).
    const QPointF topLeft(-rendering->size().width() / 2, -rendering->size().height() / 2);
    CoverLayerImageCache::Drawing drawing;
    // Names what the pixels depend on: text, final style, alignment, default colour, font
    // generation and page size. The null character keeps the end of the text apart from the start
    // of the style. Position, scale and rotation are left out because they reach the cache through
    // the painter.
    drawing.content = QStringLiteral("text|") + input.text + QChar(0) + json::dumpCompactText(input.style) +
                      QStringLiteral("|%1|%2|%3|").arg(int(input.alignment)).arg(input.defaultColor.rgba()).arg(
                          CoverTextEffectCache::fontGeneration()) +
                      coverPageSizeText(page);
    drawing.bounds = rendering->inkBounds().translated(topLeft);
    // The captured shared pointer keeps the rendering alive for as long as the closure exists,
    // whatever the effect cache does with its own.
    drawing.paint = [rendering, topLeft](QPainter& into) { rendering->paint(into, topLeft); };
    paintPlacedCoverLayer(painter, layer.layout.transform, page, images, drawing);
}

void paintCoverImageLayer(QPainter& painter, const CoverImageItem& layer, const QSizeF& page,
                          CoverLayerImageCache& images) {
    const CoverImageLayerBox box = coverImageLayerBox(layer.style, page);
    const QRectF rect(-box.size.width() / 2, -box.size.height() / 2, box.size.width(), box.size.height());
    const QString path = coverImageLayerPath(layer);
    const std::optional<QImage> picture = coverCachedPicture(path);
    // Nothing shows while the picture loads or when it fails.
    if (!path.isEmpty() && !picture) return;
    CoverLayerImageCache::Drawing drawing;
    // The box and radius come from the style and the page, so their results stand in the key
    // instead of the style itself. A change to the style that affects neither leaves the key as it
    // was.
    drawing.content = QStringLiteral("image|") + path + u'|' + coverPictureIdentity(picture) +
                      QStringLiteral("|%1x%2|%3").arg(box.size.width()).arg(box.size.height()).arg(box.radius);
    drawing.bounds = rect;
    drawing.paint = [rect, radius = box.radius, picture](QPainter& into) {
        QPainterPath rounded;
        rounded.addRoundedRect(rect, radius, radius);
        // Reached only when the layer names no picture, since a named but absent one has returned
        // above. The empty box shows as white at about 35 percent opacity (89 of 255).
        if (!picture) {
            into.fillPath(rounded, QColor(255, 255, 255, 89));
            return;
        }
        // Intersecting keeps the clip already set on the painter; replacing it would let the
        // picture draw outside that area.
        into.setClipPath(rounded, Qt::IntersectClip);
        drawCoverPicture(into, *picture, rect);
    };
    paintPlacedCoverLayer(painter, layer.layout.transform, page, images, drawing);
}

void paintCoverShapeLayer(QPainter& painter, const CoverNodeItem& layer, const QSizeF& page,
                          CoverLayerImageCache& images) {
    CoverShapeDrawing shape = coverShapeDrawing(layer.style);
    // Strokes and the icon's letter may reach a little past the box.
    const double margin = shape.strokeWidth + shape.letterSize + 1;
    CoverLayerImageCache::Drawing drawing;
    // The drawing is computed from the style alone, so the style is a complete key and the page
    // size is not needed.
    drawing.content = QStringLiteral("shape|") + json::dumpCompactText(layer.style);
    // The box is centred on the origin and widened on all sides. A 100x100 box with stroke width 4
    // and no letter gets a margin of 5, hence bounds from -55 to 55.
    drawing.bounds = QRectF(-shape.box.width() / 2, -shape.box.height() / 2, shape.box.width(), shape.box.height())
                         .adjusted(-margin, -margin, margin, margin);
    // Moves the shape into the closure, so the margin and the bounds must be read from it before
    // this line.
    drawing.paint = [shape = std::move(shape)](QPainter& into) { paintCoverShape(into, shape); };
    paintPlacedCoverLayer(painter, layer.layout.transform, page, images, drawing);
}

void paintCoverLayer(QPainter& painter, const CoverLayerModel& layer, const QSizeF& page,
                     CoverLayerImageCache& images) {
    if (!layerBase(layer).layout.show) return;
    if (const auto* text = std::get_if<CoverTextItem>(&layer)) {
        paintCoverTextLayer(painter, *text, page, images);
    } else if (const auto* image = std::get_if<CoverImageItem>(&layer)) {
        paintCoverImageLayer(painter, *image, page, images);
    } else {
        // What is neither text nor image must be a node. Another alternative in the variant would
        // need its own branch, because std::get throws on a mismatch.
        paintCoverShapeLayer(painter, std::get<CoverNodeItem>(layer), page, images);
    }
}

// The shown background slot: its colour, gradient and picture over the whole page.
void paintCoverBackground(QPainter& painter, const json::Json& style, const QSizeF& page,
                          CoverLayerImageCache& images) {
    const QRectF whole(QPointF(0, 0), page);
    const json::Json& colour = coverStyleMember(style, "color");
    const QColor fill = (colour.is_object() && colour.contains("hex") ? CoverStaticPreview::parseColor(colour["hex"])
                                                                       : std::nullopt)
                            .value_or(QColor::fromRgba(kCoverDefaultPageColour));
    const std::optional<QBrush> gradient = coverBackgroundGradient(style, page);
    // Unlike a picture layer, the background does not wait for its picture: colour and gradient
    // show meanwhile, and the key changes when it arrives.
    const std::optional<QImage> picture = coverCachedPicture(coverStyleImagePath(style));
    CoverLayerImageCache::Drawing drawing;
    drawing.content = QStringLiteral("background|") + json::dumpCompactText(style) + u'|' +
                      coverPictureIdentity(picture) + u'|' + coverPageSizeText(page);
    drawing.bounds = whole;
    drawing.exactPosition = true;
    drawing.paint = [whole, fill, gradient, picture](QPainter& into) {
        // The order is the stacking: the colour lies beneath, shows through a translucent
        // gradient, and the picture covers both.
        into.fillRect(whole, fill);
        if (gradient) into.fillRect(whole, *gradient);
        if (picture) drawCoverPicture(into, *picture, whole);
    };
    images.paint(painter, drawing);
}

QByteArray encodeCoverPng(const QImage& image, const QString& failure) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save and an empty result are both reported by the exception with the caller's text,
    // so returned bytes are never empty.
    if (!image.save(&buffer, "PNG") || bytes.isEmpty()) throw CoverCaptureError(failure);
    return bytes;
}

QImage renderCoverPage(const CoverDesignDraft& draft, const QSizeF& size, double ratio) {
    // Rounded up so that a fraction of a pixel at the right or bottom edge is not lost: a width of
    // 100.5 at ratio 1 gives 101 pixels.
    QImage image(QSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    // A new image holds undefined pixels, and a page with a hidden background does not paint over
    // all of them.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(ratio, ratio);
    CoverStaticPreview::paintPage(painter, draft);
    return image;
}

// The draft's own design goes before the page's, and each dimension is looked up separately. A
// draft that gives only a width takes its height from the page, and designSizeOf supplies the
// standard value when both lack it.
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
        // Connected before the first request, so a picture that arrives at once is noticed too.
        // The signal comes from a resolver shared with other users, hence the test against this
        // view's own paths.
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
    // The size hint and the height for a width both follow the draft, so the layout must ask for
    // them again.
    updateGeometry();
    update();
}

QSizeF CoverStaticPreview::designSizeOf(const CoverDesignDraft& draft) {
    const CoverPageModel* page = draft.currentPage();
    // Without a current page the size is empty, which the captures answer with an exception and
    // the widget by painting nothing.
    if (page == nullptr) return {};
    return {designDimension(draft, *page, true).value_or(CoverSpec::kWidth),
            designDimension(draft, *page, false).value_or(CoverSpec::kHeight)};
}

// Six digits are taken as opaque and eight as alpha first: "#F8F1E7" becomes "FFF8F1E7", and
// "#80FF0000" is red at about half opacity. Other lengths, other characters and values that are
// not text give no colour.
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
    paintPage(painter, draft, CoverLayerImageCache::shared());
}

void CoverStaticPreview::paintPage(QPainter& painter, const CoverDesignDraft& draft, CoverLayerImageCache& layerImages) {
    const CoverPageModel* page = draft.currentPage();
    if (page == nullptr) return;
    const QSizeF size = designSizeOf(draft);
    painter.save();
    // Layers may be placed partly beyond the page; the clip cuts them at its edge.
    painter.setClipRect(QRectF(QPointF(0, 0), size));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const std::optional<CoverLayerModel>& background = page->slot(CoverSlot::background);
    // An empty slot and a hidden background differ: the first gets the default colour, the second
    // paints nothing and leaves the page transparent there.
    if (!background) {
        painter.fillRect(QRectF(QPointF(0, 0), size), QColor::fromRgba(kCoverDefaultPageColour));
    } else if (layerBase(*background).layout.show) {
        paintCoverBackground(painter, layerBase(*background).style, size, layerImages);
    }
    for (const CoverLayerModel& layer : page->bgItems) paintCoverLayer(painter, layer, size, layerImages);
    // Fixed stacking order, above the free layers: each slot is drawn over the ones listed before
    // it.
    for (const CoverSlot slot :
         {CoverSlot::banner, CoverSlot::title, CoverSlot::subtitle, CoverSlot::author, CoverSlot::section}) {
        if (const std::optional<CoverLayerModel>& layer = page->slot(slot)) {
            paintCoverLayer(painter, *layer, size, layerImages);
        }
    }
    painter.restore();
}

QByteArray CoverStaticPreview::capturePngBytes(const CoverDesignDraft& draft, double pixelRatio) {
    const QSizeF size = designSizeOf(draft);
    if (size.isEmpty() || pixelRatio <= 0) throw CoverCaptureError(kBoundaryNotReady);
    return encodeCoverPng(renderCoverPage(draft, size, pixelRatio), kPngExportFailed);
}

QCoro::Task<QByteArray> CoverStaticPreview::capturePngBytesOffLoop(CoverDesignDraft draft,
                                                                   double pixelRatio) {
    const QSizeF size = designSizeOf(draft);
    if (size.isEmpty() || pixelRatio <= 0) throw CoverCaptureError(kBoundaryNotReady);
    QFuture<QByteArray> encoding = runOnThreadPool<QByteArray>(
        [page = renderCoverPage(draft, size, pixelRatio)] { return encodeCoverPng(page, kPngExportFailed); });
    co_return co_await encoding;
}

QByteArray CoverStaticPreview::captureSizedPng(const CoverDesignDraft& draft, int width, int height) {
    const QSizeF size = designSizeOf(draft);
    if (size.isEmpty() || width <= 0 || height <= 0) throw CoverCaptureError(kBoundaryNotReady);
    // The smaller ratio keeps the whole page visible. A 300x400 page on a 600x600 canvas gets
    // min(2, 1.5) = 1.5, is rendered at 450x600 and leaves 75 pixels at the left and right.
    const double ratio = std::min(width / size.width(), height / size.height());
    const QImage page = renderCoverPage(draft, size, ratio);
    // The canvas is opaque: without an alpha channel its PNG is smaller and
    // encodes in less than half the time.
    QImage canvas(QSize(width, height), QImage::Format_RGB32);
    {
        // The painter lives in its own block so that it has finished with the canvas before the
        // encoding reads it.
        QPainter painter(&canvas);
        // Writes the colour straight over the canvas's undefined pixels instead of blending with
        // them; the page itself is then blended as usual.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(canvas.rect(), QColor::fromRgba(kSizedCanvasColour));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Fitted again from the real pixel size, because rounding up may have made the page
        // slightly larger than the canvas.
        const double scale = std::min(double(width) / page.width(), double(height) / page.height());
        const QSizeF drawn(page.width() * scale, page.height() * scale);
        painter.drawImage(QRectF(QPointF((width - drawn.width()) / 2, (height - drawn.height()) / 2), drawn), page);
    }
    return encodeCoverPng(canvas, kSizedExportFailed);
}

QCoro::Task<void> CoverStaticPreview::waitForResourcesReady(QObject* context, CoverDesignDraft draft) {
    const QPointer<QObject> screen(context);
    CoverImageResolver* resolver = CoverImageResolver::shared();
    // Points into the draft, which is held by value in the coroutine frame and so outlives the
    // waits.
    const CoverPageModel* page = draft.currentPage();
    if (resolver == nullptr || page == nullptr) co_return;
    const QPointer<CoverImageResolver> alive(resolver);
    const QStringList paths = coverPageImagePaths(*page);
    for (const QString& path : paths) {
        // Tested before each load, as the context or the resolver may be destroyed during the
        // previous wait. The task then ends normally, without telling its caller that it stopped
        // early.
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
    // Keeps the page's proportions: a 600x800 design at width 300 asks for a height of 400.
    return size.isEmpty() ? 0 : int(std::lround(width * size.height() / size.width()));
}

void CoverStaticPreview::paintEvent(QPaintEvent*) {
    const QSizeF size = designSizeOf(draft_);
    if (size.isEmpty()) return;
    // The largest box of the page's shape, centred, with the page scaled into it.
    const double scale = std::min(width() / size.width(), height() / size.height());
    QPainter painter(this);
    // Moved before scaling, so the margins count in widget pixels. A 600x800 page in a 400x300
    // widget has scale 0.375, is 225 wide and starts at x 87.5.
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
    // The repaint looks the family up again by its code, so the result need not be handed over. A
    // failed load leaves the view as it is.
    if (preview && family) preview->update();
}

QCoro::Task<void> loadCoverPreviewPicture(QPointer<CoverImageResolver> resolver, QString path) {
    if (!resolver) co_return;
    QCoro::Task<std::optional<QImage>> loading = resolver->load(path);
    // The picture itself is dropped here; the painting code fetches it from the resolver's cache.
    co_await loading;
}

}  // namespace

void CoverStaticPreview::requestFonts() {
    CoverFontService* fonts = CoverFontService::shared();
    const CoverPageModel* page = draft_.currentPage();
    if (fonts == nullptr || page == nullptr) return;
    // The pointers lead into draft_ and hold only until it is replaced, so they stay local to this
    // call. Hidden layers are included, which has their fonts requested before they are shown.
    std::vector<const CoverLayerModel*> layers;
    for (const CoverLayerModel& layer : page->bgItems) layers.push_back(&layer);
    for (const std::optional<CoverLayerModel>& layer : page->slots) {
        if (layer) layers.push_back(&*layer);
    }
    for (const CoverLayerModel* layer : layers) {
        const std::optional<QString> code = coverStyleText(layerBase(*layer).style, "fontFamily");
        if (!code || code->isEmpty()) continue;
        const std::optional<CoverFontItem> item = fonts->getFontByCode(*code);
        // A code the service does not know is left alone, and a font already loaded needs no
        // request.
        if (!item || item->isCached) continue;
        spawnLogged(loadCoverPreviewFont(QPointer<CoverStaticPreview>(this), *code),
                    QStringLiteral("[CoverStaticPreview] font load failed: "));
    }
}

void CoverStaticPreview::requestImages() {
    const CoverPageModel* page = draft_.currentPage();
    // Set before any load starts, because the imageReady handler ignores paths that are not in
    // this list. Without a page it becomes empty, so pictures of the former draft cause no more
    // repaints.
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
