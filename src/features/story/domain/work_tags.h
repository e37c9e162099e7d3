#pragma once
// Readers of the configuration tags a work keeps in its tags_json column: a
// JSON array of strings, of which four forms carry configuration and all
// others travel along unchanged.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace quillory::story {

inline constexpr QStringView kWorkTypeTagPrefix = u"type:";
inline constexpr QStringView kEstimatedWordsTagPrefix = u"estimated_words:";
inline constexpr QStringView kAutoChapterNumberingTag = u"config:auto_chapter_numbering";
inline constexpr QStringView kChapterNumberStyleTagPrefix = u"config:chapter_number_style:";
inline constexpr QStringView kDefaultChapterNumberStyle = u"chapter-arabic";

// The string items of a JSON array in order; empty for anything else.
QStringList decodeWorkTags(QStringView jsonText);

// The trimmed remainder of the first tag that starts with prefix and whose
// remainder is not blank; nothing without such a tag.
std::optional<QString> extractTaggedValue(const QStringList& tags, QStringView prefix);

}  // namespace quillory::story
