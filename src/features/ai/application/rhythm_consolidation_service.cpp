/*
 * Tidies an outline that grew chapter by chapter, by merging neighbouring automatic beats and by
 * splitting overfull stages. Both entry points load the hierarchy, add signals from the chapter
 * cards, let a planning function decide, and write each plan as a suggestion. If everything a plan
 * touches is AI-owned, the suggestion is accepted and applied at once; otherwise it stays proposed
 * for review. Suggestions already waiting are recognised by text marks in their stored payload, so
 * the payload builders and the marks must agree.
 */
#include "features/ai/application/rhythm_consolidation_service.h"

#include "core/app_error.h"
#include "core/text.h"
#include "features/ai/domain/arc_segmentation_policy.h"
#include "features/ai/domain/stage_split_plan.h"
#include "features/story/data/chapter_card_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_suggestion_store.h"

#include <QRegularExpression>

#include <algorithm>
#include <set>
#include <utility>

namespace quillory::ai {
namespace {

using database::StoryBlock;
using json::Json;
using story::RhythmTreeOutlineLevel;
using story::RhythmTreeOutlineNode;

// Compared with trimmed titles in two places: it makes a stage AI-owned, and it selects the stages
// proposeStageSplit looks at. Renaming such a stage therefore takes it out of splitting.
const QString kRcsScaffoldStageTitle = QStringLiteral("已写章节");
const QString kRcsManualSource = QStringLiteral("manual");
const QString kRcsProposedStatus = QStringLiteral("proposed");
const QString kRcsConsolidationKind = QStringLiteral("ai_rhythm_consolidation");
// The repository writes payloads compact, so the pairs stand without spaces.
const QString kRcsBeatMergeMark = QStringLiteral(R"("mode":"rhythm_beat_merge")");
// Both marks repeat the "mode" values set in rcsMergePayload and rcsSplitPayload. If one side
// changes alone, waiting suggestions are no longer found and the same proposal is made again.
const QString kRcsStageSplitMark = QStringLiteral(R"("mode":"rhythm_stage_split")");

// Text that does not parse, or parses to something other than an object, becomes an empty object,
// so the ownership checks see missing members instead of failing.
Json rcsDecodeObject(const QString& text) {
    std::optional<Json> value = json::parse(text);
    return value && value->is_object() ? std::move(*value) : Json::object();
}

// A missing key and a value that is not text both give an empty string; callers cannot tell them
// apart.
QString rcsPayloadText(const Json& payload, const char* key) {
    const auto found = payload.find(key);
    return found != payload.end() && found->is_string() ? json::toQString(found->get<std::string>()) : QString();
}

Json rcsTextList(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& entry : texts) list.push_back(json::toUtf8(entry));
    return list;
}

Json rcsConsolidationPrompt(const QString& prompt, const char* subType) {
    Json value = Json::object();
    value["prompt"] = json::toUtf8(prompt);
    value["subType"] = subType;
    return value;
}

// Every draft starts as proposed, also the ones applied at once, because acceptAndApply works on a
// stored suggestion by its id. The target is the outline root for merges and the stage's node for
// splits.
story::StorySuggestionDraft rcsConsolidationDraft(const QString& workId, const QString& targetId, Json prompt,
                                               Json payload) {
    return story::StorySuggestionDraft{.workId = workId,
                                       .kind = kRcsConsolidationKind,
                                       .targetType = QStringLiteral("graph"),
                                       .targetId = targetId,
                                       .prompt = std::move(prompt),
                                       .payload = std::move(payload),
                                       .status = kRcsProposedStatus};
}

// The two chapter numbers are read back by pattern in rcsPendingMergeRanges, so they must stay
// plain integers under these keys.
Json rcsMergePayload(const ScaffoldBeatMerge& merge, bool autoApply) {
    Json payload = Json::object();
    payload["mode"] = "rhythm_beat_merge";
    payload["title"] = json::toUtf8(merge.title());
    payload["summary"] = json::toUtf8(merge.seedSummary());
    payload["startChapter"] = merge.firstChapter();
    payload["endChapter"] = merge.lastChapter();
    payload["chapterIds"] = rcsTextList(merge.chapterIds());
    payload["beatBlockIds"] = rcsTextList(merge.blockIds());
    payload["beatNodeIds"] = rcsTextList(merge.nodeIds());
    payload["reasons"] = rcsTextList(merge.reasons);
    payload["autoApply"] = autoApply;
    return payload;
}

// The plan must have at least one moving beat, since front and back are read unchecked. The new
// range runs from the first beat's start to the last beat's end: moving beats for chapters 11-13
// and 14-15 give 11 and 15.
Json rcsSplitPayload(const StageSplitPlan& plan, const RhythmTreeOutlineNode& stage, const StoryBlock& stageBlock,
                  bool autoApply) {
    const int first = plan.moving.front().startChapter;
    const int last = plan.moving.back().endChapter;
    QStringList kept;
    for (const StageBeatRef& beat : plan.keep) kept << beat.nodeId;
    Json payload = Json::object();
    payload["mode"] = "rhythm_stage_split";
    payload["title"] = json::toUtf8(plan.title);
    payload["summary"] = json::toUtf8(QStringLiteral("第%1-%2章：从原阶段拆出的新阶段。").arg(first).arg(last));
    payload["startChapter"] = first;
    payload["endChapter"] = last;
    payload["stageBlockId"] = json::toUtf8(stageBlock.id);
    payload["stageNodeId"] = json::toUtf8(stage.id());
    payload["movingBeatBlockIds"] = rcsTextList(plan.movingBlockIds());
    payload["movingBeatNodeIds"] = rcsTextList(plan.movingNodeIds());
    payload["keepBeatNodeIds"] = rcsTextList(kept);
    payload["reasons"] = rcsTextList(plan.reasons);
    payload["autoApply"] = autoApply;
    return payload;
}

// The (start, end) pairs of the beat merges still waiting for review.
std::set<std::pair<int, int>> rcsPendingMergeRanges(const std::vector<database::StorySuggestion>& suggestions) {
    // The numbers are picked out of the stored text without parsing the whole payload. A title or
    // summary that quotes such a key cannot match, because its inner quotes are escaped in JSON.
    static const QRegularExpression start(QStringLiteral(R"("startChapter":([0-9]+))"));
    static const QRegularExpression end(QStringLiteral(R"("endChapter":([0-9]+))"));
    std::set<std::pair<int, int>> ranges;
    for (const database::StorySuggestion& suggestion : suggestions) {
        if (suggestion.status != kRcsProposedStatus || !suggestion.payloadJson.contains(kRcsBeatMergeMark)) continue;
        const QRegularExpressionMatch first = start.match(suggestion.payloadJson);
        const QRegularExpressionMatch last = end.match(suggestion.payloadJson);
        // A payload holding "startChapter":4 and "endChapter":7 adds the pair (4, 7). One that
        // lacks either number is skipped and blocks nothing.
        if (first.hasMatch() && last.hasMatch()) ranges.insert({first.captured(1).toInt(), last.captured(1).toInt()});
    }
    return ranges;
}

QString rcsErrorText(const std::exception& error) {
    if (const auto* app = dynamic_cast<const AppError*>(&error)) return app->message();
    return QString::fromUtf8(error.what());
}

}  // namespace

