#include "features/story/domain/world_entry_category.h"

namespace quillory::story {

WorldEntryCategory worldEntryCategoryFromPayload(QStringView value) {
    if (value == u"region") return WorldEntryCategory::region;
    if (value == u"item") return WorldEntryCategory::item;
    if (value == u"technique") return WorldEntryCategory::technique;
    if (value == u"growth") return WorldEntryCategory::growth;
    if (value == u"faction") return WorldEntryCategory::faction;
    return WorldEntryCategory::rule;
}

}  // namespace quillory::story
