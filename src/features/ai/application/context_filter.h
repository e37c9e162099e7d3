#pragma once
// Which of a work's characters belong to a chapter: those whose recorded
// mentions include the chapter and those whose name or an alias occurs in
// its cleaned text. Feeds the character, faction and growth-stage blocks.

#include "features/story/data/story_character_profile.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace quillory::story {
class StoryRepository;
}

namespace quillory::ai {

struct FilteredContext {
    // In the repository's character order.
    std::vector<story::StoryCharacterProfile> characters;

    static const FilteredContext& empty();
};

class ContextFilter {
public:
    explicit ContextFilter(story::StoryRepository& repository) : repository_(repository) {}

    // Without a cleaned text (it could not be read) only recorded characters
    // come in. A failing read fails the call.
    QCoro::Task<FilteredContext> filterChapterContext(QString workId, QString chapterId,
                                                      std::optional<QString> cleanedText);

    // The choice over listed profiles: recorded, or named (name or a
    // non-empty alias as a plain substring) in a non-empty cleaned text.
    static FilteredContext select(std::vector<story::StoryCharacterProfile> profiles, const QString& chapterId,
                                  const std::optional<QString>& cleanedText);

private:
    story::StoryRepository& repository_;
};

}  // namespace quillory::ai
