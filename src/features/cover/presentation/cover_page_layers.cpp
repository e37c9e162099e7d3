/*
 * Reads the loosely typed JSON of cover styles and turns it into brushes, picture paths, boxes and
 * shape outlines. Lookups go through coverStyleMember, so an absent member leads to a default or
 * to no result instead of an error. Gradients are taken from the structured layer first and from
 * CSS-like text second, and both share the same stop placement. Shapes take two steps:
 * coverShapeDrawing works out the geometry around the origin, and paintCoverShape draws it with a
 * painter already moved to the shape's centre.
 */
#include "features/cover/presentation/cover_page_layers.h"

#include "features/cover/presentation/cover_static_preview.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRegularExpression>

#include <cmath>
#include <numbers>

namespace quillory::cover {
namespace {

constexpr QRgb kPageRuleUnreadableColour = 0xFF888888;

// A number only from a JSON number: a value of another kind reads as absent.
std::optional<double> pageRuleNumber(const json::Json& map, const char* key) {
    const json::Json& value = coverStyleMember(map, key);
    return value.is_number() ? std::optional<double>(value.get<double>()) : std::nullopt;
}

QString pageRuleText(const json::Json& map, const char* key) {
    const json::Json& value = coverStyleMember(map, key);
    // Empty text stands for an absent member and for one of another kind alike, so callers need
    // only test isEmpty.
    return value.is_string() ? json::toQString(value.get<std::string>()) : QString();
}

// A decimal integer of any length, modulo 256.
int pageRuleChannel(QStringView digits) {
    int channel = 0;
    // Reducing at each digit keeps the int from overflowing on long input: "300" goes 3, 30, then
    // 300 % 256 = 44.
    for (const QChar digit : digits) channel = (channel * 10 + digit.digitValue()) % 256;
    return channel;
}

const QRegularExpression& pageRuleRgbForm() {
    // The pattern isn't anchored, so it finds a colour inside longer text as well. Spaces are
    // accepted only after the commas, and the fourth group, the alpha, may be absent.
    static const QRegularExpression form(QStringLiteral("rgba?\\(([0-9]+), *([0-9]+), *([0-9]+)(?:, *([0-9.]+))?\\)"));
    return form;
}

QColor pageRuleRgbColour(const QRegularExpressionMatch& match) {
    double alpha = 1;
    if (match.hasCaptured(4)) {
        bool ok = false;
        const double read = match.captured(4).toDouble(&ok);
        // An alpha that doesn't convert, such as "0.5.1", leaves the colour opaque.
        if (ok) alpha = read;
    }
    // An alpha of 0.5 gives 127.5, rounded to 128; 1.5 gives 383 before the clamp brings it to
    // 255.
    const int alphaByte = int(std::clamp(std::lround(alpha * 255), 0L, 255L));
    return QColor(pageRuleChannel(match.capturedView(1)), pageRuleChannel(match.capturedView(2)),
                  pageRuleChannel(match.capturedView(3)), alphaByte);
}

// Positions for the colours: the stops when there is one number per colour,
// else evenly spaced.
QGradientStops pageRuleStops(const QList<QColor>& colours, const json::Json& stops) {
    QList<double> positions;
    if (stops.is_array() && stops.size() == std::size_t(colours.size())) {
        for (const json::Json& stop : stops) {
            // Stopping early leaves fewer positions than colours, which makes the loop below space
            // all of them evenly instead of mixing both ways.
            if (!stop.is_number()) break;
            positions.append(std::clamp(stop.get<double>(), 0.0, 1.0));
        }
    }
    QGradientStops result;
    for (qsizetype i = 0; i < colours.size(); ++i) {
        // Needs at least two colours, since the divisor is the count less one; both callers check
        // this first. Three colours without usable stops stand at 0, 0.5 and 1.
        const double at = positions.size() == colours.size() ? positions[i] : double(i) / double(colours.size() - 1);
        result.append({at, colours[i]});
    }
    return result;
}

std::optional<QBrush> pageRuleLayerGradient(const json::Json& layer, const QSizeF& page) {
    const QList<QColor> colours = parseCoverColorList(coverStyleMember(layer, "colors"));
    // No brush here lets coverBackgroundGradient go on to the style's "gradient" member.
    if (colours.size() < 2) return std::nullopt;
    const QGradientStops stops = pageRuleStops(colours, coverStyleMember(layer, "stops"));
    if (pageRuleText(layer, "gradientType") == u"radial") {
        // The centre is given as fractions of the page and the radius is half the shorter side: a
        // 400 × 600 page without cx and cy gets centre (200, 300) and radius 200.
        QRadialGradient radial(QPointF(pageRuleNumber(layer, "cx").value_or(0.5) * page.width(),
                                       pageRuleNumber(layer, "cy").value_or(0.5) * page.height()),
                               std::min(page.width(), page.height()) / 2);
        radial.setStops(stops);
        return QBrush(radial);
    }
    const double w = page.width();
    const double h = page.height();
    const QString direction = pageRuleText(layer, "direction");
    // Left to right is the starting value; it stays for "toRight" and when there is neither a
    // known direction nor an angle.
    QLinearGradient linear(QPointF(0, h / 2), QPointF(w, h / 2));
    if (direction == u"toTop") {
        linear = QLinearGradient(QPointF(w / 2, h), QPointF(w / 2, 0));
    } else if (direction == u"toBottom") {
        linear = QLinearGradient(QPointF(w / 2, 0), QPointF(w / 2, h));
    } else if (direction == u"toLeft") {
        linear = QLinearGradient(QPointF(w, h / 2), QPointF(0, h / 2));
    } else if (direction != u"toRight") {
        // The angle counts only when the direction isn't one of the four names.
        if (const std::optional<double> angle = pageRuleNumber(layer, "angle")) {
            // From (-cos a, -sin a) to (cos a, sin a), each side running -1 to 1.
            const double a = *angle * std::numbers::pi / 180;
            // Maps -1 to 1 onto each page side. On a 400 × 600 page, 0 degrees runs left to right,
            // 90 degrees runs from (200, 0) to (200, 600), and 45 degrees from about (59, 88) to
            // (341, 512).
            const auto at = [w, h](double x, double y) { return QPointF((x + 1) / 2 * w, (y + 1) / 2 * h); };
            linear = QLinearGradient(at(-std::cos(a), -std::sin(a)), at(std::cos(a), std::sin(a)));
        }
    }
    linear.setStops(stops);
    return QBrush(linear);
}

std::optional<QBrush> pageRuleTextGradient(const json::Json& gradient, const QSizeF& page) {
    QString text = pageRuleText(gradient, "text");
    // The "css" member is read only when "text" is absent or empty.
    if (text.isEmpty()) text = pageRuleText(gradient, "css");
    if (text.isEmpty()) return std::nullopt;
    QList<QColor> colours;
    static const QRegularExpression hexForm(QStringLiteral("#([0-9A-Fa-f]{6})"));
    for (const QRegularExpressionMatch& match : hexForm.globalMatch(text)) {
        colours.append(QColor::fromRgb(0xFF000000u | match.captured(1).toUInt(nullptr, 16)));
    }
    for (const QRegularExpressionMatch& match : pageRuleRgbForm().globalMatch(text)) {
        colours.append(pageRuleRgbColour(match));
    }
    // Also keeps pageRuleStops from dividing by zero on a single colour.
    if (colours.size() < 2) return std::nullopt;
    const QGradientStops stops = pageRuleStops(colours, json::Json());
    if (text.contains(QStringLiteral("radial-gradient"))) {
        static const QRegularExpression position(QStringLiteral("at +(-?[0-9.]+)% +(-?[0-9.]+)%"));
        QPointF centre(page.width() / 2, page.height() / 2);
        if (const QRegularExpressionMatch match = position.match(text); match.hasMatch()) {
            // "at 30% 70%" on a 400 × 600 page puts the centre at (120, 420); without such a
            // position it stays in the middle.
            centre = QPointF(match.captured(1).toDouble() / 100 * page.width(),
                             match.captured(2).toDouble() / 100 * page.height());
        }
        QRadialGradient radial(centre, std::min(page.width(), page.height()) / 2);
        radial.setStops(stops);
        return QBrush(radial);
    }
    // Text that doesn't contain "radial-gradient" is painted from the top edge to the bottom edge.
    QLinearGradient linear(QPointF(page.width() / 2, 0), QPointF(page.width() / 2, page.height()));
    linear.setStops(stops);
    return QBrush(linear);
}

QPainterPath pageRuleStar(double outer) {
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart alternate between the tips and the inner corners: an outer
        // radius of 50 puts the inner ones at 19. Starting at -90 degrees puts the first tip
        // straight up, because y grows downwards.
        const double radius = i % 2 == 0 ? outer : outer * 0.38;
        const double angle = (-90 + 36 * i) * std::numbers::pi / 180;
        const QPointF point(radius * std::cos(angle), radius * std::sin(angle));
        i == 0 ? star.moveTo(point) : star.lineTo(point);
    }
    star.closeSubpath();
    return star;
}

QPainterPath pageRuleHexagon(double radius) {
    QPainterPath hexagon;
    for (int i = 0; i < 6; ++i) {
        // Corners stand 60 degrees apart from straight up, so the hexagon rests on a point, not on
        // a side.
        const double angle = (-90 + 60 * i) * std::numbers::pi / 180;
        const QPointF point(radius * std::cos(angle), radius * std::sin(angle));
        i == 0 ? hexagon.moveTo(point) : hexagon.lineTo(point);
    }
    hexagon.closeSubpath();
    return hexagon;
}

QRectF pageRuleCentred(const QSizeF& size) { return {-size.width() / 2, -size.height() / 2, size.width(), size.height()}; }

}  // namespace

