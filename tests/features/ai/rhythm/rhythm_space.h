/*
 * Writes chapters, trees, cards and facts straight through the repositories, so a test can start
 * from an exact stored state. chapters() comes first, because cards and facts are saved under its
 * ids. outline() turns short text rows into blocks, nodes and edges and keeps their ids by label
 * for later lookup. Cards and facts take the hash of the chapter's text at the time of the call,
 * so the text must be final by then.
 */
#pragma once
// A story workspace over a real SQLite database for the rhythm hierarchy,
// curation and consolidation tests: chapters with texts, hand-built rhythm
// trees, fact snapshots and story blocks.

#include "../../story/suggestion_fixture.h"

#include "features/story/data/chapter_card_store.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/domain/chapter_fact_snapshot.h"

#include <QHash>
#include <QStringList>

namespace quillory::ai::test {

using json::Json;
using quillory::test::run;
using story::test::kWork;

// Labels must be unique within a space: a repeated one replaces the earlier ids in both maps.
struct RhythmSpace : story::test::SuggestionSpace {
    QStringList chapterIds;
    QString graphId;
    // Tree rows by label.
    QHash<QString, QString> nodes;
    // outline() also reads this map to find a row's parent, so a parent must come before its
    // children.
    QHash<QString, QString> blocks;

    // Body chapters with texts of their own.
    void chapters(int count) {
        for (int i = 0; i < count; ++i) {
            // The number continues from the chapters already present: chapters(2) called twice
            // writes texts 1 to 4, each different and so with its own hash.
            chapterIds << chapterWithText(QStringLiteral("第%1章的正文。").arg(chapterIds.size() + 1));
        }
    }
    QString rhythmGraph() {
        return run(repository.graphs().createManualGraph(QStringLiteral("rhythm_tree"), QStringLiteral("大纲"), kWork))
            .id;
    }
    // "=book 1-9" the book, "+s1 1-4" a stage under it, "-a 1-3" a beat
    // under the last stage (under the book before any stage).
    void outline(const QStringList& rows, const QString& sourceType = QStringLiteral("manual")) {
        // A second call to outline() moves graphId to the new tree, while a bare rhythmGraph()
        // leaves it unchanged.
        graphId = rhythmGraph();
        QString book;
        QString stage;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // The first character is the mark, so a row must not be empty. The label ends at the
            // first space and cannot contain one.
            const QChar mark = rows[i].front();
            const QString label = rows[i].mid(1).section(u' ', 0, 0);
            const QString range = rows[i].section(u' ', 1, 1);
            const QString kind = mark == u'=' ? QStringLiteral("rhythm_book")
                                 : mark == u'+' ? QStringLiteral("rhythm_major")
                                                : QStringLiteral("rhythm_minor");
            // A beat belongs to the most recent stage: after "+s1 1-4" and "+s2 5-9", the row "-a
            // 5-6" goes under s2. An empty parent means that the row stands alone.
            const QString parent = mark == u'=' ? QString() : mark == u'+' ? book : (stage.isEmpty() ? book : stage);
            // "-a 1-3" gives start 1 and end 3. The numbers are stored unchecked, so a reversed
            // range such as 3-2 can be built on purpose.
            Json payload = {{"level", mark == u'=' ? "book" : mark == u'+' ? "major" : "minor"},
                            {"graphId", graphId.toStdString()},
                            {"startChapter", range.section(u'-', 0, 0).toInt()},
                            {"endChapter", range.section(u'-', 1).toInt()}};
            // The parent is recorded twice, here as a block id and below as an edge between nodes.
            // Both come from the same label and so agree.
            if (!parent.isEmpty()) payload["parentBlockId"] = blocks[parent].toStdString();
            story::StoryBlockDraft block{.workId = kWork, .kind = kind, .title = label, .payload = payload,
                                         .sourceType = sourceType};
            blocks[label] = run(repository.blocks().createBlock(std::move(block))).id;
            // The node needs the id of its block, so the block is created first. The order is the
            // row's position in the whole list, which keeps siblings as written.
            story::StoryGraphNodeDraft node{
                .graphId = graphId, .blockId = blocks[label], .nodeType = kind, .title = label, .order = i};
            nodes[label] = run(repository.graphs().createGraphNode(std::move(node))).id;
            if (!parent.isEmpty()) {
                // The edge type follows the child's mark alone, so a beat placed directly under
                // the book also gets major_to_minor.
                story::StoryGraphEdgeDraft edge{.graphId = graphId,
                                                .fromNodeId = nodes[parent],
                                                .toNodeId = nodes[label],
                                                .edgeType = mark == u'+' ? QStringLiteral("book_to_major")
                                                                         : QStringLiteral("major_to_minor")};
                run(repository.graphs().createGraphEdge(std::move(edge)));
            }
            // Updated after the row is stored, so that no row becomes its own parent. A new book
            // does not reset the stage.
            if (mark == u'=') book = label;
            if (mark == u'+') stage = label;
        }
    }

    // Makes a block on its own, with no graph node, so it is not part of any tree.
    QString block(const QString& kind, const QString& title, const QString& summary,
                  const QString& sourceType = QStringLiteral("accepted_suggestion")) {
        story::StoryBlockDraft draft{
            .workId = kWork, .kind = kind, .title = title, .summary = summary, .sourceType = sourceType};
        return run(repository.blocks().createBlock(std::move(draft))).id;
    }
    // The result is dereferenced without a check, so the id must belong to a stored block.
    database::StoryBlock storedBlock(const QString& id) { return *run(repository.blocks().getBlock(id)); }

    // An observed, signalled fact.
    static story::ChapterFact fact(const QString& localKey, const QString& name, const QString& statement,
                                   const std::optional<QString>& entityId = std::nullopt,
                                   story::ChapterFactKind kind = story::ChapterFactKind::Character,
                                   const QStringList& importance = {QStringLiteral("core")}) {
        return story::ChapterFact{.localKey = localKey,
                                  .kind = kind,
                                  .canonicalName = name,
                                  .statement = statement,
                                  .quote = statement,
                                  .entityId = entityId,
                                  .importanceSignals = importance};
    }
    // Stores the facts as the chapter's current snapshot.
    void facts(const QString& chapterId, std::vector<story::ChapterFact> chapterFacts) {
        story::ChapterFactSnapshot snapshot{
            .chapterId = chapterId, .sourceHash = chapterHash(chapterId), .facts = std::move(chapterFacts)};
        run(repository.cards().saveChapterFactSnapshot(std::move(snapshot)));
    }
    // A card of the chapter's current text with these signals.
    void card(const QString& chapterId, Json signalValues, const QString& functionKind = QStringLiteral("escalation")) {
        run(repository.cards().saveChapterCard({.workId = kWork,
                                                .chapterId = chapterId,
                                                .contentHash = chapterHash(chapterId),
                                                .functionKind = functionKind,
                                                .signals = std::move(signalValues)}));
    }
    QString status(const QString& suggestionId) { return suggestion(suggestionId).status; }
};

}  // namespace quillory::ai::test
