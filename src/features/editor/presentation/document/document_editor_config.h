#pragma once
// What the document profile (e-books and articles) hands the editor: the
// standard Markdown typing shortcuts, the desktop selection toolbar's default
// items and the touch toolbar's items. Each call builds a new list that the
// caller may change.

#include "features/editor/presentation/document/document_toolbar_items.h"
#include "platform/editor/shortcuts.h"
#include "platform/editor/view/floating_toolbar.h"

#include <vector>

namespace quillory::editor {

class DocumentEditorConfig {
public:
    DocumentEditorConfig() = delete;

    static std::vector<FloatingToolbarItem> desktopToolbarItems();
    // assetFolder: the folder "assets/..." paths point into (the icons).
    static std::vector<MobileToolbarItem> mobileToolbarItems(bool showAi, DocumentToolbarMenus menus,
                                                             QString chapterId, QString workId, QString assetFolder);
    static std::vector<CharacterShortcut> characterShortcutEvents();
};

}  // namespace quillory::editor
