#pragma once
// The stored chapter Markdown: one text per chapter, blocks in document order
// separated by one blank line. The novel profile writes its paragraphs
// verbatim (scene and dialogue lines look like any paragraph); the document
// profile writes CommonMark that its decoder reads back into the same blocks.

#include "features/editor/domain/editor_profile.h"

#include <QString>
#include <QStringView>

namespace quillory::editor {

class Document;

struct MarkdownEncodeReport {
    // Blocks whose styles no marker form reads back; their text went out plain.
    int blocksWithoutStyles = 0;
};

QString encodeEditorDocumentToMarkdown(const Document& document, EditorProfile profile);
QString encodeEditorDocumentToMarkdown(const Document& document, EditorProfile profile, MarkdownEncodeReport& report);
// Novel: blocks at blank lines, then the paragraph conversion. Document:
// CommonMark with tables, strike-through and task lists.
Document decodeEditorDocumentFromMarkdown(QStringView markdown, EditorProfile profile);

}  // namespace quillory::editor
