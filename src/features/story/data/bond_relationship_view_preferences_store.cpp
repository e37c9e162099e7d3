#include "features/story/data/bond_relationship_view_preferences_store.h"

#include "features/story/data/outline_state_text.h"
#include "platform/preferences/preference_store.h"

#include <QDebug>

namespace quillory::story {
namespace {

const QString kBondOutlineStatePrefix = QStringLiteral("bondRelationship.outlineState.");

void logDroppedBondWrite(const platform::PreferenceWriteError& error) {
    qWarning().noquote() << QStringLiteral("[BondRelationshipView] preference not kept:") << error.message();
}

}  // namespace

BondRelationshipViewPreferencesStore::BondRelationshipViewPreferencesStore(std::shared_ptr<platform::PreferenceStore> store)
    : store_(std::move(store)) {}

BondRelationshipViewPreferences BondRelationshipViewPreferencesStore::load() const {
    const BondRelationshipViewPreferences defaults;
    if (!store_) return defaults;
    const platform::PreferenceStore& store = *store_;
    // A key holding another type than its own makes the whole read fall back.
    const auto wrongType = [&store](const QString& key, QMetaType::Type type) {
        const std::optional<QVariant> value = store.value(key);
        return value.has_value() && value->typeId() != type;
    };
    if (wrongType(kOrientationKey, QMetaType::QString) || wrongType(kEdgeStyleKey, QMetaType::QString) ||
        wrongType(kShowSummaryKey, QMetaType::Bool) || wrongType(kSingleExpandKey, QMetaType::Bool)) {
        return defaults;
    }
    BondRelationshipViewPreferences preferences;
    if (const std::optional<QString> orientation = store.readString(kOrientationKey)) {
        preferences.orientation = tree_canvas::fromStorageValue<tree_canvas::TreeOrientation>(*orientation);
    }
    if (const std::optional<QString> style = store.readString(kEdgeStyleKey)) {
        preferences.edgeStyle =
            tree_canvas::fromStorageValue<tree_canvas::TreeEdgeStyle>(*style).value_or(tree_canvas::TreeEdgeStyle::Curve);
    }
    preferences.showSummary = store.readBool(kShowSummaryKey).value_or(false);
    preferences.singleExpandRelationship = store.readBool(kSingleExpandKey).value_or(true);
    return preferences;
}

void BondRelationshipViewPreferencesStore::save(const BondRelationshipViewPreferences& preferences) const {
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
        store.writeBool(kSingleExpandKey, preferences.singleExpandRelationship);
    } catch (const platform::PreferenceWriteError& error) {
        logDroppedBondWrite(error);
    }
}

QString BondRelationshipViewPreferencesStore::outlineStateKey(const QString& graphId) { return kBondOutlineStatePrefix + graphId; }

std::optional<BondRelationshipOutlineState> BondRelationshipViewPreferencesStore::loadOutlineState(const QString& graphId) const {
    if (!store_) return std::nullopt;
    const std::optional<QString> text = store_->readString(outlineStateKey(graphId));
    return text ? outlineStateFromText(*text) : std::nullopt;
}

void BondRelationshipViewPreferencesStore::saveOutlineState(const QString& graphId, const BondRelationshipOutlineState& state) const {
    if (!store_) return;
    try {
        store_->writeString(outlineStateKey(graphId), outlineStateText(state));
    } catch (const platform::PreferenceWriteError& error) {
        logDroppedBondWrite(error);
    }
}

}  // namespace quillory::story
