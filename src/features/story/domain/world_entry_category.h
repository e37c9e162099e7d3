#pragma once
// The categories a world entry (a "world_rule" block or node) is filed
// under, stored by name in its payload's "category".

#include <QString>
#include <QStringView>

#include <array>

namespace quillory::story {

enum class WorldEntryCategory { rule, region, item, technique, growth, faction };

// Every category in the order they are listed.
inline constexpr std::array<WorldEntryCategory, 6> kWorldEntryCategories = {
    WorldEntryCategory::rule,      WorldEntryCategory::region, WorldEntryCategory::item,
    WorldEntryCategory::technique, WorldEntryCategory::growth, WorldEntryCategory::faction};

// The category of that name; any other value is a rule.
WorldEntryCategory worldEntryCategoryFromPayload(QStringView value);
// The name stored in a payload.
QString worldEntryCategoryName(WorldEntryCategory category);

}  // namespace quillory::story
