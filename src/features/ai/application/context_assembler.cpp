/*
 * Builds the context for one chapter as an ordered list of blocks and hands it to
 * AssembledContext::finish with the token budget. assembleWithReport first reads what several
 * blocks share: the projection, the mention markers and the filtered records. It then awaits the
 * enabled blocks one after another; world rules come late because they are matched against the
 * text of the blocks gathered before them. The block methods load rows and leave the wording to
 * builder functions. Many of them answer a storage failure with an empty or failed block so the
 * rest goes on, while others let it propagate.
 */
#include "features/ai/application/context_assembler.h"

#include "data/database/app_database.h"
#include "features/ai/application/context_chapter_blocks.h"
#include "features/ai/application/context_character_blocks.h"
#include "features/ai/application/context_filter.h"
#include "features/ai/application/context_world_blocks.h"
#include "features/ai/domain/context_payload.h"
#include "features/ai/domain/mention_markers.h"
#include "features/story/data/story_record_mapping.h"
#include "features/story/data/story_repository.h"
#include "features/story/domain/foreshadowing_entry.h"
#include "features/story/domain/world_entry_flags.h"
#include "core/json.h"
#include "core/text.h"

#include <array>

namespace quillory::ai {
namespace {

using database::sqlArgs;

// Counts beats that name a block, including those whose block turns out to be gone.
constexpr int kOutlineTargetLimit = 12;
const QString kRhythmBeatType = QStringLiteral("rhythm_minor");

// Row order fixed so equal scores and repeated titles resolve the same way each time.
const QString kWorldEntriesOfWork =
    QStringLiteral("WHERE work_id = ? AND kind = 'world_rule' ORDER BY created_at, id");
// World rules are read here as well, so the faction block works on a wider set of rows than the
// two faction kinds.
const QString kFactionRecordsOfWork = QStringLiteral(
    "WHERE work_id = ? AND kind IN ('faction_faction', 'faction_region', 'world_rule') ORDER BY created_at, id");
// Newest first; the builder receives the rows in this order.
const QString kOutlineSuggestionsOfChapter =
    QStringLiteral("WHERE chapter_id = ? AND kind = 'outline' ORDER BY created_at DESC");

// One neighbouring chapter: its distance in the chapter list and the heading in both languages.
// Plain char16_t pointers let the table below be constexpr; a QString is made when an entry is
// added.
struct NeighbourStep {
    int offset;
    const char16_t* chineseHeading;
    const char16_t* englishHeading;
};
constexpr std::array<NeighbourStep, 2> kNeighbourSteps{
    {{-1, u"上一段", u"before"}, {1, u"下一段", u"after"}}};

// An optional and not -1, since the position is an unsigned index. Callers must test it before
// use.
std::optional<std::size_t> assemblerChapterPosition(const std::vector<database::StoryChapter>& chapters,
                                                    const QString& chapterId) {
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        if (chapters[i].id == chapterId) return i;
    }
    return std::nullopt;
}

}  // namespace

// What one read of the chapter text yields for the blocks that need it. The markers choose
// characters by name and world rules by tag; the cleaned text feeds the filter and the world rule
// match.
struct ContextAssembler::ChapterMarks {
    MentionMarkers markers;
    // Absent when the chapter text could not be read.
    std::optional<QString> cleanedText;
};

