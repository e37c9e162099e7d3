/*
 * Keeps the chapter ranges stored in the payloads of a rhythm tree's book, stage and beat blocks
 * in step with the work's chapters. A change reads the tree as one snapshot, has
 * RhythmChapterRangePolicy work out a plan from it, writes the planned ranges, and then rebuilds
 * the stages from their beats and the book from its stages. That last step reads the blocks again,
 * so it has to follow the writes, inside the same transaction. A reorder also renumbers chapters,
 * before it touches a range. The reconciling pass uses no plan and only widens parents to cover
 * their children.
 */
#include "features/story/data/rhythm_range_maintenance.h"

#include "core/clock.h"
#include "core/json.h"
#include "core/json_members.h"
#include "core/text.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/story/data/story_json_column.h"
#include "features/story/data/story_sql.h"
#include "features/story/domain/rhythm_tree_schema.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <utility>

namespace quillory::story {
namespace {

// Rows per renumbering statement, two parameters each: far below SQLite's limit on parameters.
constexpr std::size_t kRrmRenumberChunkRows = 500;

using database::sqlArgs;
using database::SqlResult;
using database::StoryBlock;
using database::StoryBlocksCompanion;
using database::StoryGraph;
using database::Transaction;

// Lenient reading for planning: a missing start falls back to the default, and a missing end to
// the start, so a payload with only start 7 reads as 7 to 7. rangeFromBlockPayload is the strict
// counterpart.
RhythmChapterNumberRange rrmRangeOf(const json::Json& payload) {
    const int start = rhythmPayloadInt(payload, kRhythmStartChapterKey).value_or(kRhythmDefaultStartChapter);
    return {start, rhythmPayloadInt(payload, kRhythmEndChapterKey).value_or(start)};
}

// An empty id counts as no parent. Beats without a parent therefore hold nullopt, which equals no
// string, and a lookup by an empty parent id does not gather them.
std::optional<QString> rrmParentIdOf(const json::Json& payload) {
    std::optional<QString> parent = rhythmPayloadText(payload, kRhythmParentBlockIdKey);
    if (parent && parent->isEmpty()) {
        return std::nullopt;
    }
    return parent;
}

// Smallest start and largest end of the non-empty ranges.
std::optional<RhythmChapterNumberRange> rrmHull(const std::vector<RhythmChapterNumberRange>& ranges) {
    // Gaps are covered: 3-5 and 9-12 give 3-12. Without a non-empty range the result is nullopt,
    // which callers take as "keep the stored range" and not as an empty one.
    std::optional<RhythmChapterNumberRange> hull;
    for (const RhythmChapterNumberRange& range : ranges) {
        if (range.isEmpty()) {
            continue;
        }
        if (!hull) {
            hull = range;
        } else {
            hull->startChapter = std::min(hull->startChapter, range.startChapter);
            hull->endChapter = std::max(hull->endChapter, range.endChapter);
        }
    }
    return hull;
}

// Start, end and count are written together so that the stored count cannot drift from the range.
// The other members of the payload pass through untouched, so the caller must hand in the fully
// decoded object.
json::Json rrmWithRange(json::Json payload, const RhythmChapterNumberRange& range) {
    payload[std::string(kRhythmStartChapterKey)] = range.startChapter;
    payload[std::string(kRhythmEndChapterKey)] = range.endChapter;
    payload[std::string(kRhythmChapterCountKey)] = range.count();
    return payload;
}

// Accepts only JSON integers that fit an int; text, fractions and even 3.0 give nullopt instead of
// being converted.
std::optional<int> rrmWholeNumber(const json::Json& payload, std::string_view key) {
    const json::Json* value = json::presentMember(payload, key);
    if (value == nullptr || !value->is_number_integer()) {
        return std::nullopt;
    }
    // Unsigned values are checked in their own type first. Read as qint64, 18446744073709551615
    // would turn into -1 and pass the int bounds below.
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        return number <= std::uint64_t(std::numeric_limits<int>::max()) ? std::optional<int>(int(number))
                                                                         : std::nullopt;
    }
    const auto number = value->get<qint64>();
    return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()
               ? std::optional<int>(int(number))
               : std::nullopt;
}

}  // namespace

// A block with the placing members of its payload already read out. The row keeps the payload text
// as stored, while range, order and parentId are the defaulted values used for planning.
struct RhythmRangeMaintenance::RhythmBlock {
    StoryBlock row;
    RhythmChapterNumberRange range;
    int order = 0;
    std::optional<QString> parentId;

    RhythmBeatSlot slot() const { return {row.id, order, range, {}}; }
};

// One reading of the tree. minorBlocksOf hands out pointers into these vectors, so a snapshot must
// outlive those pointers and must not be changed or re-sorted while they are in use. It does not
// follow later writes; read it again after them.
struct RhythmRangeMaintenance::RhythmBlocks {
    std::optional<RhythmBlock> book;
    // By order.
    std::vector<RhythmBlock> majors;
    // By their stage's order, then their own.
    std::vector<RhythmBlock> minors;
};