const json::Json& coverStyleMember(const json::Json& map, const char* key) {
    // A shared null value is returned for anything missing, so lookups can be chained without
    // checks. A found member is a reference into map and is valid only as long as map is alive and
    // unchanged.
    static const json::Json missing;
    if (!map.is_object()) return missing;
    const auto found = map.find(key);
    return found == map.end() ? missing : *found;
}

QList<QColor> parseCoverColorList(const json::Json& list) {
    QList<QColor> colours;
    if (!list.is_array()) return colours;
    for (const json::Json& entry : list) {
        const QString text = entry.is_string() ? json::toQString(entry.get<std::string>()) : json::toQString(entry.dump());
        if (text.startsWith(u'#')) {
            colours.append(CoverStaticPreview::parseColor(entry).value_or(QColor::fromRgba(kPageRuleUnreadableColour)));
        } else if (const QRegularExpressionMatch match = pageRuleRgbForm().match(text); match.hasMatch()) {
            colours.append(pageRuleRgbColour(match));
        } else {
            // Each entry yields exactly one colour, unreadable ones included, so the list keeps
            // its length and still pairs with the stops by index.
            colours.append(QColor::fromRgba(kPageRuleUnreadableColour));
        }
    }
    return colours;
}

std::optional<QBrush> coverBackgroundGradient(const json::Json& style, const QSizeF& page) {
    const json::Json& layers = coverStyleMember(style, "gradientLayers");
    if (layers.is_array() && !layers.empty() && layers.front().is_object()) {
        // Only the first layer is used; when it gives no brush, the text gradient is tried.
        if (std::optional<QBrush> brush = pageRuleLayerGradient(layers.front(), page)) return brush;
    }
    const json::Json& gradient = coverStyleMember(style, "gradient");
    if (gradient.is_object()) return pageRuleTextGradient(gradient, page);
    return std::nullopt;
}

