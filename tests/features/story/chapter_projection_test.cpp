/*
 * Checks what buildChapterProjection stores for a chapter: a JSON snapshot of the work, the
 * chapter, its text, its blocks and its graph nodes, together with an input hash that identifies
 * the state it was built from. Each test fills a fresh StoryWorkspace, builds through the
 * repository and compares either the returned row or the rows left in the table. Where the
 * repository's own calls are not used to reach a state, such as a missing hash or a broken
 * payload, the tests write it with plain SQL or a direct insert. The last test covers how many
 * rows a chapter keeps.
 */
#include "test_registry.h"

#include "story_graph_support.h"

#include "data/database/database_error.h"
#include "features/story/data/story_projection_store.h"
#include "features/story/data/story_repository_errors.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;
using database::StoryProjection;

namespace {

// Names the table for the row counting and existence helpers; the raw SELECT further down spells
// the same name out, so both have to change together.
const QString kProjections = QStringLiteral("story_projections");

}  // namespace

// Q_OBJECT in a .cpp file needs the generated .moc included at the end of that file; without it
// the class's meta object is not linked in and the slots cannot be found.
class ChapterProjectionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void projectionGathersTheChapter() {
        StoryWorkspace space;
        StoryWorkDraft work{.id = kWork, .title = QStringLiteral("蜀山"), .summary = QStringLiteral("仙侠"),
                            .primaryGenre = QStringLiteral("long-novel")};
        // The work is created from a full draft because its title, summary and genre all reappear
        // in the expected JSON.
        run(space.repository.createWork(std::move(work)));
        const QString chapterId = space.addChapter(kWork, library::NouvraChapterKind::Chapter, QStringLiteral("第一章"));
        run(space.repository.saveChapterMarkdown(chapterId, QStringLiteral("雨夜。\n\nThe door opened.")));
        const database::StoryBlock block = addBlock(space, kWork, QStringLiteral("林远"), chapterId);
        // This block belongs to another chapter of the same work. It is missing from the expected
        // JSON, which shows that blocks are picked by chapter and not just by work.
        addBlock(space, kWork, QStringLiteral("elsewhere"), QStringLiteral("other-chapter"));
        const database::StoryGraph graph = addGraph(space, kWork);
        // The node's own block takes the chapter from the node's payload.
        const database::StoryGraphNode node =
            addNode(space, graph.id, QStringLiteral("节点"), json::Json::parse("{\"chapterId\":\"" + json::toUtf8(chapterId) + "\",\"z\":[1]}"), 3);
        // Read after the save, so that the hash and word count compared below are those of the
        // saved text.
        const database::StoryChapter chapter = space.chapter(chapterId);

        // The clock is moved only once all input exists, so 9000 in generatedAt can only be the
        // time of the build.
        space.clock.now = 9000;
        const StoryProjection first = run(space.repository.buildChapterProjection(chapterId));
        QCOMPARE(first.workId, kWork);
        QCOMPARE(first.chapterId, chapterId);
        QCOMPARE(first.kind, QStringLiteral("chapter_context"));
        // The input hash is the content hash, a colon and the chapter's revision. The chapter is
        // at revision 2 after being added and saved once, the same 2 the payload carries.
        QCOMPARE(first.inputHash, *chapter.contentHash + QStringLiteral(":2"));
        QCOMPARE(first.generatedAt, 9000);
        QVERIFY(!first.expiresAt);
        // The payload is compared as text, so key order and compact spacing count as well as
        // values. The chained arg calls fill %1 with the chapter id and %2 with the word count;
        // the last call then fills %3 to %6 in the order of its arguments, which makes %6 the id
        // of the node's own block although it appears before %4.
        const QString expected =
            QStringLiteral("{\"work\":{\"id\":\"w\",\"title\":\"蜀山\",\"summary\":\"仙侠\",\"genre\":\"long-novel\"},"
                           "\"chapter\":{\"id\":\"%1\",\"title\":\"第一章\",\"summary\":\"\",\"wordCount\":%2,\"revision\":2},"
                           "\"content\":{\"markdown\":\"雨夜。\\n\\nThe door opened.\"},"
                           "\"blocks\":[{\"id\":\"%3\",\"kind\":\"character\",\"title\":\"林远\",\"summary\":\"Summary of 林远\"},"
                           "{\"id\":\"%6\",\"kind\":\"bond_character\",\"title\":\"节点\",\"summary\":\"\"}],"
                           "\"graphNodes\":[{\"id\":\"%4\",\"graphId\":\"%5\",\"nodeType\":\"bond_character\",\"label\":\"节点\","
                           "\"payload\":{\"chapterId\":\"%1\",\"z\":[1]}}]}")
                .arg(chapterId)
                .arg(chapter.wordCount)
                .arg(block.id, node.id, graph.id, *node.blockId);
        QCOMPARE(first.payloadJson, expected);

