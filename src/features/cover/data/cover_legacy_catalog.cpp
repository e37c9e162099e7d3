/*
 * Turns the JSON lists into catalogue items, one per list element and in the same order. A loader
 * awaits readList, then itemsOf applies the mapper for that catalogue, which picks the texts and
 * the preview path and passes the whole JSON object along. Missing texts get fixed fallbacks, so
 * an incomplete entry still yields an item. Gradient presets take another way: their list goes to
 * parseGradientPresets, whose refusal becomes a CoverCatalogError.
 */
#include "features/cover/data/cover_legacy_catalog.h"

#include "features/cover/domain/cover_asset_resolver.h"
#include "shared/assets/app_asset_store.h"

#include <initializer_list>

namespace quillory::cover {

namespace {

using json::Json;
using ItemMapper = CoverLegacyCatalogItem (*)(const Json& object);

// A value of another type counts as absent, so a numeric id is passed over; an empty string still
// counts as text.
std::optional<QString> textAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) {
        return std::nullopt;
    }
    return json::toQString(it->get<std::string>());
}

// The first of keys holding text, else fallback.
QString firstText(const Json& object, std::initializer_list<const char*> keys, const QString& fallback) {
    // The order of keys is their priority: for {"id": 7, "name": "Sky"} the keys id, name give
    // "Sky", but an empty id would be returned as it is.
    for (const char* key : keys) {
        if (auto value = textAt(object, key)) {
            return *value;
        }
    }
    return fallback;
}

// Has no fallback, so that a caller can tell an entry without a path from one that names a path.
std::optional<QString> firstTextOf(const Json& object, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (auto value = textAt(object, key)) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<QString> bundled(const std::optional<QString>& path) {
    return path ? CoverAssetResolver::resolveBundledPath(*path) : std::nullopt;
}

// The name stands in for a missing id, and entries with neither share the id "picture", so ids are
// not certain to be unique.
CoverLegacyCatalogItem pictureItem(const Json& object) {
    return {firstText(object, {"id", "name"}, QStringLiteral("picture")),
            firstText(object, {"name"}, QStringLiteral("Picture")), object,
            bundled(firstTextOf(object, {"preview", "image", "picture", "src"}))};
}

CoverLegacyCatalogItem gradientItem(const Json& object) {
    return {firstText(object, {"id", "name"}, QStringLiteral("gradient")),
            firstText(object, {"name"}, QStringLiteral("Gradient")), object, std::nullopt};
}

// The entry's own preview wins when it resolves to a path that is not empty. Otherwise only
// entries marked "cn" get a path built from their code, and a missing language counts as "en".
// With language "cn" and code "abc" the result is "assets/cover/legacy/images/font/abc/font.svg";
// whether that file exists is not checked here.
std::optional<QString> fontPreview(const Json& object) {
    if (auto preview = bundled(textAt(object, "preview")); preview && !preview->isEmpty()) {
        return preview;
    }
    if (firstText(object, {"language"}, QStringLiteral("en")) != QLatin1String("cn")) {
        return std::nullopt;
    }
    // sname is used only when code holds no text at all; an empty code ends the search and gives
    // no preview.
    const QString code = firstText(object, {"code", "sname"}, QString());
    if (code.isEmpty()) {
        return std::nullopt;
    }
    return QStringLiteral("assets/cover/legacy/images/font/") + code + QStringLiteral("/font.svg");
}

CoverLegacyCatalogItem fontItem(const Json& object) {
    return {firstText(object, {"id", "name"}, QStringLiteral("font")),
            firstText(object, {"name"}, QStringLiteral("Font")), object, fontPreview(object)};
}

// The name serves as both id and label, and entries without one all become "icon".
CoverLegacyCatalogItem iconItem(const Json& object) {
    const QString id = firstText(object, {"name"}, QStringLiteral("icon"));
    return {id, id, object, std::nullopt};
}

CoverLegacyCatalogItem layoutItem(const Json& object) {
    return {firstText(object, {"name"}, QStringLiteral("layout")),
            firstText(object, {"name"}, QStringLiteral("Layout")), object, bundled(textAt(object, "picture"))};
}

// The preview path is passed on as written, not resolved through bundled as for pictures, fonts
// and layouts.
CoverLegacyCatalogItem novelLayoutItem(const Json& object) {
    return {firstText(object, {"id"}, QStringLiteral("novel-layout")),
            firstText(object, {"title", "id"}, QStringLiteral("Novel Layout")), object,
            textAt(object, "previewAssetPath")};
}

// Skips nothing: a stray number in the list still gives an item made of the mapper's fallbacks, so
// positions match the file.
QList<CoverLegacyCatalogItem> itemsOf(const Json& list, ItemMapper map) {
    QList<CoverLegacyCatalogItem> items;
    items.reserve(static_cast<qsizetype>(list.size()));
    for (const Json& element : list) {
        // An element that is no object stands for an empty one.
        items << map(element.is_object() ? element : Json::object());
    }
    return items;
}

}  // namespace