// One beat in the order a reorder wants the beats.
struct RhythmRangeMaintenance::RhythmLeafBeat {
    // Can also be the id of a stage: one without beats stands in the sequence for itself when
    // stages are reordered.
    QString blockId;
    int order = 0;
    RhythmChapterNumberRange range;
};

RhythmRangeMaintenance::RhythmRangeMaintenance(std::shared_ptr<database::AppDatabase> db)
    : RhythmRangeMaintenance(std::move(db), SystemClock::instance()) {}

RhythmRangeMaintenance::RhythmRangeMaintenance(std::shared_ptr<database::AppDatabase> db, const Clock& clock)
    : db_(std::move(db)), clock_(clock) {}

// ---- chapter creation

QCoro::Task<void> RhythmRangeMaintenance::afterChapterInsert(StoryGraph rhythmTree, int storageNumber,
                                                             Transaction& tx) {
    // Beats go to the policy as slots, the last stage and the book as separate arguments, since
    // their ranges are handled apart from the beats. The plan is computed entirely from this
    // snapshot, before anything is written.
    const RhythmBlocks blocks = co_await rhythmBlocks(rhythmTree.id, tx);
    std::vector<RhythmBeatSlot> beats;
    beats.reserve(blocks.minors.size() + blocks.majors.size());
    for (const RhythmBlock& beat : blocks.minors) {
        beats.push_back(beat.slot());
    }
    // A stage without beats holds its chapters by its own range, so it moves
    // with them like a beat (the last stage is shifted below in any case).
    for (std::size_t i = 0; i + 1 < blocks.majors.size(); ++i) {
        // The bound i + 1 < size() leaves out the last stage and also holds for an empty list,
        // where size() - 1 would wrap round to a huge number.
        if (minorBlocksOf(blocks.minors, blocks.majors[i].row.id).empty()) {
            beats.push_back(blocks.majors[i].slot());
        }
    }
    // The last stage is passed whether or not it has beats. If it has some with non-empty ranges,
    // the recomputation after the plan's writes sets it to their hull; without beats, the range
    // the plan gives it stands.
    std::optional<QString> stageId;
    std::optional<RhythmChapterNumberRange> stageRange;
    if (!blocks.majors.empty()) {
        stageId = blocks.majors.back().row.id;
        stageRange = blocks.majors.back().range;
    }
    std::optional<QString> bookId;
    std::optional<RhythmChapterNumberRange> bookRange;
    if (blocks.book) {
        bookId = blocks.book->row.id;
        bookRange = blocks.book->range;
    }
    const RhythmChapterRangePlan plan =
        RhythmChapterRangePolicy::shiftForInsert(beats, bookId, bookRange, storageNumber, stageId, stageRange);
    co_await applyRhythmRangePlan(rhythmTree.id, plan, tx);
}

QCoro::Task<void> RhythmRangeMaintenance::afterChapterAppend(StoryGraph rhythmTree, int storageNumber,
                                                             Transaction& tx) {
    const RhythmBlocks blocks = co_await rhythmBlocks(rhythmTree.id, tx);
    if (blocks.minors.empty()) {
        co_return;
    }
    // The last beat in tree order: the highest stage order first, then the highest order within
    // that stage. It need not belong to the last stage, because later stages may have no beats.
    const RhythmBlock& last = blocks.minors.back();
    // The last stage is only the fallback for a beat whose parent is not among the stages; the
    // loop below replaces it by the real parent when there is one.
    const RhythmBlock* stage = blocks.majors.empty() ? nullptr : &blocks.majors.back();
    for (const RhythmBlock& major : blocks.majors) {
        if (last.parentId == major.row.id) {
            stage = &major;
        }
    }
    // The last beat may not reach over a later stage (one without beats):
    // the chapter then joins nothing, as in a tree without beats.
    if (stage != nullptr) {
        // The pointer difference is the stage's index, so the loop looks only at stages after it.
        // With the beat's stage at 1-8, a later beatless stage at 9-12 and new chapter 13, 9 <= 13
        // ends the call and no range changes. Later stages with an empty range do not block.
        for (auto later = blocks.majors.begin() + (stage - blocks.majors.data()) + 1; later != blocks.majors.end();
             ++later) {
            if (!later->range.isEmpty() && later->range.startChapter <= storageNumber) {
                co_return;
            }
        }
    }
    std::optional<QString> stageId;
    std::optional<RhythmChapterNumberRange> stageRange;
    if (stage != nullptr) {
        stageId = stage->row.id;
        stageRange = stage->range;
    }
    std::optional<QString> bookId;
    std::optional<RhythmChapterNumberRange> bookRange;
    if (blocks.book) {
        bookId = blocks.book->row.id;
        bookRange = blocks.book->range;
    }
    const RhythmChapterRangePlan plan = RhythmChapterRangePolicy::extendForAppend(
        bookId, bookRange, last.slot(), stageId, stageRange, storageNumber);
    co_await applyRhythmRangePlan(rhythmTree.id, plan, tx);
}

