#pragma once
// The edits the cover screens apply to a document's current page. Each
// returns a new document and leaves its input untouched; a document without
// any page comes back as an equal copy. The edited page also replaces the
// first of "pages" (or becomes the only one), except in a single-page root.

#include "features/cover/domain/cover_design_draft.h"

#include <QString>

#include <optional>

namespace quillory::cover {

struct GradientPreset;

class CoverDraftWorkflow {
public:
    // Sets the text of the slot (and its "fontSize" when given) when the slot
    // holds a non-empty object; the layer becomes a text layer.
    static CoverDesignDraft updateNodeText(const CoverDesignDraft& draft, const QString& slotKey, const QString& text,
                                           std::optional<double> fontSize = std::nullopt);
    // templateObject: the raw entry of a novel layout. Its page replaces the
    // current one, keeping the old texts and refitting the title. The
    // template's subtitle is a Chinese placeholder: when the cover has no
    // subtitle of its own, subtitlePlaceholder (when given) takes its place.
    static CoverDesignDraft applyNovelTemplate(const CoverDesignDraft& draft, const json::Json& templateObject,
                                               const std::optional<QString>& subtitlePlaceholder = std::nullopt);
    // layoutItem: the raw entry of a layout; only the slots' layouts change.
    static CoverDesignDraft applyLayout(const CoverDesignDraft& draft, const json::Json& layoutItem);
    // A blank or missing family removes "fontFamily" from the text slots.
    static CoverDesignDraft applyFontFamily(const CoverDesignDraft& draft, const std::optional<QString>& fontFamily);
    static CoverDesignDraft addIconNode(const CoverDesignDraft& draft, const QString& iconName);

    // The fills of the background layer: each removes the others.
    static CoverDesignDraft applySolidColor(const CoverDesignDraft& draft, const QString& colour);
    static CoverDesignDraft applyGradient(const CoverDesignDraft& draft, const json::Json& gradient);
    static CoverDesignDraft applyGradientPreset(const CoverDesignDraft& draft, const GradientPreset& preset);
    static CoverDesignDraft applyBackgroundImage(const CoverDesignDraft& draft, const QString& path,
                                                 const std::optional<QString>& credit = std::nullopt,
                                                 const std::optional<QString>& creditUrl = std::nullopt);
    // Back to the default colour; a page without background stays as it is.
    static CoverDesignDraft removeBackgroundImage(const CoverDesignDraft& draft);
};

}  // namespace quillory::cover
