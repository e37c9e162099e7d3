#pragma once
// The two editor profiles: novel (plain, scene and dialogue paragraphs, no
// Markdown interpretation) and document (general Markdown).

namespace quillory::editor {

enum class EditorProfile { novel, document };

}  // namespace quillory::editor
