#pragma once
// The drawing rules of a cover page's background and its picture and shape
// layers, apart from the view so they can be probed one by one.

#include "features/cover/domain/cover_design_draft.h"

#include <QBrush>
#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QSizeF>
#include <QStringList>

#include <optional>

class QPainter;

namespace quillory::cover {

// A member of a style map, or null when the map is none or lacks it.
const json::Json& coverStyleMember(const json::Json& map, const char* key);

// Gradient colour lists: "#..." through parseColor, else the first rgb()/rgba()
// form; #888888 for anything unreadable. One colour per entry.
QList<QColor> parseCoverColorList(const json::Json& list);

// The background slot's gradient over a page of the size, when its style
// names one.
std::optional<QBrush> coverBackgroundGradient(const json::Json& style, const QSizeF& page);

// The picture path of a picture layer: its "image" text, or the "image" text
// of the map stored there.
QString coverImageLayerPath(const CoverImageItem& layer);
// The background picture of a style: its "image" map's "image" text.
QString coverStyleImagePath(const json::Json& style);
// Every picture the page draws or may draw once shown: the background, the
// free layers and the banner, hidden ones included, distinct, in order.
QStringList coverPageImagePaths(const CoverPageModel& page);

// A picture layer's box and corner radius on a page of the size.
struct CoverImageLayerBox {
    QSizeF size;
    double radius = 20;
};
CoverImageLayerBox coverImageLayerBox(const json::Json& style, const QSizeF& page);

// A shape layer, drawn about its box's centre at the origin.
struct CoverShapeDrawing {
    QSizeF box;
    QPainterPath fill;     // filled in the colour
    QPainterPath stroke;   // stroked in the colour (ring, arc)
    double strokeWidth = 0;
    bool roundCaps = false;
    QString letter;        // the icon's letter, white and bold
    double letterSize = 0;
    QColor colour;
};
CoverShapeDrawing coverShapeDrawing(const json::Json& style);
void paintCoverShape(QPainter& painter, const CoverShapeDrawing& shape);

}  // namespace quillory::cover
