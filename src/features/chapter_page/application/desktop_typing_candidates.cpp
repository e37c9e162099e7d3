/*
 * Gathers the names the typing dialog can offer and the category label that belongs to each.
 * loadDesktopSceneTagCategories reads places and factions from the stored world graph, and its
 * result feeds desktopSceneTagCandidates, which merges it with chapter tags and time presets. The
 * two list builders only join their sources, so repeats and blanks stay in until
 * finalizeDesktopTypingCandidates cleans and sorts the list. Candidates and categories are linked
 * by the exact name.
 */
#include "features/chapter_page/application/desktop_typing_candidates.h"

#include "core/json.h"
#include "core/text.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_json_column.h"
#include "features/story/data/story_repository.h"
#include "features/story/domain/world_entry_category.h"

#include <QDebug>

#include <algorithm>
#include <exception>
#include <set>

namespace quillory::chapter_page {
namespace {

// Compared with the stored graph kind and node type, so both must keep the stored spelling.
const QString kTypingWorldKind = QStringLiteral("world");
const QString kTypingWorldRuleType = QStringLiteral("world_rule");

// A payload without a category, or with one that is not a string, gives an empty string, which the
// caller still passes on to be mapped.
QString typingCategoryOfNode(const database::StoryGraphNode& node) {
    const json::Json payload = story::decodeStoredObject(node.payloadJson);
    const auto found = payload.find("category");
    if (found == payload.end() || !found->is_string()) return {};
    return json::toQString(found->get<std::string>());
}

// A repeated name keeps its first position but takes the newest label: "Ash" met as a region and
// later as a faction is one entry labelled as a faction.
void putTypingCategory(DesktopSceneTagCategories& categories, const QString& name, const QString& label) {
    const auto existing = std::find_if(categories.begin(), categories.end(),
                                       [&name](const auto& entry) { return entry.first == name; });
    if (existing != categories.end()) {
        existing->second = label;
    } else {
        categories.emplace_back(name, label);
    }
}

}  // namespace

QCoro::Task<DesktopSceneTagCategories> loadDesktopSceneTagCategories(std::shared_ptr<story::StoryRepository> story,
                                                                      QString workId, bool english) {
    // Declared outside the try block, so entries added before an exception are still returned.
    DesktopSceneTagCategories categories;
    try {
        const std::vector<database::StoryGraph> graphs = co_await story->graphs().listGraphs(workId);
        const auto world = std::find_if(graphs.begin(), graphs.end(),
                                        [](const database::StoryGraph& graph) { return graph.kind == kTypingWorldKind; });
        // A work without a world graph is a normal case: the result is empty and nothing is
        // logged.
        if (world == graphs.end()) co_return categories;
        const story::StoryGraphBundle bundle = co_await story->graphs().getGraphBundle(world->id);
        for (const database::StoryGraphNode& node : bundle.nodes) {
            if (node.nodeType != kTypingWorldRuleType) continue;
            const story::WorldEntryCategory category = story::worldEntryCategoryFromPayload(typingCategoryOfNode(node));
            const QString label = text::trimmed(node.label);
            if (label.isEmpty()) continue;
            // Other categories are passed over, so their nodes offer no tag.
            if (category == story::WorldEntryCategory::region) {
                putTypingCategory(categories, label, english ? QStringLiteral("Location") : QStringLiteral("地点"));
            } else if (category == story::WorldEntryCategory::faction) {
                putTypingCategory(categories, label, english ? QStringLiteral("Faction") : QStringLiteral("势力"));
            }
        }
    } catch (const std::exception& error) {
        qWarning().noquote() << "[DesktopTyping] world categories incomplete:" << error.what();
    }
    co_return categories;
}

// Leaves the categories empty, and a character who is also mentioned appears twice until the list
// is finalized.
DesktopTypingCandidateList desktopMentionCandidates(const QStringList& characterNames,
                                                    const QStringList& mentionedNames) {
    return {characterNames + mentionedNames, {}};
}

// The order of the three loops decides the category. If "Dawn" is a world place, a chapter tag and
// a time preset, it starts as a location, the tag leaves that alone and the preset turns it into a
// time; the candidates then hold it three times.
DesktopTypingCandidateList desktopSceneTagCandidates(const DesktopSceneTagCategories& world,
                                                     const QStringList& chapterTags, const QStringList& timePresets,
                                                     bool english) {
    DesktopTypingCandidateList list;
    for (const auto& [name, label] : world) {
        list.candidates << name;
        list.categories.insert(name, label);
    }
    const QString current = english ? QStringLiteral("Current chapter") : QStringLiteral("本章标签");
    for (const QString& tag : chapterTags) {
        list.candidates << tag;
        if (!list.categories.contains(tag)) list.categories.insert(tag, current);
    }
    const QString time = english ? QStringLiteral("Time") : QStringLiteral("时间");
    for (const QString& preset : timePresets) {
        list.candidates << preset;
        list.categories.insert(preset, time);
    }
    return list;
}

// Works on its own copy and leaves the categories as they are, since they are looked up by name
// and not by position. From "b", "B", "" and "b" it keeps "B", "b".
DesktopTypingCandidateList finalizeDesktopTypingCandidates(DesktopTypingCandidateList list) {
    QStringList kept;
    std::set<QString> seen;
    for (const QString& candidate : std::as_const(list.candidates)) {
        // Names are compared untrimmed, so "Ash" and " Ash" both stay.
        if (text::isBlank(candidate) || !seen.insert(candidate).second) continue;
        kept << candidate;
    }
    // QString's ordering compares UTF-16 code units.
    std::sort(kept.begin(), kept.end());
    list.candidates = kept;
    return list;
}

}  // namespace quillory::chapter_page
