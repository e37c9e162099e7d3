/*
 * Builds the database rows of one rhythm graph from a work's import plan, in memory only.
 * legacyRhythmTreeRows first derives chapter inputs and then stages from the plan, and gives up if
 * either list is empty. After that it fills a single result through a RhythmRowWriter, working
 * down from the book to ancillaries, stages and beats. Each entry is written as a block, then a
 * node that points to the block, then an edge from its parent's node. Parents therefore have to be
 * written before their children, whose payloads and edges need the parent's ids.
 */
#include "features/migration/data/legacy_rhythm_tree_rows.h"

#include "core/text.h"
#include "features/migration/domain/legacy_rhythm_plan.h"
#include "features/story/domain/rhythm_tree_schema.h"

namespace quillory::migration {
namespace {

using database::StoryBlocksCompanion;
using database::StoryGraphEdgesCompanion;
using database::StoryGraphNodesCompanion;
using story::RhythmStoredLevel;

// Appends to the caller's rows through a reference and reads the plan through another, so a writer
// must not outlive either. Holding the graph id and the time here gives all rows of one run the
// same values.
struct RhythmRowWriter {
    const LegacyWorkImportPlan& work;
    qint64 at;
    QString graphId;
    LegacyRhythmTreeRows& rows;

    // The payload is taken by value, because the order is added to it before it is turned into
    // text. The chapter id stays null: a block's chapter range is held in its payload instead.
    void writeBlock(const QString& id, const QString& kind, const QString& title, const QString& summary,
                    Json payload, qint64 order) {
        appendMember(payload, std::string(story::kRhythmOrderKey), order);
        Json sourceRef = Json::array({json::toUtf8(QStringLiteral("legacy_work:") + work.legacyWorkId),
                                      json::toUtf8(QStringLiteral("graph:") + graphId)});
        rows.blocks.push_back(StoryBlocksCompanion{.id = id,
                                                   .workId = work.targetWorkId,
                                                   .chapterId = nullptr,
                                                   .kind = kind,
                                                   .title = title,
                                                   .summary = summary,
                                                   .payloadJson = json::dumpCompactText(payload),
                                                   .sourceType = QStringLiteral("legacy_import"),
                                                   .sourceRefJson = json::dumpCompactText(sourceRef),
                                                   .createdAt = at,
                                                   .updatedAt = at});
    }

    // The node id is derived from the block id, so a block can have just one node; a second call
    // for the same block would repeat the id. The returned id is what writeEdge expects as an end.
    QString writeNode(const QString& blockId, const QString& nodeType, const QString& label, RhythmStoredLevel level,
                      qint64 sortOrder) {
        const QString id = QStringLiteral("migration-rhythm-node-") + blockId;
        rows.nodes.push_back(StoryGraphNodesCompanion{.id = id,
                                                      .graphId = graphId,
                                                      .blockId = blockId,
                                                      .nodeType = nodeType,
                                                      .label = label,
                                                      .payloadJson = json::dumpCompactText(story::rhythmNodePayload(level)),
                                                      .sortOrder = sortOrder,
                                                      .createdAt = at,
                                                      .updatedAt = at});
        return id;
    }

