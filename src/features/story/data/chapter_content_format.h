#pragma once
// The formats of chapter files. The system writes Markdown only; the other two
// storage names are recognised when stored rows and backups are read.

#include <QString>
#include <QStringView>

#include <optional>

namespace quillory::story {

enum class ChapterContentFormat { Markdown, RawText, ParagraphJson };

// "markdown", "rawtext", "paragraph_json": what content_format columns hold.
QString storageName(ChapterContentFormat format);
// ".md", ".txt", ".json".
QString fileExtension(ChapterContentFormat format);
// "ChapterContentFormat." followed by the value name. Not named toString, so
// Qt Test's own toString lookup keeps working for the enum.
QString textForm(ChapterContentFormat format);
// The value whose storage name equals the text exactly; nothing otherwise.
std::optional<ChapterContentFormat> tryParseChapterContentFormat(const std::optional<QString>& text);

}  // namespace quillory::story
