#pragma once
// A Markdown code span cannot hold a line break: the break is written
// between two spans and reads back as plain text. The document profile keeps
// its model in that form, so what is written is what reads back.

namespace quillory::editor {

class Node;
class TextDelta;

// The delta with the inline code style taken off its line breaks.
TextDelta withoutCodeLineBreaks(const TextDelta& delta);
// The same for every text at or below node; node itself when nothing changes.
Node withoutCodeLineBreaks(const Node& node);

}  // namespace quillory::editor
