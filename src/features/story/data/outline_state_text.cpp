/*
 * Converts an outline's view state to compact JSON text and back, accepting incomplete text but
 * rejecting some wrongly typed values.
 */
#include "features/story/data/outline_state_text.h"

#include "core/json.h"

namespace quillory::story {

// Strictness differs by key. A "collapsed" that is not an array is ignored, and its non-string or
// repeated items are dropped, so ["a", 3, "a"] gives just "a". A wrongly typed "selected" or
// "showPanel" discards the whole state, whereas null or a missing key keeps the default.
std::optional<RhythmTreeOutlineState> outlineStateFromText(const QString& text) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    const std::optional<json::Json> parsed = json::parse(text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const json::Json& object = *parsed;
    RhythmTreeOutlineState state;
    if (const auto collapsed = object.find("collapsed"); collapsed != object.end() && collapsed->is_array()) {
        for (const json::Json& id : *collapsed) {
            if (!id.is_string()) continue;
            const QString collapsedId = json::toQString(id.get<std::string>());
            if (!state.collapsed.contains(collapsedId)) state.collapsed.append(collapsedId);
        }
    }
    if (const auto selected = object.find("selected"); selected != object.end()) {
        if (selected->is_string()) {
            state.selected = json::toQString(selected->get<std::string>());
        } else if (!selected->is_null()) {
            return std::nullopt;
        }
    }
    if (const auto panel = object.find("showPanel"); panel != object.end()) {
        if (panel->is_boolean()) {
            state.showPanel = panel->get<bool>();
        } else if (!panel->is_null()) {
            return std::nullopt;
        }
    }
    return state;
}

// Writes all three keys each time. No selection becomes null, which outlineStateFromText reads
// back as no choice made rather than as a type error.
QString outlineStateText(const RhythmTreeOutlineState& state) {
    json::Json object = json::Json::object();
    json::Json collapsed = json::Json::array();
    for (const QString& id : state.collapsed) collapsed.push_back(json::toUtf8(id));
    object["collapsed"] = std::move(collapsed);
    object["selected"] = state.selected ? json::Json(json::toUtf8(*state.selected)) : json::Json(nullptr);
    object["showPanel"] = state.showPanel;
    return json::dumpCompactText(object);
}

}  // namespace quillory::story