// The order of the steps is the order of the blocks passed to finish. The config is taken by value
// and the shared results are locals, so they outlive the awaits of the methods that borrow them by
// reference.
QCoro::Task<AssembledContext> ContextAssembler::assembleWithReport(QString workId, QString chapterId,
                                                                   ContinuePromptConfig config, bool analysisMode) {
    std::vector<ContextBlock> blocks;
    const std::optional<json::Json> projection = co_await chapterProjection(chapterId);
    const ChapterMarks marks = co_await chapterMarks(chapterId);
    ContextFilter filter(repository_);
    // The filter gets the cleaned text, or nothing when the chapter could not be read, and has to
    // decide without it then.
    const FilteredContext filtered = co_await filter.filterChapterContext(workId, chapterId, marks.cleanedText);

    if (config.workInfo.enabled) {
        ContextBlock block = co_await workInfo(workId);
        blocks.push_back(std::move(block));
    }
    {
        // The current chapter has no switch in the config and is added in every run.
        ContextBlock block = co_await currentChapter(chapterId);
        blocks.push_back(std::move(block));
    }
    if (config.currentChapterFulltext.enabled) {
        ContextBlock block = co_await currentChapterFulltext(chapterId, config.currentChapterFulltext);
        blocks.push_back(std::move(block));
    }
    // Analysis mode adds the existing outline targets and the foreshadowing, whatever the config
    // says.
    if (analysisMode) {
        ContextBlock targets = co_await existingOutlineTargets(chapterId);
        blocks.push_back(std::move(targets));
        ContextBlock foreshadowing = co_await unresolvedForeshadowing(workId);
        blocks.push_back(std::move(foreshadowing));
    }
    if (config.chapterSummaries.enabled) {
        ContextBlock block = co_await chapterSummaries(workId, chapterId, config.chapterSummaries);
        blocks.push_back(std::move(block));
    }
    if (config.chapterFulltext.enabled) {
        ContextBlock block = co_await chapterFulltext(workId, chapterId, config.chapterFulltext);
        blocks.push_back(std::move(block));
    }
    if (config.prevChapterTail.enabled) {
        ContextBlock block = co_await prevChapterTail(workId, chapterId);
        blocks.push_back(std::move(block));
    }
    if (config.nextChapterSummary.enabled) {
        ContextBlock block = co_await nextChapterSummary(workId, chapterId);
        blocks.push_back(std::move(block));
    }
    if (config.chapterPrompt.enabled) {
        ContextBlock block = co_await chapterPrompt(chapterId, config.chapterPrompt);
        blocks.push_back(std::move(block));
    }
    if (config.character.enabled) {
        // The names marked in the text go along, so a character the author tagged can be
        // considered beside the filtered ones.
        ContextBlock block = co_await characters(workId, filtered, config.character, marks.markers.names);
        blocks.push_back(std::move(block));
    }
    // Without a projection the block is left out altogether, not added empty.
    if (config.rhythm.enabled && projection) {
        ContextBlock block = co_await rhythm(chapterId, *projection, config.rhythm, config.rhythmNeighbors.enabled);
        blocks.push_back(std::move(block));
    }
    if (config.bondEvent.enabled) {
        ContextBlock block = co_await bondForChapter(workId, chapterId, config.bondEvent);
        blocks.push_back(std::move(block));
    }
    // Read on every run, and outside any try: a failure to list the graphs ends the assembly.
    const json::Json flags = co_await worldCategoryFlags(workId);
    if (config.faction.enabled && story::worldSpecialCategoryEnabled(flags, "factionEnabled")) {
        ContextBlock block = co_await faction(workId, filtered, config.faction);
        blocks.push_back(std::move(block));
    }
    // Both the config and the work's own flag must agree. This block needs no read of its own,
    // since the filter has already loaded its records.
    if (config.powerStage.enabled && story::worldSpecialCategoryEnabled(flags, "growthEnabled")) {
        blocks.push_back(powerStageBlock(filtered, config.powerStage.count, language_));
    }
    if (config.worldRule.enabled) {
        // Takes in the blocks pushed so far, so the place of this step matters: a block added
        // after it cannot bring in a world rule. The writing norms below are outside the match for
        // that reason.
        const QString contextText = worldRuleContextText(blocks);
        ContextBlock block = co_await worldRule(workId, chapterId, marks.cleanedText, contextText, config.worldRule,
                                                analysisMode, marks.markers.tags);
        blocks.push_back(std::move(block));
    }
    if (config.writingNorms.enabled) {
        ContextBlock block = co_await writingNorms(workId, config.writingNorms);
        blocks.push_back(std::move(block));
    }
    co_return AssembledContext::finish(std::move(blocks), config.tokenBudget, analysisMode);
}

// A failed read, text that does not parse and a payload that is not an object all end as "no
// projection", so the caller has one case to test.
QCoro::Task<std::optional<json::Json>> ContextAssembler::chapterProjection(QString chapterId) {
    std::optional<json::Json> decoded;
    try {
        const database::StoryProjection row = co_await repository_.buildChapterProjection(chapterId);
        decoded = json::parse(row.payloadJson);
    } catch (const std::exception&) {
        // The assembly goes on without a projection.
    }
    // A payload such as [] parses without an error but is no map, so it is dropped here.
    if (decoded && !decoded->is_object()) decoded.reset();
    co_return decoded;
}

