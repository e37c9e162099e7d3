/*
 * Reads cover designs from JSON into typed drafts and writes them back. CoverLegacyJsonAdapter
 * parses the text, and CoverDesignDraft::fromJson works down through locales, pages and layers to
 * layouts and transforms; the toJson methods build the same tree again. Levels that have a
 * rawExtra keep the keys no reader claims there and write them out first. A member of the wrong
 * type generally reads as missing, while unparsable text and a changeCount out of range throw
 * CoverDesignFormatError.
 */
#include "features/cover/domain/cover_design_draft.h"

#include <initializer_list>
#include <string_view>

namespace quillory::cover {

namespace {

using json::Json;

// Indexed by the number of the CoverSlot, so the order has to follow the enum: swapping two
// entries would file layers under each other's keys. If kCoverSlotCount grows without a new name
// here, the last entry is a null pointer.
constexpr const char* kCoverDraftSlotKeys[kCoverSlotCount] = {
    "title", "subtitle", "description", "author", "section", "background",
    "banner", "extraPicture", "logo", "frame", "extraFrame", "screenshot"};

// The member's value, or nullptr when missing; a present null counts as present.
const Json* coverDraftMember(const Json& object, std::string_view key) {
    // The pointer leads into object and holds only as long as object lives unchanged.
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<QString> coverDraftText(const Json& object, std::string_view key) {
    const Json* value = coverDraftMember(object, key);
    // A number or null under the key counts as missing, but an empty string is a value and is
    // kept.
    if (value == nullptr || !value->is_string()) {
        return std::nullopt;
    }
    return json::toQString(value->get_ref<const std::string&>());
}

std::optional<double> coverDraftReal(const Json& object, std::string_view key) {
    const Json* value = coverDraftMember(object, key);
    return value == nullptr ? std::nullopt : asDouble(*value);
}

const Json& coverDraftEmptyObject() {
    // Static, because callers hold a reference to it after the call has returned.
    static const Json empty = Json::object();
    return empty;
}

// The object rule without the copy: readers only look, and copy what they keep.
const Json& coverDraftObjectView(const Json& value) {
    return value.is_object() ? value : coverDraftEmptyObject();
}

// The list rule, each element read by reader.
template <typename T, typename Reader>
std::vector<T> coverDraftList(const Json& object, std::string_view key, Reader reader) {
    std::vector<T> items;
    const Json* value = coverDraftMember(object, key);
    if (value == nullptr || !value->is_array()) {
        return items;
    }
    items.reserve(value->size());
    // Each element gives one item, even one that is not an object: the readers used here turn it
    // into an item with default values. Positions in the list therefore stay the same.
    for (const Json& element : *value) {
        items.push_back(reader(element));
    }
    return items;
}

bool coverDraftIsOneOf(std::string_view key, std::initializer_list<std::string_view> known) {
    for (const std::string_view name : known) {
        if (key == name) {
            return true;
        }
    }
    return false;
}

bool coverDraftIsSlotKey(std::string_view key) {
    for (const char* name : kCoverDraftSlotKeys) {
        if (key == name) {
            return true;
        }
    }
    return false;
}

// The keys of object that no reader claims, in their stored order.
template <typename Known>
Json coverDraftExtras(const Json& object, Known known) {
    // The known test of a reader should name each key the reader turns into a field. A key left
    // out is held twice, and after its field is cleared the old copy in rawExtra would still be
    // written.
    Json extras = Json::object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!known(std::string_view(it.key()))) {
            extras[it.key()] = it.value();
        }
    }
    return extras;
}

// An object starting with the unknown keys, so the known ones always follow.
Json coverDraftStartWith(const Json& rawExtra) { return rawExtra.is_object() ? rawExtra : Json::object(); }

// Appends key after what is already there, even when an unknown key had the
// same name, so the written order stays unknown keys first.
void coverDraftPut(Json& object, const char* key, Json value) {
    object.erase(key);
    object[key] = std::move(value);
}

Json coverDraftTextValue(const QString& text) { return Json(json::toUtf8(text)); }

template <typename T>
Json coverDraftListJson(const std::vector<T>& items) {
    Json list = Json::array();
    for (const T& item : items) {
        list.push_back(item.toJson());
    }
    return list;
}

// A root that is itself one page, by the order of the legacy tests.
bool coverDraftIsLegacyPageRoot(const Json& root) {
    // These keys belong to a full draft and settle the question before any slot key is looked at.
    for (const char* key : {"currentCover", "pages", "locales"}) {
        if (root.contains(key)) {
            return false;
        }
    }
    // Presence is enough here, even with a null value, since a full draft has neither key at its
    // root.
    if (root.contains("background") || root.contains("bgItems")) {
        return true;
    }
    // These names can also be plain texts of a full draft, so only an object marks a page:
    // {"title": "A"} is a full draft, {"title": {"text": "A"}} is a page. An empty object is a
    // full draft.
    for (const char* key : {"title", "subtitle", "author", "description", "banner"}) {
        const Json* value = coverDraftMember(root, key);
        if (value != nullptr && value->is_object()) {
            return true;
        }
    }
    return false;
}

}  // namespace

