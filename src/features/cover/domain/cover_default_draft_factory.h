#pragma once
// The cover a work gets when it has no readable design yet, and the title
// size that keeps a title on one line of the canvas.

#include "features/cover/domain/cover_design_draft.h"

#include <QString>

#include <optional>

namespace quillory::cover {

class CoverDefaultDraftFactory {
public:
    // authorName is stored as given, even when empty; the author layer then
    // shows fallbackAuthorName, or the platform language's anonymous name.
    static CoverDesignDraft create(const QString& authorName, const QString& title,
                                   const std::optional<QString>& fallbackAuthorName = std::nullopt);

    // A horizontal title on a canvas of canvasWidth by canvasWidth / 0.75.
    static double calcTitleFontSize(const QString& title, double canvasWidth);

    // The largest size from 18 up to preferredSize (60 when none, at most 60)
    // at which the title fits, as a whole number; an empty title keeps
    // preferredSize unclamped. Nothing below 18 is tried.
    static double calcTitleFontSizeForBounds(const QString& title, std::optional<double> preferredSize,
                                             double canvasHeight, double canvasWidth,
                                             const QString& layoutPreset = QStringLiteral("horizontal"),
                                             double lineHeight = 1.1);
};

}  // namespace quillory::cover
