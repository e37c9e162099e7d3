/*
 * Picks the characters of one chapter: filterChapterContext reads the work's profiles and hands
 * them to select, which needs no repository.
 */
#include "features/ai/application/context_filter.h"

#include "features/story/data/story_repository.h"

namespace quillory::ai {
namespace {

bool filterNamesIn(const story::StoryCharacterProfile& profile, const QString& text) {
    // The empty check matters because each text contains the empty string, so a nameless profile
    // would match any chapter.
    if (!profile.name.isEmpty() && text.contains(profile.name)) return true;
    for (const QString& alias : profile.aliases) {
        if (!alias.isEmpty() && text.contains(alias)) return true;
    }
    return false;
}

}  // namespace

const FilteredContext& FilteredContext::empty() {
    static const FilteredContext none;
    return none;
}

// Parameters are taken by value so that they outlive the suspension at co_await.
QCoro::Task<FilteredContext> ContextFilter::filterChapterContext(QString workId, QString chapterId,
                                                                 std::optional<QString> cleanedText) {
    std::vector<story::StoryCharacterProfile> profiles =
        co_await repository_.characters().listCharacterProfiles(std::move(workId));
    if (profiles.empty()) co_return FilteredContext::empty();
    co_return select(std::move(profiles), chapterId, cleanedText);
}

FilteredContext ContextFilter::select(std::vector<story::StoryCharacterProfile> profiles, const QString& chapterId,
                                      const std::optional<QString>& cleanedText) {
    const bool searchText = cleanedText && !cleanedText->isEmpty();
    FilteredContext filtered;
    for (story::StoryCharacterProfile& profile : profiles) {
        // Only the presence of the chapter counts, not the number stored for it.
        const bool recorded = profile.chapterMentionCounts.contains(chapterId);
        if (recorded || (searchText && filterNamesIn(profile, *cleanedText))) {
            // Moving is fine here because select owns its list and does not use the profile again.
            filtered.characters.push_back(std::move(profile));
        }
    }
    return filtered;
}

}  // namespace quillory::ai