// Parses the markdown once for all blocks that use marks. A chapter without stored markdown still
// goes through the parser; cleanedText is absent just when an exception was caught.
QCoro::Task<ContextAssembler::ChapterMarks> ContextAssembler::chapterMarks(QString chapterId) {
    ChapterMarks marks;
    try {
        const std::optional<QString> markdown = co_await repository_.readChapterMarkdown(chapterId);
        marks.markers = MentionMarkers::parse(markdown);
        marks.cleanedText = marks.markers.cleanedText;
    } catch (const std::exception&) {
        // Resets both parts together, so half-filled marks cannot reach the blocks.
        marks = ChapterMarks();
    }
    co_return marks;
}

// The flags come from the first graph of kind "world"; later ones are ignored. A work without such
// a graph gets an empty object.
QCoro::Task<json::Json> ContextAssembler::worldCategoryFlags(QString workId) {
    const std::vector<database::StoryGraph> graphs = co_await repository_.graphs().listGraphs(workId);
    for (const database::StoryGraph& graph : graphs) {
        if (graph.kind == u"world") co_return decodePayloadMap(graph.payloadJson);
    }
    co_return json::Json::object();
}

QCoro::Task<ContextBlock> ContextAssembler::workInfo(QString workId) {
    // The row is declared outside the try because the builder runs after it. A failure in the
    // builder therefore propagates, while a failed read gives an empty block. The other loaders
    // below with this shape work the same way.
    std::optional<database::StoryWork> work;
    try {
        work = co_await repository_.getWorkOrThrow(workId);
    } catch (const std::exception&) {
        co_return ContextBlock::empty(contextkey::workInfo);
    }
    co_return workInfoBlock(*work, language_);
}

QCoro::Task<ContextBlock> ContextAssembler::currentChapter(QString chapterId) {
    std::optional<database::StoryChapter> chapter;
    try {
        chapter = co_await repository_.getChapterOrThrow(chapterId);
    } catch (const std::exception&) {
        co_return ContextBlock::empty(contextkey::currentChapter);
    }
    co_return currentChapterBlock(*chapter, language_);
}

// Both reads share one try, so a chapter whose text cannot be read gives an empty block even if
// its row was found. Missing markdown is no failure and is passed on to the builder.
QCoro::Task<ContextBlock> ContextAssembler::currentChapterFulltext(QString chapterId, ContextBlockConfig config) {
    std::optional<database::StoryChapter> chapter;
    std::optional<QString> markdown;
    try {
        chapter = co_await repository_.getChapterOrThrow(chapterId);
        markdown = co_await repository_.readChapterMarkdown(chapterId);
    } catch (const std::exception&) {
        co_return ContextBlock::empty(contextkey::currentChapterFulltext);
    }
    co_return currentChapterFulltextBlock(*chapter, markdown, config.count, language_);
}

// Lists the beats already linked to the chapter with node id, block id and block revision. There
// is no catch here, so a storage failure ends the assembly.
QCoro::Task<ContextBlock> ContextAssembler::existingOutlineTargets(QString chapterId) {
    const std::vector<database::StoryGraphNode> nodes = co_await repository_.graphs().listGraphNodesForChapter(chapterId);
    std::vector<OutlineTargetLine> targets;
    int taken = 0;
    for (const database::StoryGraphNode& node : nodes) {
        if (node.nodeType != kRhythmBeatType || !node.blockId) continue;
        // The counter is compared before it rises: the first twelve beats see 0 to 11 and the
        // thirteenth sees 12 and stops the loop. It rises before the block is looked up, so a beat
        // whose block is missing uses up one of the twelve.
        if (taken++ == kOutlineTargetLimit) break;
        const std::optional<database::StoryBlock> block = co_await repository_.blocks().getBlock(*node.blockId);
        if (!block) continue;
        targets.push_back(OutlineTargetLine{node.id, *node.blockId, block->revision, node.label, block->summary});
    }
    co_return outlineTargetsBlock(targets, language_);
}

// Passes on all entries of the work; nothing is sorted out here. Conversion happens inside the
// try, so one block that throws discards the entries collected before it and the result is empty.
QCoro::Task<ContextBlock> ContextAssembler::unresolvedForeshadowing(QString workId) {
    std::vector<story::ForeshadowingEntry> entries;
    try {
        const std::vector<database::StoryBlock> blocks =
            co_await repository_.foreshadowings().listForeshadowingBlocks(workId);
        for (const database::StoryBlock& block : blocks) {
            entries.push_back(story::ForeshadowingEntry::fromBlock(story::toRecord(block), decodePayloadMap(block.payloadJson)));
        }
    } catch (const std::exception&) {
        co_return ContextBlock::empty(contextkey::unresolvedForeshadowing);
    }
    co_return unresolvedForeshadowingBlock(entries, language_);
}

