#pragma once
// The five built-in catalogues a cover collection page browses.

#include "features/cover/domain/cover_design_draft.h"
#include "features/cover/domain/cover_legacy_catalog_item.h"

#include <QString>

namespace quillory::cover {

enum class CoverCollectionKind { picture, color, font, icon, layout };

// "picture", "color", "font", "icon", "layout": the kind in tile keys and save sources.
QString coverCollectionKindName(CoverCollectionKind kind);

// The localisation key of the page's title.
QString coverCollectionTitleKey(CoverCollectionKind kind);

// The draft after choosing the entry: a picture's preview becomes the
// background picture, a colour's object the background gradient, a font's id
// the texts' family ("Font", the default font, the empty one), an icon's id a
// new icon layer, a layout's object the slots' layouts. An entry without
// what its kind needs leaves the draft as it is.
CoverDesignDraft applyCoverCollectionItem(CoverCollectionKind kind, const CoverDesignDraft& draft,
                                          const CoverLegacyCatalogItem& item);

}  // namespace quillory::cover
