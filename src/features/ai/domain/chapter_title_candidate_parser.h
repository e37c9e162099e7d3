#pragma once
// Reads a title reply: the JSON shapes first ({"candidates": [...]},
// {"titles": [...]} or a bare list, inside a code fence or not), one title a
// line otherwise; then cleans each title, drops those outside the length
// band and repeats, and gives each a free style. The result is in style
// order, at most one per style.

#include "features/ai/domain/chapter_title_generation.h"

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace quillory::ai {

class ChapterTitleCandidateParser {
public:
    // The band is that of the book's language: characters or words.
    static std::vector<ChapterTitleCandidate> parse(const QString& rawText,
                                                    const ChapterTitleGenerationPreferences& preferences,
                                                    WritingOutputLanguage language = WritingOutputLanguage::chinese);
    // Without a list mark, a number, a leading "第…章", "Chapter 12:" or
    // "XII.", and the quote marks around it.
    static QString cleanTitle(const QString& text);
    // The candidate's own style when free, else the style at its position,
    // else the first free one; none when all four are taken.
    static std::optional<QString> resolveStyle(const QString& style, const QSet<QString>& taken, int index);

private:
    static std::optional<std::vector<ChapterTitleCandidate>> parseStructured(const QString& rawText);
    static QString stripCodeFence(const QString& text);
};

}  // namespace quillory::ai