    // The edge id is made of its two ends without the type, so a pair of nodes can be joined once
    // in each direction.
    void writeEdge(const QString& from, const QString& to, const QString& edgeType) {
        rows.edges.push_back(StoryGraphEdgesCompanion{.id = QStringLiteral("migration-rhythm-edge-") + from + u'-' + to,
                                                      .graphId = graphId,
                                                      .fromNodeId = from,
                                                      .toNodeId = to,
                                                      .edgeType = edgeType,
                                                      .createdAt = at,
                                                      .updatedAt = at});
    }
};

// The payload members every rhythm block of an import starts with.
Json rangePayload(const char* level, const QString& graphId, const QString& parentBlockId, qint64 start, qint64 end,
                  qint64 chapterCount, qint64 plannedWords) {
    // The order of these calls is the order of members in the stored text, and the ancillary
    // branch below relies on the parent coming before the range.
    Json payload = Json::object();
    appendMember(payload, std::string(story::kRhythmLevelKey), level);
    appendMember(payload, std::string(story::kRhythmGraphIdKey), json::toUtf8(graphId));
    // The book passes an empty parent id and so gets no parent member at all, rather than an empty
    // one.
    if (!parentBlockId.isEmpty()) {
        appendMember(payload, std::string(story::kRhythmParentBlockIdKey), json::toUtf8(parentBlockId));
    }
    appendMember(payload, std::string(story::kRhythmStartChapterKey), start);
    appendMember(payload, std::string(story::kRhythmEndChapterKey), end);
    appendMember(payload, std::string(story::kRhythmChapterCountKey), chapterCount);
    appendMember(payload, std::string(story::kRhythmPlannedWordCountKey), plannedWords);
    return payload;
}

}  // namespace

std::optional<LegacyRhythmTreeRows> legacyRhythmTreeRows(const LegacyWorkImportPlan& work, qint64 at) {
    const QList<LegacyRhythmChapterInput> inputs = legacyRhythmChaptersFrom(work.chapters);
    // Besides ending the work early, this guards the first() and last() calls on the inputs
    // further down.
    if (inputs.isEmpty()) return std::nullopt;
    const QList<LegacyRhythmStagePlan> stages = buildLegacyRhythmPlan(inputs);
    if (stages.isEmpty()) return std::nullopt;

    const QString& w = work.targetWorkId;
    LegacyRhythmTreeRows rows;
    // For the target id "w1" the graph becomes "migration-rhythm-w1", the book block
    // "migration-rhythm-book-w1" and the book's node
    // "migration-rhythm-node-migration-rhythm-book-w1".
    const QString graphId = QStringLiteral("migration-rhythm-") + w;
    Json graphPayload = Json::object();
    appendMember(graphPayload, std::string(story::kRhythmGraphSchemaVersionKey), 1);
    appendMember(graphPayload, std::string(story::kRhythmGraphLayoutVersionKey), 1);
    appendMember(graphPayload, "source", "legacy_import");
    appendMember(graphPayload, "legacyWorkId", json::toUtf8(work.legacyWorkId));
    appendMember(graphPayload, "stageCount", qint64(stages.size()));
    rows.graph = database::StoryGraphsCompanion{.id = graphId,
                                                .workId = w,
                                                .kind = story::kRhythmGraphKind,
                                                .title = story::kRhythmGraphTitle,
                                                .status = QStringLiteral("active"),
                                                .payloadJson = json::dumpCompactText(graphPayload),
                                                .createdAt = at,
                                                .updatedAt = at};
    RhythmRowWriter writer{work, at, graphId, rows};

    const QString bookId = QStringLiteral("migration-rhythm-book-") + w;
    qint64 plannedWords = 0;
    // The planned words of the book are the summed text lengths of the inputs. Ancillaries, stages
    // and beats pass 0 for this member.
    for (const LegacyRhythmChapterInput& input : inputs) plannedWords += input.textLength;
    // The range is read from the first and last input, so it depends on the order of the inputs,
    // while the chapter count is their number.
    writer.writeBlock(bookId, story::kRhythmBookKind, work.title, QString(),
                      rangePayload("book", graphId, QString(), inputs.first().bodyPosition, inputs.last().bodyPosition,
                                   inputs.size(), plannedWords),
                      0);
    const QString bookNode = writer.writeNode(bookId, story::kRhythmBookKind, work.title, RhythmStoredLevel::book, 0);

    // Counts the prefaces and appendices written so far, not the chapters visited: a preface, a
    // body chapter and an appendix give the indexes 0 and 1. The index keeps the ids below
    // distinct.
    int ancillary = 0;
    for (const LegacyChapterImportPlan& chapter : work.chapters) {
        if (chapter.kind == LegacyImportTargetChapterKind::chapter) continue;
        const bool preface = chapter.kind == LegacyImportTargetChapterKind::preface;
        const QString id = QStringLiteral("migration-rhythm-ancillary-%1-").arg(ancillary) + w;
        QString title = text::trimmed(chapter.title);
        // A title that is empty after trimming is replaced by a fixed one for its kind, so block
        // and node both have a label.
        if (title.isEmpty()) title = preface ? QStringLiteral("序") : QStringLiteral("附注");
        // An ancillary covers one position, its sort order plus 1: sort order 0 gives the range 1
        // to 1 with a count of 1.
        Json payload = rangePayload("ancillary", graphId, bookId, chapter.sortOrder + 1, chapter.sortOrder + 1, 1, 0);
        // The kind sits after the parent, before the range.
        Json ordered = Json::object();
        // The object is copied member by member because adding the kind to the finished payload
        // would put it behind the range. The kind is added on meeting the parent key, which is
        // present here as the book id is never empty.
        for (auto it = payload.begin(); it != payload.end(); ++it) {
            appendMember(ordered, it.key(), it.value());
            if (it.key() == story::kRhythmParentBlockIdKey) {
                appendMember(ordered, std::string(story::kRhythmAncillaryKindKey), preface ? "preface" : "appendix");
            }
        }
        // Order -1 puts prefaces ahead of the first stage, which has 0, and 1000 puts appendices
        // behind the stages as long as there are no more than 1000 of them. Ancillaries of one
        // kind share the same block order.
        writer.writeBlock(id, story::kRhythmAncillaryKind, title, QString(), std::move(ordered), preface ? -1 : 1000);
        const QString node = writer.writeNode(id, story::kRhythmAncillaryKind, title, RhythmStoredLevel::ancillary,
                                              preface ? 0 : 900 + ancillary);
        writer.writeEdge(bookNode, node, story::kRhythmBookToAncillaryEdge);
        ++ancillary;
    }

    // A stage's block order counts from 0, but its node order from 1, as the book's node and the
    // preface nodes use 0.
    for (qsizetype j = 0; j < stages.size(); ++j) {
        const LegacyRhythmStagePlan& stage = stages[j];
        const QString stageId = QStringLiteral("migration-rhythm-stage-%1-").arg(j) + w;
        // Both ends of the range belong to the stage, hence the plus 1: chapters 4 to 6 give a
        // count of 3.
        writer.writeBlock(stageId, story::kRhythmStageKind, stage.title, stage.summary,
                          rangePayload("major", graphId, bookId, stage.startChapter, stage.endChapter,
                                       stage.endChapter - stage.startChapter + 1, 0),
                          j);
        const QString stageNode =
            writer.writeNode(stageId, story::kRhythmStageKind, stage.title, RhythmStoredLevel::major, j + 1);
        writer.writeEdge(bookNode, stageNode, story::kRhythmBookToStageEdge);
        for (qsizetype k = 0; k < stage.beats.size(); ++k) {
            const LegacyRhythmBeatPlan& beat = stage.beats[k];
            // The beat index restarts at 0 in each stage, so the id needs the stage index too. The
            // beat's order in its block is the bare index.
            const QString beatId = QStringLiteral("migration-rhythm-beat-%1-%2-").arg(j).arg(k) + w;
            writer.writeBlock(beatId, story::kRhythmBeatKind, beat.title, QString(),
                              rangePayload("minor", graphId, stageId, beat.startChapter, beat.endChapter,
                                           beat.endChapter - beat.startChapter + 1, 0),
                              k);
            // Node orders of beats are spaced by stage: beat 2 of stage index 1 gets (1 + 1) * 100
            // + 2 = 202. They stay below the next stage's beats while a stage has at most 100
            // beats.
            const QString beatNode = writer.writeNode(beatId, story::kRhythmBeatKind, beat.title,
                                                      RhythmStoredLevel::minor, (j + 1) * 100 + k);
            writer.writeEdge(stageNode, beatNode, story::kRhythmStageToBeatEdge);
        }
    }
    return rows;
}

}  // namespace quillory::migration
