/*
 * Writes the growth stage, faction, world rule and writing norm blocks from the filtered
 * characters and the work's story blocks. The world rule block depends on a chain:
 * worldRuleContextText condenses the other blocks, worldRuleMatchTexts lowercases that and the
 * chapter's text, and worldRuleBlock scores entries against both. The other blocks must therefore
 * be built before it. isWritingNorm divides the entries, so none appears in both the world rule
 * and the writing norm block. Payloads are decoded afresh in each function, and nothing is shared
 * between calls.
 */
#include "features/ai/application/context_world_blocks.h"

#include "features/ai/domain/ai_domain_errors.h"
#include "features/ai/domain/context_payload.h"
#include "features/ai/domain/token_estimate.h"
#include "features/story/domain/story_text_length.h"
#include "features/story/domain/world_entry_category.h"
#include "features/story/domain/world_entry_flags.h"
#include "core/json.h"
#include "core/text.h"

#include <QSet>

#include <algorithm>
#include <array>

namespace quillory::ai {
namespace {

using story::WorldEntryCategory;

constexpr int kFactionSummaryChars = 80;
constexpr int kContextBlockChars = 500;
// Caps the joined text. Five blocks cut to 500 and joined by spaces come to 2,504, so the fifth
// already loses its end.
constexpr int kContextTextChars = 2'400;
constexpr int kChapterMatchChars = 1'200;
constexpr int kNameIndexLimit = 10;

const QString kWorldRuleKind = QStringLiteral("world_rule");

// A missing or non-string category counts as a rule, which has no cap and scores high without
// being mentioned.
WorldEntryCategory worldCategoryOf(const json::Json& payload) {
    const json::Json* value = json::presentMember(payload, "category");
    if (value == nullptr || !value->is_string()) return WorldEntryCategory::rule;
    return story::worldEntryCategoryFromPayload(json::toQString(value->get_ref<const std::string&>()));
}

bool worldEntryEnabled(const json::Json& payload) {
    return story::worldEntryIsEnabled(json::presentMember(payload, "enabled"));
}

// The most entries of a category selected; -1 for no cap.
int worldCategoryCap(WorldEntryCategory category) {
    // The cap applies on top of the block's count and keeps one category from filling all the
    // places.
    switch (category) {
        case WorldEntryCategory::growth: return 4;
        case WorldEntryCategory::region: return 3;
        case WorldEntryCategory::faction: return 4;
        default: return -1;
    }
}

// Unlike category, an importance that is present but not a string is an error and fails the whole
// block. Letter case is ignored, so "High" counts.
bool worldEntryImportant(const json::Json& payload) {
    const json::Json* value = json::presentMember(payload, "importance");
    if (value == nullptr) return false;
    if (!value->is_string()) throw AiValueTypeError(QStringLiteral("importance"));
    const QString importance = json::toQString(value->get_ref<const std::string&>()).toLower();
    return importance == u"critical" || importance == u"core" || importance == u"high";
}

// The frame words and list punctuation follow the book's language.
QString cwbPick(WritingOutputLanguage language, const char16_t* chinese, const char16_t* english) {
    return QString::fromUtf16(language == WritingOutputLanguage::english ? english : chinese);
}

QString worldSummaryLine(const database::StoryBlock& block, WritingOutputLanguage language) {
    return QStringLiteral("- ") + block.title + cwbPick(language, u"：", u": ") +
           story::StoryTextLength::forPrompt(block.summary);
}

// Tolerant reading: a value that is not a list means no members, and entries that are not strings
// are skipped.
QStringList factionCharacterIds(const json::Json& payload) {
    QStringList ids;
    const json::Json* value = json::presentMember(payload, "characterIds");
    if (value == nullptr || !value->is_array()) return ids;
    for (const json::Json& id : *value) {
        if (id.is_string()) ids << json::toQString(id.get_ref<const std::string&>());
    }
    return ids;
}

// An entry that scored above 0. `block` points into the caller's vector, while category and scope
// are copied so that later steps need not decode the payload again.
struct ScoredWorldEntry {
    const database::StoryBlock* block;
    WorldEntryCategory category;
    QString scope;
    int score;
};

}  // namespace

ContextBlock powerStageBlock(const FilteredContext& filtered, int count, WritingOutputLanguage language) {
    QStringList lines;
    for (const story::StoryCharacterProfile& profile : filtered.characters) {
        if (profile.powerStageName && !profile.powerStageName->isEmpty()) {
            lines << QStringLiteral("- ") + profile.name + cwbPick(language, u"：", u": ") +
                         *profile.powerStageName;
        }
    }
    const qsizetype taken = std::min<qsizetype>(std::max(count, 0), lines.size());
    // Covers both no character with a stage and a count of 0 or less, so the placeholder can
    // appear although stages are known.
    if (taken == 0) {
        return ContextBlock::of(contextkey::powerStage)
            .withContent(cwbPick(language, u"（本章角色暂无成长阶段数据）",
                                 u"(No growth stages known for this chapter's characters.)"),
                         0, 0);
    }
    QString content = cwbPick(language, u"角色当前成长阶段：\n", u"The characters' current stages:\n") +
                      lines.mid(0, taken).join(u'\n');
    // The note begins with a line break because the joined lines end without one.
    if (taken < lines.size()) {
        content += cwbPick(language, u"\n（另有 ", u"\n(") + QString::number(lines.size() - taken) +
                   cwbPick(language, u" 名命中角色超出上限，未注入）",
                           u" more characters are over the limit and left out.)");
    }
    return ContextBlock::of(contextkey::powerStage, count).withEstimatedContent(std::move(content), int(taken));
}

// Collects enabled factions under unique titles, then prefers those that have one of the chapter's
// characters as a member.
ContextBlock factionBlock(const std::vector<database::StoryBlock>& blocks, const FilteredContext& filtered,
                          int count, WritingOutputLanguage language) {
    QSet<QString> characterIds;
    for (const story::StoryCharacterProfile& profile : filtered.characters) characterIds.insert(profile.characterBlockId);
    QSet<QString> titles;
    std::vector<const database::StoryBlock*> all;
    std::vector<const database::StoryBlock*> related;
    for (const database::StoryBlock& block : blocks) {
        // Factions come either as blocks of their own kinds or as world_rule blocks with the
        // faction category; the two sources are merged here.
        const bool factionKind = block.kind == u"faction_faction" || block.kind == u"faction_region";
        if (!factionKind && block.kind != kWorldRuleKind) continue;
        const json::Json payload = decodePayloadMap(block.payloadJson);
        if (!factionKind && worldCategoryOf(payload) != WorldEntryCategory::faction) continue;
        if (!worldEntryEnabled(payload)) continue;
        const QString title = text::trimmed(block.title);
        // The first enabled block with a title wins, and later ones are ignored along with their
        // members. The enabled check runs earlier, so a disabled block does not reserve its title.
        if (titles.contains(title)) continue;
        titles.insert(title);
        all.push_back(&block);
        const QStringList members = factionCharacterIds(payload);
        if (std::any_of(members.begin(), members.end(), [&](const QString& id) { return characterIds.contains(id); })) {
            related.push_back(&block);
        }
    }
    const ContextBlock block = ContextBlock::of(contextkey::faction, count);
    if (all.empty())
        return block.withContent(cwbPick(language, u"（暂无势力数据）", u"(No factions yet.)"), 0, 0);
    // Without any related faction the whole list is used, so the block still gives some setting.
    // One related faction is enough to shut out the unrelated ones, even if places remain.
    const std::vector<const database::StoryBlock*>& pool = related.empty() ? all : related;
    const qsizetype taken = std::min<qsizetype>(std::max(count, 0), qsizetype(pool.size()));
    QString content = cwbPick(language, u"势力信息：\n", u"Factions:\n");
    for (qsizetype i = 0; i < taken; ++i) {
        const database::StoryBlock& faction = *pool[std::size_t(i)];
        content += QStringLiteral("- ") + faction.title;
        if (!faction.summary.isEmpty()) {
            content +=
                cwbPick(language, u"：", u": ") + truncateToChars(faction.summary, kFactionSummaryChars);
        }
        content += u'\n';
    }
    if (taken < qsizetype(pool.size())) {
        content += cwbPick(language, u"（另有 ", u"(") + QString::number(qsizetype(pool.size()) - taken) +
                   cwbPick(language, u" 个相关势力超出上限，未注入）\n",
                           u" more related factions are over the limit and left out.)\n");
    }
    return block.withEstimatedContent(std::move(content), int(taken));
}

QString worldRuleContextText(const std::vector<ContextBlock>& blocks) {
    QStringList parts;
    for (const ContextBlock& block : blocks) {
        // The world rule block is left out so that entry names written there do not count as
        // mentions of themselves.
        if (block.enabled && !block.content.isEmpty() && block.key != contextkey::worldRule) {
            parts << truncateToChars(block.content, kContextBlockChars);
        }
    }
    return truncateToChars(parts.join(u' '), kContextTextChars);
}

WorldRuleMatchTexts worldRuleMatchTexts(const database::StoryChapter& chapter, const std::optional<QString>& cleanedText,
                                        const QString& contextText) {
    // Only the start of the chapter is matched, so a name that first occurs beyond this limit is
    // not found unless the title or summary has it. An unreadable text leaves just those two.
    const QString chapterText = cleanedText ? truncateToChars(*cleanedText, kChapterMatchChars) : QString();
    return {(chapter.title + u' ' + chapter.summary + u' ' + chapterText).toLower(), contextText.toLower()};
}

// Gives the entry's priority, with 0 meaning it is left out. The checks run from strongest to
// weakest and the first hit decides, so their order is part of the result.
int worldEntryScore(const database::StoryBlock& entry, const json::Json& payload, const WorldRuleMatchTexts& match,
                    const QStringList& tags) {
    const QString title = text::trimmed(entry.title);
    // Tags match the trimmed title exactly, case included, and outrank everything else, even the
    // limit on AI entries below.
    if (tags.contains(title)) return 100;
    const QString lowered = title.toLower();
    const bool inChapter = match.chapter.contains(lowered);
    const bool inContext = match.context.contains(lowered);
    const bool mentioned = !lowered.isEmpty() && (inChapter || inContext);
    const bool important = worldEntryImportant(payload);
    // This stands before the scope check, so even a global AI entry is dropped when it is neither
    // mentioned nor important.
    if (entry.sourceType == u"ai" && !mentioned && !important) return 0;
    const QString scope = payloadText(payload, "scope");
    if (scope == u"global") return 90;
    const WorldEntryCategory category = worldCategoryOf(payload);
    // The bonus can lift an entry over a category above its own: an unmentioned region has 66 and
    // a mentioned faction 70. A mentioned region reaches 72 and only ties with unmentioned growth.
    const int bonus = mentioned ? 6 : 0;
    switch (category) {
        case WorldEntryCategory::rule:
            // A rule counts as general unless its scope is "local", so a missing scope also gives
            // 85. Local rules go on to the mention checks below.
            if (scope != u"local") return 85;
            break;
        case WorldEntryCategory::growth: return 72 + bonus;
        case WorldEntryCategory::region: return 66 + bonus;
        case WorldEntryCategory::faction: return 64 + bonus;
        default: break;
    }
    // Reached by local rules and by categories without a base score. For them a mention in the
    // chapter outweighs one in the surrounding blocks.
    if (inChapter) return 80;
    if (inContext) return 60;
    return 0;
}

// A template id of any type marks a norm; otherwise the rule type must be exactly "writing".
bool isWritingNorm(const json::Json& payload) {
    return json::presentMember(payload, "templateId") != nullptr || payloadText(payload, "ruleType") == u"writing";
}

ContextBlock worldRuleBlock(const std::vector<database::StoryBlock>& blocks, const WorldRuleMatchTexts& match,
                            const QStringList& tags, bool analysisMode, int count,
                            WritingOutputLanguage language) {
    std::vector<ScoredWorldEntry> kept;
    for (const database::StoryBlock& block : blocks) {
        if (block.kind != kWorldRuleKind) continue;
        const json::Json payload = decodePayloadMap(block.payloadJson);
        if (isWritingNorm(payload) || !worldEntryEnabled(payload)) continue;
        const int score = worldEntryScore(block, payload, match, tags);
        if (score > 0) kept.push_back({&block, worldCategoryOf(payload), payloadText(payload, "scope"), score});
    }
    // The stable sort leaves entries with equal scores in the order of `blocks`, so the selection
    // is the same for the same input.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const ScoredWorldEntry& a, const ScoredWorldEntry& b) { return a.score > b.score; });
    // Analysis keeps only entries that are global, tagged or named in the chapter itself; a
    // mention in the other blocks is not enough. Removing them before the selection also keeps
    // them out of the left-out number.
    if (analysisMode) {
        std::erase_if(kept, [&](const ScoredWorldEntry& entry) {
            const QString title = text::trimmed(entry.block->title);
            const QString lowered = title.toLower();
            return !(entry.scope == u"global" || tags.contains(title) ||
                     (!lowered.isEmpty() && match.chapter.contains(lowered)));
        });
    }

    QStringList lines;
    QStringList index;
    // Indexed by the enum's value, so its size has to follow the list of categories.
    std::array<int, story::kWorldEntryCategories.size()> perCategory{};
    int selected = 0;
    for (const ScoredWorldEntry& entry : kept) {
        const int cap = worldCategoryCap(entry.category);
        // An entry over its category's cap does not end the loop. With a count of 12 and six
        // growth entries, four are written, two go to the name index, and lower-scoring entries of
        // other categories can still take the free places.
        if (selected < count && (cap < 0 || perCategory[std::size_t(entry.category)] < cap)) {
            if (selected == 0)
                lines << cwbPick(language, u"【已确认的相关世界设定】",
                                 u"[Confirmed world entries that apply]");
            lines << worldSummaryLine(*entry.block, language);
            ++perCategory[std::size_t(entry.category)];
            ++selected;
            continue;
        }
        const QString title = text::trimmed(entry.block->title);
        // The index fills in score order, so the ten names kept are the best of those not
        // selected.
        if (!analysisMode && !title.isEmpty() && index.size() < kNameIndexLimit) index << title;
    }
    if (!index.isEmpty()) {
        lines << cwbPick(language, u"【其他设定名称索引（未提供详情，不得编造规则）】",
                         u"[Names of other entries (no details given; invent no rules for them)]")
              << index.join(cwbPick(language, u"、", u", "));
    }
    // The number includes entries named in the index. With 20 kept and a count of 6, the note says
    // 14 even though ten of them are named above it.
    if (selected < int(kept.size())) {
        lines << cwbPick(language, u"（另有 ", u"(") + QString::number(qsizetype(kept.size()) - selected) +
                     cwbPick(language, u" 条正文命中设定超出上限，未注入）",
                             u" more entries found in the text are over the limit and left out.)");
    }
    // There is no placeholder here: when nothing was kept, the content is empty and the item count
    // is 0.
    return ContextBlock::of(contextkey::worldRule, count).withEstimatedContent(text::trimmed(lines.join(u'\n')), selected);
}

// Norms are taken in list order without scoring, and no note tells how many were left out.
ContextBlock writingNormsBlock(const std::vector<database::StoryBlock>& blocks, int count,
                               WritingOutputLanguage language) {
    QStringList lines;
    for (const database::StoryBlock& block : blocks) {
        // Checked before the payload is decoded, so reading stops once the block is full. A count
        // of 0 or less ends at once and leads to the empty block.
        if (lines.size() >= count) break;
        if (block.kind != kWorldRuleKind) continue;
        const json::Json payload = decodePayloadMap(block.payloadJson);
        if (isWritingNorm(payload) && worldEntryEnabled(payload)) lines << worldSummaryLine(block, language);
    }
    if (lines.isEmpty()) return ContextBlock::empty(contextkey::writingNorms);
    return ContextBlock::of(contextkey::writingNorms, count)
        .withEstimatedContent(text::trimmed(lines.join(u'\n')), int(lines.size()));
}

}  // namespace quillory::ai
