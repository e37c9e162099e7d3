#include "features/story/data/rhythm_tree_view_preferences_store.h"

#include "features/story/data/outline_state_text.h"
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
    return text ? outlineStateFromText(*text) : std::nullopt;
}

void RhythmTreeViewPreferencesStore::saveOutlineState(const QString& graphId, const RhythmTreeOutlineState& state) const {
    if (!store_) return;
    try {
        store_->writeString(outlineStateKey(graphId), outlineStateText(state));
    } catch (const platform::PreferenceWriteError& error) {
        logDroppedWrite(error);
    }
}

}  // namespace quillory::story