RhythmConsolidationService::RhythmConsolidationService(story::StoryRepository& repository)
    : repository_(repository), reader_(repository) {}

// Decides whether a beat may be changed without review. Manual beats and beats carrying an
// arcBoundaryScore never qualify. Of the rest, a beat qualifies by naming its source chapter or by
// a consolidatedFrom list, so the result of an earlier merge can still be moved by a stage split.
bool RhythmConsolidationService::isAiOwnedBeat(const StoryBlock& block) {
    const Json payload = rcsDecodeObject(block.payloadJson);
    if (block.sourceType == kRcsManualSource || payload.contains("arcBoundaryScore")) return false;
    if (!text::isBlank(rcsPayloadText(payload, "sourceChapterId"))) return true;
    const auto merged = payload.find("consolidatedFrom");
    return merged != payload.end() && merged->is_array();
}

// The manual source is tested first, so a manual stage with the scaffold title stays the user's.
// The autoScaffold flag must be the JSON value true; the text "true" or the number 1 does not
// count.
bool RhythmConsolidationService::isAiOwnedStage(const StoryBlock& block) {
    if (block.sourceType == kRcsManualSource) return false;
    if (text::trimmed(block.title) == kRcsScaffoldStageTitle) return true;
    const Json payload = rcsDecodeObject(block.payloadJson);
    const auto scaffold = payload.find("autoScaffold");
    return scaffold != payload.end() && *scaffold == Json(true);
}