// ---- the author's edits

QCoro::Task<void> RhythmRangeMaintenance::reorderSiblings(QString graphId, QStringList orderedBlockIds,
                                                          QString parentBlockId, Transaction* outer) {
    // Chapters follow their beats: the new sequence of beats decides the new chapter numbers, the
    // ranges follow from those, and the sibling orders are written last. With an outer transaction
    // the whole reorder runs inside the caller's.
    database::AppDatabase& db = *db_;
    // This lambda is a coroutine whose captures live in the lambda object, not in its own frame.
    // It stays a named local and is awaited to the end below, so the captured references remain
    // valid across its suspensions.
    auto reorder = [&](Transaction& tx) -> QCoro::Task<void> {
        const StoryGraph graph = co_await db.selectSingle<StoryGraph>(sql::kWhereId, sqlArgs(graphId), &tx);
        const RhythmBlocks blocks = co_await rhythmBlocks(graph.id, tx);
        const std::vector<RhythmRangeChapter> chapters = co_await listChapterSlots(graph.workId, &tx);

        // A single stage id among the ordered ids makes this a reorder of stages, and
        // parentBlockId is then not read. Otherwise the ids are taken as beats under
        // parentBlockId.
        const bool stageReorder = std::ranges::any_of(blocks.majors, [&](const RhythmBlock& stage) {
            return orderedBlockIds.contains(stage.row.id);
        });
        std::vector<RhythmLeafBeat> leaves;
        std::optional<RhythmChapterNumberRange> scope;
        const auto addLeaves = [&leaves](const std::vector<const RhythmBlock*>& beats) {
            for (const RhythmBlock* beat : beats) {
                leaves.push_back({beat->row.id, beat->order, beat->range});
            }
        };
        // Once the tree has beats, a stage without any carries its chapters
        // by its own range; in a tree without beats a reorder moves nothing.
        const bool treeHasBeats = !blocks.minors.empty();
        if (stageReorder) {
            // Ids that match no stage drop out, and stages that were not named follow in their
            // stored order. With A, B, C stored and C, A named, the walk is C, A, B, so the
            // chapters of B are still part of the redistribution.
            std::vector<const RhythmBlock*> sequence;
            for (const QString& id : orderedBlockIds) {
                for (const RhythmBlock& stage : blocks.majors) {
                    if (stage.row.id == id) sequence.push_back(&stage);
                }
            }
            for (const RhythmBlock& stage : blocks.majors) {
                if (!orderedBlockIds.contains(stage.row.id)) sequence.push_back(&stage);
            }
            for (const RhythmBlock* stage : sequence) {
                std::vector<const RhythmBlock*> beats = minorBlocksOf(blocks.minors, stage->row.id);
                if (beats.empty() && treeHasBeats) beats.push_back(stage);
                addLeaves(beats);
            }
            // Moving stages may shift chapters anywhere in the book, so its range is the scope.
            // Without a book block the scope stays empty and the policy is given none.
            if (blocks.book) scope = blocks.book->range;
        } else {
            const std::vector<const RhythmBlock*> beats = minorBlocksOf(blocks.minors, parentBlockId);
            std::vector<const RhythmBlock*> sequence;
            for (const QString& id : orderedBlockIds) {
                for (const RhythmBlock* beat : beats) {
                    if (beat->row.id == id) sequence.push_back(beat);
                }
            }
            for (const RhythmBlock* beat : beats) {
                if (!orderedBlockIds.contains(beat->row.id)) sequence.push_back(beat);
            }
            addLeaves(sequence);
            // Beats moved within one stage are laid out in that stage's range. If the parent id
            // names no stage of this tree, the first stage's range is used, and with no stages
            // there is no scope.
            for (const RhythmBlock& stage : blocks.majors) {
                if (stage.row.id == parentBlockId) scope = stage.range;
            }
            if (!scope && !blocks.majors.empty()) scope = blocks.majors.front().range;
        }

        // No leaves means a tree without beats or a parent without any. Chapters and ranges then
        // stay as they are and, when stages were named, only their orders are written.
        if (!leaves.empty()) {
            std::vector<RhythmBeatSlot> slots;
            slots.reserve(leaves.size());
            for (const RhythmLeafBeat& leaf : leaves) {
                slots.push_back({leaf.blockId, leaf.order, leaf.range, {}});
            }
            const std::vector<RhythmBeatSlot> assigned = RhythmChapterRangePolicy::assignChapters(slots, chapters);
            // Splits the chapters into those the leaves carry and those that stay. If the assigned
            // slots list the chapters numbered 1 to 4 out of 6, heldElsewhere is {5, 6}. The
            // policy needs these numbers because handing one out a second time makes
            // renumberChapters throw.
            QSet<QString> moving;
            for (const RhythmBeatSlot& slot : assigned) {
                for (const QString& id : slot.chapterIds) moving.insert(id);
            }
            QHash<QString, int> numbers;
            QSet<int> heldElsewhere;
            for (const RhythmRangeChapter& chapter : chapters) {
                numbers.insert(chapter.chapterId, chapter.storageNumber);
                if (!moving.contains(chapter.chapterId)) heldElsewhere.insert(chapter.storageNumber);
            }
            const RhythmChapterRangePlan plan =
                RhythmChapterRangePolicy::redistribute(numbers, scope, assigned, heldElsewhere);
            // Chapters go first: the conflict check in here then runs before any range or order of
            // this reorder is written.
            co_await renumberChapters(chapters, plan.chapterUpdates, tx);
            co_await writeRhythmRanges(plan.beatUpdates, tx);
        }
        if (stageReorder) {
            for (int index = 0; index < orderedBlockIds.size(); ++index) {
                co_await writeRhythmOrder(orderedBlockIds.at(index), index, tx);
            }
        } else {
            // Numbers the beats left out of orderedBlockIds too, since they were appended to the
            // leaves. With a, b, c stored and c named, the orders become c = 0, a = 1, b = 2.
            for (std::size_t index = 0; index < leaves.size(); ++index) {
                co_await writeRhythmOrder(leaves[index].blockId, int(index), tx);
            }
        }
        // Must come after the writes above, because it reads the blocks back through the same
        // transaction and derives the stages and the book from what it finds.
        if (!leaves.empty()) {
            co_await recomputeDerivedRhythmRanges(graph.id, tx);
        }
    };
    co_await db.transaction(reorder, outer);
}

