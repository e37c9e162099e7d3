/*
 * Translates a tree map's view choices to and from single entries of a preference store, under the
 * names given in Keys. load checks the types of its four entries before it reads a value, and save
 * writes the same four and clears the retired ones. Outline states are separate entries, one per
 * graph. Without a store, reads give defaults or nothing and saves do nothing.
 */
#include "features/story/data/tree_view_preferences_store.h"

#include "features/story/data/outline_state_text.h"
#include "platform/preferences/preference_store.h"

#include <QDebug>

namespace quillory::story {

TreeViewPreferencesStore::TreeViewPreferencesStore(std::shared_ptr<platform::PreferenceStore> store, Keys keys)
    : store_(std::move(store)), keys_(std::move(keys)) {}

TreeViewPreferencesStore::Values TreeViewPreferencesStore::load() const {
    const Values defaults;
    if (!store_) return defaults;
    const platform::PreferenceStore& store = *store_;
    // A key holding another type than its own makes the whole read fall back.
    const auto wrongType = [&store](const QString& key, QMetaType::Type type) {
        const std::optional<QVariant> value = store.value(key);
        // A missing key is not a wrong type, so a first start passes the check and gets the
        // default of each entry below.
        return value.has_value() && value->typeId() != type;
    };
    if (wrongType(keys_.orientation, QMetaType::QString) || wrongType(keys_.edgeStyle, QMetaType::QString) ||
        wrongType(keys_.showSummary, QMetaType::Bool) || wrongType(keys_.singleExpand, QMetaType::Bool)) {
        return defaults;
    }
    Values values;
    if (const std::optional<QString> orientation = store.readString(keys_.orientation)) {
        values.orientation = tree_canvas::fromStorageValue<tree_canvas::TreeOrientation>(*orientation);
    }
    if (const std::optional<QString> style = store.readString(keys_.edgeStyle)) {
        values.edgeStyle =
            tree_canvas::fromStorageValue<tree_canvas::TreeEdgeStyle>(*style).value_or(tree_canvas::TreeEdgeStyle::Curve);
    }
    // These fallbacks, like Curve above, repeat the initialisers in Values, so a new default has
    // to be set in both places.
    values.showSummary = store.readBool(keys_.showSummary).value_or(false);
    values.singleExpand = store.readBool(keys_.singleExpand).value_or(true);
    return values;
}

void TreeViewPreferencesStore::save(const Values& values) const {
    if (!store_) return;
    platform::PreferenceStore& store = *store_;
    // The first refused write ends the sequence: the entries after it and the removal of the
    // retired keys are skipped in this save.
    try {
        if (values.orientation) {
            store.writeString(keys_.orientation, tree_canvas::storageValue(*values.orientation));
        } else {
            store.remove(keys_.orientation);
        }
        store.writeString(keys_.edgeStyle, tree_canvas::storageValue(values.edgeStyle));
        store.writeBool(keys_.showSummary, values.showSummary);
        store.writeBool(keys_.singleExpand, values.singleExpand);
        for (const QString& retired : keys_.retired) store.remove(retired);
    } catch (const platform::PreferenceWriteError& error) {
        logDropped(error.message());
    }
}

std::optional<RhythmTreeOutlineState> TreeViewPreferencesStore::loadOutlineState(const QString& graphId) const {
    if (!store_) return std::nullopt;
    const std::optional<QString> text = store_->readString(keys_.outlineStatePrefix + graphId);
    return text ? outlineStateFromText(*text) : std::nullopt;
}

void TreeViewPreferencesStore::saveOutlineState(const QString& graphId, const RhythmTreeOutlineState& state) const {
    if (!store_) return;
    try {
        store_->writeString(keys_.outlineStatePrefix + graphId, outlineStateText(state));
    } catch (const platform::PreferenceWriteError& error) {
        logDropped(error.message());
    }
}

// The message goes only to the log. save and saveOutlineState return normally after it, so their
// callers do not learn that the choice was not kept.
void TreeViewPreferencesStore::logDropped(const QString& message) const {
    qWarning().noquote() << QStringLiteral("[%1] preference not kept:").arg(keys_.logName) << message;
}

}  // namespace quillory::story