QString coverImageLayerPath(const CoverImageItem& layer) {
    // The picture is either the path itself or an object holding the path under "image".
    if (layer.image.is_string()) return json::toQString(layer.image.get<std::string>());
    return pageRuleText(layer.image, "image");
}

QString coverStyleImagePath(const json::Json& style) { return pageRuleText(coverStyleMember(style, "image"), "image"); }

QStringList coverPageImagePaths(const CoverPageModel& page) {
    QStringList paths;
    const auto collect = [&paths](const CoverLayerModel& layer) {
        const auto* image = std::get_if<CoverImageItem>(&layer);
        // Image layers name their own picture; for other layers the path comes from the style.
        const QString path = image != nullptr ? coverImageLayerPath(*image) : coverStyleImagePath(layerBase(layer).style);
        // Empty paths are dropped and repeated ones kept once, at their first place in the order
        // background, items, banner.
        if (!path.isEmpty() && !paths.contains(path)) paths.append(path);
    };
    if (const std::optional<CoverLayerModel>& background = page.slot(CoverSlot::background)) collect(*background);
    for (const CoverLayerModel& layer : page.bgItems) collect(layer);
    if (const std::optional<CoverLayerModel>& banner = page.slot(CoverSlot::banner)) collect(*banner);
    return paths;
}

