/*
 * Produces new cover documents from edits to the current page, and supplies the JSON for newly
 * added layers. A single-layer change works on the typed page, while a wider edit goes through the
 * page's JSON form and back. Both end in the same helper, which stores the result as the current
 * cover and decides whether the page list changes too. Without a current page, the document comes
 * back unchanged and the edit callback is not run.
 */
#include "features/cover/application/cover_designer_page_edits.h"

#include "features/cover/application/cover_designer_layers.h"

namespace quillory::cover {
namespace {

// The slots an edit may address by their key; the description is never one.
constexpr CoverSlot kEditableSlots[] = {CoverSlot::title,  CoverSlot::subtitle,     CoverSlot::author,
                                        CoverSlot::section, CoverSlot::background, CoverSlot::banner,
                                        CoverSlot::extraPicture, CoverSlot::logo,  CoverSlot::frame,
                                        CoverSlot::extraFrame,   CoverSlot::screenshot};

// A visible layout without rotation; x and y are shares of the page measured from its centre.
json::Json editLayout(double x, double y, double scale) {
    return {{"show", true},
            {"align", "none"},
            {"transform", {{"x", x}, {"y", y}, {"scale", scale}, {"rotation", 0}}}};
}

// The new page in place of the current one: pages as the rule of the edit says.
CoverDesignDraft withCurrentPage(CoverDesignDraft next, CoverPageModel page, bool replaceFirst) {
    // An empty list receives the page unless legacyPageRoot is set. A filled list changes only on
    // request, and then only in its first entry.
    if (next.pages.empty()) {
        if (!next.legacyPageRoot) next.pages.push_back(page);
    } else if (replaceFirst) {
        next.pages.front() = page;
    }
    // Must stay last, since the move empties page and the list needs its copy before that.
    next.currentCover = std::move(page);
    return next;
}

}  // namespace

CoverDesignDraft CoverDesignerPageEdits::replaceLayer(const CoverDesignDraft& draft, const QString& id,
                                                      const CoverLayerChange& change) {
    // The document types are values: a copy shares nothing with its source,
    // and skips the JSON round trip on every pointer movement of a drag.
    CoverDesignDraft copy = draft;
    const CoverPageModel* current = copy.currentPage();
    if (current == nullptr) return copy;
    // Moving avoids a second copy of the page but leaves currentCover hollow until withCurrentPage
    // fills it again, so current must not be read after this.
    CoverPageModel page = copy.currentCover ? std::move(*copy.currentCover) : *current;
    // An id that parses as a free layer never reaches the slots. An index out of range, an unknown
    // key or an empty slot changes no layer, yet the change count still rises.
    if (const std::optional<int> index = coverDesignerFreeLayerIndex(id)) {
        if (*index >= 0 && *index < int(page.bgItems.size())) {
            CoverLayerModel& layer = page.bgItems[std::size_t(*index)];
            // A locked free layer keeps its place and look; the step still counts.
            if (!coverDesignerStyleTrue(layerBase(layer).style, "locked")) layer = change(layer);
        }
    } else {
        for (const CoverSlot slot : kEditableSlots) {
            std::optional<CoverLayerModel>& layer = page.slot(slot);
            if (layer && id == QLatin1String(coverSlotKey(slot))) layer = change(*layer);
        }
    }
    // A missing count is taken as 0, so the first edit stores 1.
    page.changeCount = page.changeCount.value_or(0) + 1;
    // The old list stays: none of its entries is the copied current page.
    return withCurrentPage(std::move(copy), std::move(page), false);
}

CoverDesignDraft CoverDesignerPageEdits::replaceCurrentPage(const CoverDesignDraft& draft,
                                                            const CoverPageMapEdit& edit) {
    const CoverPageModel* current = draft.currentPage();
    if (current == nullptr) return draft;
    // The edit sees a separate map, so the source draft stays as it was. Unlike replaceLayer, this
    // path does not raise the change count itself.
    json::Json map = current->toJson();
    edit(map);
    return withCurrentPage(draft, CoverPageModel::fromJson(map), true);
}

// Entries that are not objects are dropped before the edit runs, so positions close up: in
// [object, 3, object] the second object has index 1. The page is written only after edit returns.
void CoverDesignerPageEdits::editFreeLayers(json::Json& page, const std::function<void(json::Json&)>& edit) {
    json::Json items = json::Json::array();
    if (const auto found = page.find("bgItems"); found != page.end() && found->is_array()) {
        for (const json::Json& item : *found) {
            if (item.is_object()) items.push_back(item);
        }
    }
    edit(items);
    page["bgItems"] = std::move(items);
}

json::Json CoverDesignerPageEdits::shapeTemplate(const QString& shape, int n) {
    json::Json style = {{"shape", json::toUtf8(shape)},
                        {"background", {{"hex", "#5ac8fa"}}},
                        {"opacity", 0.85},
                        {"strokeWidth", 0.0}};
    if (shape == QLatin1String("icon")) style["extra"] = {{"width", 72}, {"height", 72}, {"icon", "star_fill"}};
    return {{"layout", editLayout(n * 0.12 - 0.32, -0.36, 1)}, {"style", std::move(style)}};
}

json::Json CoverDesignerPageEdits::imageTemplate() {
    // The 200 x 200 size at scale 0.5 shows as 100 x 100, a little above the page centre.
    return {{"layout", editLayout(0, -0.12, 0.5)},
            {"style",
             {{"shape", "image"},
              {"opacity", 0.9},
              {"background", {{"hex", "#cccccc"}}},
              {"extra", {{"width", 200}, {"height", 200}}}}},
            {"image", ""}};
}

// The number in the text counts free layers of every kind, so after two shapes the first text is
// "文本 3".
json::Json CoverDesignerPageEdits::textTemplate(int n) {
    return {{"layout", editLayout(0, -0.2, 1)},
            {"style",
             {{"shape", "text"},
              {"fontFamily", "default"},
              {"fontSize", 22},
              {"textAlign", "center"},
              {"fill", "#333333"},
              {"opacity", 1.0}}},
            {"text", json::toUtf8(QStringLiteral("文本 ") + QString::number(n + 1))}};
}

json::Json CoverDesignerPageEdits::bannerTemplate() {
    // On a 300 x 400 page the 260 x 160 box is centred at (150, 312) and spans 232 to 392
    // vertically, just inside the lower edge.
    return {{"layout", editLayout(0, 0.28, 1)},
            {"style", {{"shape", "image"}, {"opacity", 0.85}, {"extra", {{"width", 260}, {"height", 160}}}}},
            {"image", ""}};
}

}  // namespace quillory::cover
