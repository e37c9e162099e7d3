#pragma once
// The edit and delete actions a list of characters offers on each one, and
// the menu that offers those set. Held by the list, so a menu still open
// runs the actions set when one is chosen.

#include "features/story/data/story_character_profile.h"

#include <QPoint>
#include <QString>

#include <functional>

class QMenu;
class QWidget;

namespace quillory::story_bible {

struct CharacterProfileActions {
    using ProfileAction = std::function<void(const story::StoryCharacterProfile&)>;

    ProfileAction onEdit;
    ProfileAction onDelete;

    bool any() const { return onEdit || onDelete; }
    // "Edit" and "Delete", those set, popped up at globalAt and deleted when
    // closed; null when none is set. The menu is owner's child, and owner
    // holds this.
    QMenu* popupMenu(QWidget* owner, const QString& objectName, const story::StoryCharacterProfile& profile,
                     QPoint globalAt) const;
};

}  // namespace quillory::story_bible