QCoro::Task<ContextBlock> ContextAssembler::chapterSummaries(QString workId, QString chapterId, ContextBlockConfig config) {
    std::vector<database::StoryChapter> chapters;
    try {
        chapters = co_await repository_.listChapters(workId);
    } catch (const std::exception&) {
        co_return ContextBlock::empty(contextkey::chapterSummaries);
    }
    // previousChapters picks the chapters, with the configured count as its limit.
    co_return chapterSummariesBlock(previousChapters(chapters, chapterId, config.count), language_);
}

// Failures have two levels: without the chapter list the block is empty, but a single unreadable
// chapter loses just its own text and the others stay.
QCoro::Task<ContextBlock> ContextAssembler::chapterFulltext(QString workId, QString chapterId, ContextBlockConfig config) {
    std::vector<database::StoryChapter> chapters;
    try {
        chapters = co_await repository_.listChapters(workId);
    } catch (const std::exception&) {
        co_return ContextBlock::empty(contextkey::chapterFulltext);
    }
    std::vector<database::StoryChapter> chosen = previousChapters(chapters, chapterId, config.count);
    std::vector<ChapterCleanedText> previous;
    for (database::StoryChapter& chapter : chosen) {
        std::optional<QString> markdown;
        try {
            markdown = co_await repository_.readChapterMarkdown(chapter.id);
        } catch (const std::exception&) {
            // Its heading with an empty text.
        }
        QString cleaned = MentionMarkers::parse(markdown).cleanedText;
        // The chapter is moved here, after its id has served for the read above. Swapping the two
        // would read with a moved-from id.
        previous.push_back(ChapterCleanedText{std::move(chapter), std::move(cleaned)});
    }
    co_return chapterFulltextBlock(previous, language_);
}

QCoro::Task<ContextBlock> ContextAssembler::prevChapterTail(QString workId, QString chapterId) {
    std::vector<database::StoryChapter> chapters;
    try {
        chapters = co_await repository_.listChapters(workId);
    } catch (const std::exception&) {
        co_return ContextBlock::empty(contextkey::prevChapterTail);
    }
    const std::optional<std::size_t> position = assemblerChapterPosition(chapters, chapterId);
    if (!position) co_return ContextBlock::empty(contextkey::prevChapterTail);
    // The pointer is used down to the last line, so the list must stay alive and unchanged until
    // the block is built.
    const database::StoryChapter* previous = sameKindNeighbour(chapters, chapters[*position], -1);
    if (previous == nullptr) co_return ContextBlock::empty(contextkey::prevChapterTail);
    std::optional<QString> markdown;
    try {
        markdown = co_await repository_.readChapterMarkdown(previous->id);
    } catch (const std::exception&) {
        co_return ContextBlock::empty(contextkey::prevChapterTail);
    }
    co_return prevChapterTailBlock(*previous, markdown, language_);
}

QCoro::Task<ContextBlock> ContextAssembler::nextChapterSummary(QString workId, QString chapterId) {
    std::vector<database::StoryChapter> chapters;
    try {
        chapters = co_await repository_.listChapters(workId);
    } catch (const std::exception&) {
        co_return ContextBlock::empty(contextkey::nextChapterSummary);
    }
    const std::optional<std::size_t> position = assemblerChapterPosition(chapters, chapterId);
    // The position is tested first, so an unknown chapter never reaches the dereference. It ends
    // in the same empty block as a chapter with no next neighbour.
    const database::StoryChapter* next = position ? sameKindNeighbour(chapters, chapters[*position], 1) : nullptr;
    if (next == nullptr) co_return ContextBlock::empty(contextkey::nextChapterSummary);
    co_return nextChapterSummaryBlock(*next, language_);
}

QCoro::Task<ContextBlock> ContextAssembler::chapterPrompt(QString chapterId, ContextBlockConfig config) {
    std::optional<database::StoryChapter> chapter;
    std::vector<database::StorySuggestion> suggestions;
    try {
        chapter = co_await repository_.getChapterOrThrow(chapterId);
        suggestions = co_await repository_.database().selectRows<database::StorySuggestion>(kOutlineSuggestionsOfChapter,
                                                                                            sqlArgs(chapterId));
    } catch (const std::exception&) {
        // A failed read is reported as a failure here, not as an empty block as in the chapter
        // loaders above. A missing chapter counts as such a failure.
        co_return ContextBlock::failure(contextkey::chapterPrompt);
    }
    // The chapter's content hash goes along with the suggestions, so the builder can relate them
    // to the text as it stands now.
    co_return chapterPromptBlock(chapter->contentHash, suggestions, config.count, language_);
}

