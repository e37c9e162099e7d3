/*
 * Applies seeded random edits to a rhythm tree and checks after each one that chapters and ranges
 * still fit together. rrpBuildTree lays out a valid starting tree; rrpStep then reads the current
 * state back from the database, makes one edit and reports how closely parents must follow their
 * children afterwards. rrpViolation turns that promise into a check and returns a text when it is
 * broken. The test draws its choices from one QRandomGenerator, so adding, removing or reordering
 * a draw changes what a given seed does.
 */
#include "test_registry.h"

#include "features/story/data/story_json_column.h"
#include "rhythm_tree_fixture.h"

#include "core/app_error.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;
using library::NouvraChapterKind;

namespace rhythm_range_property_test {

// One rhythm block as decoded from its stored payload. The range may be empty, which is written
// with the end before the start, as in 8-7.
struct RrpBlock {
    QString id;
    QString kind;
    QString parent;
    int order = 0;
    RhythmChapterNumberRange range;
};

// The vectors run in parallel: beats[i] belongs to stages[i] and has an entry, perhaps an empty
// one, for a stage without beats. Code that indexes one by the other relies on this.
struct RrpTree {
    RrpBlock book;
    std::vector<RrpBlock> stages;
    // Beats of each stage, in the stages' order.
    std::vector<std::vector<RrpBlock>> beats;
};

// Reads the blocks from the database on each call, so the checks see what was stored and not what
// a step meant to store. A beat whose parent is not among the stages is left out of the result.
RrpTree rrpReadTree(RhythmSpace& space) {
    std::vector<RrpBlock> blocks;
    for (const database::StoryBlock& block : run(space.db->selectRows<database::StoryBlock>(
             QStringLiteral("WHERE kind LIKE 'rhythm_%' ORDER BY created_at, id")))) {
        const json::Json payload = decodeStoredObject(block.payloadJson);
        // A payload without chapter fields yields 1-0, which is an empty range, so such a block
        // takes part in neither the overlap check nor a hull.
        blocks.push_back({block.id, block.kind, QString::fromStdString(payload.value("parentBlockId", std::string())),
                          payload.value("order", 0),
                          {payload.value("startChapter", 1), payload.value("endChapter", 0)}});
    }
    RrpTree tree;
    for (const RrpBlock& block : blocks) {
        if (block.kind == QStringLiteral("rhythm_book")) tree.book = block;
        if (block.kind == QStringLiteral("rhythm_major")) tree.stages.push_back(block);
    }
    // Blocks arrive sorted by creation time and id, and the stable sort keeps that sequence among
    // equal order values, so the result is the same on each read.
    std::ranges::stable_sort(tree.stages, {}, &RrpBlock::order);
    for (const RrpBlock& stage : tree.stages) {
        std::vector<RrpBlock> beats;
        for (const RrpBlock& block : blocks) {
            if (block.kind == QStringLiteral("rhythm_minor") && block.parent == stage.id) beats.push_back(block);
        }
        std::ranges::stable_sort(beats, {}, &RrpBlock::order);
        tree.beats.push_back(std::move(beats));
    }
    return tree;
}

// The hull of the non-empty ranges, or empty.
RhythmChapterNumberRange rrpHull(const std::vector<RhythmChapterNumberRange>& ranges) {
    // Starts from a default range, which has to be empty for the first non-empty range to replace
    // it. The hull spans gaps: 2-4 and 7-9 give 2-9.
    RhythmChapterNumberRange hull;
    for (const RhythmChapterNumberRange& range : ranges) {
        if (range.isEmpty()) continue;
        hull = hull.isEmpty() ? range
                              : RhythmChapterNumberRange{std::min(hull.startChapter, range.startChapter),
                                                         std::max(hull.endChapter, range.endChapter)};
    }
    return hull;
}

// How closely parents must follow their children after a step: a recomputation
// makes them the hulls, reconciliation only widens them, and a tree edit
// splits parents over children without touching the parents.
enum class RrpParents { Free, Cover, Hull };

// Compares bounds only and does not know about empty ranges, so the caller has to rule out an
// empty inner range first.
bool rrpCovers(const RhythmChapterNumberRange& outer, const RhythmChapterNumberRange& inner) {
    return outer.startChapter <= inner.startChapter && outer.endChapter >= inner.endChapter;
}

// What breaks the invariants, or empty.
QString rrpViolation(RhythmSpace& space, RrpParents parents) {
    // Counts the rows in excess of the distinct values: sort orders 0, 1, 1 give 3 - 2 = 1, and
    // zero means that no two chapters share one.
    const database::SqlResult orders = run(space.db->select(
        QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT sort_order) FROM story_chapters WHERE work_id = ?"),
        database::sqlArgs(kWork)));
    if (std::get<qint64>(orders.rows.at(0).at(0)) != 0) return QStringLiteral("two chapters share a sort order");
    const RrpTree tree = rrpReadTree(space);
    // Carried across stages, so a beat must also start behind the last beat of the stages before
    // it. Chapter numbers begin at 1, so 0 lets the first beat start anywhere.
    int lastEnd = 0;
    QString lastId;
    for (const std::vector<RrpBlock>& beats : tree.beats) {
        for (const RrpBlock& beat : beats) {
            if (beat.range.isEmpty()) continue;
            // Gaps are allowed but a shared chapter is not: after 1-3, a beat at 4-6 or 6-8 passes
            // and one at 3-5 fails. Empty beats were skipped above and do not move the limit.
            if (beat.range.startChapter <= lastEnd) {
                return QStringLiteral("beat %1 %2 overlaps or precedes %3").arg(beat.id, beat.range.toString(), lastId);
            }
            lastEnd = beat.range.endChapter;
            lastId = beat.id;
        }
    }
    if (parents == RrpParents::Free) return {};
    const auto follows = [parents](const RhythmChapterNumberRange& parent, const RhythmChapterNumberRange& hull) {
        // An empty hull asks nothing of the parent, because a stage without beats holds its
        // chapters by its own range.
        return hull.isEmpty() || (parents == RrpParents::Hull ? parent == hull : rrpCovers(parent, hull));
    };
    std::vector<RhythmChapterNumberRange> stageRanges;
    for (std::size_t i = 0; i < tree.stages.size(); ++i) {
        std::vector<RhythmChapterNumberRange> beatRanges;
        for (const RrpBlock& beat : tree.beats[i]) beatRanges.push_back(beat.range);
        const RhythmChapterNumberRange hull = rrpHull(beatRanges);
        if (!follows(tree.stages[i].range, hull)) {
            return QStringLiteral("stage %1 %2 does not follow the hull %3")
                .arg(tree.stages[i].id, tree.stages[i].range.toString(), hull.toString());
        }
        // The book is measured against the stored stage ranges, not against the beats, so that a
        // stage without beats counts too.
        stageRanges.push_back(tree.stages[i].range);
    }
    const RhythmChapterNumberRange bookHull = rrpHull(stageRanges);
    if (!follows(tree.book.range, bookHull)) {
        return QStringLiteral("book %1 does not follow the hull %2").arg(tree.book.range.toString(), bookHull.toString());
    }
    return {};
}

