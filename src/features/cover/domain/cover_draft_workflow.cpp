/*
 * Every public edit here is a small lambda over the current page's JSON, run by one shared helper
 * that clones the draft, serialises the page, applies the lambda and parses the result. Working on
 * JSON lets an edit touch single keys without knowing which kind of layer holds them. The lambdas
 * read through a lookup that yields null instead of failing, and test a slot for content before
 * writing, because indexing a missing key would create it. The background fills go through one
 * style accessor and then erase the keys of competing fills.
 */
#include "features/cover/domain/cover_draft_workflow.h"

#include "features/cover/domain/cover_default_draft_factory.h"
#include "features/cover/domain/gradient_preset.h"

#include "core/text.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

namespace quillory::cover {
namespace {

constexpr std::array kWorkflowTextSlots = {"title", "subtitle", "author", "description", "section"};
// Unlike the text slots this list has "frame" and lacks "description", so applying a layout moves
// the frame and leaves the description where it was.
constexpr std::array kWorkflowLayoutSlots = {"title", "subtitle", "author", "section", "frame"};
constexpr const char* kWorkflowDefaultColour = "#f8f1e7";

// Missing keys and non-objects give a shared null, so lookups can be nested without checks: a null
// parent simply gives null again. The result refers into the object, so it must not be used after
// that object gains or loses keys.
const json::Json& workflowMember(const json::Json& object, const char* key) {
    static const json::Json none;
    if (!object.is_object()) return none;
    const auto found = object.find(key);
    return found == object.end() ? none : *found;
}

// An empty object counts as no layer, the same as a missing slot.
bool workflowIsFilledObject(const json::Json& value) { return value.is_object() && !value.empty(); }

// The layer's style, made an object when it is not one.
json::Json& workflowStyle(json::Json& layer) {
    // Indexing inserts a null when "style" is absent, and the next test turns that null into an
    // object. The layer itself must already be an object, which the callers ensure first.
    json::Json& style = layer["style"];
    if (!style.is_object()) style = json::Json::object();
    return style;
}

// The background layer's style; a page without a usable background gets a new one.
json::Json& workflowBackgroundStyle(json::Json& page) {
    // The new layer has no "text", "path" or "image" key of its own, so it is read back as a node
    // layer. A background that already has content keeps its layout and its other style keys.
    if (!workflowIsFilledObject(workflowMember(page, "background"))) {
        page["background"] = {
            {"layout",
             {{"show", true},
              {"align", "none"},
              {"transform", {{"x", 0}, {"y", 0}, {"scale", 1}, {"rotation", 0}}}}},
            {"style", json::Json::object()}};
    }
    return workflowStyle(page["background"]);
}

// Erasing an absent key does nothing, so callers can list every competing key without looking
// first.
void workflowEraseAll(json::Json& style, std::initializer_list<const char*> keys) {
    for (const char* key : keys) style.erase(key);
}

// The colour is stored twice, plain and as a declaration: "#f8f1e7" gives hex "#f8f1e7" and text
// "background-color:#f8f1e7". Both come from the same string and must stay in step.
json::Json workflowSolidColour(const QString& colour) {
    const std::string hex = json::toUtf8(colour);
    return {{"hex", hex}, {"text", "background-color:" + hex}, {"type", "css"}};
}

json::Json workflowGradientLayer(const GradientLayerData& layer) {
    json::Json colours = json::Json::array();
    for (const QString& colour : layer.colors) colours.push_back(json::toUtf8(colour));
    json::Json entry = {{"gradientType", json::toUtf8(layer.gradientType)}, {"colors", std::move(colours)}};
    // From here on, a value the preset does not have leaves its key out instead of writing null,
    // while "gradientType" and "colors" are written even when empty.
    if (layer.stops) {
        json::Json stops = json::Json::array();
        for (const double stop : *layer.stops) stops.push_back(stop);
        entry["stops"] = std::move(stops);
    }
    if (layer.angle) entry["angle"] = *layer.angle;
    if (layer.direction) entry["direction"] = json::toUtf8(*layer.direction);
    if (layer.cx) entry["cx"] = *layer.cx;
    if (layer.cy) entry["cy"] = *layer.cy;
    return entry;
}

// Edits the current page of a clone as JSON and reads it back, so every
// layer's kind is chosen anew; the edited page also takes the place of the
// first listed page.
template <typename Edit>
CoverDesignDraft workflowEditCurrentPage(const CoverDesignDraft& draft, Edit edit) {
    CoverDesignDraft result = CoverLegacyJsonAdapter::clone(draft);
    const CoverPageModel* current = result.currentPage();
    // Without a page the edit never runs. The pointer refers into result itself, so the page is
    // serialised before pages or currentCover are changed below.
    if (current == nullptr) return result;
    json::Json page = current->toJson();
    edit(page);
    CoverPageModel edited = CoverPageModel::fromJson(page);
    if (!result.pages.empty()) {
        // The page is copied here and moved only at the end, since it is needed in both places. A
        // single-page root with no listed pages keeps that list empty and takes the page in
        // currentCover alone.
        result.pages.front() = edited;
    } else if (!result.legacyPageRoot) {
        result.pages.push_back(edited);
    }
    // currentPage() prefers currentCover, so setting it makes the next edit start from this
    // result.
    result.currentCover = std::move(edited);
    return result;
}

// The match is exact and case-sensitive: "title" passes, "Title" does not.
bool workflowIsSlotKey(const QString& key) {
    return std::any_of(kCoverSlots.begin(), kCoverSlots.end(),
                       [&key](CoverSlot slot) { return key == QLatin1String(coverSlotKey(slot)); });
}

}  // namespace

CoverDesignDraft CoverDraftWorkflow::updateNodeText(const CoverDesignDraft& draft, const QString& slotKey,
                                                    const QString& text, std::optional<double> fontSize) {
    return workflowEditCurrentPage(draft, [&](json::Json& page) {
        const std::string key = json::toUtf8(slotKey);
        // The key comes from the caller, so it is held to the twelve slots; otherwise an unknown
        // page key that happens to hold an object could receive a text. Returning here ends only
        // the edit, and the helper still stores the unchanged page as currentCover and in the
        // list.
        if (!workflowIsSlotKey(slotKey) || !workflowIsFilledObject(workflowMember(page, key.c_str()))) return;
        json::Json& layer = page[key];
        layer["text"] = json::toUtf8(text);
        if (fontSize) workflowStyle(layer)["fontSize"] = *fontSize;
    });
}

CoverDesignDraft CoverDraftWorkflow::applyNovelTemplate(const CoverDesignDraft& draft,
                                                        const json::Json& templateObject,
                                                        const std::optional<QString>& subtitlePlaceholder) {
    // The size comes from the document's own design, and each side falls back by itself: a design
    // with width 600 and no height gives a canvas of 600 by 400.
    const double canvasWidth = draft.design ? draft.design->width.value_or(CoverSpec::kWidth) : CoverSpec::kWidth;
    const double canvasHeight = draft.design ? draft.design->height.value_or(CoverSpec::kHeight) : CoverSpec::kHeight;
    return workflowEditCurrentPage(draft, [&](json::Json& page) {
        const json::Json& pages = workflowMember(templateObject, "pages");
        // A template with a non-empty page list supplies its first page; otherwise the template
        // object is itself the page. asJsonMap makes a deep copy, so the writes below do not reach
        // the caller's template, and it turns a non-object into an empty page.
        json::Json next = pages.is_array() && !pages.empty() ? asJsonMap(pages.front()) : asJsonMap(templateObject);
        for (const char* slot : kWorkflowTextSlots) {
            const json::Json& oldText = workflowMember(workflowMember(page, slot), "text");
            // An old text moves over only into a slot the template fills. With an old title "Dawn"
            // the template's title becomes "Dawn"; with an empty old author the template's own
            // author text stays. The subtitle placeholder is tried second, so a subtitle already
            // on the cover wins.
            if (oldText.is_string() && !oldText.get_ref<const std::string&>().empty() &&
                workflowIsFilledObject(workflowMember(next, slot))) {
                next[slot]["text"] = oldText;
            } else if (subtitlePlaceholder && std::string_view(slot) == "subtitle" &&
                       workflowIsFilledObject(workflowMember(next, slot))) {
                next[slot]["text"] = json::toUtf8(*subtitlePlaceholder);
            }
        }
        // Fitting follows the loop because it must measure the title that will really be shown.
        if (workflowIsFilledObject(workflowMember(next, "title"))) {
            json::Json& title = next["title"];
            const json::Json& text = workflowMember(title, "text");
            // The text is copied out before workflowStyle, which may add a key to the title and so
            // invalidate the reference.
            const QString titleText = text.is_string() ? json::toQString(text.get_ref<const std::string&>()) : QString();
            json::Json& style = workflowStyle(title);
            const json::Json& preset = workflowMember(style, "layoutPreset");
            const QString layoutPreset = preset.is_string() ? json::toQString(preset.get_ref<const std::string&>())
                                                            : QStringLiteral("horizontal");
            // The template's font size goes in as an optional, so a missing or non-numeric one is
            // passed as none; a missing line height counts as 1.1. The height goes in ahead of the
            // width.
            const double fitted = CoverDefaultDraftFactory::calcTitleFontSizeForBounds(
                titleText, asDouble(workflowMember(style, "fontSize")), canvasHeight, canvasWidth, layoutPreset,
                asDouble(workflowMember(style, "lineHeight")).value_or(1.1));
            style["fontSize"] = fitted;
        }
        // The swap comes last because the loop still reads the old texts from page. Everything
        // else on the old page, its free layers included, is dropped.
        page = std::move(next);
    });
}

CoverDesignDraft CoverDraftWorkflow::applyLayout(const CoverDesignDraft& draft, const json::Json& layoutItem) {
    return workflowEditCurrentPage(draft, [&](json::Json& page) {
        const json::Json& layouts = workflowMember(layoutItem, "layout");
        for (const char* slot : kWorkflowLayoutSlots) {
            const json::Json& source = workflowMember(layouts, slot);
            // Both sides must have content: a slot the cover lacks is not created, and one the
            // layout does not mention keeps its position. The layout sits two levels down, under
            // layout, slot, layout.
            if (workflowIsFilledObject(source) && workflowIsFilledObject(workflowMember(page, slot))) {
                page[slot]["layout"] = workflowMember(source, "layout");
            }
        }
    });
}

CoverDesignDraft CoverDraftWorkflow::applyFontFamily(const CoverDesignDraft& draft,
                                                     const std::optional<QString>& fontFamily) {
    // Trimming only decides whether the name is blank; the name is stored as given.
    const bool set = fontFamily && !text::trimmed(*fontFamily).isEmpty();
    return workflowEditCurrentPage(draft, [&](json::Json& page) {
        for (const char* slot : kWorkflowTextSlots) {
            // Skipping here keeps page[slot] from creating an empty layer.
            if (!workflowIsFilledObject(workflowMember(page, slot))) continue;
            json::Json& style = workflowStyle(page[slot]);
            if (set) {
                style["fontFamily"] = json::toUtf8(*fontFamily);
            } else {
                style.erase("fontFamily");
            }
        }
    });
}

CoverDesignDraft CoverDraftWorkflow::addIconNode(const CoverDesignDraft& draft, const QString& iconName) {
    return workflowEditCurrentPage(draft, [&](json::Json& page) {
        // A missing list is inserted as null, then made an array so that push_back can append to
        // it.
        json::Json& items = page["bgItems"];
        if (!items.is_array()) items = json::Json::array();
        // The first icons step across the top; later ones pile up at the last step.
        const double x = double(std::min<std::size_t>(items.size(), 4)) * 0.14 - 0.32;
        // With no free layers x is -0.32, with one -0.18, with two -0.04, with three 0.10, and
        // with four or more 0.24. The count covers all free layers, not just icons, and is taken
        // before this one is added. The icon name sits inside the style, so the entry is read back
        // as a node layer.
        json::Json icon = {{"layout",
                            {{"show", true},
                             {"align", "none"},
                             {"transform", {{"x", x}, {"y", -0.36}, {"scale", 1}, {"rotation", 0}}}}},
                           {"style",
                            {{"shape", "icon"},
                             {"background", {{"hex", "#5a3f2e"}}},
                             {"opacity", 0.92},
                             {"extra", {{"width", 72}, {"height", 72}, {"icon", json::toUtf8(iconName)}}}}}};
        items.push_back(std::move(icon));
    });
}

CoverDesignDraft CoverDraftWorkflow::applySolidColor(const CoverDesignDraft& draft, const QString& colour) {
    return workflowEditCurrentPage(draft, [&](json::Json& page) {
        json::Json& style = workflowBackgroundStyle(page);
        style["color"] = workflowSolidColour(colour);
        workflowEraseAll(style, {"gradient", "gradientLayers", "blendModes", "image"});
    });
}

CoverDesignDraft CoverDraftWorkflow::applyGradient(const CoverDesignDraft& draft, const json::Json& gradient) {
    return workflowEditCurrentPage(draft, [&](json::Json& page) {
        json::Json& style = workflowBackgroundStyle(page);
        // Anything but an object is stored as an empty gradient, and the other fills are removed
        // all the same.
        style["gradient"] = asJsonMap(gradient);
        workflowEraseAll(style, {"gradientLayers", "blendModes", "image", "color"});
    });
}

CoverDesignDraft CoverDraftWorkflow::applyGradientPreset(const CoverDesignDraft& draft, const GradientPreset& preset) {
    return workflowEditCurrentPage(draft, [&](json::Json& page) {
        json::Json& style = workflowBackgroundStyle(page);
        // The raw form and the layer list are stored side by side, which is why the erase at the
        // end names only the picture and the colour.
        if (preset.rawData && preset.rawData->is_object()) style["gradient"] = *preset.rawData;
        json::Json layers = json::Json::array();
        for (const GradientLayerData& layer : preset.gradients) layers.push_back(workflowGradientLayer(layer));
        style["gradientLayers"] = std::move(layers);
        if (preset.blendModes) {
            json::Json modes = json::Json::array();
            for (const QString& mode : *preset.blendModes) modes.push_back(json::toUtf8(mode));
            style["blendModes"] = std::move(modes);
        }
        workflowEraseAll(style, {"image", "color"});
    });
}

CoverDesignDraft CoverDraftWorkflow::applyBackgroundImage(const CoverDesignDraft& draft, const QString& path,
                                                          const std::optional<QString>& credit,
                                                          const std::optional<QString>& creditUrl) {
    return workflowEditCurrentPage(draft, [&](json::Json& page) {
        json::Json& style = workflowBackgroundStyle(page);
        // The picture goes into the style, not the layer's own "image" key, so it does not change
        // the layer's kind. The object is built anew, so a credit from an earlier picture cannot
        // linger.
        json::Json image = {{"image", json::toUtf8(path)}};
        if (credit) image["credit"] = json::toUtf8(*credit);
        if (creditUrl) image["creditUrl"] = json::toUtf8(*creditUrl);
        style["image"] = std::move(image);
        workflowEraseAll(style, {"gradient", "gradientLayers", "blendModes", "color"});
    });
}

CoverDesignDraft CoverDraftWorkflow::removeBackgroundImage(const CoverDesignDraft& draft) {
    return workflowEditCurrentPage(draft, [](json::Json& page) {
        // This edit tests the background itself instead of using workflowBackgroundStyle, which
        // would create one. The default colour is set even when there was no picture to remove.
        if (!workflowMember(page, "background").is_object()) return;
        json::Json& style = workflowStyle(page["background"]);
        style.erase("image");
        style["color"] = workflowSolidColour(QString::fromLatin1(kWorkflowDefaultColour));
    });
}

}  // namespace quillory::cover