QCoro::Task<ContextBlock> ContextAssembler::characters(QString workId, const FilteredContext& filtered,
                                                       ContextBlockConfig config, QStringList markedNames) {
    std::vector<story::StoryCharacterProfile> profiles;
    // The profiles are read just when the text marks names; without marks the choice rests on the
    // filtered characters and one read is saved.
    if (!markedNames.isEmpty()) profiles = co_await repository_.characters().listCharacterProfiles(workId);
    co_return characterBlock(chooseChapterCharacters(filtered.characters, profiles, markedNames),
                             config.count, language_);
}

// Joins the projection's nodes with summaries from the linked blocks and, if asked, with beats of
// the adjoining chapters. The summaries are skipped when there are no nodes, but the neighbours
// are still looked up. The projection is a reference, so the caller must keep it until this task
// is done.
QCoro::Task<ContextBlock> ContextAssembler::rhythm(QString chapterId, const json::Json& projection,
                                                   ContextBlockConfig config, bool withNeighbours) {
    const std::vector<RhythmOutlineNode> nodes = projectionRhythmNodes(projection);
    QHash<QString, QString> summaries;
    if (!nodes.empty()) summaries = co_await rhythmSummaries(chapterId);
    std::vector<RhythmNeighbourEntry> neighbours;
    if (withNeighbours) {
        QSet<QString> excluded;
        // A beat that also belongs to this chapter must not come back as its own neighbour, so the
        // ids already listed are excluded.
        for (const RhythmOutlineNode& node : nodes) excluded.insert(node.id);
        neighbours = co_await neighborRhythmEntries(chapterId, std::move(excluded));
    }
    co_return rhythmBlock(nodes, summaries, neighbours, config.count, language_);
}

// Maps node ids to trimmed summaries. Nodes without a block, with a missing block or with a blank
// summary have no entry, so a lookup by id tells whether there is text to show.
QCoro::Task<QHash<QString, QString>> ContextAssembler::rhythmSummaries(QString chapterId) {
    QHash<QString, QString> summaries;
    try {
        const std::vector<database::StoryGraphNode> linked =
            co_await repository_.graphs().listGraphNodesForChapter(chapterId);
        for (const database::StoryGraphNode& node : linked) {
            if (!node.blockId) continue;
            const std::optional<database::StoryBlock> block = co_await repository_.blocks().getBlock(*node.blockId);
            const QString summary = block ? text::trimmed(block->summary) : QString();
            if (!summary.isEmpty()) summaries.insert(node.id, summary);
        }
    } catch (const std::exception&) {
        // What was found so far stays.
    }
    co_return summaries;
}

// Gives at most one beat for the chapter before and one for the chapter after, in that order. The
// neighbours are taken by plain list index, not by sameKindNeighbour as for the chapter tail and
// the next summary.
QCoro::Task<std::vector<RhythmNeighbourEntry>> ContextAssembler::neighborRhythmEntries(QString chapterId,
                                                                                      QSet<QString> excluded) {
    std::vector<RhythmNeighbourEntry> entries;
    try {
        const database::StoryChapter chapter = co_await repository_.getChapterOrThrow(chapterId);
        const std::vector<database::StoryChapter> chapters = co_await repository_.listChapters(chapter.workId);
        const std::optional<std::size_t> position = assemblerChapterPosition(chapters, chapterId);
        if (!position) co_return entries;
        for (const NeighbourStep& step : kNeighbourSteps) {
            // Worked out in signed numbers: for the first chapter, 0 and -1 give -1, which the
            // range test below skips. An unsigned index would wrap to a huge value.
            const qsizetype at = qsizetype(*position) + step.offset;
            if (at < 0 || at >= qsizetype(chapters.size())) continue;
            const std::vector<database::StoryGraphNode> nodes =
                co_await repository_.graphs().listGraphNodesForChapter(chapters[std::size_t(at)].id);
            // Takes the first beat in stored order that is not excluded. A chapter without one
            // adds no entry, and the loop goes on to the other side.
            const auto beat = std::find_if(nodes.begin(), nodes.end(), [&excluded](const database::StoryGraphNode& node) {
                return node.nodeType == kRhythmBeatType && !excluded.contains(node.id);
            });
            if (beat == nodes.end()) continue;
            QString summary;
            if (beat->blockId) {
                const std::optional<database::StoryBlock> block = co_await repository_.blocks().getBlock(*beat->blockId);
                if (block) summary = text::trimmed(block->summary);
            }
            // A beat whose block or summary is missing is still listed, with its label and an
            // empty summary.
            entries.push_back(RhythmNeighbourEntry{
                QString::fromUtf16(language_ == WritingOutputLanguage::english ? step.englishHeading
                                                                               : step.chineseHeading),
                beat->label, std::move(summary)});
        }
    } catch (const std::exception&) {
        // The entries found so far.
    }
    co_return entries;
}

