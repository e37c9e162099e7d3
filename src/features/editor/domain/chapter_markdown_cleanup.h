#pragma once
// Clean-ups applied to chapter Markdown before it is decoded: at load
// (sanitising with the chapter's own titles, removal of a leading summary),
// at import and restore; and the image sources a text refers to.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace quillory::editor {

// Drops "placeholder" lines and a first heading equal to a candidate title.
QString sanitizeEditorMarkdown(QStringView markdown, const QStringList& titleCandidates = {});
// The trimmed text of a "# ..." heading line (one to six marks), or none.
std::optional<QString> extractMarkdownHeadingText(QStringView line);
// Every non-blank line becomes its own block.
QString preprocessImportContent(QStringView text);
QStringList extractMarkdownImageSources(QStringView markdown);
// Removes a first block (or first heading) that repeats the chapter summary.
QString stripLeadingChapterSummaryFromMarkdown(QStringView summary, QStringView markdown);

}  // namespace quillory::editor
