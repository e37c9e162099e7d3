/*
 * Builds a popup menu from the callbacks that are set and returns while it is still open. The
 * returned pointer therefore dangles once the menu closes.
 */
#include "features/story_bible/presentation/character_profile_actions.h"

#include "features/story/presentation/story_character_strings.h"

#include <QMenu>

namespace quillory::story_bible {

QMenu* CharacterProfileActions::popupMenu(QWidget* owner, const QString& objectName,
                                          const story::StoryCharacterProfile& profile, QPoint globalAt) const {
    if (!any()) return nullptr;
    const StoryCharacterStrings strings = StoryCharacterStrings::of();
    auto* menu = new QMenu(owner);
    menu->setObjectName(objectName);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (onEdit) {
        // The profile is copied, as the list may change while the menu is open; the callback is
        // tested again because it may have been cleared since.
        QObject::connect(menu->addAction(strings.editCharacter()), &QAction::triggered, owner,
                         [this, profile] { if (onEdit) onEdit(profile); });
    }
    if (onDelete) {
        QObject::connect(menu->addAction(strings.deleteCharacter()), &QAction::triggered, owner,
                         [this, profile] { if (onDelete) onDelete(profile); });
    }
    menu->popup(globalAt);
    return menu;
}

}  // namespace quillory::story_bible
