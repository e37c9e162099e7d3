/*
 * Hands each request for the document profile's toolbar items or typing shortcuts to the function
 * that builds that list and adds nothing of its own, so a change to an item belongs in those
 * functions.
 */
#include "features/editor/presentation/document/document_editor_config.h"

#include "features/editor/presentation/editor_desktop_toolbar_items.h"

namespace quillory::editor {

std::vector<FloatingToolbarItem> DocumentEditorConfig::desktopToolbarItems() {
    return defaultEditorDesktopToolbarItems();
}

std::vector<MobileToolbarItem> DocumentEditorConfig::mobileToolbarItems(bool showAi, DocumentToolbarMenus menus,
                                                                        QString chapterId, QString workId,
                                                                        QString assetFolder) {
    // The menus and strings arrived by value, so they are moved on instead of being copied a
    // second time.
    return buildDocumentMobileToolbarItems(showAi, std::move(menus), std::move(chapterId), std::move(workId),
                                           std::move(assetFolder));
}

std::vector<CharacterShortcut> DocumentEditorConfig::characterShortcutEvents() { return standardCharacterShortcuts(); }

}  // namespace quillory::editor