json::Json asJsonMap(const json::Json& value) { return value.is_object() ? value : Json::object(); }

std::optional<double> asDouble(const json::Json& value) {
    // Integers count as numbers and come out as doubles; a text such as "20" gives nothing.
    if (!value.is_number()) {
        return std::nullopt;
    }
    return value.get<double>();
}

// The slot has to be one of the enum's real values, as the index is not checked.
const char* coverSlotKey(CoverSlot slot) { return kCoverDraftSlotKeys[std::size_t(slot)]; }

// --- transform and layout ---

CoverLayoutTransform CoverLayoutTransform::fromJson(const json::Json& value) {
    // Missing or non-numeric members fall back to no shift, scale 1 and no rotation. This level
    // has no rawExtra, so other keys are not carried over.
    const Json& object = coverDraftObjectView(value);
    CoverLayoutTransform transform;
    transform.x = coverDraftReal(object, "x").value_or(0);
    transform.y = coverDraftReal(object, "y").value_or(0);
    transform.scale = coverDraftReal(object, "scale").value_or(1);
    transform.rotation = coverDraftReal(object, "rotation").value_or(0);
    transform.scaleX = coverDraftReal(object, "scaleX");
    // The lower-case spelling is tried only when "scaleX" gives no number. It is written back as
    // "scaleX", so {"scalex": 2} returns as {"scaleX": 2} beside the other members.
    if (!transform.scaleX) {
        transform.scaleX = coverDraftReal(object, "scalex");
    }
    transform.scaleY = coverDraftReal(object, "scaleY");
    if (!transform.scaleY) {
        transform.scaleY = coverDraftReal(object, "scaley");
    }
    return transform;
}

json::Json CoverLayoutTransform::toJson() const {
    Json object = Json::object();
    object["x"] = x;
    object["y"] = y;
    object["scale"] = scale;
    // Written only when set, so a transform that was read with "scale" alone does not gain
    // separate axis values.
    if (scaleX) {
        object["scaleX"] = *scaleX;
    }
    if (scaleY) {
        object["scaleY"] = *scaleY;
    }
    object["rotation"] = rotation;
    return object;
}

CoverLayoutModel CoverLayoutModel::fromJson(const json::Json& value) {
    const Json& object = coverDraftObjectView(value);
    CoverLayoutModel layout;
    layout.align = coverDraftText(object, "align").value_or(QStringLiteral("none"));
    // Only a real boolean counts: 0 or "true" leaves the member's default in place.
    if (const Json* show = coverDraftMember(object, "show"); show != nullptr && show->is_boolean()) {
        layout.show = show->get<bool>();
    }
    if (const Json* draggable = coverDraftMember(object, "draggable"); draggable != nullptr && draggable->is_boolean()) {
        layout.draggable = draggable->get<bool>();
    }
    // A transform that is present but not an object still goes through the reader and comes out
    // with its fallback values.
    if (const Json* transform = coverDraftMember(object, "transform")) {
        layout.transform = CoverLayoutTransform::fromJson(*transform);
    }
    layout.rawExtra = coverDraftExtras(object, [](std::string_view key) {
        return coverDraftIsOneOf(key, {"align", "show", "draggable", "transform"});
    });
    return layout;
}

json::Json CoverLayoutModel::toJson() const {
    Json object = coverDraftStartWith(rawExtra);
    coverDraftPut(object, "align", coverDraftTextValue(align));
    coverDraftPut(object, "show", show);
    if (draggable) {
        coverDraftPut(object, "draggable", true);
    }
    coverDraftPut(object, "transform", transform.toJson());
    return object;
}

// --- layers ---