QCoro::Task<void> RhythmRangeMaintenance::rebalanceBeat(QString beatBlockId, int startChapter, int endChapter,
                                                        Transaction* outer) {
    // Gives one beat a new range and lets the policy adjust the beats beside it within their
    // stage. The checks run from the beat to its graph, stage and siblings, and each failure
    // throws StateError before anything is written.
    database::AppDatabase& db = *db_;
    auto rebalance = [&](Transaction& tx) -> QCoro::Task<void> {
        const std::optional<StoryBlock> beat =
            co_await db.selectFirst<StoryBlock>(sql::kWhereId, sqlArgs(beatBlockId), &tx);
        if (!beat || beat->kind != kRhythmBeatKind) {
            throw StateError(kBeatNotFoundMessage);
        }
        const json::Json payload = decodeStoredObject(beat->payloadJson);
        std::optional<QString> graphId = rhythmPayloadText(payload, kRhythmGraphIdKey);
        // The graph id in the payload is preferred. Without one, the earliest node row that links
        // to the block decides, so a block placed in several graphs resolves to one of them.
        if (!graphId || graphId->isEmpty()) {
            const SqlResult rows = co_await db.select(
                QStringLiteral("SELECT graph_id FROM story_graph_nodes WHERE block_id = ? ORDER BY rowid LIMIT 1"),
                sqlArgs(beat->id), &tx);
            // Clears an empty id left from the payload; otherwise the check below would take it
            // for a graph.
            graphId.reset();
            if (!rows.rows.empty()) {
                if (const QString* id = std::get_if<QString>(&rows.rows.front().front())) graphId = *id;
            }
        }
        if (!graphId) {
            throw StateError(kBeatWithoutGraphMessage);
        }
        const std::optional<QString> parentId = rrmParentIdOf(payload);
        if (!parentId) {
            throw StateError(kBeatWithoutParentMessage);
        }
        const std::optional<StoryBlock> parent =
            co_await db.selectFirst<StoryBlock>(sql::kWhereId, sqlArgs(*parentId), &tx);
        if (!parent) {
            throw StateError(kStageNotFoundMessage);
        }
        const RhythmBlocks blocks = co_await rhythmBlocks(*graphId, tx);
        std::vector<RhythmBeatSlot> siblings;
        // The beat itself is one of these siblings when its graph holds it, so an empty list means
        // that the graph has no beat at all under this stage.
        for (const RhythmBlock* sibling : minorBlocksOf(blocks.minors, parent->id)) {
            siblings.push_back(sibling->slot());
        }
        if (siblings.empty()) {
            throw StateError(kNoSiblingBeatsMessage);
        }
        // Read from the parent's own row, which need not be a node of this graph.
        const RhythmChapterNumberRange parentRange = rrmRangeOf(decodeStoredObject(parent->payloadJson));
        // The end chapter comes first and the start only after the siblings. Both are plain ints,
        // so swapping them compiles without complaint.
        const RhythmChapterRangePlan plan =
            RhythmChapterRangePolicy::absorbSiblings(endChapter, parentRange, siblings, startChapter, beat->id);
        co_await applyRhythmRangePlan(*graphId, plan, tx);
    };
    co_await db.transaction(rebalance, outer);
}

