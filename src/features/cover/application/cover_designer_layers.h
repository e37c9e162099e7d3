#pragma once
// The layers of a cover page as the designer lists them (the background,
// each free layer, then the fixed slots; never the description), and the
// box of each in page coordinates: design units, origin at the top-left.

#include "features/cover/domain/cover_design_draft.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace quillory::cover {

enum class CoverDesignerLayerKind { background, text, image, node };

// "background", "text", "image", "node".
QString coverDesignerLayerKindName(CoverDesignerLayerKind kind);

struct CoverDesignerLayerEntry {
    QString id;
    QString label;
    CoverDesignerLayerKind kind = CoverDesignerLayerKind::node;
    CoverLayerModel layer;
    // Position in the page's free layers; none for slots.
    std::optional<int> bgIndex;
};

// "bgItem:<index>".
QString coverDesignerFreeLayerId(int index);
// The index of a "bgItem:<index>" id, when it parses.
std::optional<int> coverDesignerFreeLayerIndex(const QString& id);

// In drawing order; labels name free layers by id.
QList<CoverDesignerLayerEntry> coverDesignerLayerList(const CoverPageModel& page,
                                                      const QHash<QString, QString>& labels);
// "background", "title", "author", "subtitle", "section", "banner", then the
// free layers, then the other slots.
QList<CoverDesignerLayerEntry> coverDesignerToolbarOrder(const QList<CoverDesignerLayerEntry>& layers);

// W x H: the document's design size, else the page's, else 300 x 400.
QSizeF coverDesignerPageSize(const CoverDesignDraft& draft);

// A style number stored as an integer or a real; anything else is none.
std::optional<double> coverDesignerStyleNumber(const json::Json& style, const char* key);
bool coverDesignerStyleTrue(const json::Json& style, const char* key);

// A text layer's size before its scale factors: the text measured on one
// line, else the character estimate; the height from size and line height.
QSizeF coverDesignerNaturalTextSize(const CoverTextItem& layer);
// The entry's size before its scale factors.
QSizeF coverDesignerUnscaledSize(const CoverDesignerLayerEntry& entry, const QSizeF& page);
// The entry's box, centred by its transform and scaled; rotation is not part of it.
QRectF coverDesignerLayerRect(const CoverDesignerLayerEntry& entry, const QSizeF& page);

}  // namespace quillory::cover
