#pragma once
// The save state the editor's views show for the open chapter.

namespace quillory::editor {

enum class EditorSaveStatus { saved, saving, unsaved };

// A running save wins over unsaved changes.
constexpr EditorSaveStatus editorSaveStatusOf(bool saving, bool dirty) {
    return saving ? EditorSaveStatus::saving : dirty ? EditorSaveStatus::unsaved : EditorSaveStatus::saved;
}

}  // namespace quillory::editor
