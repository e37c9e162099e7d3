/*
 * Stores a draft as compact JSON text under one preference key and reads it back through a chain
 * of checks, each ending in an empty optional. The coroutines await nothing; the preference calls
 * run directly inside them.
 */
#include "features/community/data/community_editor_draft_store.h"

#include "core/json.h"
#include "core/text.h"
#include "platform/preferences/preference_store.h"

namespace quillory::community {

std::shared_ptr<SharedPreferencesCommunityEditorDraftStore> SharedPreferencesCommunityEditorDraftStore::create(
    std::shared_ptr<platform::PreferenceStore> preferences) {
    return std::make_shared<SharedPreferencesCommunityEditorDraftStore>(std::move(preferences));
}

SharedPreferencesCommunityEditorDraftStore::SharedPreferencesCommunityEditorDraftStore(
    std::shared_ptr<platform::PreferenceStore> preferences)
    : preferences_(std::move(preferences)) {}

QCoro::Task<std::optional<CommunityEditorDraftSnapshot>> SharedPreferencesCommunityEditorDraftStore::load() {
    std::optional<CommunityEditorDraftSnapshot> draft;
    const std::optional<QString> stored = preferences_->readString(key());
    if (!stored || text::isBlank(*stored)) co_return draft;
    const std::optional<json::Json> document = json::parse(*stored);
    // Text that is not JSON, and JSON of another shape such as an array, both count as no draft.
    if (!document || !document->is_object()) co_return draft;
    CommunityEditorDraftSnapshot snapshot = CommunityEditorDraftSnapshot::fromJson(*document);
    // The id is what marks a usable draft; no other field is checked here.
    if (snapshot.draftId.isEmpty()) co_return draft;
    draft = std::move(snapshot);
    co_return draft;
}

QCoro::Task<void> SharedPreferencesCommunityEditorDraftStore::save(CommunityEditorDraftSnapshot draft) {
    preferences_->writeString(key(), json::dumpCompactText(draft.toJson()));
    co_return;
}

QCoro::Task<void> SharedPreferencesCommunityEditorDraftStore::clear() {
    preferences_->remove(key());
    co_return;
}

}  // namespace quillory::community