QCoro::Task<int> RhythmRangeMaintenance::reconcile(QString workId, Transaction* outer) {
    // The stored range stays beside the widened one, and only blocks where the two differ are
    // written.
    struct Kept {
        StoryBlock row;
        QString level;
        RhythmChapterNumberRange stored;
        RhythmChapterNumberRange range;
        std::optional<QString> parent;
    };
    database::AppDatabase& db = *db_;
    auto widen = [&](Transaction& tx) -> QCoro::Task<int> {
        // A work without a rhythm tree is left alone and reports 0, even if it has blocks of these
        // kinds.
        const SqlResult trees = co_await db.select(
            QStringLiteral("SELECT 1 FROM story_graphs WHERE work_id = ? AND kind = ? LIMIT 1"),
            sqlArgs(workId, kRhythmGraphKind), &tx);
        if (trees.rows.empty()) {
            co_return 0;
        }
        // Selected by work and kind, not through graph nodes, so the blocks of several trees, and
        // blocks in no tree, are handled in one pass.
        const std::vector<StoryBlock> rows = co_await db.selectRows<StoryBlock>(
            QStringLiteral("WHERE work_id = ? AND kind IN (?, ?, ?) ORDER BY rowid"),
            sqlArgs(workId, kRhythmBookKind, kRhythmStageKind, kRhythmBeatKind), &tx);
        std::vector<Kept> kept;
        QHash<QString, std::size_t> byId;
        for (const StoryBlock& row : rows) {
            // Only the range members are read here; a book's stored facts run to megabytes.
            const std::string utf8 = json::toUtf8(row.payloadJson);
            std::optional<json::Json> members = json::parseMembers(
                QByteArrayView(utf8.data(), qsizetype(utf8.size())),
                {kRhythmStartChapterKey, kRhythmEndChapterKey, kRhythmLevelKey, kRhythmParentBlockIdKey});
            // Not an object: the whole decoding says how, as it always did.
            const json::Json payload = members ? std::move(*members) : decodeStoredObject(row.payloadJson);
            // A block without both bounds is dropped here: it neither widens its parent nor is
            // widened, and it gets no range written that it never had.
            if (json::presentMember(payload, kRhythmStartChapterKey) == nullptr ||
                json::presentMember(payload, kRhythmEndChapterKey) == nullptr) {
                continue;
            }
            // A level in the payload wins over the block's kind; the kind decides only when that
            // text is missing or blank.
            QString level = text::trimmed(rhythmPayloadText(payload, kRhythmLevelKey).value_or(QString()));
            if (level.isEmpty()) level = rhythmStoredLevelText(rhythmStoredLevelOfKind(row.kind));
            std::optional<QString> parent = rhythmPayloadText(payload, kRhythmParentBlockIdKey);
            if (parent) {
                *parent = text::trimmed(*parent);
                if (parent->isEmpty()) parent.reset();
            }
            const RhythmChapterNumberRange range{*rhythmPayloadInt(payload, kRhythmStartChapterKey),
                                                 *rhythmPayloadInt(payload, kRhythmEndChapterKey)};
            // An index and not a pointer, because kept still grows and may move its elements.
            byId.insert(row.id, kept.size());
            kept.push_back({row, level, range, range, parent});
        }
        const auto widenParents = [&](const QString& childLevel) {
            for (const Kept& child : kept) {
                if (child.level != childLevel || !child.parent) continue;
                const auto found = byId.constFind(*child.parent);
                if (found == byId.constEnd()) continue;
                RhythmChapterNumberRange& parent = kept[*found].range;
                // Widens only: a stage at 1-5 with beats 1-3 and 4-8 becomes 1-8, while a stage at
                // 1-10 with the same beats stays 1-10. recomputeDerivedRhythmRanges, in contrast,
                // shrinks a stage to its beats as well.
                parent = {std::min(parent.startChapter, child.range.startChapter),
                          std::max(parent.endChapter, child.range.endChapter)};
            }
        };
        const QString minor = rhythmStoredLevelText(RhythmStoredLevel::minor);
        // Beats before stages. The second pass reads the stage ranges the first one has just
        // widened, so a beat that reaches past its stage also reaches the book; in the other order
        // the book would need another run.
        widenParents(minor);
        widenParents(rhythmStoredLevelText(RhythmStoredLevel::major));
        int written = 0;
        const qint64 now = clock_.nowMs();
        for (const Kept& block : kept) {
            if (block.level == minor || block.range == block.stored) continue;
            // Decoded again in full from the row. The payload read above may hold just the four
            // range members, and writing that back would drop everything else the block stores.
            const json::Json payload = rrmWithRange(decodeStoredObject(block.row.payloadJson), block.range);
            const StoryBlocksCompanion values{.payloadJson = json::dumpCompactText(payload),
                                              .revision = block.row.revision + 1,
                                              .updatedAt = now};
            co_await db.update(values, sql::kById, sqlArgs(block.row.id), &tx);
            ++written;
        }
        co_return written;
    };
    co_return co_await db.transaction(widen, outer);
}

// ---- readers

