/*
 * Assembles the cover as JSON and turns it into a draft through the legacy adapter, so the
 * benchmarks start from the same kind of input as a stored design. benchCover() puts the pictures
 * into the cache and then refers to them by path, and benchDraft() parses the result. benchWarm()
 * comes last, before any timing, so that loading the pictures isn't measured.
 */
#pragma once
// The 12-layer cover of the renderer benchmarks: a background picture over a
// linear gradient, two picture layers, six shapes (star, arc and ring among
// them) and three text layers in "neon", "doubleStroke" and "arcUp". The
// pictures go into the session cache under "/bench/".

#include "features/cover/domain/cover_design_draft.h"
#include "features/cover/presentation/cover_session_image_cache.h"
#include "features/cover/presentation/cover_static_preview.h"

#include <QBuffer>
#include <QColor>
#include <QCoroTask>
#include <QImage>
#include <QWidget>

namespace quillory::bench {

inline QString benchPicture(const QString& name, QSize size, QColor colour) {
    QImage image(size, QImage::Format_ARGB32);
    // Varies the colour along the diagonals so the picture isn't one flat area. The factor runs
    // from 100 (unchanged) to 159: at x + y = 130 it is 110, ten percent brighter.
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) image.setPixelColor(x, y, colour.lighter(100 + (x + y) % 60));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QString path = QStringLiteral("/bench/") + name;
    // The path is only a key into the session cache and no file is written. A second call with the
    // same name puts its bytes under the same key.
    cover::CoverSessionImageCache::put(path, bytes);
    return path;
}

// The extra object carries the measures that differ from shape to shape, such as width,
// outerRadius or radiusRate.
inline json::Json benchShape(const char* shape, double x, double y, const char* hex, json::Json extra) {
    return {{"layout", {{"transform", {{"x", x}, {"y", y}}}}},
            {"style", {{"shape", shape}, {"background", {{"hex", hex}}}, {"extra", std::move(extra)}}}};
}

// The key decides which kind of preset is set: "effectPreset" for neon and doubleStroke,
// "shapePreset" for arcUp. All texts are centred at x = 0.
inline json::Json benchText(const char* text, double y, double size, const char* key, const char* preset) {
    return {{"layout", {{"transform", {{"x", 0}, {"y", y}}}}},
            {"style", {{"fontSize", size}, {"fill", "#FFFFFF"}, {"textAlign", "center"}, {key, preset}}},
            {"text", text}};
}

// Only the star's x position depends on the argument, so two covers made with different values
// differ in a single layer.
inline json::Json benchCover(double starX) {
    const QString background = benchPicture(QStringLiteral("night.png"), QSize(900, 1200), QColor(40, 50, 110));
    const QString left = benchPicture(QStringLiteral("left.png"), QSize(600, 400), QColor(200, 150, 80));
    const QString right = benchPicture(QStringLiteral("right.png"), QSize(600, 400), QColor(70, 130, 190));
    json::Json page = {
        {"background",
         {{"style",
           {{"color", {{"hex", "#1B1F3A"}}},
            {"image", {{"image", json::toUtf8(background)}}},
            {"gradientLayers", json::Json::array({{{"colors", {"#1B1F3A", "rgba(200, 80, 120, 0.8)"}}, {"angle", 60}}})}}}}},
        {"bgItems", json::Json::array()}};
    // Refers into page, so all items are added before page gets its text keys and is moved into
    // the result. Two pictures and six shapes go in here; with the background and three texts that
    // makes 12 layers.
    json::Json& items = page["bgItems"];
    items.push_back({{"image", json::toUtf8(left)},
                     {"layout", {{"transform", {{"x", -0.2}, {"y", 0.12}}}}},
                     {"style", {{"extra", {{"width", 110}, {"height", 80}}}}}});
    // Names its picture inside an object, where the left one uses a plain string, so the adapter
    // meets both forms; this layer is also the one that is rotated.
    items.push_back({{"image", {{"image", json::toUtf8(right)}}},
                     {"layout", {{"transform", {{"x", 0.2}, {"y", 0.12}, {"rotation", 8}}}}},
                     {"style", {{"extra", {{"width", 110}, {"height", 80}}}}}});
    items.push_back(benchShape("star", starX, -0.42, "#FFD34D", {{"width", 36}}));
    items.push_back(benchShape("arc", 0.36, -0.42, "#8EE3FF", {{"outerRadius", 20}, {"width", 40}}));
    items.push_back(benchShape("ring", 0, -0.02, "#FFFFFF", {{"outerRadius", 40}, {"width", 250}, {"radiusRate", 0.05}}));
    items.push_back(benchShape("line", 0, 0.3, "#FFFFFF", {{"width", 160}, {"height", 20}}));
    items.push_back(benchShape("icon", -0.38, 0.43, "#C0392B", {{"icon", "q"}, {"outerRadius", 16}}));
    items.push_back(benchShape("wedge", 0.38, 0.43, "#F39C12", {{"width", 34}}));
    page["title"] = benchText("星河夜渡", -0.25, 42, "effectPreset", "neon");
    page["subtitle"] = benchText("A Winter Crossing", -0.12, 18, "effectPreset", "doubleStroke");
    page["author"] = benchText("林秋 著", 0.36, 16, "shapePreset", "arcUp");
    return {{"design", {{"width", 300}, {"height", 400}}}, {"currentCover", std::move(page)}};
}

// The JSON goes through text, as the adapter takes a string.
inline cover::CoverDesignDraft benchDraft(double starX = -0.36) {
    return cover::CoverLegacyJsonAdapter::fromJsonString(json::toQString(benchCover(starX).dump()));
}

// Loads the draft's pictures into the cache before the timing starts (the
// wait never throws).
inline void benchWarm(const cover::CoverDesignDraft& draft) {
    // Serves only as the widget the wait needs. waitFor blocks until the loading is done, so the
    // widget outlives it.
    QWidget screen;
    QCoro::waitFor(cover::CoverStaticPreview::waitForResourcesReady(&screen, draft));
}

}  // namespace quillory::bench