const CoverLayerBase& layerBase(const CoverLayerModel& layer) {
    // The stated return type is needed: without it the lambda would return a copy, of a different
    // type for each alternative, which std::visit does not accept.
    return std::visit([](const auto& item) -> const CoverLayerBase& { return item; }, layer);
}

// The writable twin. The reference ends when the variant is given another alternative, so it
// should not be kept across such an assignment.
CoverLayerBase& layerBase(CoverLayerModel& layer) {
    return std::visit([](auto& item) -> CoverLayerBase& { return item; }, layer);
}

CoverLayerModel coverLayerFromJson(const QString& slot, const json::Json& value) {
    const Json& object = coverDraftObjectView(value);
    // The slot name comes from the caller, not from the JSON, and coverLayerToJson does not write
    // it: the key or list that holds the layer says where it belongs.
    CoverLayerBase base;
    base.slot = slot;
    if (const Json* layout = coverDraftMember(object, "layout")) {
        base.layout = CoverLayoutModel::fromJson(*layout);
    }
    // A style that is not an object is ignored, leaving the base's own default.
    if (const Json* style = coverDraftMember(object, "style"); style != nullptr && style->is_object()) {
        base.style = *style;
    }
    base.rawExtra = coverDraftExtras(object, [](std::string_view key) {
        return coverDraftIsOneOf(key, {"text", "path", "layout", "style", "image"});
    });

    const std::optional<QString> text = coverDraftText(object, "text");
    const std::optional<QString> path = coverDraftText(object, "path");
    // The keys present decide the kind, and the first match wins: text or path, then image, then a
    // plain node. A path alone is enough for a text layer, whose text is then empty and is written
    // as "". base may be moved in each branch because each one returns.
    if (text || path) {
        CoverTextItem item{std::move(base)};
        item.text = text.value_or(QString());
        item.path = path;
        return item;
    }
    // A null image does not make an image layer; the value falls through to the plain node.
    if (const Json* image = coverDraftMember(object, "image"); image != nullptr && !image->is_null()) {
        CoverImageItem item{std::move(base)};
        item.image = *image;
        return item;
    }
    return CoverNodeItem{std::move(base)};
}

json::Json coverLayerToJson(const CoverLayerModel& layer) {
    const CoverLayerBase& base = layerBase(layer);
    Json object = coverDraftStartWith(base.rawExtra);
    // Layout and style are written for each kind of layer, even when the JSON it was read from had
    // neither.
    coverDraftPut(object, "layout", base.layout.toJson());
    coverDraftPut(object, "style", base.style);
    if (const auto* text = std::get_if<CoverTextItem>(&layer)) {
        coverDraftPut(object, "text", coverDraftTextValue(text->text));
        if (text->path) {
            coverDraftPut(object, "path", coverDraftTextValue(*text->path));
        }
    } else if (const auto* image = std::get_if<CoverImageItem>(&layer)) {
        coverDraftPut(object, "image", image->image);
    }
    return object;
}

// --- design info, page, locale ---

CoverDesignInfo CoverDesignInfo::fromJson(const json::Json& value) {
    // Each member stays unset when missing or of the wrong type, so no default size is made up
    // here.
    const Json& object = coverDraftObjectView(value);
    CoverDesignInfo info;
    info.width = coverDraftReal(object, "width");
    info.height = coverDraftReal(object, "height");
    info.rate = coverDraftReal(object, "rate");
    info.type = coverDraftText(object, "type");
    if (const Json* image = coverDraftMember(object, "image"); image != nullptr && !image->is_null()) {
        info.image = *image;
    }
    info.rawExtra = coverDraftExtras(object, [](std::string_view key) {
        return coverDraftIsOneOf(key, {"width", "height", "rate", "type", "image"});
    });
    return info;
}

json::Json CoverDesignInfo::toJson() const {
    Json object = coverDraftStartWith(rawExtra);
    // Only members that are set are written; an info with nothing set and no unknown keys becomes
    // {}.
    if (width) {
        coverDraftPut(object, "width", *width);
    }
    if (height) {
        coverDraftPut(object, "height", *height);
    }
    if (rate) {
        coverDraftPut(object, "rate", *rate);
    }
    if (type) {
        coverDraftPut(object, "type", coverDraftTextValue(*type));
    }
    if (image) {
        coverDraftPut(object, "image", *image);
    }
    return object;
}

