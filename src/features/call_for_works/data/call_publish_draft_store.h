#pragma once
// The unsent new call, kept under one preference as it is typed so a restart
// finds the form as it was left; publishing or emptying the form drops it.
// Reading never fails (anything unreadable is no draft); a write that cannot
// be kept throws PreferenceWriteError.
//
//     CallPublishDraftStore drafts(preferences);
//     if (const std::optional<CallPublishFields> kept = drafts.load()) fill(*kept);

#include "features/call_for_works/domain/call_publish_form.h"

#include <memory>
#include <optional>

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::calls {

class CallPublishDraftStore {
public:
    static QString key() { return QStringLiteral("calls.publish.draft.v1"); }

    explicit CallPublishDraftStore(std::shared_ptr<platform::PreferenceStore> preferences);

    std::optional<CallPublishFields> load() const;
    // Replaces the kept draft; a form with nothing typed removes it.
    void save(const CallPublishFields& fields);
    void clear();

private:
    std::shared_ptr<platform::PreferenceStore> preferences_;
};

}  // namespace quillory::calls