        // An unchanged chapter: a second row with the same input hash.
        const StoryProjection second = run(space.repository.buildChapterProjection(chapterId));
        // A build does not reuse a row whose input hash matches: it inserts another one, and two
        // rows remain.
        QVERIFY(second.id != first.id);
        QCOMPARE(second.inputHash, first.inputHash);
        QCOMPARE(countRows(space, kProjections), 2);
    }

    void chapterWithoutTextOrHash() {
        StoryWorkspace space;
        space.createWork();
        const QString chapterId = space.addChapter(kWork);
        // Leaves the chapter in a format other than Markdown, with no hash and with a revision
        // that differs from the one it was created with.
        space.sql(QStringLiteral("UPDATE story_chapters SET content_format = 'paragraph_json', content_hash = NULL, "
                                 "revision = 4 WHERE id = ?"),
                  database::sqlArgs(chapterId));
        const StoryProjection projection = run(space.repository.buildChapterProjection(chapterId));
        // A missing hash counts as empty text while the colon and the revision stay, giving ":4".
        QCOMPARE(projection.inputHash, QStringLiteral(":4"));
        const json::Json payload = json::Json::parse(json::toUtf8(projection.payloadJson));
        // Text that is not Markdown comes out as JSON null rather than as an empty string, whereas
        // empty lists stay present as [].
        QVERIFY(payload["content"]["markdown"].is_null());
        QCOMPARE(json::dumpCompactText(payload["blocks"]), QStringLiteral("[]"));
        QCOMPARE(json::dumpCompactText(payload["graphNodes"]), QStringLiteral("[]"));
    }

    void failuresStoreNothing() {
        StoryWorkspace space;
        space.createWork();
        QVERIFY_THROWS_EXCEPTION(database::RowNotFoundError,
                                 run(space.repository.buildChapterProjection(QStringLiteral("nope"))));
        // A chapter row whose work does not exist. It is inserted directly into the database, so
        // the chapter is found and the failure comes from looking up the work.
        const database::StoryChaptersCompanion orphan{.id = QStringLiteral("orphan"),
                                                      .workId = QStringLiteral("gone"),
                                                      .title = QStringLiteral("t"),
                                                      .sortOrder = 0,
                                                      .createdAt = 1,
                                                      .updatedAt = 1};
        run(space.db->insert(orphan));
        QVERIFY_THROWS_EXCEPTION(database::RowNotFoundError,
                                 run(space.repository.buildChapterProjection(QStringLiteral("orphan"))));
        const QString chapterId = space.addChapter(kWork);
        const database::StoryGraph graph = addGraph(space, kWork);
        // The node's own block takes the chapter from the node's payload.
        const database::StoryGraphNode node = addNode(space, graph.id, QStringLiteral("n"));
        // A lone '[' is not valid JSON and cannot name a chapter, yet the build throws instead of
        // passing over the node. One unreadable node payload in the work's graph is enough to stop
        // the build.
        space.sql(QStringLiteral("UPDATE story_graph_nodes SET payload_json = '[' WHERE id = ?"), database::sqlArgs(node.id));
        QVERIFY_THROWS_EXCEPTION(StoryJsonFormatError, run(space.repository.buildChapterProjection(chapterId)));
        // Counted once after all three failures, so a row left behind by any of them would show.
        QCOMPARE(countRows(space, kProjections), 0);
    }

    void aChapterKeepsItsNewestProjections() {
        StoryWorkspace space;
        space.createWork();
        const QString chapterId = space.addChapter(kWork);
        const QString otherId = space.addChapter(kWork);
        // Built before the clock moves, which makes it older than every projection of the chapter
        // under test. That it survives shows that the limit applies to each chapter separately.
        const StoryProjection other = run(space.repository.buildChapterProjection(otherId));
        QStringList built;
        for (int i = 0; i < 5; ++i) {
            // The five builds get five different times; the sixth, after the loop, shares the time
            // of the fifth.
            ++space.clock.now;
            built << run(space.repository.buildChapterProjection(chapterId)).id;
        }
        // Equal times go by insertion.
        built << run(space.repository.buildChapterProjection(chapterId)).id;
        // rowid gives the order of insertion, which is also the order in which the ids were
        // collected in built.
        const database::SqlResult kept = run(space.db->select(
            QStringLiteral("SELECT id FROM story_projections WHERE chapter_id = ? ORDER BY rowid"), database::sqlArgs(chapterId)));
        QStringList keptIds;
        for (const database::SqlRow& row : kept.rows) {
            keptIds << std::get<QString>(row.at(0));
        }
        // With six builds and a limit of n, mid(6 - n) is the last n ids. The limit has to stay
        // below six for this to show any pruning.
        QCOMPARE(keptIds, built.mid(built.size() - StoryProjectionStore::kKeptProjectionsPerChapter));
        QVERIFY(exists(space, kProjections, other.id));

        // Without a chapter nothing is pruned.
        for (int i = 0; i < 4; ++i) {
            // Neither a chapter nor a payload is set: the chapter stays null and the payload is
            // stored as an empty object.
            StoryProjectionDraft draft{.workId = kWork, .inputHash = QStringLiteral("x")};
            const StoryProjection loose =
                run(space.repository.projections().saveProjection(std::move(draft)));
            QVERIFY(!loose.chapterId);
            QCOMPARE(loose.payloadJson, QStringLiteral("{}"));
        }
        // The filter is needed because the rows of the two chapters are still in the table.
        QCOMPARE(countRows(space, kProjections, QStringLiteral("chapter_id IS NULL")), 4);
    }
};

QUILLORY_TEST_CLASS(ChapterProjectionTest)
#include "chapter_projection_test.moc"
