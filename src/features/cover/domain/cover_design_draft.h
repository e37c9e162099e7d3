#pragma once
// The cover design document of one work: the canvas and one current page of
// twelve fixed layer slots and free layers, each with a layout and an open
// style map. Every object keeps the JSON keys it does not know (rawExtra, in
// stored order) and writes them back before its own, so documents of other
// or older producers survive a read and write. Plain values: an edit builds
// a new document.

#include "core/app_error.h"
#include "core/json.h"

#include <QString>

#include <array>
#include <optional>
#include <variant>
#include <vector>

namespace quillory::cover {

// The standard canvas.
struct CoverSpec {
    static constexpr double kWidth = 300;
    static constexpr double kHeight = 400;
    static constexpr double aspectRatio = 0.75;
};

struct CoverLayoutTransform {
    double x = 0;
    double y = 0;
    double scale = 1;
    std::optional<double> scaleX;
    std::optional<double> scaleY;
    double rotation = 0;

    // "scaleX" falls back to "scalex", "scaleY" to "scaley"; other keys are dropped.
    static CoverLayoutTransform fromJson(const json::Json& value);
    // Every number as a real.
    json::Json toJson() const;
    friend bool operator==(const CoverLayoutTransform&, const CoverLayoutTransform&) = default;
};

struct CoverLayoutModel {
    QString align = QStringLiteral("none");
    bool show = true;
    bool draggable = false;
    CoverLayoutTransform transform;
    json::Json rawExtra = json::Json::object();

    static CoverLayoutModel fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const CoverLayoutModel&, const CoverLayoutModel&) = default;
};

// What every layer has: the slot it was read under ("title", "background",
// "bgItem" for free layers), its layout and its open style map.
struct CoverLayerBase {
    QString slot;
    CoverLayoutModel layout;
    json::Json style = json::Json::object();
    json::Json rawExtra = json::Json::object();

    friend bool operator==(const CoverLayerBase&, const CoverLayerBase&) = default;
};

// Title, author and text free layers.
struct CoverTextItem : CoverLayerBase {
    QString text;
    std::optional<QString> path;

    friend bool operator==(const CoverTextItem&, const CoverTextItem&) = default;
};

// Picture layers: a picture path, or an object holding one.
struct CoverImageItem : CoverLayerBase {
    json::Json image;

    friend bool operator==(const CoverImageItem&, const CoverImageItem&) = default;
};

// Colour and shape layers; the background slot is one.
struct CoverNodeItem : CoverLayerBase {
    friend bool operator==(const CoverNodeItem&, const CoverNodeItem&) = default;
};

using CoverLayerModel = std::variant<CoverTextItem, CoverImageItem, CoverNodeItem>;

const CoverLayerBase& layerBase(const CoverLayerModel& layer);
CoverLayerBase& layerBase(CoverLayerModel& layer);
// One layer read under slot: a text layer when "text" or "path" is text, a
// picture layer when "image" is present and not null, else a node layer.
CoverLayerModel coverLayerFromJson(const QString& slot, const json::Json& value);
json::Json coverLayerToJson(const CoverLayerModel& layer);

struct CoverDesignInfo {
    std::optional<double> width;
    std::optional<double> height;
    std::optional<double> rate;
    std::optional<QString> type;
    // Any non-null value, held as an opaque copy.
    std::optional<json::Json> image;
    json::Json rawExtra = json::Json::object();

    static CoverDesignInfo fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const CoverDesignInfo&, const CoverDesignInfo&) = default;
};

// The twelve fixed slots of a page, in their order.
enum class CoverSlot {
    title,
    subtitle,
    description,
    author,
    section,
    background,
    banner,
    extraPicture,
    logo,
    frame,
    extraFrame,
    screenshot,
};
inline constexpr std::size_t kCoverSlotCount = 12;
// "title", "subtitle", ..., "screenshot".
const char* coverSlotKey(CoverSlot slot);
inline constexpr std::array kCoverSlots = {
    CoverSlot::title,  CoverSlot::subtitle,     CoverSlot::description, CoverSlot::author,
    CoverSlot::section, CoverSlot::background,  CoverSlot::banner,      CoverSlot::extraPicture,
    CoverSlot::logo,   CoverSlot::frame,        CoverSlot::extraFrame,  CoverSlot::screenshot};

struct CoverPageModel {
    std::optional<QString> id;
    std::optional<CoverDesignInfo> design;
    // Indexed by CoverSlot.
    std::array<std::optional<CoverLayerModel>, kCoverSlotCount> slots;
    // The free layers, drawn in list order.
    std::vector<CoverLayerModel> bgItems;
    std::optional<qint64> changeCount;
    json::Json rawExtra = json::Json::object();

    std::optional<CoverLayerModel>& slot(CoverSlot which) { return slots[std::size_t(which)]; }
    const std::optional<CoverLayerModel>& slot(CoverSlot which) const { return slots[std::size_t(which)]; }

    static CoverPageModel fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const CoverPageModel&, const CoverPageModel&) = default;
};

struct CoverLocaleDraft {
    std::optional<QString> locale;
    std::optional<CoverDesignInfo> design;
    std::vector<CoverPageModel> pages;
    json::Json rawExtra = json::Json::object();

    static CoverLocaleDraft fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const CoverLocaleDraft&, const CoverLocaleDraft&) = default;
};

struct CoverDesignDraft {
    std::optional<QString> title;
    std::optional<QString> author;
    std::optional<QString> description;
    std::optional<CoverDesignInfo> design;
    std::optional<CoverPageModel> currentCover;
    // Read from a single-page root and written back in that shape.
    bool legacyPageRoot = false;
    std::vector<CoverPageModel> pages;
    std::vector<CoverLocaleDraft> locales;
    json::Json rawExtra = json::Json::object();

    // The page shown and edited: currentCover, else the first of pages.
    const CoverPageModel* currentPage() const;

    static CoverDesignDraft fromJson(const json::Json& value);
    json::Json toJson() const;
    friend bool operator==(const CoverDesignDraft&, const CoverDesignDraft&) = default;
};

// Text that is not JSON, with the decoder's message.
class CoverDesignFormatError : public AppError {
public:
    explicit CoverDesignFormatError(QString message)
        : AppError(QStringLiteral("cover_design_format"), std::move(message)) {}
};

// The text codec of the document.
class CoverLegacyJsonAdapter {
public:
    // Compact, or indented by two spaces with pretty.
    static QString toJsonString(const CoverDesignDraft& draft, bool pretty = false);
    // Throws CoverDesignFormatError for text that is not JSON.
    static CoverDesignDraft fromJsonString(const QString& text);
    static CoverDesignDraft fromJsonMap(const json::Json& value);
    // A deep copy through the JSON form, which also normalises it.
    static CoverDesignDraft clone(const CoverDesignDraft& draft);
};

// Shared readers of the format: an object deep-copied (anything else gives an
// empty object), and a real from a JSON real or integer (anything else none).
json::Json asJsonMap(const json::Json& value);
std::optional<double> asDouble(const json::Json& value);

}  // namespace quillory::cover