CoverCatalogError::CoverCatalogError(QString fileName, QString reason)
    : AppError(QStringLiteral("cover_catalog_invalid"),
               QStringLiteral("Cover catalogue \"%1\" cannot be read: %2").arg(fileName, reason)) {}

CoverLegacyCatalog::CoverLegacyCatalog(const assets::AppAssetStore& assets) : assets_(assets) {}

QCoro::Task<Json> CoverLegacyCatalog::readList(const assets::AppAssetStore& assets, QString fileName) {
    const QString path = kDataFolder + QLatin1Char('/') + fileName;
    const QString text = co_await assets.readText(path);
    std::optional<Json> document = json::parse(text);
    if (!document) {
        throw CoverCatalogError(fileName, QStringLiteral("not JSON"));
    }
    // Only text that fails to parse is an error; a valid document such as {} is treated as a list
    // without entries.
    Json list = document->is_array() ? std::move(*document) : Json::array();
    co_return list;
}

QCoro::Task<QList<CoverLegacyCatalogItem>> CoverLegacyCatalog::loadPictures() const {
    const Json list = co_await readList(assets_, QStringLiteral("pictures.json"));
    co_return itemsOf(list, pictureItem);
}

QCoro::Task<QList<CoverLegacyCatalogItem>> CoverLegacyCatalog::loadGradients() const {
    const Json list = co_await readList(assets_, QStringLiteral("gradientcss.json"));
    co_return itemsOf(list, gradientItem);
}

QCoro::Task<QList<CoverLegacyCatalogItem>> CoverLegacyCatalog::loadFonts() const {
    // Taken before the first co_await because the second read starts after it, when the catalogue
    // may already be gone. The other loaders read assets_ only once, before they can suspend.
    const assets::AppAssetStore& assets = assets_;
    const Json chinese = co_await readList(assets, QStringLiteral("zhfonts.json"));
    const Json others = co_await readList(assets, QStringLiteral("gfonts.json"));
    QList<CoverLegacyCatalogItem> items = itemsOf(chinese, fontItem);
    items << itemsOf(others, fontItem);
    co_return items;
}

QCoro::Task<QList<CoverLegacyCatalogItem>> CoverLegacyCatalog::loadIcons() const {
    const Json list = co_await readList(assets_, QStringLiteral("icons.json"));
    co_return itemsOf(list, iconItem);
}

QCoro::Task<QList<CoverLegacyCatalogItem>> CoverLegacyCatalog::loadLayouts() const {
    const Json list = co_await readList(assets_, QStringLiteral("layouts.json"));
    co_return itemsOf(list, layoutItem);
}

QCoro::Task<QList<CoverLegacyCatalogItem>> CoverLegacyCatalog::loadNovelLayouts() const {
    const Json list = co_await readList(assets_, QStringLiteral("novel-layouts.json"));
    co_return itemsOf(list, novelLayoutItem);
}

QCoro::Task<QList<GradientPreset>> CoverLegacyCatalog::loadGradientPresets() const {
    const QString fileName = QStringLiteral("gradients_parsed.json");
    // A top-level value that is no list reaches the parser as an empty list, so the parser cannot
    // tell the two apart.
    const Json list = co_await readList(assets_, fileName);
    QString reason;
    std::optional<QList<GradientPreset>> presets = parseGradientPresets(list, &reason);
    if (!presets) {
        throw CoverCatalogError(fileName, reason);
    }
    QList<GradientPreset> result = std::move(*presets);
    co_return result;
}

}  // namespace quillory::cover