// Splits `count` chapters from `first` into `parts` non-empty runs.
std::vector<RhythmChapterNumberRange> rrpSplit(QRandomGenerator& random, int first, int count, int parts) {
    std::vector<int> cuts;
    while (int(cuts.size()) < parts - 1) {
        const int cut = first + 1 + int(random.bounded(count - 1));
        // A repeated cut would make an empty run, so it is drawn again.
        if (std::ranges::find(cuts, cut) == cuts.end()) cuts.push_back(cut);
    }
    std::ranges::sort(cuts);
    std::vector<RhythmChapterNumberRange> runs;
    int start = first;
    for (int cut : cuts) {
        runs.push_back({start, cut - 1});
        start = cut;
    }
    runs.push_back({start, first + count - 1});
    return runs;
}

// Up to four stages of up to four beats over all chapters or all but the
// last few; some stages have no beats.
void rrpBuildTree(RhythmSpace& space, QRandomGenerator& random, int chapters) {
    // Leaves zero to two chapters at the end outside the tree, so appends also start from a book
    // that does not reach the last chapter.
    const int covered = chapters - int(random.bounded(3));
    space.addNode(QStringLiteral("book"), QStringLiteral("rhythm_book"), {}, 1, covered, 0);
    const int stageCount = 1 + int(random.bounded(std::min(4, covered)));
    const std::vector<RhythmChapterNumberRange> stages = rrpSplit(random, 1, covered, stageCount);
    for (int s = 0; s < stageCount; ++s) {
        const RhythmChapterNumberRange stage = stages[std::size_t(s)];
        const QString stageId = QStringLiteral("s%1").arg(s);
        space.addNode(stageId, QStringLiteral("rhythm_major"), QStringLiteral("book"), stage.startChapter,
                      stage.endChapter, s);
        // The upper bound of bounded is exclusive, so the + 1 lets a stage have as many beats as
        // chapters, up to four. A stage of two chapters gets 0, 1 or 2 beats, which keeps within
        // what rrpSplit can divide.
        const int beatCount = int(random.bounded(std::min(4, stage.count()) + 1));
        if (beatCount == 0) continue;
        const std::vector<RhythmChapterNumberRange> beats =
            rrpSplit(random, stage.startChapter, stage.count(), beatCount);
        for (int b = 0; b < beatCount; ++b) {
            space.addNode(QStringLiteral("%1b%2").arg(stageId).arg(b), QStringLiteral("rhythm_minor"), stageId,
                          beats[std::size_t(b)].startChapter, beats[std::size_t(b)].endChapter, b);
        }
    }
}

