#pragma once
// The categories a world entry (a "world_rule" block or node) is filed
// under, stored by name in its payload's "category".

#include <QStringView>

namespace quillory::story {

enum class WorldEntryCategory { rule, region, item, technique, growth, faction };

// The category of that name; any other value is a rule.
WorldEntryCategory worldEntryCategoryFromPayload(QStringView value);

}  // namespace quillory::story