QCoro::Task<std::vector<RhythmRangeChapter>> RhythmRangeMaintenance::listChapterSlots(QString workId,
                                                                                     Transaction* tx) {
    const SqlResult rows = co_await db_->select(
        QStringLiteral("SELECT id, kind, sort_order FROM story_chapters WHERE work_id = ? ORDER BY sort_order ASC"),
        sqlArgs(workId), tx);
    std::vector<RhythmRangeChapter> slots;
    slots.reserve(rows.rows.size());
    for (const database::SqlRow& row : rows.rows) {
        const QString* id = std::get_if<QString>(&row.at(0));
        const QString* kind = std::get_if<QString>(&row.at(1));
        const qint64* sortOrder = std::get_if<qint64>(&row.at(2));
        // sort_order counts from 0 and storage numbers from 1, so sort order 4 is chapter 5;
        // renumberChapters takes the 1 off again when it writes. A sort order that is not an
        // integer reads as 0, giving number 1.
        slots.push_back({id ? *id : QString(), kind ? *kind : QString(), int((sortOrder ? *sortOrder : 0) + 1)});
    }
    co_return slots;
}

QCoro::Task<QString> RhythmRangeMaintenance::loadOutlineBookSummary(QString workId, Transaction* tx) {
    const SqlResult result = co_await db_->select(
        QStringLiteral("SELECT summary FROM story_blocks WHERE work_id = ? AND kind = ? ORDER BY created_at ASC"),
        sqlArgs(workId, kRhythmBookKind), tx);
    // The oldest book block with a summary that is not blank wins. Null and whitespace-only
    // summaries are passed over, and an empty string means none was found.
    for (const database::SqlRow& row : result.rows) {
        if (const QString* summary = std::get_if<QString>(&row.front())) {
            QString trimmed = text::trimmed(*summary);
            if (!trimmed.isEmpty()) {
                co_return trimmed;
            }
        }
    }
    co_return QString();
}

// Takes a range only as it is stored, without defaults: both ends must be whole numbers, the start
// at least 1 and the end not before it. So 3-5 is accepted, while 0-4, 5-3 or a lone start give
// nullopt.
std::optional<RhythmTreeChapterRange> RhythmRangeMaintenance::rangeFromBlockPayload(const StoryBlock& block) {
    const json::Json payload = decodeStoredObject(block.payloadJson);
    const std::optional<int> start = rrmWholeNumber(payload, kRhythmStartChapterKey);
    const std::optional<int> end = rrmWholeNumber(payload, kRhythmEndChapterKey);
    if (!start || !end || *start < 1 || *end < *start) {
        return std::nullopt;
    }
    return RhythmTreeChapterRange{*start, *end};
}

// Both ends count: 3-5 contains 3 and 5. A block without a valid range contains no chapter.
bool RhythmRangeMaintenance::blockContainsChapterNumber(const StoryBlock& block, int chapterNumber) {
    const std::optional<RhythmTreeChapterRange> range = rangeFromBlockPayload(block);
    return range && range->startChapter <= chapterNumber && chapterNumber <= range->endChapter;
}

// ---- inside one transaction

QCoro::Task<RhythmRangeMaintenance::RhythmBlocks> RhythmRangeMaintenance::rhythmBlocks(const QString& graphId,
                                                                                       Transaction& tx) {
    // The IN subquery yields a block once even when several nodes of the graph link to it; a join
    // would repeat it and count its chapters twice.
    const std::vector<StoryBlock> rows = co_await db_->selectRows<StoryBlock>(
        QStringLiteral("WHERE id IN (SELECT block_id FROM story_graph_nodes WHERE graph_id = ? AND block_id IS NOT NULL)"),
        sqlArgs(graphId), &tx);
    RhythmBlocks blocks;
    for (const StoryBlock& row : rows) {
        if (row.kind != kRhythmBookKind && row.kind != kRhythmStageKind && row.kind != kRhythmBeatKind) {
            continue;
        }
        // Only the placing members: the other members of 300 payloads cost a stage move more than its plan.
        std::optional<json::Json> members = json::parseMembers(
            row.payloadJson, {kRhythmStartChapterKey, kRhythmEndChapterKey, kRhythmOrderKey, kRhythmParentBlockIdKey});
        // Not an object: the whole decoding says how.
        const json::Json payload = members ? std::move(*members) : decodeStoredObject(row.payloadJson);
        RhythmBlock block{row, rrmRangeOf(payload),
                          rhythmPayloadInt(payload, kRhythmOrderKey).value_or(kRhythmRepositoryDefaultOrder),
                          rrmParentIdOf(payload)};
        if (row.kind == kRhythmBookKind) {
            blocks.book = std::move(block);
        } else if (row.kind == kRhythmStageKind) {
            blocks.majors.push_back(std::move(block));
        } else {
            blocks.minors.push_back(std::move(block));
        }
    }
    std::ranges::stable_sort(blocks.majors, {}, &RhythmBlock::order);
    QHash<QString, int> stageOrder;
    for (const RhythmBlock& stage : blocks.majors) {
        stageOrder.insert(stage.row.id, stage.order);
    }
    // A beat with no parent, or with one outside this tree, sorts as if its stage had order 0,
    // beside the beats of the opening stage. Since minors.back() is taken as the last beat, this
    // keeps such beats away from the end once there are stages of higher order.
    const auto parentOrder = [&stageOrder](const RhythmBlock& beat) {
        return beat.parentId ? stageOrder.value(*beat.parentId, 0) : 0;
    };
    // With stages A = 0 and B = 1, beat 3 of A comes before beat 0 of B: the stage order decides,
    // and the beat's own order only breaks ties.
    std::ranges::stable_sort(blocks.minors, [&parentOrder](const RhythmBlock& a, const RhythmBlock& b) {
        const int left = parentOrder(a);
        const int right = parentOrder(b);
        return left != right ? left < right : a.order < b.order;
    });
    co_return blocks;
}

