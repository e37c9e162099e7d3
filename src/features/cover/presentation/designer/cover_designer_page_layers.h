#pragma once
// The page picture of the designer canvas while one layer is dragged: what
// the renderer draws below that layer and above it is drawn once per
// gesture, and each update draws only the dragged layer between the two.

#include "features/cover/domain/cover_design_draft.h"

#include <QImage>
#include <QString>

#include <optional>

class QPainter;

namespace quillory::cover {

class CoverDesignerPageLayers {
public:
    // Starts a new gesture on the layer; the parts are drawn at its first paint.
    void begin(const QString& layerId);
    void end();
    bool active() const { return layerId_.has_value(); }

    // Paints the page at scale into painter (whose device is pixels at ratio);
    // false when the layer is not one the renderer draws, so the caller
    // draws the whole page instead. key changes whenever the parts must be drawn again.
    bool paint(QPainter& painter, const CoverDesignDraft& draft, double scale, double ratio, const QSize& pixels,
               qint64 key);

    // The document with only the layers the renderer draws before (below) or after (above) the layer.
    static std::optional<CoverDesignDraft> below(const CoverDesignDraft& draft, const QString& layerId);
    static std::optional<CoverDesignDraft> only(const CoverDesignDraft& draft, const QString& layerId);
    static std::optional<CoverDesignDraft> above(const CoverDesignDraft& draft, const QString& layerId);

private:
    std::optional<QString> layerId_;
    qint64 key_ = -1;
    QImage below_;
    QImage above_;
};

}  // namespace quillory::cover