// The empty list is refused explicitly, because all_of is true for an empty range and would
// approve a plan that names no beats. A null stageBlock skips the stage check, and a node without
// a block makes the answer false.
bool RhythmConsolidationService::allBeatsAreAiOwned(const RhythmHierarchy& hierarchy, const QStringList& nodeIds,
                                                    const StoryBlock* stageBlock) {
    if (nodeIds.isEmpty() || (stageBlock != nullptr && !isAiOwnedStage(*stageBlock))) return false;
    return std::all_of(nodeIds.begin(), nodeIds.end(), [&](const QString& id) {
        const auto block = hierarchy.blocksByNodeId.constFind(id);
        return block != hierarchy.blocksByNodeId.constEnd() && isAiOwnedBeat(*block);
    });
}

// Gathers the raw material for merging: beats of exactly one chapter, not manual, that name their
// source chapter. The result is in chapter order, with the node order deciding between beats of
// the same chapter and the outline order after that.
std::vector<ScaffoldBeat> RhythmConsolidationService::collectAutoBeats(const RhythmHierarchy& hierarchy) {
    std::vector<const RhythmTreeOutlineNode*> beats;
    for (const RhythmTreeOutlineNode* node : hierarchy.nodesInPreOrder()) {
        if (node->level == RhythmTreeOutlineLevel::beat) beats.push_back(node);
    }
    std::stable_sort(beats.begin(), beats.end(), [](const RhythmTreeOutlineNode* a, const RhythmTreeOutlineNode* b) {
        return a->startChapter != b->startChapter ? a->startChapter < b->startChapter : a->order < b->order;
    });
    std::vector<ScaffoldBeat> scaffold;
    for (const RhythmTreeOutlineNode* beat : beats) {
        const auto block = hierarchy.blocksByNodeId.constFind(beat->id());
        if (block == hierarchy.blocksByNodeId.constEnd() || block->sourceType == kRcsManualSource ||
            beat->startChapter != beat->endChapter) {
            continue;
        }
        const Json payload = rcsDecodeObject(block->payloadJson);
        const QString source = text::trimmed(rcsPayloadText(payload, "sourceChapterId"));
        // Beats that carry a boundary score or came out of a merge are left out, so a finished
        // merge is not fed into the next one.
        if (source.isEmpty() || payload.contains("arcBoundaryScore") || payload.contains("consolidatedFrom")) continue;
        scaffold.push_back({.blockId = block->id,
                            .nodeId = beat->id(),
                            .sourceChapterId = source,
                            .chapter = beat->startChapter,
                            .title = block->title,
                            .summary = block->summary});
    }
    return scaffold;
}

QCoro::Task<QHash<int, ChapterArcSignal>> RhythmConsolidationService::collectSignals(QString workId) {
    const std::vector<database::StoryChapter> chapters = co_await repository_.listChapters(workId);
    const std::vector<database::StoryChapterCard> cards = co_await repository_.cards().listChapterCards(workId);
    // The map points into the cards vector, which must therefore stay unchanged until the loop
    // below has ended.
    QHash<QString, const database::StoryChapterCard*> cardOf;
    for (const database::StoryChapterCard& card : cards) cardOf.insert(card.chapterId, &card);
    QHash<int, ChapterArcSignal> signalsByChapter;
    for (const database::StoryChapter& chapter : chapters) {
        const database::StoryChapterCard* card = cardOf.value(chapter.id);
        // A card of an older text says nothing about this one.
        if (card == nullptr || card->contentHash != text::trimmed(chapter.contentHash.value_or(QString()))) continue;
        // Stored sort orders count from zero while beats use chapter numbers from one: sortOrder 0
        // is chapter 1. The map's key must follow the beats' numbering, or signals would be read
        // for the neighbouring chapter.
        const int number = int(chapter.sortOrder + 1);
        signalsByChapter.insert(number, ChapterArcSignal::fromChapterCard(chapter.id, number, chapter.title,
                                                                         card->functionKind, card->signalsJson));
    }
    co_return signalsByChapter;
}

