// The rules of the sections "worldElements", "factions", "powerStages" and
// "worldConflicts". Places and organisations and the conflicts only become
// notes for the author: they change no world data.
#include "core/text.h"
#include "features/ai/application/chapter_analysis_mapping.h"
#include "features/ai/application/chapter_analysis_rules.h"
#include "features/ai/domain/chapter_analysis_reader.h"
#include "features/story/domain/story_text_length.h"
#include "features/story/domain/world_entry_rules.h"

#include <algorithm>
#include <array>

namespace quillory::ai {
namespace {

using json::Json;
using story::WorldEntryCategory;

const QString kWorldAnalysisKind = QStringLiteral("ai_analyzeChapter");
const QString kWorldReviewNoteMode = QStringLiteral("chapter_analysis_review_note");

// The Latin names are in lower case because the type is lowered before it is looked up; an entry
// with a capital letter would never match.
constexpr std::array<std::u16string_view, 10> kPlaceOrOrganisationTypes = {
    u"location", u"place", u"region", u"country", u"organization", u"faction", u"地点", u"地域", u"势力", u"组织"};
constexpr std::array<std::u16string_view, 4> kItemTypes = {u"item", u"object", u"artifact", u"物品"};
constexpr std::array<std::u16string_view, 4> kTechniqueTypes = {u"technique", u"skill", u"功法", u"技能"};

// Takes the list as auto because the arrays differ in length and so in type. The comparison is
// exact, over the whole string.
bool worldTypeIsOneOf(const QString& type, auto types) {
    return std::any_of(types.begin(), types.end(), [&](std::u16string_view each) {
        return QStringView(type) == QStringView(each.data(), static_cast<qsizetype>(each.size()));
    });
}

// The fallback is a rule, so an unknown or empty type still gets a category: "artifact" gives
// item, "skill" gives technique, "custom" gives rule. Place and organisation types are sorted out
// by the caller before this is reached.
WorldEntryCategory worldElementCategory(const QString& type) {
    if (worldTypeIsOneOf(type, kItemTypes)) {
        return WorldEntryCategory::item;
    }
    if (worldTypeIsOneOf(type, kTechniqueTypes)) {
        return WorldEntryCategory::technique;
    }
    return WorldEntryCategory::rule;
}

// Proposes one world entry, as an update of the block with the same title or as a new block. The
// caller has already shortened and validated title and content and lowered the type.
QCoro::Task<void> proposeWorldElement(ChapterAnalysisMapping& mapping, const ChapterAnalysisItem& item,
                                      const QString& title, const QString& content, const QString& type,
                                      const story::StoryEvidenceRef& evidence) {
    const std::vector<database::StoryBlock>* blocks = co_await mapping.worldRuleBlocks();
    // Compares the shortened title with the stored titles as they are. If several blocks share it,
    // the first in the list is the target, unlike the character rule, which picks none.
    const auto existing = std::find_if(blocks->begin(), blocks->end(),
                                       [&](const database::StoryBlock& block) { return block.title == title; });
    const bool merge = existing != blocks->end();

    Json entry = Json::object();
    entry["category"] = json::toUtf8(story::worldEntryCategoryName(worldElementCategory(type)));
    // The entry's content and both summaries hold the same text, as the analysis supplies just one
    // description for an element.
    entry["content"] = json::toUtf8(content);
    entry["summary"] = json::toUtf8(content);
    entry["enabled"] = true;
    entry["tags"] = item.copy("tags", Json::array());
    entry["sourceType"] = "ai";
    Json payload = Json::object();
    payload["mode"] = merge ? "block_update" : "block_create";
    payload["blockKind"] = "world_rule";
    if (merge) {
        // The iterator may be dereferenced only when merge is true; without a match it is the end
        // of the list.
        payload["expectedTargetRevision"] = existing->revision;
    }
    payload["title"] = json::toUtf8(title);
    payload["summary"] = json::toUtf8(content);
    payload["analysisImportance"] = json::toUtf8(item.textForm("importance"));
    // Keeps the lowered type of the analysis, while the entry's category holds the mapped one:
    // "artifact" stays "artifact" here and becomes the item category there.
    payload["worldCategory"] = json::toUtf8(type);
    payload["evidence"] = evidence.toJson();
    payload["payload"] = std::move(entry);
    Json prompt = mapping.promptMap("worldElement");
    prompt["merge"] = merge;
    std::optional<QString> targetId;
    if (merge) {
        // The id is copied out before the await below, so the blocks aren't needed once the
        // proposal is on its way.
        targetId = existing->id;
    }
    const QString targetType = QStringLiteral("block");
    co_await mapping.propose(kWorldAnalysisKind, targetType, std::move(targetId), std::move(prompt),
                             std::move(payload));
}

}  // namespace

// Sorts each element by its type: places and organisations become review notes, everything else
// goes to proposeWorldElement(). Both paths share the same checks and the same shortened title and
// content.
QCoro::Task<void> applyWorldElementsSectionRule(ChapterAnalysisMapping& mapping) {
    const std::vector<ChapterAnalysisItem> elements = chapterAnalysisList(mapping.document, "worldElements");
    for (const ChapterAnalysisItem& item : elements) {
        const QString name = item.text("name");
        const QString summary = item.text("summary");
        const std::optional<story::StoryEvidenceRef> evidence = mapping.findEvidence(item.text("evidence"));
        if (!evidence || name.isEmpty() || summary.isEmpty()) {
            continue;
        }
        // Trimmed after the length limit is applied, since a cut in the middle of a text can leave
        // a space at its end.
        const QString title = text::trimmed(story::StoryTextLength::forPrompt(name, story::kWorldEntryTitleMaxUnits));
        const QString content =
            text::trimmed(story::StoryTextLength::forPrompt(summary, story::kWorldEntryContentMaxUnits));
        // A result from the validation means the entry is not acceptable, and the element is
        // dropped without stopping the others.
        if (story::validateWorldEntry(title, content)) {
            continue;
        }
        // Lowered so that "Item" or "LOCATION" finds its list; the Chinese names have no case and
        // are unaffected.
        const QString type = item.untrimmedText("type").toLower();
        if (!worldTypeIsOneOf(type, kPlaceOrOrganisationTypes)) {
            co_await proposeWorldElement(mapping, item, title, content, type, *evidence);
            continue;
        }
        // The note names no target and no block kind. It carries a candidate type and the
        // reviewRequired flag in their place.
        Json payload = Json::object();
        payload["mode"] = json::toUtf8(kWorldReviewNoteMode);
        payload["candidateType"] = "world_place_or_faction";
        payload["title"] = json::toUtf8(title);
        // Joins both parts with a full-width colon, so title "北境" and content "常年积雪" give
        // "北境：常年积雪". The title is also sent on its own above.
        payload["summary"] = json::toUtf8(title + QStringLiteral("：") + content);
        payload["evidence"] = evidence->toJson();
        payload["reviewRequired"] = true;
        Json prompt = mapping.promptMap("world_place_or_faction");
        const QString targetType = QStringLiteral("review_note");
        const std::optional<QString> noTarget;
        co_await mapping.propose(kWorldAnalysisKind, targetType, noTarget, std::move(prompt), std::move(payload));
    }
}

// Proposes factions the work doesn't have yet. A known name is skipped, not merged, so an analysis
// never proposes a change to an existing faction through this rule.
QCoro::Task<void> applyFactionsSectionRule(ChapterAnalysisMapping& mapping) {
    const std::vector<ChapterAnalysisItem> factions = chapterAnalysisList(mapping.document, "factions");
    if (factions.empty()) {
        co_return;
    }
    // Read once, after the empty check, so a section without factions costs no lookup. The set is
    // used through the pointer for the whole loop and must stay valid across the awaits.
    const std::set<QString>* existing = co_await mapping.worldEntryLabels(WorldEntryCategory::faction);
    for (const ChapterAnalysisItem& item : factions) {
        const QString name = item.text("name");
        const QString summary = item.text("summary");
        const QString regionName = item.text("regionName");
        const std::optional<story::StoryEvidenceRef> evidence = mapping.findEvidence(item.text("evidence"));
        // The name has to match a label exactly to count as known. The loop doesn't add its own
        // names to the set, so a name listed twice isn't filtered by this check.
        if (name.isEmpty() || summary.isEmpty() || !evidence || existing->contains(name)) {
            continue;
        }
        Json payload = Json::object();
        payload["mode"] = "faction_create";
        payload["blockKind"] = "world_rule";
        payload["category"] = "faction";
        payload["analysisImportance"] = json::toUtf8(item.textForm("importance"));
        payload["title"] = json::toUtf8(name);
        payload["summary"] = json::toUtf8(summary);
        payload["regionName"] = json::toUtf8(regionName);
        // Alignment and influence are optional in the analysis; "unknown" and 50 are the
        // fallbacks. Name, summary and evidence have none and were required above.
        payload["alignment"] = item.copy("alignment", "unknown");
        payload["influence"] = item.copy("influence", 50);
        payload["evidence"] = evidence->toJson();
        Json prompt = mapping.promptMap("faction");
        const QString targetType = QStringLiteral("faction");
        const std::optional<QString> noTarget;
        co_await mapping.propose(kWorldAnalysisKind, targetType, noTarget, std::move(prompt), std::move(payload));
    }
}

// Works like the faction rule, but against the labels of the growth category: stages already known
// by name are left alone.
QCoro::Task<void> applyPowerStagesSectionRule(ChapterAnalysisMapping& mapping) {
    const std::vector<ChapterAnalysisItem> stages = chapterAnalysisList(mapping.document, "powerStages");
    if (stages.empty()) {
        co_return;
    }
    const std::set<QString>* existing = co_await mapping.worldEntryLabels(WorldEntryCategory::growth);
    for (const ChapterAnalysisItem& item : stages) {
        const QString name = item.text("name");
        const QString summary = item.text("summary");
        const std::optional<story::StoryEvidenceRef> evidence = mapping.findEvidence(item.text("evidence"));
        if (name.isEmpty() || summary.isEmpty() || !evidence || existing->contains(name)) {
            continue;
        }
        Json payload = Json::object();
        payload["mode"] = "power_stage_create";
        payload["blockKind"] = "world_rule";
        payload["category"] = "growth";
        payload["analysisImportance"] = json::toUtf8(item.textForm("importance"));
        payload["title"] = json::toUtf8(name);
        payload["summary"] = json::toUtf8(summary);
        // The place in the ladder is given by the names of the neighbouring stages, as the
        // analysis states them. They aren't checked against the existing labels here, and a
        // missing one falls back to an empty text.
        payload["belowName"] = item.copy("belowName", "");
        payload["aboveName"] = item.copy("aboveName", "");
        payload["powerValue"] = item.copy("powerValue", 0);
        payload["evidence"] = evidence->toJson();
        Json prompt = mapping.promptMap("powerStage");
        const QString targetType = QStringLiteral("power");
        const std::optional<QString> noTarget;
        co_await mapping.propose(kWorldAnalysisKind, targetType, noTarget, std::move(prompt), std::move(payload));
    }
}

// Turns each conflict into a note. No existing entries are read, so the same conflict found in two
// chapters is proposed for both.
QCoro::Task<void> applyWorldConflictsSectionRule(ChapterAnalysisMapping& mapping) {
    const std::vector<ChapterAnalysisItem> conflicts = chapterAnalysisList(mapping.document, "worldConflicts");
    for (const ChapterAnalysisItem& item : conflicts) {
        const QString name = item.text("name");
        // An empty reason stays empty: only an absent one falls back.
        const QString reason = item.isAbsent("reason") ? item.text("summary") : item.text("reason");
        const std::optional<story::StoryEvidenceRef> evidence = mapping.findEvidence(item.text("evidence"));
        // The reason is tested after the fallback: an item with an empty "reason" is dropped even
        // if its "summary" has text, while one without "reason" passes on its summary.
        if (name.isEmpty() || reason.isEmpty() || !evidence) {
            continue;
        }
        Json payload = Json::object();
        payload["mode"] = json::toUtf8(kWorldReviewNoteMode);
        payload["candidateType"] = "world_conflict";
        // There is no separate title in this note, so the name is kept by joining it to the
        // reason. Name "A" and reason "B" give "A：B".
        payload["summary"] = json::toUtf8(name + QStringLiteral("：") + reason);
        payload["evidence"] = evidence->toJson();
        Json prompt = mapping.promptMap("worldConflict");
        // The target type differs from that of the place and organisation notes, although both
        // share the same mode.
        const QString targetType = QStringLiteral("analysis");
        const std::optional<QString> noTarget;
        co_await mapping.propose(kWorldAnalysisKind, targetType, noTarget, std::move(prompt), std::move(payload));
    }
}

}  // namespace quillory::ai
