#pragma once
// Reads document-profile Markdown (CommonMark with tables, strike-through
// and task lists, "<u>" underline tags) into a chapter document. Images
// become blocks of their own; nesting deeper than 64 levels is flattened.
// Emphasis delimiters the CommonMark rules leave unread (for instance bold
// around quotation marks next to CJK text) are paired again, so text written
// by our encoder always reads back with its styles.

#include <QStringView>

namespace quillory::editor {

class Document;

// keep: a "_" the CommonMark rules leave unpaired stays text, as any other
// CommonMark reader of the stored file would read it.
enum class UnpairedUnderscores { pair, keep };

Document decodeDocumentMarkdown(QStringView markdown, UnpairedUnderscores underscores = UnpairedUnderscores::pair);

}  // namespace quillory::editor