// Returns nothing on success and the error's text on failure, so one suggestion that cannot be
// applied does not end the caller's loop.
QCoro::Task<std::optional<QString>> RhythmConsolidationService::acceptAndApply(QString suggestionId) {
    story::StorySuggestionStore& suggestions = repository_.suggestions();
    std::optional<QString> failure;
    try {
        co_await suggestions.acceptSuggestion(suggestionId);
        co_await suggestions.applySuggestion(suggestionId, false);
    } catch (const std::exception& error) {
        // Only the text is kept here, because C++ does not allow co_await inside a catch block;
        // the revert has to wait until the handler is left.
        failure = rcsErrorText(error);
    }
    if (!failure) co_return std::nullopt;
    // An accepted suggestion would neither wait as proposed nor block the
    // next proposal for the same chapters.
    try {
        co_await suggestions.revertSuggestionToProposed(suggestionId);
    } catch (const std::exception&) {
    }
    // The reason reported is the one from accepting or applying, even if the revert failed as
    // well.
    co_return failure;
}

QCoro::Task<RhythmConsolidationResult> RhythmConsolidationService::proposeBeatMerges(QString workId) {
    const RhythmHierarchy hierarchy = co_await reader_.load(workId);
    RhythmConsolidationResult result;
    if (!hierarchy.outline) {
        result.messages << QStringLiteral("作品还没有正式大纲，暂不整合小节奏");
        co_return result;
    }
    const std::vector<ScaffoldBeat> autoBeats = collectAutoBeats(hierarchy);
    // Without automatic beats there is nothing to tell the user, so the result stays empty, unlike
    // the case below where beats exist but no arc is closed yet.
    if (autoBeats.empty()) co_return result;
    const QHash<int, ChapterArcSignal> signalsByChapter = co_await collectSignals(workId);
    const std::vector<ScaffoldBeatMerge> merges = planScaffoldBeatMerges(autoBeats, signalsByChapter);
    if (merges.empty()) {
        result.messages << QStringLiteral("自动小节奏 %1 条，暂无已收束的剧情段可以合并（弧按章节节奏信号封口，未收束的尾部保持一章一节奏）")
                               .arg(autoBeats.size());
        co_return result;
    }
    story::StorySuggestionStore& suggestions = repository_.suggestions();
    const std::vector<database::StorySuggestion> existing = co_await suggestions.listStorySuggestions(workId);
    // Read once before the loop, so it covers the suggestions waiting from earlier runs and not
    // those created below.
    const std::set<std::pair<int, int>> pending = rcsPendingMergeRanges(existing);
    result.messages = hierarchy.warnings;
    const Json prompt =
        rcsConsolidationPrompt(QStringLiteral("连载写作：按章分析的节奏信号把相邻的自动小节奏整合成真实剧情段"), "beat_merge");
    for (const ScaffoldBeatMerge& merge : merges) {
        const int first = merge.firstChapter();
        const int last = merge.lastChapter();
        // Only the exact pair blocks a merge: a waiting (4, 7) stops another proposal for chapters
        // 4-7, but not one for 4-8.
        if (pending.contains({first, last})) {
            result.messages << QStringLiteral("第%1-%2章已有待审合并建议").arg(first).arg(last);
            continue;
        }
        // No stage block is passed, so only the beats' own origin decides, whoever made the stage
        // above them.
        const bool autoApply = allBeatsAreAiOwned(hierarchy, merge.nodeIds());
        story::StorySuggestionDraft draft =
            rcsConsolidationDraft(workId, hierarchy.outline->root().id(), prompt, rcsMergePayload(merge, autoApply));
        const database::StorySuggestion created = co_await suggestions.createSuggestion(std::move(draft));
        if (!autoApply) {
            result.suggestionIds << created.id;
            continue;
        }
        const std::optional<QString> failure = co_await acceptAndApply(created.id);
        if (failure) {
            result.messages << QStringLiteral("第%1-%2章自动合并失败：").arg(first).arg(last) + *failure;
            // A failed automatic merge joins the ones awaiting review, so the plan is not lost and
            // can still be handled by hand.
            result.suggestionIds << created.id;
        } else {
            ++result.autoApplied;
        }
    }
    // Counts what is left for review, not everything created: with three merges of which two were
    // applied and one failed, proposed is 1 and autoApplied is 2.
    result.proposed = int(result.suggestionIds.size());
    co_return result;
}