// Tree edits take node ids while the repository calls take block ids, so a block chosen from an
// RrpTree is translated here. The block must have a node, since the first row is read without a
// check.
QString rrpNodeOf(RhythmSpace& space, const QString& blockId) {
    const database::SqlResult result = run(
        space.db->select(QStringLiteral("SELECT id FROM story_graph_nodes WHERE block_id = ?"), database::sqlArgs(blockId)));
    return std::get<QString>(result.rows.at(0).at(0));
}

// A body chapter stored at `sortOrder`, the later ones moving up, as chapter
// generation places one.
QCoro::Task<void> rrpInsertAt(RhythmSpace& space, qint64 sortOrder, QString title) {
    auto insert = [&](database::Transaction& tx) -> QCoro::Task<void> {
        // Only rows from the target place onwards move up: inserting at 4 turns 4, 5, 6 into 5, 6,
        // 7 and frees 4. The range update in the same transaction then receives chapter number 5.
        co_await space.db->execute(
            QStringLiteral("UPDATE story_chapters SET sort_order = sort_order + 1 WHERE work_id = ? AND sort_order >= ?"),
            database::sqlArgs(kWork, sortOrder), {}, &tx);
        const database::StoryChaptersCompanion row{.id = title, .workId = kWork, .title = title, .sortOrder = sortOrder,
                                                   .createdAt = 1, .updatedAt = 1};
        co_await space.db->insert(row, &tx);
        co_await space.repository.syncRhythmRangeAfterChapterInsert(int(sortOrder) + 1, kWork, &tx);
    };
    co_await space.db->transaction(insert);
}

// The list must not be empty, and the result refers into it, so the caller has to keep the vector
// alive for as long as it uses the element.
template <class T>
const T& rrpPick(QRandomGenerator& random, const std::vector<T>& items) {
    return items[random.bounded(quint32(items.size()))];
}

std::vector<RrpBlock> rrpAllBeats(const RrpTree& tree) {
    std::vector<RrpBlock> all;
    for (const std::vector<RrpBlock>& beats : tree.beats) all.insert(all.end(), beats.begin(), beats.end());
    return all;
}