CoverPageModel CoverPageModel::fromJson(const json::Json& value) {
    const Json& object = coverDraftObjectView(value);
    CoverPageModel page;
    page.id = coverDraftText(object, "id");
    // {"fileName": "a"} gives the id "a" and is written back as {"fileName": "a", "id": "a"}. An
    // "id" that is a text wins, even an empty one.
    if (!page.id) {
        page.id = coverDraftText(object, "fileName");
    }
    if (const Json* design = coverDraftMember(object, "design")) {
        page.design = CoverDesignInfo::fromJson(*design);
    }
    for (const CoverSlot slot : kCoverSlots) {
        const char* key = coverSlotKey(slot);
        // A slot whose value is null is present and gives a plain node layer, unlike a slot whose
        // key is missing, which stays unset.
        if (const Json* layer = coverDraftMember(object, key)) {
            page.slot(slot) = coverLayerFromJson(QString::fromLatin1(key), *layer);
        }
    }
    // Layers in the list share this one slot name and are told apart by their position only.
    const QString freeSlot = QStringLiteral("bgItem");
    page.bgItems = coverDraftList<CoverLayerModel>(
        object, "bgItems", [&freeSlot](const Json& element) { return coverLayerFromJson(freeSlot, element); });
    if (const Json* count = coverDraftMember(object, "changeCount")) {
        qint64 number = 0;
        // number is used only when the reading is read. Values that are not taken as an integer
        // leave changeCount unset, but one out of range throws, and as the callers here do not
        // catch it, one such page fails the whole draft.
        const json::IntegerReading reading = json::integerOf(*count, number);
        // A count no integer holds would be written back as another number.
        if (reading == json::IntegerReading::outOfRange) {
            throw CoverDesignFormatError(QStringLiteral("changeCount out of range: ") + json::textForm(*count));
        }
        if (reading == json::IntegerReading::read) page.changeCount = number;
    }
    // "fileName" is read as a fallback id but stays unknown, so it is written back.
    page.rawExtra = coverDraftExtras(object, [](std::string_view key) {
        return coverDraftIsOneOf(key, {"id", "design", "bgItems", "changeCount"}) || coverDraftIsSlotKey(key);
    });
    return page;
}

json::Json CoverPageModel::toJson() const {
    Json object = coverDraftStartWith(rawExtra);
    if (id) {
        coverDraftPut(object, "id", coverDraftTextValue(*id));
    }
    if (design) {
        coverDraftPut(object, "design", design->toJson());
    }
    // Slots are written in the order of kCoverSlots, whatever order they were read in; unset slots
    // leave no key.
    for (const CoverSlot which : kCoverSlots) {
        if (const std::optional<CoverLayerModel>& layer = slot(which)) {
            coverDraftPut(object, coverSlotKey(which), coverLayerToJson(*layer));
        }
    }
    // An empty list is not written, so "bgItems": [] and a missing key end up the same.
    if (!bgItems.empty()) {
        Json list = Json::array();
        for (const CoverLayerModel& layer : bgItems) {
            list.push_back(coverLayerToJson(layer));
        }
        coverDraftPut(object, "bgItems", std::move(list));
    }
    if (changeCount) {
        coverDraftPut(object, "changeCount", *changeCount);
    }
    return object;
}

CoverLocaleDraft CoverLocaleDraft::fromJson(const json::Json& value) {
    const Json& object = coverDraftObjectView(value);
    CoverLocaleDraft locale;
    locale.locale = coverDraftText(object, "locale");
    if (const Json* design = coverDraftMember(object, "design")) {
        locale.design = CoverDesignInfo::fromJson(*design);
    }
    // Each page goes through the same reader as the root's pages, so the changeCount rule can
    // throw from here too.
    locale.pages = coverDraftList<CoverPageModel>(object, "pages", &CoverPageModel::fromJson);
    locale.rawExtra = coverDraftExtras(
        object, [](std::string_view key) { return coverDraftIsOneOf(key, {"locale", "design", "pages"}); });
    return locale;
}

json::Json CoverLocaleDraft::toJson() const {
    Json object = coverDraftStartWith(rawExtra);
    if (locale) {
        coverDraftPut(object, "locale", coverDraftTextValue(*locale));
    }
    if (design) {
        coverDraftPut(object, "design", design->toJson());
    }
    // As with bgItems, a locale without pages is written without the key.
    if (!pages.empty()) {
        coverDraftPut(object, "pages", coverDraftListJson(pages));
    }
    return object;
}

// --- root ---