QCoro::Task<RhythmConsolidationResult> RhythmConsolidationService::proposeStageSplit(QString workId) {
    const RhythmHierarchy hierarchy = co_await reader_.load(workId);
    RhythmConsolidationResult result;
    if (!hierarchy.outline) {
        result.messages << QStringLiteral("作品还没有正式大纲，暂不拆分阶段");
        co_return result;
    }
    story::StorySuggestionStore& suggestions = repository_.suggestions();
    const std::vector<database::StorySuggestion> existing = co_await suggestions.listStorySuggestions(workId);
    // Stricter than the merge path: any waiting merge or split of the work stops all splitting. A
    // merge still to be decided could replace the very beats a split would move.
    const bool pending = std::any_of(existing.begin(), existing.end(), [](const database::StorySuggestion& suggestion) {
        return suggestion.status == kRcsProposedStatus &&
               (suggestion.payloadJson.contains(kRcsBeatMergeMark) || suggestion.payloadJson.contains(kRcsStageSplitMark));
    });
    if (pending) {
        result.messages << QStringLiteral("已有待审的大纲整合建议，先处理后才会再提新建议");
        co_return result;
    }
    std::vector<const RhythmTreeOutlineNode*> stages;
    // Other stages are passed over whatever their size; this run touches only those with the
    // scaffold title.
    for (const RhythmTreeOutlineNode* node : hierarchy.nodesInPreOrder()) {
        if (node->level == RhythmTreeOutlineLevel::stage && text::trimmed(node->title) == kRcsScaffoldStageTitle) {
            stages.push_back(node);
        }
    }
    if (stages.empty()) co_return result;
    const QHash<int, ChapterArcSignal> signalsByChapter = co_await collectSignals(workId);
    result.messages = hierarchy.warnings;
    const ArcSegmentationPolicy& policy = ArcSegmentationPolicy::standard();
    const Json prompt =
        rcsConsolidationPrompt(QStringLiteral("连载写作：一个阶段堆积超过 5 条小节奏时拆出新阶段"), "stage_split");
    for (const RhythmTreeOutlineNode* stage : stages) {
        const auto stageBlock = hierarchy.blocksByNodeId.constFind(stage->id());
        if (stageBlock == hierarchy.blocksByNodeId.constEnd()) continue;
        std::vector<StageBeatRef> beats;
        for (const RhythmTreeOutlineNode& child : stage->children) {
            const auto block = hierarchy.blocksByNodeId.constFind(child.id());
            // The plan refers to beats by block id as well as node id, so a child without a block
            // cannot take part, and neither can a child of another level.
            if (child.level != RhythmTreeOutlineLevel::beat || block == hierarchy.blocksByNodeId.constEnd()) continue;
            StageBeatRef beat{.blockId = block->id,
                              .nodeId = child.id(),
                              .startChapter = child.startChapter,
                              .endChapter = child.endChapter,
                              .title = block->title};
            // The score belongs to the end of the beat, so the signal of its last chapter is used:
            // for a beat over chapters 4-7 that is chapter 7. Without a current card for that
            // chapter the beat keeps its default score and no reasons.
            const auto signal = signalsByChapter.constFind(child.endChapter);
            if (signal != signalsByChapter.constEnd()) {
                const ArcBoundaryScore boundary = policy.scoreBoundary(*signal);
                beat.score = boundary.score();
                beat.reasons = boundary.reasons;
            }
            beats.push_back(std::move(beat));
        }
        const std::optional<StageSplitPlan> plan = planAutoStageSplit(std::move(beats));
        if (!plan) continue;
        // Checks the stage and the beats that move; beats that stay do not have to be AI-owned, so
        // a manual one among them does not prevent applying at once.
        const bool autoApply = allBeatsAreAiOwned(hierarchy, plan->movingNodeIds(), &*stageBlock);
        story::StorySuggestionDraft draft =
            rcsConsolidationDraft(workId, stage->id(), prompt, rcsSplitPayload(*plan, *stage, *stageBlock, autoApply));
        const database::StorySuggestion created = co_await suggestions.createSuggestion(std::move(draft));
        // The plan's reasons reach the messages on every path, but the id is listed only when the
        // split was not applied. A failed attempt falls through to the review case after adding
        // its error.
        if (autoApply) {
            const std::optional<QString> failure = co_await acceptAndApply(created.id);
            if (!failure) {
                ++result.autoApplied;
                result.messages << plan->reasons;
                continue;
            }
            result.messages << QStringLiteral("阶段拆分自动落库失败：") + *failure;
        }
        result.suggestionIds << created.id;
        result.messages << plan->reasons;
    }
    result.proposed = int(result.suggestionIds.size());
    co_return result;
}

}  // namespace quillory::ai