// One random step. Yields its description and what it promises of parents
// once it moved a range.
QString rrpStep(RhythmSpace& space, QRandomGenerator& random, int step, RrpParents& parents) {
    const RrpTree tree = rrpReadTree(space);
    const std::vector<database::StoryChapter> chapters = run(space.repository.listChapters(kWork));
    const std::vector<RrpBlock> beats = rrpAllBeats(tree);
    // Chapter edits, reorders and beat changes promise exact hulls; the branches that promise less
    // overwrite this value before they make their edit.
    parents = RrpParents::Hull;
    // Six of the ten values choose a repository call; the other four fall through to the tree
    // edits below.
    switch (random.bounded(10)) {
    case 0: {
        std::vector<qint64> bodyOrders;
        for (const database::StoryChapter& chapter : chapters) {
            if (chapter.kind == QStringLiteral("chapter")) bodyOrders.push_back(chapter.sortOrder);
        }
        // The place is that of an existing body chapter, so this case inserts in front of a body
        // chapter; adding behind the last one is left to the append.
        const qint64 at = rrpPick(random, bodyOrders);
        run(rrpInsertAt(space, at, QStringLiteral("x%1").arg(step)));
        return QStringLiteral("insert at %1").arg(at + 1);
    }
    case 1:
        run(space.repository.addChapter(StoryChapterDraft{.title = QStringLiteral("x%1").arg(step)}, kWork));
        return QStringLiteral("append");
    case 2: {
        const bool hasPreface = std::ranges::any_of(
            chapters, [](const database::StoryChapter& c) { return c.kind == QStringLiteral("preface"); });
        const bool hasAppendix = std::ranges::any_of(
            chapters, [](const database::StoryChapter& c) { return c.kind == QStringLiteral("appendix"); });
        // Adds a preface first and an appendix the next time, then does nothing, so these steps
        // add at most one of each.
        if (hasPreface && hasAppendix) return QStringLiteral("nothing (preface and appendix present)");
        const NouvraChapterKind kind = hasPreface ? NouvraChapterKind::Appendix : NouvraChapterKind::Preface;
        run(space.repository.addChapter(StoryChapterDraft{.title = QStringLiteral("x%1").arg(step), .kind = kind}, kWork));
        return hasPreface ? QStringLiteral("appendix") : QStringLiteral("preface");
    }
    case 3: {
        QStringList ordered;
        QString parent = tree.book.id;
        std::vector<std::size_t> withBeats;
        for (std::size_t i = 0; i < tree.beats.size(); ++i) {
            // A stage with a single beat offers nothing to reorder, so only stages with two or
            // more are candidates.
            if (tree.beats[i].size() > 1) withBeats.push_back(i);
        }
        // If no stage qualifies, the stages themselves are shuffled and the second random draw is
        // skipped.
        if (withBeats.empty() || random.bounded(2) == 0) {
            for (const RrpBlock& stage : tree.stages) ordered << stage.id;
        } else {
            const std::size_t stage = rrpPick(random, withBeats);
            parent = tree.stages[stage].id;
            for (const RrpBlock& beat : tree.beats[stage]) ordered << beat.id;
        }
        // The list holds all children of the chosen parent and may come out in its old order, so a
        // reorder that changes nothing is tried as well.
        std::shuffle(ordered.begin(), ordered.end(), random);
        run(space.repository.reorderRhythmSiblings(QStringLiteral("g"), ordered, parent));
        return QStringLiteral("reorder %1 under %2").arg(ordered.join(u','), parent);
    }
    case 4: {
        if (beats.empty()) return QStringLiteral("nothing (no beats)");
        const RrpBlock& beat = rrpPick(random, beats);
        const RrpBlock& stage = *std::ranges::find(tree.stages, beat.parent, &RrpBlock::id);
        const int first = stage.range.startChapter;
        // An empty stage range still gets a span of 1, so that a number can be drawn.
        const int span = std::max(1, stage.range.count());
        const int start = first + int(random.bounded(span));
        // The end falls between the start and the last chapter of the stage: for a stage at 5-8
        // and a start of 7, bounded(2) yields 0 or 1 and the end is 7 or 8.
        const int end = start + int(random.bounded(first + span - start));
        run(space.repository.rebalanceRhythmBeatChapterRange(beat.id, start, end));
        return QStringLiteral("beat %1 to [%2,%3]").arg(beat.id).arg(start).arg(end);
    }
    case 5:
        // Reconciliation never narrows, so a parent that an earlier tree edit left wider than its
        // children may stay that way.
        parents = RrpParents::Cover;
        run(space.repository.reconcileRhythmRanges(kWork));
        return QStringLiteral("reconcile");
    default:
        break;
    }
    parents = RrpParents::Free;
    std::vector<RrpBlock> nodes(tree.stages.begin(), tree.stages.end());
    nodes.insert(nodes.end(), beats.begin(), beats.end());
    const RrpBlock& node = rrpPick(random, nodes);
    const QString nodeId = rrpNodeOf(space, node.id);
    switch (random.bounded(5)) {
    case 0: {
        // New children go under a stage or, if a beat was picked, under the book, so no beat is
        // given children here.
        const QString parentNode = node.kind == QStringLiteral("rhythm_major") ? nodeId : rrpNodeOf(space, tree.book.id);
        run(space.tree.createChildNode(parentNode));
        return QStringLiteral("child of %1").arg(node.kind == QStringLiteral("rhythm_major") ? node.id : tree.book.id);
    }
    case 1:
        run(space.tree.createSiblingNode(nodeId));
        return QStringLiteral("sibling after %1").arg(node.id);
    case 2: {
        const RrpBlock& parent = node.kind == QStringLiteral("rhythm_major")
                                     ? tree.book
                                     : *std::ranges::find(tree.stages, node.parent, &RrpBlock::id);
        // Draws a range inside the parent's by the same rule as the beat case, with the book as
        // the parent of a stage.
        const int span = std::max(1, parent.range.count());
        const int start = parent.range.startChapter + int(random.bounded(span));
        const int end = start + int(random.bounded(parent.range.startChapter + span - start));
        run(space.tree.updateNode(nodeId, QStringLiteral("t"), QStringLiteral("s"), std::nullopt, start, end));
        return QStringLiteral("update %1 to [%2,%3]").arg(node.id).arg(start).arg(end);
    }
    case 3:
        run(space.tree.deleteNode(nodeId));
        return QStringLiteral("delete %1").arg(node.id);
    default: {
        // One draw in three asks for an index far past the end; the others stay between 0 and 3,
        // which may also exceed the number of siblings.
        const int index = random.bounded(3) == 0 ? 99 : int(random.bounded(4));
        run(space.tree.moveSiblingToIndex(nodeId, index));
        // Unlike the other tree edits, a move has to leave the parents as exact hulls. The promise
        // is raised only after the call has returned.
        parents = RrpParents::Hull;
        return QStringLiteral("move %1 to %2").arg(node.id).arg(index);
    }
    }
}

}  // namespace rhythm_range_property_test

