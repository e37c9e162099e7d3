#pragma once
// The one draft of a new academy, kept under the preference
// "community.editor.createDraft.v1" so the creation page can offer to
// continue it. Reading never fails (anything unreadable, or a blank draft
// id, is no draft); a write that cannot be kept throws PreferenceWriteError.
//
//     auto drafts = SharedPreferencesCommunityEditorDraftStore::create(preferences);
//     if (std::optional<CommunityEditorDraftSnapshot> draft = co_await drafts->load()) offer(*draft);

#include "features/community/domain/community_editor_draft_snapshot.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::community {

class SharedPreferencesCommunityEditorDraftStore {
public:
    static QString key() { return QStringLiteral("community.editor.createDraft.v1"); }

    static std::shared_ptr<SharedPreferencesCommunityEditorDraftStore> create(
        std::shared_ptr<platform::PreferenceStore> preferences);

    explicit SharedPreferencesCommunityEditorDraftStore(std::shared_ptr<platform::PreferenceStore> preferences);

    QCoro::Task<std::optional<CommunityEditorDraftSnapshot>> load();
    // Replaces any earlier draft.
    QCoro::Task<void> save(CommunityEditorDraftSnapshot draft);
    QCoro::Task<void> clear();

private:
    std::shared_ptr<platform::PreferenceStore> preferences_;
};

}  // namespace quillory::community
