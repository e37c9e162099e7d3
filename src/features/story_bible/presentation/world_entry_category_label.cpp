/*
 * Turns a world entry category into its localized name, with the English and Chinese texts kept
 * side by side in one switch.
 */
#include "features/story_bible/presentation/world_entry_category_label.h"

#include "features/story_bible/presentation/library_localized_text.h"

namespace quillory::story_bible {

QString worldEntryCategoryLabel(story::WorldEntryCategory category) {
    const library::LibraryTextContext texts = library::LibraryTextContext::current();
    // The English text is decoded as Latin-1, so it must not contain characters beyond that set;
    // the Chinese one arrives as a finished QString.
    const auto text = [&texts](const char* key, const char* english, const QString& chinese) {
        return library::libraryLocalizedText(texts, QString::fromLatin1(key), QString::fromLatin1(english), chinese);
    };
    // There is no default branch, so a compiler can warn when a new category has no name here.
    switch (category) {
    case story::WorldEntryCategory::rule:
        return text("workWorldCategoryRule", "Rules", QStringLiteral("基础规则"));
    case story::WorldEntryCategory::region:
        return text("workWorldCategoryRegion", "Regions", QStringLiteral("地域"));
    case story::WorldEntryCategory::item:
        return text("workWorldCategoryItem", "Items", QStringLiteral("物品"));
    case story::WorldEntryCategory::technique:
        return text("workWorldCategoryTechnique", "Techniques", QStringLiteral("功法"));
    case story::WorldEntryCategory::growth:
        return text("workWorldCategoryGrowth", "Progression", QStringLiteral("成长体系"));
    case story::WorldEntryCategory::faction:
        return text("workWorldCategoryFaction", "Organizations", QStringLiteral("组织与门派"));
    }
    // Reached only by a value outside the listed categories, which gets an empty name.
    return {};
}

}  // namespace quillory::story_bible