QCoro::Task<void> RhythmRangeMaintenance::applyRhythmRangePlan(const QString& graphId,
                                                               const RhythmChapterRangePlan& plan, Transaction& tx) {
    // Applies the range updates only. A plan whose chapterUpdates matter needs renumberChapters as
    // well, as in reorderSiblings. With no range updates the derived ranges are not recomputed
    // either.
    if (plan.beatUpdates.empty()) {
        co_return;
    }
    co_await writeRhythmRanges(plan.beatUpdates, tx);
    co_await recomputeDerivedRhythmRanges(graphId, tx);
}

QCoro::Task<void> RhythmRangeMaintenance::recomputeDerivedRhythmRanges(const QString& graphId, Transaction& tx) {
    const RhythmBlocks blocks = co_await rhythmBlocks(graphId, tx);
    std::vector<RhythmBeatRangeUpdate> hulls;
    std::vector<RhythmChapterNumberRange> stageRanges;
    stageRanges.reserve(blocks.majors.size());
    for (const RhythmBlock& stage : blocks.majors) {
        std::vector<RhythmChapterNumberRange> beatRanges;
        for (const RhythmBlock& beat : blocks.minors) {
            if (beat.parentId == stage.row.id) beatRanges.push_back(beat.range);
        }
        // A stage follows its beats in both directions, growing or shrinking to their hull.
        // Without beats, or with only empty ones, there is no hull and the stage keeps its own
        // range.
        const std::optional<RhythmChapterNumberRange> hull = rrmHull(beatRanges);
        if (hull && *hull != stage.range) {
            hulls.push_back({stage.row.id, *hull});
        }
        // The new range goes in, not the stored one, because the stage updates are not written yet
        // and the book must be derived from them. If the first stage grows from 1-4 to 1-6 and a
        // beatless one holds 7-9, the book gets 1-9 in the same batch.
        stageRanges.push_back(hull.value_or(stage.range));
    }
    if (blocks.book) {
        const std::optional<RhythmChapterNumberRange> hull = rrmHull(stageRanges);
        if (hull && *hull != blocks.book->range) {
            hulls.push_back({blocks.book->row.id, *hull});
        }
    }
    co_await writeRhythmRanges(std::move(hulls), tx);
}

QCoro::Task<void> RhythmRangeMaintenance::writeRhythmRanges(std::vector<RhythmBeatRangeUpdate> updates,
                                                            Transaction& tx) {
    if (updates.empty()) {
        co_return;
    }
    // A stage move gives every beat of the book a new range: one trip to
    // read them and one to write them, not two per beat.
    QStringList ids;
    database::SqlArgs idArgs;
    for (const RhythmBeatRangeUpdate& update : updates) {
        // Repeated ids are asked for once, which keeps the number of question marks equal to the
        // number of arguments.
        if (ids.contains(update.blockId)) continue;
        ids << update.blockId;
        idArgs.push_back(update.blockId);
    }
    const QString marks = QStringList(ids.size(), QStringLiteral("?")).join(u',');
    const std::vector<StoryBlock> rows =
        co_await db_->selectRows<StoryBlock>(QStringLiteral("WHERE id IN (%1)").arg(marks), idArgs, &tx);
    QHash<QString, StoryBlock> byId;
    for (const StoryBlock& row : rows) byId.insert(row.id, row);
    const qint64 now = clock_.nowMs();
    std::vector<database::AppDatabase::BatchStatement> statements;
    for (const RhythmBeatRangeUpdate& update : updates) {
        // Blocks that no longer exist are skipped without an error.
        const auto block = byId.find(update.blockId);
        if (block == byId.end()) continue;
        QString payload = json::dumpCompactText(rrmWithRange(decodeStoredObject(block->payloadJson), update.range));
        // A range it already holds is not written again: a stage move leaves most beats where they were.
        if (payload == block->payloadJson) continue;
        // The copy in the map is changed too, so a second update for the same block builds on the
        // first: revision 4 is written as 5, then 6, and the last range stands.
        block->payloadJson = std::move(payload);
        block->revision += 1;
        statements.push_back({QStringLiteral("UPDATE story_blocks SET payload_json = ?, revision = ?, updated_at = ? "
                                             "WHERE id = ?"),
                              sqlArgs(block->payloadJson, block->revision, now, update.blockId)});
    }
    if (statements.empty()) {
        co_return;
    }
    // The statements are raw SQL, so the table they change is named beside them.
    const database::TableChanges changes{{StoryBlock::table().name(), database::ChangeKind::Update}};
    co_await db_->executeBatch(std::move(statements), changes, &tx);
}

