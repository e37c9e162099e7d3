#pragma once
// The document rewrites behind the designer's edits: one layer replaced on
// the current page, or the page's JSON form edited, each giving a new
// document; and the templates of new layers. Inputs are never changed.

#include "features/cover/domain/cover_design_draft.h"

#include <QString>

#include <functional>

namespace quillory::cover {

using CoverLayerChange = std::function<CoverLayerModel(const CoverLayerModel&)>;
using CoverPageMapEdit = std::function<void(json::Json&)>;

class CoverDesignerPageEdits {
public:
    // The layer under id ("bgItem:<i>" or a slot key) becomes change(layer);
    // a locked free layer stays. The page's change count goes up by one.
    static CoverDesignDraft replaceLayer(const CoverDesignDraft& draft, const QString& id, const CoverLayerChange& change);
    // The current page rewritten through its JSON map; it also replaces the first of "pages".
    static CoverDesignDraft replaceCurrentPage(const CoverDesignDraft& draft, const CoverPageMapEdit& edit);

    // "bgItems" as a list (anything else as an empty one), edited and written back.
    static void editFreeLayers(json::Json& page, const std::function<void(json::Json&)>& edit);

    // New layers, n being the number of free layers before.
    static json::Json shapeTemplate(const QString& shape, int n);
    static json::Json imageTemplate();
    static json::Json textTemplate(int n);
    static json::Json bannerTemplate();
};

}  // namespace quillory::cover
