#pragma once
// Remembers, per design graph kind and for the whole installation, that the
// author closed the kind's guide card.

#include <QString>

#include <memory>

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::story {

class StoryGraphGuideStore {
public:
    explicit StoryGraphGuideStore(std::shared_ptr<platform::PreferenceStore> preferences);

    // False while nothing is stored.
    bool isDismissed(const QString& kind) const;
    // A write the store cannot keep throws its PreferenceWriteError.
    void markDismissed(const QString& kind);

    static QString storageKey(const QString& kind);

private:
    std::shared_ptr<platform::PreferenceStore> preferences_;
};

}  // namespace quillory::story