QCoro::Task<void> RhythmRangeMaintenance::writeRhythmOrder(const QString& blockId, int order, Transaction& tx) {
    const std::optional<StoryBlock> block =
        co_await db_->selectFirst<StoryBlock>(sql::kWhereId, sqlArgs(blockId), &tx);
    if (!block) {
        co_return;
    }
    // Decoded whole, because the entire payload is written back below with just the order
    // replaced.
    json::Json payload = decodeStoredObject(block->payloadJson);
    const json::Json* stored = json::presentMember(payload, kRhythmOrderKey);
    // An equal order is not written, so the revision does not rise for nothing. The integer test
    // matters because a stored 2.0 compares equal to 2; it is rewritten as a whole number.
    if (stored != nullptr && stored->is_number_integer() && *stored == order) {
        co_return;
    }
    payload[std::string(kRhythmOrderKey)] = order;
    const StoryBlocksCompanion values{
        .payloadJson = json::dumpCompactText(payload), .revision = block->revision + 1, .updatedAt = clock_.nowMs()};
    co_await db_->update(values, sql::kById, sqlArgs(blockId), &tx);
}

// Refuses, before any write, a plan that leaves two chapters one sort order.
QCoro::Task<void> RhythmRangeMaintenance::renumberChapters(const std::vector<RhythmRangeChapter>& slots,
                                                           const std::vector<RhythmChapterNumberUpdate>& updates,
                                                           Transaction& tx) {
    QHash<QString, int> stored;
    for (const RhythmRangeChapter& slot : slots) {
        stored.insert(slot.chapterId, slot.storageNumber);
    }
    // The check runs on the final state, with the updates laid over the stored numbers, so
    // chapters that stay are covered too. With a = 1, b = 2, c = 3, swapping a and b passes, while
    // moving only a to 2 collides with b and throws.
    QHash<QString, int> numbers = stored;
    for (const RhythmChapterNumberUpdate& update : updates) {
        numbers.insert(update.chapterId, update.number);
    }
    QSet<int> taken;
    for (const int number : std::as_const(numbers)) {
        if (taken.contains(number)) {
            throw StateError(kOrderConflictMessage);
        }
        taken.insert(number);
    }
    // Only the chapters whose number changes, in one statement per chunk: a
    // stage move renumbers the chapters of the stages it passes, not the book.
    std::vector<std::pair<QString, int>> changed;
    for (auto number = numbers.constBegin(); number != numbers.constEnd(); ++number) {
        const auto before = stored.constFind(number.key());
        if (before == stored.constEnd() || *before != number.value()) changed.emplace_back(number.key(), number.value());
    }
    const qint64 now = clock_.nowMs();
    const database::TableChanges changes{{database::StoryChapter::table().name(), database::ChangeKind::Update}};
    // 1200 changed chapters go out as 500, 500 and 200 rows; a full chunk binds 1001 parameters,
    // the time included. When nothing changed, the loop does not run and no statement is sent.
    for (std::size_t first = 0; first < changed.size(); first += kRrmRenumberChunkRows) {
        const std::size_t last = std::min(changed.size(), first + kRrmRenumberChunkRows);
        // The time comes first because its question mark stands before the VALUES list in the
        // statement; the id and number pairs follow in the order of the rows.
        database::SqlArgs args{now};
        args.reserve(1 + 2 * (last - first));
        for (std::size_t i = first; i < last; ++i) {
            args.push_back(changed[i].first);
            args.push_back(qint64(changed[i].second - 1));
        }
        // SQLite names the columns of a VALUES list column1 and column2, here the chapter id and
        // its new sort order.
        const QString values = QStringList(qsizetype(last - first), QStringLiteral("(?, ?)")).join(u',');
        co_await db_->execute(QStringLiteral("UPDATE story_chapters SET sort_order = renumbered.column2, updated_at = ? "
                                             "FROM (VALUES %1) AS renumbered WHERE story_chapters.id = renumbered.column1")
                                  .arg(values),
                              std::move(args), changes, &tx);
    }
}

// The pointers refer into the vector passed in, so it must outlive the result. An unknown parent
// id gives an empty list, which callers read as a stage without beats.
std::vector<const RhythmRangeMaintenance::RhythmBlock*> RhythmRangeMaintenance::minorBlocksOf(
    const std::vector<RhythmBlock>& minors, const QString& parentBlockId) {
    std::vector<const RhythmBlock*> beats;
    for (const RhythmBlock& beat : minors) {
        if (beat.parentId == parentBlockId) beats.push_back(&beat);
    }
    std::ranges::stable_sort(beats, {}, [](const RhythmBlock* beat) { return beat->order; });
    return beats;
}

}  // namespace quillory::story
