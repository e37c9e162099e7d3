#pragma once
// The suggestion modes that change chapters and works: "chapter_patch" (the
// text of an AI writing action appended to or replacing the chapter's
// Markdown), "chapter_meta" (an analysis's summary and chapter card) and
// "work_meta" (the work's summary and primary genre). Each refuses a target
// of another work with its missing-target message.

#include "features/story/data/suggestion_apply_mode.h"

#include <memory>
#include <optional>

namespace quillory {
class Clock;
}

namespace quillory::database {
class AppDatabase;
}

namespace quillory::story {

class StoryRepository;

class ChapterSuggestionModes {
public:
    static inline const QString kPatchMode = QStringLiteral("chapter_patch");
    static inline const QString kNotMarkdownMessage =
        QStringLiteral("Chapter text is not stored as Markdown; open and save it in the editor first.");
    static inline const QString kManualSummaryMessage =
        QStringLiteral("Chapter summary was written by the author; review this suggestion.");

    ChapterSuggestionModes(std::shared_ptr<database::AppDatabase> db, StoryRepository& repository,
                           const Clock& clock);

    // The chapter a "chapter_patch" writes: the target id, else the chapter id.
    static std::optional<QString> patchTarget(const database::StorySuggestion& suggestion);

    SuggestionApplyModes modes();

private:
    // Only over the chapter's current Markdown text with the hash the
    // suggestion was made from, under the apply's lock of that chapter.
    QCoro::Task<void> applyChapterSuggestion(const SuggestionApplyContext& context);
    // A summary the author wrote stays unless the author reviewed the suggestion.
    QCoro::Task<void> applyChapterMetaSuggestion(const SuggestionApplyContext& context);
    QCoro::Task<void> applyWorkMetaSuggestion(const SuggestionApplyContext& context);

    std::shared_ptr<database::AppDatabase> db_;
    StoryRepository& repository_;
    const Clock& clock_;
};

}  // namespace quillory::story
