/*
 * Splits a cover page around one layer into three drafts (what lies beneath it, the layer alone,
 * what lies over it) and paints them back as one page. Each split finds the layer's place in the
 * drawing order and strips a copy of the draft. paint keeps the two outer parts as images and
 * draws the middle one afresh on every call. A gesture runs begin, then paint as often as needed,
 * then end; outside a gesture paint answers false.
 */
#include "features/cover/presentation/designer/cover_designer_page_layers.h"

#include "features/cover/presentation/cover_static_preview.h"

#include <QPainter>

#include <array>

namespace quillory::cover {
namespace {

// The slots the renderer draws after the free layers, in its order.
constexpr std::array kPageLayersDrawnSlots = {CoverSlot::banner, CoverSlot::title, CoverSlot::subtitle,
                                              CoverSlot::author, CoverSlot::section};

// Where the layer comes in the renderer's order: the free layer's index, or
// the drawn slot's position after all free layers.
struct PageLayersPosition {
    std::optional<int> freeIndex;
    std::optional<std::size_t> slotIndex;
};

// An id such as "bgItem:2" needs at least three free layers; a negative, too large or non-numeric
// index gives none. On success exactly one of the two fields is set, so callers test freeIndex and
// otherwise dereference slotIndex unchecked.
std::optional<PageLayersPosition> pageLayersPosition(const CoverPageModel& page, const QString& layerId) {
    static const QString prefix = QStringLiteral("bgItem:");
    if (layerId.startsWith(prefix)) {
        bool ok = false;
        const int index = layerId.mid(prefix.size()).toInt(&ok);
        if (!ok || index < 0 || index >= int(page.bgItems.size())) return std::nullopt;
        return PageLayersPosition{index, std::nullopt};
    }
    for (std::size_t index = 0; index < kPageLayersDrawnSlots.size(); ++index) {
        if (layerId == QLatin1String(coverSlotKey(kPageLayersDrawnSlots[index]))) {
            return PageLayersPosition{std::nullopt, index};
        }
    }
    return std::nullopt;
}

// A background that is there but draws nothing, so no page colour is filled.
void pageLayersHideBackground(CoverPageModel& page) {
    std::optional<CoverLayerModel>& background = page.slot(CoverSlot::background);
    if (!background) {
        CoverNodeItem hidden;
        hidden.slot = QStringLiteral("background");
        background = hidden;
    }
    // layerBase needs a layer to work on, so an empty slot has been filled by now. The reference
    // makes both changes land in the page itself.
    layerBase(*background).layout.show = false;
}

// keep(i) says which drawn slots stay.
template <typename Keep>
void pageLayersKeepSlots(CoverPageModel& page, Keep keep) {
    for (std::size_t index = 0; index < kPageLayersDrawnSlots.size(); ++index) {
        if (!keep(index)) page.slot(kPageLayersDrawnSlots[index]).reset();
    }
}

// The common frame of below, only and above: edit gets a copy of the current page with a position
// already checked against it, and the caller's draft stays untouched. All three therefore answer
// none under the same conditions, no current page or an unknown layer.
template <typename Edit>
std::optional<CoverDesignDraft> pageLayersPart(const CoverDesignDraft& draft, const QString& layerId, Edit edit) {
    const CoverPageModel* current = draft.currentPage();
    if (current == nullptr) return std::nullopt;
    const std::optional<PageLayersPosition> position = pageLayersPosition(*current, layerId);
    if (!position) return std::nullopt;
    CoverDesignDraft part = draft;
    CoverPageModel page = *current;
    edit(page, *position);
    part.currentCover = std::move(page);
    return part;
}

QImage pageLayersRender(const CoverDesignDraft& draft, double scale, double ratio, const QSize& pixels) {
    // pixels counts device pixels: 200 by 100 at ratio 2 gives the painter a logical area of 100
    // by 50, to which scale is then applied.
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels, and the upper part must let the layers beneath it show
    // through.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    CoverStaticPreview::paintPage(painter, draft);
    return image;
}

}  // namespace

std::optional<CoverDesignDraft> CoverDesignerPageLayers::below(const CoverDesignDraft& draft, const QString& layerId) {
    return pageLayersPart(draft, layerId, [](CoverPageModel& page, const PageLayersPosition& position) {
        if (position.freeIndex) {
            // Keeps the free layers 0 to index - 1. Every drawn slot comes later than the free
            // layers, so all of them go, while the background stays and is painted with this part.
            page.bgItems.resize(std::size_t(*position.freeIndex));
            pageLayersKeepSlots(page, [](std::size_t) { return false; });
        } else {
            // For the title, position 1, the banner alone stays among the drawn slots; all free
            // layers remain.
            pageLayersKeepSlots(page, [&](std::size_t index) { return index < *position.slotIndex; });
        }
    });
}

std::optional<CoverDesignDraft> CoverDesignerPageLayers::only(const CoverDesignDraft& draft, const QString& layerId) {
    return pageLayersPart(draft, layerId, [](CoverPageModel& page, const PageLayersPosition& position) {
        // A visible background would paint over the lower part when this one is laid on top.
        pageLayersHideBackground(page);
        if (position.freeIndex) {
            // Copied out first, because the assignment replaces the list the element lives in.
            CoverLayerModel layer = page.bgItems[std::size_t(*position.freeIndex)];
            page.bgItems = {std::move(layer)};
            pageLayersKeepSlots(page, [](std::size_t) { return false; });
        } else {
            page.bgItems.clear();
            pageLayersKeepSlots(page, [&](std::size_t index) { return index == *position.slotIndex; });
        }
    });
}

std::optional<CoverDesignDraft> CoverDesignerPageLayers::above(const CoverDesignDraft& draft, const QString& layerId) {
    return pageLayersPart(draft, layerId, [](CoverPageModel& page, const PageLayersPosition& position) {
        pageLayersHideBackground(page);
        if (position.freeIndex) {
            // The + 1 removes the layer itself too: with index 1 of four, 0 and 1 go, 2 and 3
            // stay. The drawn slots all remain.
            page.bgItems.erase(page.bgItems.begin(), page.bgItems.begin() + *position.freeIndex + 1);
        } else {
            page.bgItems.clear();
            pageLayersKeepSlots(page, [&](std::size_t index) { return index > *position.slotIndex; });
        }
    });
}

void CoverDesignerPageLayers::begin(const QString& layerId) {
    layerId_ = layerId;
    // Makes the first paint draw both parts anew; this relies on callers never passing -1 as key.
    key_ = -1;
}

void CoverDesignerPageLayers::end() {
    layerId_.reset();
    below_ = QImage();
    above_ = QImage();
}

bool CoverDesignerPageLayers::paint(QPainter& painter, const CoverDesignDraft& draft, double scale, double ratio,
                                    const QSize& pixels, qint64 key) {
    if (!layerId_) return false;
    // Built at every call, since this layer is what changes. Its success also means that below and
    // above succeed for the same draft and id, so their results are dereferenced unchecked.
    const std::optional<CoverDesignDraft> layer = only(draft, *layerId_);
    if (!layer) return false;
    if (key != key_ || below_.size() != pixels) {
        // Nothing but the dragged layer changes during the gesture.
        below_ = pageLayersRender(*below(draft, *layerId_), scale, ratio, pixels);
        above_ = pageLayersRender(*above(draft, *layerId_), scale, ratio, pixels);
        key_ = key;
    }
    painter.save();
    // Source replaces the target's pixels, alpha included, so nothing of an earlier frame shows
    // through transparent places. SourceOver has to be back before the layer is blended on top.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(0, 0), below_);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.scale(scale, scale);
    CoverStaticPreview::paintPage(painter, *layer);
    // Drops the scale before the upper image is drawn, as that image was already rendered at
    // scale.
    painter.restore();
    painter.drawImage(QPointF(0, 0), above_);
    return true;
}

}  // namespace quillory::cover