using namespace rhythm_range_property_test;

class RhythmRangePropertyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void randomEditsKeepTheRangesInOrder_data() {
        QTest::addColumn<quint32>("seed");
        // The seed is part of the row name, so a failing sequence can be run again by itself.
        for (quint32 seed = 1; seed <= 24; ++seed) {
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
        }
    }
    void randomEditsKeepTheRangesInOrder() {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        RhythmSpace space;
        // Between 8 and 27 chapters, so at least six are covered by the starting tree and rrpSplit
        // has room for four stages.
        const int chapters = 8 + int(random.bounded(20));
        space.createWork(chapters);
        rrpBuildTree(space, random, chapters);
        QStringList log{QStringLiteral("tree ") + space.ranges().join(u' ')};
        // Checks the starting tree by the strictest rule, so that a later violation comes from a
        // step and not from the setup.
        QCOMPARE(rrpViolation(space, RrpParents::Hull), QString());
        for (int step = 0; step < 30; ++step) {
            // The clock moves before the snapshot and before the step, so times stamped by this
            // step differ from those of the previous one.
            space.clock.now += 1000;
            const QStringList before = space.snapshot();
            const QStringList rangesBefore = space.ranges();
            RrpParents parents = RrpParents::Free;
            QString done;
            try {
                done = rrpStep(space, random, step, parents);
            } catch (const StateError& refused) {
                // A refusal writes nothing.
                done = QStringLiteral("refused: ") + refused.message();
                // After a refusal the ranges also equal rangesBefore, so the check below asks
                // nothing of the parents but still looks for shared sort orders and overlapping
                // beats.
                QVERIFY2(space.snapshot() == before, qPrintable(log.join(u'\n') + u'\n' + done));
            }
            log << done + QStringLiteral(" -> ") + space.ranges().join(u' ');
            // A step that moved no range promises nothing of parents left
            // as an earlier tree edit shaped them.
            const QString violation = rrpViolation(space, space.ranges() == rangesBefore ? RrpParents::Free : parents);
            // Prints the last four log entries, which show the tree before the failing step, what
            // that step did and the ranges it left.
            QVERIFY2(violation.isEmpty(), qPrintable(log.mid(std::max<qsizetype>(0, log.size() - 4)).join(u'\n') +
                                                     QStringLiteral("\n") + violation));
        }
    }
};

QUILLORY_TEST_CLASS(RhythmRangePropertyTest)
#include "rhythm_range_property_test.moc"