// Works with exactly one bond graph. None, several, or a count below one give the "unavailable"
// block before the bundle is read. Nothing is caught here, so a storage failure ends the assembly.
QCoro::Task<ContextBlock> ContextAssembler::bondForChapter(QString workId, QString chapterId, ContextBlockConfig config) {
    const std::vector<database::StoryGraph> graphs = co_await repository_.graphs().listGraphs(workId);
    // These point into `graphs`, which stays untouched in this frame while they are in use.
    std::vector<const database::StoryGraph*> bonds;
    for (const database::StoryGraph& graph : graphs) {
        if (graph.kind == u"bond") bonds.push_back(&graph);
    }
    if (bonds.size() != 1 || config.count < 1) co_return bondUnavailableBlock(config.count, language_);
    const story::StoryGraphBundle bundle = co_await repository_.graphs().getGraphBundle(bonds.front()->id);
    const database::StoryChapter current = co_await repository_.getChapterOrThrow(chapterId);
    const std::vector<database::StoryChapter> chapters = co_await repository_.listChapters(workId);
    co_return bondBlock(bundle.nodes, current, chapters, config.count, language_);
}

QCoro::Task<ContextBlock> ContextAssembler::faction(QString workId, const FilteredContext& filtered,
                                                    ContextBlockConfig config) {
    std::vector<database::StoryBlock> blocks;
    try {
        blocks = co_await storyBlocks(kFactionRecordsOfWork, workId);
    } catch (const std::exception&) {
        // Reported as a failure and not as empty, as with the chapter prompt and the world rules.
        co_return ContextBlock::failure(contextkey::faction);
    }
    co_return factionBlock(blocks, filtered, config.count, language_);
}

QCoro::Task<ContextBlock> ContextAssembler::worldRule(QString workId, QString chapterId,
                                                      std::optional<QString> cleanedText, QString contextText,
                                                      ContextBlockConfig config, bool analysisMode, QStringList tags) {
    // Optional because the block is built inside the try. After the try it is set, since the catch
    // returns.
    std::optional<ContextBlock> block;
    try {
        const database::StoryChapter chapter = co_await repository_.getChapterOrThrow(chapterId);
        const std::vector<database::StoryBlock> blocks = co_await storyBlocks(kWorldEntriesOfWork, workId);
        // Matching runs inside the try too, so an error raised by the builder also becomes a
        // failed block and does not end the assembly. An absent cleaned text is passed on as such.
        block = worldRuleBlock(blocks, worldRuleMatchTexts(chapter, cleanedText, contextText), tags,
                               analysisMode, config.count, language_);
    } catch (const std::exception&) {
        co_return ContextBlock::failure(contextkey::worldRule);
    }
    co_return *block;
}

// Reads the same rows as worldRule, in the same order, and leaves the selection to the builder. A
// failed read gives an empty block here, where worldRule reports a failure.
QCoro::Task<ContextBlock> ContextAssembler::writingNorms(QString workId, ContextBlockConfig config) {
    std::vector<database::StoryBlock> blocks;
    try {
        blocks = co_await storyBlocks(kWorldEntriesOfWork, workId);
    } catch (const std::exception&) {
        co_return ContextBlock::empty(contextkey::writingNorms);
    }
    co_return writingNormsBlock(blocks, config.count, language_);
}

// The clauses must hold exactly one placeholder, as the work id is the one value bound. They are
// taken by reference and must outlive the query; the callers pass constants from the top of the
// file.
QCoro::Task<std::vector<database::StoryBlock>> ContextAssembler::storyBlocks(const QString& clauses, QString workId) {
    co_return co_await repository_.database().selectRows<database::StoryBlock>(clauses, sqlArgs(workId));
}

}  // namespace quillory::ai
