/*
 * Supplies the labels of the world workspace in the current language, from short button texts to
 * the summary the reader shows for a collection. worldText is the common route: it passes a key,
 * an English and a Chinese text to the library's lookup with the language context of that moment.
 * The count and summary labels branch first and build their English directly when the language
 * isn't Chinese. Nothing is cached here, so a caller that stores a text keeps the language it was
 * made in.
 */
#include "features/story_bible/presentation/world_workspace_texts.h"

#include "features/story_bible/presentation/library_localized_text.h"
#include "features/story_bible/presentation/world_entry_category_label.h"
#include "l10n/placeholders.h"

#include <QStringList>

namespace quillory::story_bible {
namespace {

// The key is plain Latin-1, but both texts are read as UTF-8 because they hold characters such as
// the middle dot and Chinese. The names in args must match the placeholders in the texts.
QString worldText(const char* key, const char* english, const char* chinese, const l10n::TextArgs& args = {}) {
    return library::libraryLocalizedText(library::LibraryTextContext::current(), QString::fromLatin1(key),
                                         QString::fromUtf8(english), QString::fromUtf8(chinese), args);
}

l10n::TextArgs countArgs(int count) { return {{QStringLiteral("count"), QString::number(count)}}; }

}  // namespace

// Compares the whole language code, so only exactly "zh" counts as Chinese.
bool worldTextsAreChinese() { return library::LibraryTextContext::current().languageCode == u"zh"; }

QString worldEntryUnit(int count) { return l10n::countedNoun(count, u"entry", u"entries"); }

// Only 1 takes the singular: 0 gives "0 categories" and 1 gives "1 category".
QString worldCategoryUnit(int count) {
    return QString::number(count) + (count == 1 ? QStringLiteral(" category") : QStringLiteral(" categories"));
}

QString worldEntryCountLabel(int count) {
    // Every language but Chinese takes the English unit here, without looking up the key.
    if (!worldTextsAreChinese()) return worldEntryUnit(count);
    return worldText("worldWorkspaceEntryCount", "{count, plural, one {# entry} other {# entries}}",
                     "{count} 条设定", countArgs(count));
}

// In Chinese this is shorter than worldEntryCountLabel, leaving out the noun after the measure
// word; otherwise the two are the same.
QString worldEntryBadgeLabel(int count) {
    if (!worldTextsAreChinese()) return worldEntryUnit(count);
    return worldText("worldWorkspaceEntryBadge", "{count, plural, one {# entry} other {# entries}}",
                     "{count} 条", countArgs(count));
}

QString worldSummaryInline(int categories, int entries) {
    if (!worldTextsAreChinese()) return worldCategoryUnit(categories) + QStringLiteral(" · ") + worldEntryUnit(entries);
    return worldText("worldWorkspaceSummary",
                     "{categories, plural, one {# category} other {# categories}} · {count, plural, one {# "
                     "entry} other {# entries}}",
                     "{categories} 个分类 · {count} 条设定",
                     {{QStringLiteral("categories"), QString::number(categories)},
                      {QStringLiteral("count"), QString::number(entries)}});
}

// Has the same numbers as worldSummaryInline but ends in a full stop, as it opens the root's
// summary as a sentence of its own.
QString worldSummarySentence(int categories, int entries) {
    if (!worldTextsAreChinese()) {
        return worldCategoryUnit(categories) + QStringLiteral(", ") + worldEntryUnit(entries) + u'.';
    }
    return worldText("worldWorkspaceRootSummary",
                     "{categories, plural, one {# category} other {# categories}}, {count, plural, one {# "
                     "entry} other {# entries}}.",
                     "共 {categories} 个分类、{count} 条设定。",
                     {{QStringLiteral("categories"), QString::number(categories)},
                      {QStringLiteral("count"), QString::number(entries)}});
}

QString worldLevelLabel(WorldNodeLevel level) {
    switch (level) {
    case WorldNodeLevel::root:
        return worldText("worldWorkspaceLevelRoot", "World", "世界");
    case WorldNodeLevel::category:
        return worldText("worldWorkspaceLevelCategory", "Category", "分类");
    case WorldNodeLevel::entry:
        return worldText("worldWorkspaceLevelEntry", "Entry", "设定条目");
    }
    // Reached only by a value outside the enumerators, which gives an empty label.
    return {};
}

QString worldFactionBadge(int count) {
    return worldText("worldWorkspaceFactionBadge",
                     "{count, plural, one {# organization} other {# organizations}}",
                     "含 {count} 个组织与门派", countArgs(count));
}

QString worldEmptyEntryText() {
    return worldText("worldWorkspaceEmptyEntry", "This entry has no content yet. Tap Edit to add it.",
                     "这条设定还没有内容，点「编辑」补充。");
}

// Handles three kinds of collection in order: the root, a group, then a plain category. An entry
// node isn't expected here, as worldReaderBody sends only nodes without an entry.
QString worldCollectionSummary(const WorldOutlineNode& node) {
    if (node.level == WorldNodeLevel::root) {
        int entries = 0;
        QStringList lines;
        for (const WorldOutlineNode& category : node.children) {
            // Empty categories count too: one with 2 entries and one with 0 give a sentence for 2
            // categories and 2 entries, then a blank line and a line each, ending in 2 and 0.
            entries += category.entryCount();
            lines << category.title + QStringLiteral(" · ") + QString::number(category.entryCount());
        }
        QString summary = worldSummarySentence(int(node.children.size()), entries);
        if (!lines.isEmpty()) summary += QStringLiteral("\n\n") + lines.join(u'\n');
        return summary;
    }
    // Tested before the child list, so a group shows this advice whether or not it has children.
    if (node.isGroup) {
        return worldText("worldWorkspaceUnassignedRegionHint",
                         "These organizations have no region yet. Edit one to assign a region.",
                         "这些组织与门派还没有归属地域。选中后编辑，即可指定所属地域。");
    }
    if (node.children.empty()) return worldText("worldWorkspaceNoEntries", "No entries yet", "暂无条目");
    QStringList lines;
    // Lists the direct children only; anything nested deeper isn't named.
    for (const WorldOutlineNode& child : node.children) lines << QStringLiteral("· ") + child.title;
    return lines.join(u'\n');
}

// Only the category kind names its category in the text. The two organization kinds have fixed
// texts, which tell adding inside a region from adding beside an organization.
QString worldToolbarAddTooltip(const WorldToolbarAdd& add) {
    switch (add.kind) {
    case WorldToolbarAddKind::categoryEntry:
        return worldText("worldWorkspaceAddCategory", "Add {category}", "新增{category}",
                         {{QStringLiteral("category"), worldEntryCategoryLabel(add.category)}});
    case WorldToolbarAddKind::factionInRegion:
        return worldText("worldWorkspaceAddFaction", "Add organization", "新增组织与门派");
    case WorldToolbarAddKind::siblingFaction:
        return worldText("worldWorkspaceAddSiblingFaction", "Add sibling organization", "新增同级组织与门派");
    }
    return {};
}

QString worldToolbarEditText() { return worldText("worldWorkspaceEditEntry", "Edit", "编辑"); }

QString worldToolbarDeleteText() { return worldText("worldWorkspaceDeleteEntry", "Delete", "删除"); }

QString worldEmptyHintText() {
    return worldText("worldWorkspaceEmptyHint", "No entries yet. Select a category node to add one.",
                     "还没有世界设定，选中分类节点即可新增");
}

QString worldZoomInText() { return worldText("worldWorkspaceZoomIn", "Zoom in", "放大"); }

QString worldZoomOutText() { return worldText("worldWorkspaceZoomOut", "Zoom out", "缩小"); }

QString worldResetViewText() { return worldText("worldWorkspaceResetView", "Reset view", "归位"); }

QString worldDropHereText() { return worldText("rhythmTree.view.dropHere", "Drop here", "可放置"); }

// The flag is the present state and the text names what a click will do, so a collapsed node
// offers to expand.
QString worldToggleTooltip(bool collapsed) {
    return collapsed ? worldText("rhythmTree.view.expandNode", "Expand", "展开下级")
                     : worldText("rhythmTree.view.collapseNode", "Collapse", "收起下级");
}

// The titles are resolved on each call and become part of the tree, so a change of language shows
// in the node titles only when the tree is next built.
WorldTreeTitles worldTreeTitles() {
    WorldTreeTitles titles;
    titles.root = worldText("creativeWorld", "World settings", "世界设定");
    titles.unassignedGroup = worldText("worldWorkspaceUnassignedRegion", "Unassigned", "未归属");
    for (const story::WorldEntryCategory category : story::kWorldEntryCategories) {
        // The enum value is the index, so each category's value has to lie within the titles
        // array.
        titles.categories[std::size_t(category)] = worldEntryCategoryLabel(category);
    }
    return titles;
}

}  // namespace quillory::story_bible
