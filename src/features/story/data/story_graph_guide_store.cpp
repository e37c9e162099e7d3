#include "features/story/data/story_graph_guide_store.h"

#include "platform/preferences/preference_store.h"

namespace quillory::story {

StoryGraphGuideStore::StoryGraphGuideStore(std::shared_ptr<platform::PreferenceStore> preferences)
    : preferences_(std::move(preferences)) {}

bool StoryGraphGuideStore::isDismissed(const QString& kind) const {
    return preferences_->readBool(storageKey(kind)).value_or(false);
}

void StoryGraphGuideStore::markDismissed(const QString& kind) { preferences_->writeBool(storageKey(kind), true); }

QString StoryGraphGuideStore::storageKey(const QString& kind) {
    return QStringLiteral("story_graph_guide_dismissed_v1_") + kind;
}

}  // namespace quillory::story
