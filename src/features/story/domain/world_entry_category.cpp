/*
 * Maps categories to their stored names and back, with the switch serving both directions: a new
 * category needs a case there and an entry in kWorldEntryCategories to be read back.
 */
#include "features/story/domain/world_entry_category.h"

namespace quillory::story {

WorldEntryCategory worldEntryCategoryFromPayload(QStringView value) {
    for (const WorldEntryCategory category : kWorldEntryCategories) {
        // The match is exact and case-sensitive, so "Region" ends up as rule.
        if (value == worldEntryCategoryName(category)) return category;
    }
    return WorldEntryCategory::rule;
}

QString worldEntryCategoryName(WorldEntryCategory category) {
    switch (category) {
        case WorldEntryCategory::rule: return QStringLiteral("rule");
        case WorldEntryCategory::region: return QStringLiteral("region");
        case WorldEntryCategory::item: return QStringLiteral("item");
        case WorldEntryCategory::technique: return QStringLiteral("technique");
        case WorldEntryCategory::growth: return QStringLiteral("growth");
        case WorldEntryCategory::faction: return QStringLiteral("faction");
    }
    return QStringLiteral("rule");
}

}  // namespace quillory::story