CoverImageLayerBox coverImageLayerBox(const json::Json& style, const QSizeF& page) {
    const json::Json& extra = coverStyleMember(style, "extra");
    // Without sizes of its own, a layer on a 400 × 600 page gets a box of 264 × 156.
    return {QSizeF(pageRuleNumber(extra, "width").value_or(0.66 * page.width()),
                   pageRuleNumber(extra, "height").value_or(0.26 * page.height())),
            pageRuleNumber(extra, "radius").value_or(20)};
}

CoverShapeDrawing coverShapeDrawing(const json::Json& style) {
    CoverShapeDrawing drawing;
    const double opacity = std::clamp(pageRuleNumber(style, "opacity").value_or(1), 0.0, 1.0);
    const json::Json& background = coverStyleMember(style, "background");
    drawing.colour = background.is_object() && background.contains("hex")
                         ? CoverStaticPreview::parseColor(background["hex"]).value_or(QColor(Qt::white))
                         : QColor(Qt::white);
    // Replaces whatever alpha the parsed colour had, so the style's opacity alone decides how
    // transparent the shape is.
    drawing.colour.setAlphaF(float(opacity));

    const json::Json& extra = coverStyleMember(style, "extra");
    const double r = pageRuleNumber(extra, "outerRadius").value_or(56);
    const std::optional<double> givenWidth = pageRuleNumber(extra, "width");
    const std::optional<double> givenHeight = pageRuleNumber(extra, "height");
    // Sizes not given follow the outer radius: the default 56 gives a width of 123.2 and a height
    // of 67.2.
    const double width = givenWidth.value_or(2.2 * r);
    const double height = givenHeight.value_or(1.2 * r);
    // Sets the stroke thickness of a ring and the corner radius of a rectangle; the other shapes
    // don't use it.
    const double radiusRate = pageRuleNumber(extra, "radiusRate").value_or(0.5);
    const QSizeF square(width, width);
    QString shape = pageRuleText(style, "shape");
    if (shape.isEmpty()) shape = QStringLiteral("rect");

    if (shape == u"ring") {
        drawing.box = square;
        drawing.strokeWidth = r * std::max(radiusRate, 0.14);
        // Half the stroke lies outside the path, so the radius shrinks by that much to end at the
        // box edge: width 123.2 with stroke 28 gives 61.6 - 14 = 47.6. A stroke wider than the box
        // gives 0, not a negative radius.
        const double radius = std::max(0.0, width / 2 - drawing.strokeWidth / 2);
        drawing.stroke.addEllipse(QPointF(0, 0), radius, radius);
    } else if (shape == u"circle") {
        drawing.box = square;
        drawing.fill.addEllipse(pageRuleCentred(square));
    } else if (shape == u"ellipse") {
        drawing.box = QSizeF(width, height);
        drawing.fill.addEllipse(pageRuleCentred(drawing.box));
    } else if (shape == u"icon") {
        // Uses the given sizes, not width and height, because the icon box has its own defaults:
        // 1.6 × 56 = 89.6 each way.
        drawing.box = QSizeF(givenWidth.value_or(1.6 * r), givenHeight.value_or(1.6 * r));
        drawing.fill.addRoundedRect(pageRuleCentred(drawing.box), 0.28 * r, 0.28 * r);
        // An empty "icon" text draws the box alone.
        const json::Json& icon = coverStyleMember(extra, "icon");
        const QString text = icon.is_string() ? json::toQString(icon.get<std::string>()) : QStringLiteral("@");
        if (!text.isEmpty()) {
            // A character outside the basic plane, such as an emoji, takes two QChars and must be
            // cut as a pair, or half a character would be drawn.
            const qsizetype length = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
            drawing.letter = text.left(length).toUpper();
        }
        drawing.letterSize = 0.44 * givenWidth.value_or(r);
    } else if (shape == u"star") {
        drawing.box = square;
        drawing.fill = pageRuleStar(width / 2);
    } else if (shape == u"regularPolygon") {
        drawing.box = square;
        drawing.fill = pageRuleHexagon(width / 2);
    } else if (shape == u"line") {
        // The line is 0.15 of the height thick but at least 3: a height of 67.2 gives 10.08, a
        // height of 10 gives 3.
        drawing.box = QSizeF(width, std::max(0.15 * height, 3.0));
        drawing.fill.addRoundedRect(pageRuleCentred(drawing.box), 2, 2);
    } else if (shape == u"arc") {
        drawing.box = square;
        drawing.strokeWidth = 0.12 * r;
        drawing.roundCaps = true;
        const double radius = std::max(0.0, width / 2 - drawing.strokeWidth / 2);
        const QRectF circle(-radius, -radius, 2 * radius, 2 * radius);
        // 270 degrees from straight up, clockwise (Qt's angles run counter-clockwise).
        drawing.stroke.arcMoveTo(circle, 90);
        // The sweep passes right and bottom and ends at the left, leaving the upper left quarter
        // open.
        drawing.stroke.arcTo(circle, 90, -270);
    } else if (shape == u"wedge") {
        drawing.box = square;
        const QRectF circle = pageRuleCentred(square);
        drawing.fill.moveTo(0, 0);
        // The path stands at the centre, so arcTo first draws a straight edge out to the top of
        // the circle; closing the subpath adds the edge back to the centre.
        drawing.fill.arcTo(circle, 90, -270);
        drawing.fill.closeSubpath();
    } else {
        // Takes "rect", the default for a missing shape, and any name not matched above; by
        // default the corners get a radius of 56 × 0.5 = 28.
        drawing.box = QSizeF(width, height);
        drawing.fill.addRoundedRect(pageRuleCentred(drawing.box), r * radiusRate, r * radiusRate);
    }
    return drawing;
}

void paintCoverShape(QPainter& painter, const CoverShapeDrawing& shape) {
    if (!shape.fill.isEmpty()) painter.fillPath(shape.fill, shape.colour);
    if (!shape.stroke.isEmpty()) {
        QPen pen(shape.colour, shape.strokeWidth);
        pen.setCapStyle(shape.roundCaps ? Qt::RoundCap : Qt::FlatCap);
        painter.strokePath(shape.stroke, pen);
    }
    if (!shape.letter.isEmpty()) {
        QFont font = painter.font();
        // setPixelSize needs a value above zero, so tiny boxes still get 1; the default 0.44 × 56
        // = 24.64 becomes 25.
        font.setPixelSize(std::max(1, int(std::lround(shape.letterSize))));
        font.setBold(true);
        // The font and pen set for the letter remain on the painter afterwards, so a caller that
        // needs the old ones must save and restore them around this call.
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(pageRuleCentred(shape.box), Qt::AlignCenter, shape.letter);
    }
}

}  // namespace quillory::cover