const CoverPageModel* CoverDesignDraft::currentPage() const {
    // currentCover wins over the list even when pages is filled, and the pages of locales are not
    // looked at. The pointer leads into this draft, so changing currentCover or pages can leave it
    // dangling; it is null when the draft has neither.
    if (currentCover) {
        return &*currentCover;
    }
    return pages.empty() ? nullptr : &pages.front();
}

CoverDesignDraft CoverDesignDraft::fromJson(const json::Json& value) {
    const Json& object = coverDraftObjectView(value);
    CoverDesignDraft draft;
    // The whole object is read as one page, so unknown keys land in the page's rawExtra and not in
    // the draft's. Reading it as a full draft would take "title" for a text and drop the layer.
    if (coverDraftIsLegacyPageRoot(object)) {
        draft.currentCover = CoverPageModel::fromJson(object);
        draft.legacyPageRoot = true;
        return draft;
    }
    draft.title = coverDraftText(object, "title");
    draft.author = coverDraftText(object, "author");
    draft.description = coverDraftText(object, "description");
    if (const Json* design = coverDraftMember(object, "design")) {
        draft.design = CoverDesignInfo::fromJson(*design);
    }
    if (const Json* current = coverDraftMember(object, "currentCover")) {
        draft.currentCover = CoverPageModel::fromJson(*current);
    }
    // Static member functions serve as the reader argument directly, one call for each element.
    draft.pages = coverDraftList<CoverPageModel>(object, "pages", &CoverPageModel::fromJson);
    draft.locales = coverDraftList<CoverLocaleDraft>(object, "locales", &CoverLocaleDraft::fromJson);
    draft.rawExtra = coverDraftExtras(object, [](std::string_view key) {
        return coverDraftIsOneOf(key, {"title", "author", "description", "design", "currentCover", "pages", "locales"});
    });
    return draft;
}

json::Json CoverDesignDraft::toJson() const {
    Json object = coverDraftStartWith(rawExtra);
    // Keeps the shape the draft was read in: the page's own keys go to the root, with no
    // "currentCover" around them. In this shape title, author, pages and the draft's other fields
    // are not written. If currentCover has been cleared, the flag has no effect and the full form
    // below is used.
    if (legacyPageRoot && currentCover) {
        const Json page = currentCover->toJson();
        // The page is held in a named value because both iterators have to come from the same
        // object and outlive the loop.
        for (auto it = page.begin(); it != page.end(); ++it) {
            coverDraftPut(object, it.key().c_str(), it.value());
        }
        return object;
    }
    if (title) {
        coverDraftPut(object, "title", coverDraftTextValue(*title));
    }
    if (author) {
        coverDraftPut(object, "author", coverDraftTextValue(*author));
    }
    if (description) {
        coverDraftPut(object, "description", coverDraftTextValue(*description));
    }
    if (design) {
        coverDraftPut(object, "design", design->toJson());
    }
    if (currentCover) {
        coverDraftPut(object, "currentCover", currentCover->toJson());
    }
    if (!pages.empty()) {
        coverDraftPut(object, "pages", coverDraftListJson(pages));
    }
    if (!locales.empty()) {
        coverDraftPut(object, "locales", coverDraftListJson(locales));
    }
    return object;
}

// --- text codec ---

QString CoverLegacyJsonAdapter::toJsonString(const CoverDesignDraft& draft, bool pretty) {
    // The strict dump: a value that cannot be encoded fails instead of being altered.
    return json::toQString(draft.toJson().dump(pretty ? 2 : -1));
}

CoverDesignDraft CoverLegacyJsonAdapter::fromJsonString(const QString& text) {
    QString failure;
    const std::optional<Json> value = json::parseOutside(text, json::kOutsideNestingLimit, &failure);
    // Only text that does not parse fails here. Valid JSON that is not an object, such as [],
    // passes and gives an empty draft.
    if (!value) throw CoverDesignFormatError(failure);
    return CoverDesignDraft::fromJson(*value);
}

// Starts from a parsed value, so there is no parse failure, but a changeCount out of range still
// throws.
CoverDesignDraft CoverLegacyJsonAdapter::fromJsonMap(const json::Json& value) { return CoverDesignDraft::fromJson(value); }

CoverDesignDraft CoverLegacyJsonAdapter::clone(const CoverDesignDraft& draft) {
    // The copy goes through the JSON form, so it holds what a save and a load would give back:
    // slot names are set again from the keys, and anything toJson leaves out is not copied.
    return CoverDesignDraft::fromJson(draft.toJson());
}

}  // namespace quillory::cover
