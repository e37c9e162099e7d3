#pragma once
// The shown name of a world entry category, shared by the entry form and the
// world workspace.

#include "features/story/domain/world_entry_category.h"

#include <QString>

namespace quillory::story_bible {

QString worldEntryCategoryLabel(story::WorldEntryCategory category);

}  // namespace quillory::story_bible
