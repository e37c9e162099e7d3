/*
 * Applies reviewed chapter candidates in two stages. apply first runs the checks that need only
 * its arguments, then hands over to write, which repeats the comparison against freshly read rows
 * inside a transaction before changing anything. The two share createdIds: write adds to it as
 * chapters are created, and apply uses it to clean up files once write has failed. Within write
 * every selection is classified before the first update, then fills run, then creations in
 * ascending chapter order, because each creation depends on the append position left by the one
 * before.
 */
#include "features/story/application/rhythm_chapter_generation_service.h"

#include "core/text.h"
#include "data/database/app_database.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_repository.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <exception>

namespace quillory::story {
namespace {

using database::StoryBlock;
using database::StoryChapter;
using database::Transaction;

// Both limits count QString units, so a character outside the basic plane counts as two, and
// surrounding spaces count too. kLengthMessage quotes these numbers and must change with them.
constexpr qsizetype kGenerationTitleLimit = 80;
constexpr qsizetype kGenerationSummaryLimit = 600;

[[noreturn]] void refuseGeneration(const QString& message) {
    throw RhythmChapterGenerationException(message);
}

// Trimmed to match the trimmed candidate title it is compared with. Without a snapshot the result
// is empty, which no candidate can equal because blank titles are refused earlier.
QString generationExistingTitle(const RhythmChapterSlot& slot) {
    return slot.snapshot ? text::trimmed(slot.snapshot->title) : QString();
}

// The checks that need no storage, against the plan the author reviewed.
void assertGenerationSelectionsValid(const RhythmChapterSlotPlan& reviewed,
                                     const std::vector<RhythmChapterGenerationSelection>& selections) {
    // Maps each slot the reviewed plan offers for generation to its status, so a selection can
    // neither name another chapter nor claim a different status.
    QHash<int, RhythmChapterSlotStatus> open;
    for (const RhythmChapterSlot& slot : reviewed.generatableSlots()) {
        open.insert(slot.chapterNumber, slot.status);
    }
    QSet<int> seen;
    std::vector<int> missing;
    for (const RhythmChapterGenerationSelection& selection : selections) {
        const int number = selection.slot.chapterNumber;
        const auto found = open.constFind(number);
        // The candidate must carry the same number as its slot, and a number may appear once: a
        // second selection for chapter 7 is refused here.
        if (found == open.cend() || *found != selection.slot.status ||
            selection.candidate.chapterNumber != number || seen.contains(number)) {
            refuseGeneration(RhythmChapterGenerationService::kSelectionChangedMessage);
        }
        seen.insert(number);
        const RhythmChapterGenerationCandidate& candidate = selection.candidate;
        if (text::isBlank(candidate.title) || text::isBlank(candidate.summary)) {
            refuseGeneration(RhythmChapterGenerationService::kBlankMessage);
        }
        if (candidate.title.size() > kGenerationTitleLimit ||
            candidate.summary.size() > kGenerationSummaryLimit) {
            refuseGeneration(RhythmChapterGenerationService::kLengthMessage);
        }
        if (selection.slot.status != RhythmChapterSlotStatus::missing) {
            if (text::trimmed(candidate.title) != generationExistingTitle(selection.slot)) {
                refuseGeneration(RhythmChapterGenerationService::kExistingTitleMessage);
            }
        } else {
            missing.push_back(number);
        }
    }
    // Sorting first means the order of selection does not matter, only gaps do: 8, 7 passes as 7,
    // 8, while 7, 9 is refused because 9 is not 7 + 1. A run that starts past the append point
    // passes here and is caught in write, once the new chapter's number is known.
    std::sort(missing.begin(), missing.end());
    for (std::size_t i = 1; i < missing.size(); ++i) {
        if (missing[i] != missing[i - 1] + 1) {
            refuseGeneration(RhythmChapterGenerationService::kOrderMessage);
        }
    }
}

// The pointer refers into the plan and is valid only while that plan lives unchanged; null means
// the plan has no such number.
const RhythmChapterSlot* generationSlotNumbered(const RhythmChapterSlotPlan& plan, int number) {
    const auto found =
        std::find_if(plan.slots.begin(), plan.slots.end(),
                     [number](const RhythmChapterSlot& slot) { return slot.chapterNumber == number; });
    return found != plan.slots.end() ? &*found : nullptr;
}

// Searches by id rather than number, so the reviewed state is found for the chapter itself, not
// for whatever holds its position.
const RhythmChapterSnapshot* generationReviewedSnapshot(const RhythmChapterSlotPlan& plan,
                                                        const QString& chapterId) {
    for (const RhythmChapterSlot& slot : plan.slots) {
        if (slot.snapshot && slot.snapshot->chapterId == chapterId) {
            return &*slot.snapshot;
        }
    }
    return nullptr;
}

// The summary is not compared with the reviewed one but must still be blank, so a fill cannot
// overwrite text written in the meantime.
bool generationSnapshotUnchanged(const RhythmChapterSnapshot& fresh, const RhythmChapterSnapshot& reviewed) {
    return fresh.sortOrder == reviewed.sortOrder && fresh.title == reviewed.title &&
           fresh.revision == reviewed.revision && fresh.contentHash == reviewed.contentHash &&
           fresh.updatedAt == reviewed.updatedAt && text::isBlank(fresh.summary);
}

}  // namespace

RhythmChapterSnapshot rhythmChapterSnapshotOf(const StoryChapter& chapter) {
    // sortOrder counts from zero and chapter numbers from one: sortOrder 4 is chapter 5. write
    // applies the same offset to created chapters.
    return {.chapterId = chapter.id,
            .chapterNumber = static_cast<int>(chapter.sortOrder + 1),
            .sortOrder = static_cast<int>(chapter.sortOrder),
            .title = chapter.title,
            .summary = chapter.summary,
            .revision = chapter.revision,
            .contentHash = chapter.contentHash,
            .updatedAt = chapter.updatedAt,
            .kind = chapter.kind};
}

RhythmChapterSlotPlan buildRhythmChapterSlotPlanFor(const std::vector<RhythmChapterSnapshot>& chapters,
                                                    const RhythmTreeOutlineNode& beat,
                                                    const RhythmTreeOutlineNode& stage) {
    // Beats are told apart by block id, or by node id when there is no block, since beat may be a
    // copy of the stage's child. For a stage with beats 1-4, 5-8 and 9-12, planning 5-8 gives the
    // siblings 1-4 and 9-12.
    const QString beatIdentity = beat.blockId.value_or(beat.id());
    std::vector<RhythmChapterRange> siblings;
    for (const RhythmTreeOutlineNode& child : stage.children) {
        if (child.level == RhythmTreeOutlineLevel::beat &&
            child.blockId.value_or(child.id()) != beatIdentity) {
            siblings.push_back({child.startChapter, child.endChapter});
        }
    }
    return buildRhythmChapterSlotPlan(chapters, beat.startChapter, beat.endChapter,
                                      {stage.startChapter, stage.endChapter}, siblings);
}

RhythmChapterGenerationService::RhythmChapterGenerationService(StoryRepository& repository)
    : repository_(repository) {}

// The arguments are taken by value so they live in the coroutine frame across suspensions; write
// only borrows them. Refusals before the try block leave directly, as no chapter exists yet.
QCoro::Task<RhythmChapterGenerationResult> RhythmChapterGenerationService::apply(
    RhythmTreeOutlineNode beat, RhythmChapterSlotPlan reviewedPlan, RhythmTreeOutlineNode stage,
    std::vector<RhythmChapterGenerationSelection> selections, StoryBlock reviewedBeatBlock, QString workId) {
    if (selections.empty() || selections.size() > static_cast<std::size_t>(kMaxGeneratedChapters)) {
        refuseGeneration(kCountMessage);
    }
    assertGenerationSelectionsValid(reviewedPlan, selections);
    QStringList createdIds;
    // A catch handler cannot contain co_await, so the failure is kept here and rethrown after the
    // file cleanup.
    std::exception_ptr failure;
    try {
        co_return co_await write(beat, reviewedPlan, stage, selections, reviewedBeatBlock, workId,
                                 createdIds);
    } catch (const RhythmChapterGenerationException&) {
        failure = std::current_exception();
    } catch (const StateError& error) {
        // A StateError keeps its own message, while other failures get kWriteFailedPrefix in front
        // of their text.
        failure = std::make_exception_ptr(RhythmChapterGenerationException(error.message()));
    } catch (...) {
        failure = std::make_exception_ptr(RhythmChapterGenerationException(
            kWriteFailedPrefix + describeException(std::current_exception()).text));
    }
    co_await repository_.removeUnstoredChapterFiles(createdIds, workId);
    std::rethrow_exception(failure);
}

QCoro::Task<RhythmChapterGenerationResult> RhythmChapterGenerationService::write(
    const RhythmTreeOutlineNode& beat, const RhythmChapterSlotPlan& reviewedPlan,
    const RhythmTreeOutlineNode& stage, const std::vector<RhythmChapterGenerationSelection>& selections,
    const StoryBlock& reviewedBeatBlock, const QString& workId, QStringList& createdIds) {
    auto body = [&](Transaction& tx) -> QCoro::Task<RhythmChapterGenerationResult> {
        const std::optional<StoryBlock> block =
            co_await repository_.blocks().getBlock(reviewedBeatBlock.id, &tx);
        // The content is compared as well as revision and timestamp; a deleted block is refused
        // the same way.
        if (!block || block->revision != reviewedBeatBlock.revision ||
            block->updatedAt != reviewedBeatBlock.updatedAt ||
            block->payloadJson != reviewedBeatBlock.payloadJson || block->title != reviewedBeatBlock.title ||
            block->summary != reviewedBeatBlock.summary) {
            refuseGeneration(kBeatChangedMessage);
        }
        const std::vector<StoryChapter> rows = co_await repository_.listChapters(workId, &tx);
        std::vector<RhythmChapterSnapshot> snapshots;
        snapshots.reserve(rows.size());
        for (const StoryChapter& row : rows) {
            snapshots.push_back(rhythmChapterSnapshotOf(row));
        }
        // Only the chapter rows are new here; beat and stage are still the caller's nodes.
        const RhythmChapterSlotPlan fresh = buildRhythmChapterSlotPlanFor(snapshots, beat, stage);
        if (fresh.block != RhythmChapterSlotBlock::none) {
            refuseGeneration(kSlotsChangedMessage);
        }
        // The pointers refer into selections and fresh, both of which outlive the loops below.
        std::vector<std::pair<const RhythmChapterGenerationSelection*, const RhythmChapterSnapshot*>> fills;
        std::vector<const RhythmChapterGenerationSelection*> creations;
        for (const RhythmChapterGenerationSelection& selection : selections) {
            const RhythmChapterSlot* slot = generationSlotNumbered(fresh, selection.slot.chapterNumber);
            if (slot == nullptr || slot->status == RhythmChapterSlotStatus::existingWithSummary ||
                slot->status != selection.slot.status) {
                refuseGeneration(kSlotsChangedMessage);
            }
            if (slot->status == RhythmChapterSlotStatus::missing) {
                creations.push_back(&selection);
                continue;
            }
            const QString chapterId =
                selection.slot.snapshot ? selection.slot.snapshot->chapterId : QString();
            const RhythmChapterSnapshot* reviewed = generationReviewedSnapshot(reviewedPlan, chapterId);
            if (reviewed == nullptr) {
                refuseGeneration(kChapterGoneMessage);
            }
            if (!generationSnapshotUnchanged(*slot->snapshot, *reviewed)) {
                refuseGeneration(kChapterChangedMessage);
            }
            fills.emplace_back(&selection, &*slot->snapshot);
        }
        RhythmChapterGenerationResult result;
        for (const auto& [selection, snapshot] : fills) {
            // Passes the stored title back, so the candidate's title, which may differ in outer
            // spaces, is not written.
            co_await repository_.updateChapterOutline(snapshot->chapterId, selection->candidate.summary,
                                                      snapshot->title, QStringLiteral("ai"), &tx);
            ++result.filledCount;
        }
        // With six chapters stored and 8, 7 selected, 7 must be created first; otherwise the first
        // new chapter would become 7 and fail the number check against 8.
        std::sort(creations.begin(), creations.end(),
                  [](const auto* a, const auto* b) { return a->slot.chapterNumber < b->slot.chapterNumber; });
        for (const RhythmChapterGenerationSelection* selection : creations) {
            StoryChapterDraft draft{.title = selection->candidate.title,
                                    .kind = library::NouvraChapterKind::Chapter};
            const StoryChapter created = co_await repository_.addChapter(std::move(draft), workId, &tx);
            // Recorded before the number check, so a refusal there still gets this chapter's file
            // removed.
            createdIds << created.id;
            if (created.sortOrder + 1 != selection->slot.chapterNumber) {
                refuseGeneration(kNumberChangedMessage);
            }
            // The draft carries only title and kind, so the summary needs this second call.
            co_await repository_.updateChapterOutline(created.id, selection->candidate.summary,
                                                      selection->candidate.title, QStringLiteral("ai"), &tx);
            ++result.createdCount;
        }
        co_return result;
    };
    // body is a named local because its coroutine reads the captures through the lambda object,
    // which must live until the transaction ends.
    co_return co_await repository_.database().transaction(body);
}

}  // namespace quillory::story
