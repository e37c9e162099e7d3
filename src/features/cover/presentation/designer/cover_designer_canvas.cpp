/*
 * Turns the controller's state into child widgets and one cached page picture, and pointer input
 * back into controller calls. The controller's changed signal and a resize both run rebuild, which
 * refits the page, hands out tap boxes in layer order, places the box and handle of the selected
 * layer and asks for missing pictures and fonts. Painting takes the picture from pageImage, which
 * composes it again only when its revision, resource generation, pixel size or ratio differs.
 * scale_ and pageRect_ tie page coordinates to canvas coordinates, so fitPageSize has to run
 * before a rectangle is mapped either way.
 */
#include "features/cover/presentation/designer/cover_designer_canvas.h"

#include "core/spawn_logged.h"
#include "features/cover/application/cover_designer_controller.h"
#include "features/cover/application/cover_font_service.h"
#include "features/cover/presentation/cover_display.h"
#include "features/cover/presentation/cover_image_resolver.h"
#include "features/cover/presentation/cover_page_layers.h"
#include "features/cover/presentation/cover_static_preview.h"
#include "features/cover/presentation/designer/cover_designer_canvas_parts.h"
#include "platform/preferences/preference_store.h"
#include "shared/controls/transformable_box.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <functional>

namespace quillory::cover {
namespace {

using controls::TransformableBox;

// Share of the shown page width that the spine shading covers: a page shown 450 wide gets a strip
// of 9.
constexpr double kCanvasSpineShare = 0.02;
// Room given to the active box while the canvas has no size yet and pageRect_ says nothing about
// the space on screen.
constexpr QSizeF kCanvasUnlaidClamp(400, 640);

// Ties a corner of the box to the suffix of its handle's object name.
struct CanvasCorner {
    TransformableBox::Corner corner;
    const char* name;
};
constexpr CanvasCorner kCanvasCorners[] = {{TransformableBox::Corner::topLeft, "topLeft"},
                                           {TransformableBox::Corner::topRight, "topRight"},
                                           {TransformableBox::Corner::bottomLeft, "bottomLeft"},
                                           {TransformableBox::Corner::bottomRight, "bottomRight"}};

// Loads the page's pictures and fonts, then tells the canvas once.
QCoro::Task<void> loadCanvasResources(QPointer<QWidget> canvas, CoverDesignDraft draft, QStringList fontCodes,
                                      std::function<void()> arrived) {
    // Pictures come first, then the fonts one after another. If the canvas dies during the
    // pictures, this wait ends at once and the loop below stops in its first round.
    QCoro::Task<void> pictures = CoverStaticPreview::waitForResourcesReady(canvas, draft);
    co_await pictures;
    for (const QString& code : fontCodes) {
        // Looked up again in each round, because the service or the canvas may have gone while the
        // previous font was loading.
        CoverFontService* fonts = CoverFontService::shared();
        if (fonts == nullptr || !canvas) break;
        QCoro::Task<std::optional<QString>> loading = fonts->getOrLoadFontFamilyByCode(code);
        co_await loading;
    }
    // Reached also when the loop broke off for want of a font service, so the pictures that did
    // load still get drawn.
    if (canvas) arrived();
}

// The font codes of the page's text layers that are not loaded yet.
QStringList canvasPendingFonts(const CoverPageModel& page) {
    // The order is fixed, background items before slots, because the list becomes part of the keys
    // that requestResources compares.
    QStringList codes;
    CoverFontService* fonts = CoverFontService::shared();
    if (fonts == nullptr) return codes;
    const auto consider = [&](const CoverLayerModel& layer) {
        const json::Json& family = coverStyleMember(layerBase(layer).style, "fontFamily");
        if (!family.is_string()) return;
        const QString code = json::toQString(family.get<std::string>());
        const std::optional<CoverFontItem> item = fonts->getFontByCode(code);
        // A code the service does not know is left out, as is one already loaded; two layers
        // sharing a font give one entry.
        if (item && !item->isCached && !codes.contains(code)) codes << code;
    };
    for (const CoverLayerModel& layer : page.bgItems) consider(layer);
    for (const std::optional<CoverLayerModel>& layer : page.slots) {
        if (layer) consider(*layer);
    }
    return codes;
}

}  // namespace

// Builds the overlay widgets first, then the connections, and fills everything with a first
// rebuild.
CoverDesignerCanvas::CoverDesignerCanvas(CoverDesignerController& controller,
                                         const platform::PreferenceStore* preferences, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setObjectName(QStringLiteral("cover-designer-canvas"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (preferences != nullptr) {
        settings_ = CoverDisplaySettings::load(*preferences);
        showGuides_ = preferences->readBool(QStringLiteral("cover_showGuides")).value_or(false);
    }

    activeBox_ = new TransformableBox(this);
    activeBox_->setMinimumBoxSize(QSizeF(kMinimumBoxWidth, kMinimumBoxHeight));
    for (const CanvasCorner& corner : kCanvasCorners) {
        activeBox_->setHandleWidget(corner.corner, new CoverDesignerResizeHandle(QString::fromLatin1(corner.name)));
    }
    activeBox_->hide();
    // One gesture, one step: the controller keeps the state before the press.
    connect(activeBox_, &TransformableBox::gestureStarted, this, &CoverDesignerCanvas::beginGesture);
    connect(activeBox_, &TransformableBox::gestureFinished, this, &CoverDesignerCanvas::endGesture);
    connect(activeBox_, &TransformableBox::rectChanged, this, &CoverDesignerCanvas::onBoxChanged);
    // The selected layer has no tap box of its own, so a double tap on it arrives here.
    connect(activeBox_, &TransformableBox::doubleTapped, this, [this] {
        if (const std::optional<CoverDesignerLayerEntry> entry = controller_.selectedLayer()) {
            if (entry->kind == CoverDesignerLayerKind::text) showTextEditor(entry->id);
        }
    });

    rotationHandle_ = new CoverDesignerRotationHandle(this);
    rotationHandle_->hide();
    rotationHandle_->onGestureStarted = [this] { beginGesture(); };
    rotationHandle_->onAngle = [this](double degrees) { controller_.updateSelectedRotation(degrees); };
    rotationHandle_->onGestureFinished = [this] { endGesture(); };

    connect(&controller_, &CoverDesignerController::changed, this, &CoverDesignerCanvas::rebuild);
    if (CoverImageResolver* resolver = CoverImageResolver::shared()) {
        // The resolver is shared, so pictures that this page does not use are filtered out by
        // their path.
        connect(resolver, &CoverImageResolver::imageReady, this, [this](const QString& path) {
            if (resourceKeys_.contains(path)) resourcesArrived();
        });
    }
    if (CoverFontService* fonts = CoverFontService::shared()) {
        connect(fonts, &CoverFontService::changed, this, &CoverDesignerCanvas::resourcesArrived);
    }
    // Must stay last: rebuild uses activeBox_ and rotationHandle_ without a null check.
    rebuild();
}

CoverDesignerCanvas::~CoverDesignerCanvas() = default;

QSize CoverDesignerCanvas::sizeHint() const { return controller_.pageSize().toSize(); }

// Takes the smaller of the two ratios, so the whole page shows, and centres it. A 300 x 400 page
// in an 800 x 600 canvas: min(2.67, 1.5) = 1.5, shown as 450 x 600 at left (800 - 450) / 2 = 175,
// top 0.
void CoverDesignerCanvas::fitPageSize() {
    const QSizeF page = controller_.pageSize();
    if (width() <= 0 || height() <= 0 || page.isEmpty()) {
        // Scale 1 instead of 0 keeps the division in onBoxChanged defined before the first layout.
        scale_ = 1;
        pageRect_ = QRectF(QPointF(0, 0), page);
        return;
    }
    scale_ = std::min(width() / page.width(), height() / page.height());
    const QSizeF shown(page.width() * scale_, page.height() * scale_);
    pageRect_ = QRectF(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
}

// Scales first, then offsets. With scale 1.5 and the page at (175, 0), the layer rectangle (20,
// 40, 100, 50) becomes (205, 60, 150, 75). Rotation is not included; the frame and the handle get
// it separately.
QRectF CoverDesignerCanvas::shownRect(const CoverDesignerLayerEntry& entry) const {
    const QRectF rect = controller_.rectForLayer(entry);
    return {pageRect_.left() + rect.left() * scale_, pageRect_.top() + rect.top() * scale_, rect.width() * scale_,
            rect.height() * scale_};
}

// Tap boxes are a pool that only grows: they are reconfigured or hidden, not deleted. That matters
// because a tap may lead here from within a box's own mouse handler, and the box must still exist
// when the call returns.
void CoverDesignerCanvas::rebuild() {
    fitPageSize();
    const std::optional<CoverDesignerLayerEntry> selected = controller_.selectedLayer();
    qsizetype used = 0;
    for (const CoverDesignerLayerEntry& entry : controller_.layers()) {
        // The background gets no tap box, so a tap on it falls through to the canvas; the selected
        // layer is covered by activeBox_ instead.
        if (entry.kind == CoverDesignerLayerKind::background || (selected && entry.id == selected->id)) continue;
        const QRectF rect = shownRect(entry);
        // Written as a negation so that a NaN size is skipped along with zero and negative ones.
        if (!(rect.width() > 0) || !(rect.height() > 0)) continue;
        if (used == hitBoxes_.size()) {
            auto* box = new CoverDesignerLayerHitBox(this);
            box->onTap = [this](const QString& id) { controller_.selectLayer(id); };
            box->onDoubleTap = [this](const QString& id) {
                // Selecting comes first, since showTextEditor ignores an id that is not the
                // selected one.
                controller_.selectLayer(id);
                showTextEditor(id);
            };
            hitBoxes_.append(box);
        }
        CoverDesignerLayerHitBox* box = hitBoxes_[used++];
        const std::optional<double> stroke =
            coverDesignerStyleNumber(layerBase(entry.layer).style, "strokeWidth");
        box->configure(entry.id, stroke && *stroke > 0, entry.kind == CoverDesignerLayerKind::text);
        box->setGeometry(rect.toAlignedRect());
        box->show();
        // Later entries lie on top.
        box->raise();
    }
    // Boxes left over from a longer layer list. configure with an empty id would still leave the
    // bare name prefix, so the object name is cleared after it.
    for (qsizetype index = used; index < hitBoxes_.size(); ++index) {
        hitBoxes_[index]->hide();
        hitBoxes_[index]->configure(QString(), false, false);
        hitBoxes_[index]->setObjectName(QString());
    }
    // Runs after the tap boxes were raised, which puts the active box and its handle above them
    // all.
    if (selected && selected->kind != CoverDesignerLayerKind::background) {
        placeActiveBox(*selected);
    } else {
        activeBox_->hide();
        activeBox_->setObjectName(QString());
        rotationHandle_->hide();
    }
    requestResources();
    update();
}

// The active box itself stays upright; the layer's rotation only reaches the handle here and the
// frame in paintEvent.
void CoverDesignerCanvas::placeActiveBox(const CoverDesignerLayerEntry& entry) {
    const QRectF rect = shownRect(entry);
    const double rotation = layerBase(entry.layer).layout.transform.rotation;
    activeBox_->setObjectName(QStringLiteral("active-") + entry.id);
    const bool laidOut = width() > 0 && height() > 0;
    activeBox_->setClampingRect(laidOut ? pageRect_ : QRectF(pageRect_.topLeft(), kCanvasUnlaidClamp));
    if (entry.kind == CoverDesignerLayerKind::text) {
        // A text layer is resized from one corner only; other layers get all four.
        activeBox_->setCorners({TransformableBox::Corner::bottomRight});
    } else {
        activeBox_->setCorners({TransformableBox::Corner::topLeft, TransformableBox::Corner::topRight,
                                TransformableBox::Corner::bottomLeft, TransformableBox::Corner::bottomRight});
    }
    activeBox_->setBoxRect(rect);
    activeBox_->show();
    activeBox_->raise();
    rotationHandle_->place(rect, rotation);
    rotationHandle_->show();
    rotationHandle_->raise();
}

// The inverse of shownRect: with scale 1.5 and the page at (175, 0), the box (205, 60, 150, 75)
// gives the page rectangle (20, 40, 100, 50).
void CoverDesignerCanvas::onBoxChanged(const QRectF& rect) {
    if (!(scale_ > 0)) return;
    const QRectF page((rect.left() - pageRect_.left()) / scale_, (rect.top() - pageRect_.top()) / scale_,
                      rect.width() / scale_, rect.height() / scale_);
    controller_.updateSelectedRect(page);
}

// Shared by moving, resizing and turning. Each call needs its endGesture, which closes the
// controller's step and drops the layers held for the drag.
void CoverDesignerCanvas::beginGesture() {
    controller_.beginGesture();
    if (const std::optional<QString>& id = controller_.selectedLayerId()) gestureLayers_.begin(*id);
}

void CoverDesignerCanvas::endGesture() {
    controller_.endGesture();
    gestureLayers_.end();
}

void CoverDesignerCanvas::showTextEditor(const QString& layerId) {
    const std::optional<CoverDesignerLayerEntry> entry = controller_.selectedLayer();
    if (!entry || entry->id != layerId || entry->kind != CoverDesignerLayerKind::text) return;
    const std::optional<QString> text = controller_.selectedText();
    // The editor does not block, so the controller may be gone by the time the text is confirmed;
    // the guarded pointer turns that into no action.
    const QPointer<CoverDesignerController> controller(&controller_);
    openCoverDesignerTextEditor(this, text.value_or(QString()), [controller](const QString& edited) {
        if (controller) controller->updateTextContent(edited);
    });
}

// --- the page ---

void CoverDesignerCanvas::requestResources() {
    const CoverPageModel* page = controller_.page();
    if (page == nullptr) return;
    const QStringList paths = coverPageImagePaths(*page);
    const QStringList fonts = canvasPendingFonts(*page);
    QStringList keys = paths + fonts;
    // rebuild comes here on every change, also during a drag; equal keys mean the load was already
    // asked for. Once a font has loaded it leaves the pending list, so the keys differ one more
    // time, but nothing is loaded if the pictures are cached too.
    if (keys == resourceKeys_) return;
    // Stored even when nothing is pending, because the imageReady handler checks paths against
    // this list.
    resourceKeys_ = keys;
    CoverImageResolver* resolver = CoverImageResolver::shared();
    const bool picturesPending = resolver != nullptr && std::any_of(paths.begin(), paths.end(), [&](const QString& p) {
                                     return !resolver->cached(p).has_value();
                                 });
    if (!picturesPending && fonts.isEmpty()) return;
    // The load may outlast the canvas, so the callback holds a guarded pointer, not this.
    auto arrived = [self = QPointer<CoverDesignerCanvas>(this)] {
        if (self) self->resourcesArrived();
    };
    spawnLogged(loadCanvasResources(QPointer<QWidget>(this), controller_.draft(), fonts, std::move(arrived)),
                QStringLiteral("[CoverDesignerCanvas] resource load failed: "));
}

void CoverDesignerCanvas::resourcesArrived() {
    // Without a new generation pageImage would hand back the cached picture, drawn before the
    // resource was there.
    ++resourceGeneration_;
    update();
}

const QImage& CoverDesignerCanvas::pageImage() {
    const double ratio = devicePixelRatioF();
    // Device pixels, rounded up so that a partial last pixel is kept: 450 wide at ratio 1.25 is
    // 562.5 and gives 563.
    const QSize pixels(int(std::ceil(pageRect_.width() * ratio)), int(std::ceil(pageRect_.height() * ratio)));
    if (pageRevision_ == controller_.revision() && pageGeneration_ == resourceGeneration_ && page_.size() == pixels &&
        qFuzzyCompare(page_.devicePixelRatio(), ratio)) {
        return page_;
    }
    ++pageCompositions_;
    pageRevision_ = controller_.revision();
    pageGeneration_ = resourceGeneration_;
    page_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    page_.setDevicePixelRatio(ratio);
    page_.fill(Qt::transparent);
    if (pixels.isEmpty()) return page_;
    QPainter painter(&page_);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF shown = pageRect_.size();
    // paint returns false when it has not drawn the page; then the whole page is rendered here.
    if (!gestureLayers_.paint(painter, controller_.draft(), scale_, ratio, pixels, resourceGeneration_)) {
        painter.save();
        painter.scale(scale_, scale_);
        CoverStaticPreview::paintPage(painter, controller_.draft());
        painter.restore();
    }
    if (showGuides_) paintCoverDesignerGuides(painter, shown);
    if (drawsSpineStrip()) {
        const QRectF strip(0, 0, kCanvasSpineShare * shown.width(), shown.height());
        // Darkest at the left edge (alpha 66 of 255), about half of that in the middle, and gone
        // at the strip's right end.
        QLinearGradient shade(strip.topLeft(), strip.topRight());
        shade.setColorAt(0, QColor(0, 0, 0, 0x42));
        shade.setColorAt(0.5, QColor(0, 0, 0, 0x1F));
        shade.setColorAt(1, QColor(0, 0, 0, 0));
        painter.fillRect(strip, shade);
    }
    // The book's corners: everything outside the rounded outline is cut away
    // (the renderer sets its own clip, so the outline masks afterwards).
    QPainterPath outside;
    outside.addRect(QRectF(QPointF(0, 0), shown));
    outside = outside.subtracted(CoverDisplay::clipPath(shown, settings_));
    // Clear mode erases whatever the brush colour is. It comes last so that guides and spine
    // shading lose their corners too.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillPath(outside, Qt::transparent);
    return page_;
}

void CoverDesignerCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(pageRect_.topLeft(), pageImage());
    const std::optional<CoverDesignerLayerEntry> selected = controller_.selectedLayer();
    // Drawn straight on the widget and not into page_, so the cached picture holds no trace of the
    // selection.
    if (selected && selected->kind != CoverDesignerLayerKind::background) {
        paintCoverDesignerFrame(painter, shownRect(*selected), layerBase(selected->layer).layout.transform.rotation,
                                selected->label);
    }
}

// Scale and offset depend on the widget's size, so all boxes must be placed again, not just the
// picture.
void CoverDesignerCanvas::resizeEvent(QResizeEvent*) { rebuild(); }

// Tap boxes keep left presses and pass other buttons on to here; those leave the flag false, and
// their release does not change the selection.
void CoverDesignerCanvas::mousePressEvent(QMouseEvent* event) {
    pressedOnPage_ = event->button() == Qt::LeftButton;
    event->accept();
}

void CoverDesignerCanvas::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (!pressedOnPage_) return;
    pressedOnPage_ = false;
    // A tap beside every layer box.
    controller_.clearSelection();
}

}  // namespace quillory::cover

#include "moc_cover_designer_canvas.cpp"
