#include "features/story/data/rhythm_tree_view_preferences_store.h"

#include "core/json.h"
#include "platform/preferences/preference_store.h"

#include <QDebug>

namespace quillory::story {
namespace {

const QString kOutlineStatePrefix = QStringLiteral("rhythmTree.outlineState.");

void logDroppedWrite(const platform::PreferenceWriteError& error) {
    qWarning().noquote() << QStringLiteral("[RhythmTreeView] preference not kept:") << error.message();
}

}  // namespace

RhythmTreeViewPreferencesStore::RhythmTreeViewPreferencesStore(std::shared_ptr<platform::PreferenceStore> store)
    : store_(std::move(store)) {}

RhythmTreeViewPreferences RhythmTreeViewPreferencesStore::load() const {
    const RhythmTreeViewPreferences defaults;
    if (!store_) return defaults;
    const platform::PreferenceStore& store = *store_;
    // A key holding another type than its own makes the whole read fall back.
    const auto wrongType = [&store](const QString& key, QMetaType::Type type) {
        const std::optional<QVariant> value = store.value(key);
        return value.has_value() && value->typeId() != type;
    };
    if (wrongType(kOrientationKey, QMetaType::QString) || wrongType(kEdgeStyleKey, QMetaType::QString) ||
        wrongType(kShowSummaryKey, QMetaType::Bool) || wrongType(kSingleExpandStageKey, QMetaType::Bool)) {
        return defaults;
    }
    RhythmTreeViewPreferences preferences;
    if (const std::optional<QString> orientation = store.readString(kOrientationKey)) {
        preferences.orientation = tree_canvas::fromStorageValue<RhythmTreeOrientation>(*orientation);
    }
    if (const std::optional<QString> style = store.readString(kEdgeStyleKey)) {
        preferences.edgeStyle =
            tree_canvas::fromStorageValue<RhythmTreeEdgeStyle>(*style).value_or(RhythmTreeEdgeStyle::Curve);
    }
    preferences.showSummary = store.readBool(kShowSummaryKey).value_or(false);
    preferences.singleExpandStage = store.readBool(kSingleExpandStageKey).value_or(true);
    return preferences;
}

void RhythmTreeViewPreferencesStore::save(const RhythmTreeViewPreferences& preferences) const {
    if (!store_) return;
    platform::PreferenceStore& store = *store_;
    try {
        if (preferences.orientation) {
            store.writeString(kOrientationKey, tree_canvas::storageValue(*preferences.orientation));
        } else {
            store.remove(kOrientationKey);
        }
        store.writeString(kEdgeStyleKey, tree_canvas::storageValue(preferences.edgeStyle));
        store.writeBool(kShowSummaryKey, preferences.showSummary);
        store.writeBool(kSingleExpandStageKey, preferences.singleExpandStage);
        store.remove(kRetiredMaxLevelKey);
    } catch (const platform::PreferenceWriteError& error) {
        logDroppedWrite(error);
    }
}

QString RhythmTreeViewPreferencesStore::outlineStateKey(const QString& graphId) { return kOutlineStatePrefix + graphId; }

std::optional<RhythmTreeOutlineState> RhythmTreeViewPreferencesStore::loadOutlineState(const QString& graphId) const {
    if (!store_) return std::nullopt;
    const std::optional<QString> text = store_->readString(outlineStateKey(graphId));
    if (!text || text->trimmed().isEmpty()) return std::nullopt;
    const std::optional<json::Json> parsed = json::parse(*text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const json::Json& object = *parsed;
    RhythmTreeOutlineState state;
    if (const auto collapsed = object.find("collapsed"); collapsed != object.end() && collapsed->is_array()) {
        for (const json::Json& id : *collapsed) {
            if (!id.is_string()) continue;
            const QString text = json::toQString(id.get<std::string>());
            if (!state.collapsed.contains(text)) state.collapsed.append(text);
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

void RhythmTreeViewPreferencesStore::saveOutlineState(const QString& graphId, const RhythmTreeOutlineState& state) const {
    if (!store_) return;
    json::Json object = json::Json::object();
    json::Json collapsed = json::Json::array();
    for (const QString& id : state.collapsed) collapsed.push_back(json::toUtf8(id));
    object["collapsed"] = std::move(collapsed);
    object["selected"] = state.selected ? json::Json(json::toUtf8(*state.selected)) : json::Json(nullptr);
    object["showPanel"] = state.showPanel;
    try {
        store_->writeString(outlineStateKey(graphId), json::dumpCompactText(object));
    } catch (const platform::PreferenceWriteError& error) {
        logDroppedWrite(error);
    }
}

}  // namespace quillory::story
