/*
 * Runs the foreshadowing repository and the annotation importer against a test database. Drafts go
 * in through the repository, and the tests read back either the raw block rows or the entries
 * decoded from them, to pin the stored payload, the reuse of an existing thread and the order of
 * the list. Some tests write a payload directly with SQL or an update, to see how creating,
 * listing and saving treat content the repository did not produce. The importer gets its
 * annotations from an in-memory store that can also be told to fail.
 */
#include "test_registry.h"

#include "busy_worker.h"
#include "features/story/data/story_json_column.h"
#include "story_graph_support.h"

#include "data/database/database_error.h"
#include "features/story/application/foreshadowing_annotation_importer.h"
#include "features/story/data/story_record_mapping.h"
#include "features/story/data/story_repository_errors.h"
#include "features/story/domain/foreshadowing_entry.h"
#include "features/story/domain/reader_annotation_store.h"
#include "core/app_error.h"
#include "core/json.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;

namespace {

// Hands out the annotations it holds, or fails to load when asked to.
class FakeAnnotationStore final : public ReaderAnnotationStore {
public:
    // This is a coroutine, so the StateError is kept in the task and comes out when the task is
    // awaited, not at the call. The work id is noted before that, so a failed load is recorded
    // too.
    QCoro::Task<std::vector<ReaderAnnotationSnapshot>> loadAnnotations(QString workId) override {
        loadedWorks << workId;
        if (failing) {
            throw StateError(QStringLiteral("annotations unreadable"));
        }
        // The annotations are copied out and stay in the store, which is why a second import sees
        // the same ones again.
        std::vector<ReaderAnnotationSnapshot> result = annotations;
        co_return result;
    }
    std::vector<ReaderAnnotationSnapshot> annotations;
    bool failing = false;
    QStringList loadedWorks;
};

// The selection is 4 units long whatever the text is, and the paragraph is 2. A start of 3 thus
// gives an end of 7, the value the import test expects in the anchor.
ReaderAnnotationSnapshot underline(const QString& chapterId, qint64 start, const QString& selected,
                                   const QString& body = QString(),
                                   ReaderAnnotationType type = ReaderAnnotationType::Underline) {
    return ReaderAnnotationSnapshot{
        .chapterId = chapterId,
        .anchor = {.paragraphIndex = 2, .selectionStart = start, .selectionEnd = start + 4},
        .selectedText = selected,
        .body = body,
        .type = type};
}

// The draft has no paragraph index and no end offset, so both are written as null in the payload;
// the excerpt is "x" for all drafts made here.
ForeshadowingDraft draftOf(const QString& description, const QString& chapterId,
                           std::optional<qint64> start) {
    return ForeshadowingDraft{
        .workId = kWork,
        .description = description,
        .plant = {.chapterId = chapterId, .startOffset = start, .excerpt = QStringLiteral("x")}};
}

}  // namespace

class ForeshadowingRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The title is the first 30 characters of the trimmed description, while the summary keeps all
    // 35. The payload is compared as text, so the order of its keys and the explicit nulls count
    // as well.
    void createdBlockCarriesTheEntry() {
        StoryWorkspace space;
        space.createWork(kWork);
        const database::StoryBlock block =
            run(space.repository.foreshadowings().createForeshadowingBlock(draftOf(
                QStringLiteral("  一把生锈的钥匙藏在井底，直到第三十章才会被人想起，而且它打开的并不是门  "),
                QStringLiteral("c1"), 7)));

        QCOMPARE(block.kind, QStringLiteral("foreshadowing"));
        QCOMPARE(block.workId, kWork);
        // The block's own chapter stays unset; the chapter is found in the source reference and in
        // the payload's plant.
        QCOMPARE(block.chapterId, std::nullopt);
        QCOMPARE(block.title, QStringLiteral("一把生锈的钥匙藏在井底，直到第三十章才会被人想起，而且它打开"));
        QCOMPARE(block.summary,
                 QStringLiteral("一把生锈的钥匙藏在井底，直到第三十章才会被人想起，而且它打开的并不是门"));
        // Two origins are kept apart: the block's source type is "manual", while the payload's
        // origin is "annotation".
        QCOMPARE(block.sourceType, QStringLiteral("manual"));
        QCOMPARE(block.sourceRefJson, QStringLiteral("[\"chapter:c1\"]"));
        QCOMPARE(block.revision, 1);
        QCOMPARE(block.payloadJson,
                 QStringLiteral(
                     "{\"schemaVersion\":2,\"status\":\"planted\",\"importance\":\"sub\",\"thread\":\"\","
                     "\"payoffHint\":\"\",\"abandonedReason\":\"\",\"relatedCharacter\":\"\","
                     "\"origin\":\"annotation\",\"plant\":{\"chapterId\":\"c1\",\"paragraphIndex\":null,"
                     "\"startOffset\":7,\"endOffset\":null,\"excerpt\":\"x\"},\"payoff\":null}"));
    }

    // The same description planted at the same chapter and start offset is
    // the same thread; anything else makes a new block.
    void creationReusesTheSamePlant_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("chapterId");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("reused");
        // The spaces around the text are trimmed before comparing, so this row names the thread
        // that is already stored.
        QTest::newRow("same place") << "  the key  "
                                    << "c1" << 7 << true;
        QTest::newRow("other offset") << "the key"
                                      << "c1" << 8 << false;
        QTest::newRow("other chapter") << "the key"
                                       << "c2" << 7 << false;
        QTest::newRow("other description") << "the lock"
                                           << "c1" << 7 << false;
    }
    void creationReusesTheSamePlant() {
        QFETCH(QString, description);
        QFETCH(QString, chapterId);
        QFETCH(int, start);
        QFETCH(bool, reused);
        StoryWorkspace space;
        space.createWork(kWork);
        const database::StoryBlock first = run(space.repository.foreshadowings().createForeshadowingBlock(
            draftOf(QStringLiteral("the key"), QStringLiteral("c1"), 7)));
        const database::StoryBlock second = run(space.repository.foreshadowings().createForeshadowingBlock(
            draftOf(description, chapterId, start)));
        QCOMPARE(second.id == first.id, reused);
        QCOMPARE(int(run(space.repository.foreshadowings().listForeshadowingBlocks(kWork)).size()),
                 reused ? 1 : 2);
    }

    void concurrentEqualDraftsMakeOneBlock() {
        StoryWorkspace space;
        space.createWork(kWork);
        const ForeshadowingDraft draft = draftOf(QStringLiteral("the key"), QStringLiteral("c1"), 7);
        // The database worker is kept busy before both creations start, so they are waiting at the
        // same time. If looking for an existing thread and inserting a new one were separate
        // steps, both could look first, find nothing and make two blocks.
        QCoro::Task<database::SqlResult> busy = occupyWorker(*space.db);
        QCoro::Task<database::StoryBlock> first =
            space.repository.foreshadowings().createForeshadowingBlock(draft);
        QCoro::Task<database::StoryBlock> second =
            space.repository.foreshadowings().createForeshadowingBlock(draft);
        run(std::move(busy));
        const QString firstId = run(std::move(first)).id;
        QCOMPARE(run(std::move(second)).id, firstId);
        QCOMPARE(countRows(space, QStringLiteral("story_blocks")), 1);
    }

    void creationRefusals() {
        StoryWorkspace space;
        space.createWork(kWork);
        // An ideographic space and a line break count as blank too. The draft is refused before a
        // row is written.
        QVERIFY_THROWS_EXCEPTION(StateError,
                                 run(space.repository.foreshadowings().createForeshadowingBlock(
                                     draftOf(QStringLiteral(" \u3000\n"), QStringLiteral("c1"), 1))));
        QCOMPARE(countRows(space, QStringLiteral("story_blocks")), 0);

        const database::StoryBlock block = run(space.repository.foreshadowings().createForeshadowingBlock(
            draftOf(QStringLiteral("the key"), QStringLiteral("c1"), 1)));
        // The stored payload is spoiled while its summary still matches the draft. Whether the
        // plant is the same can then not be told, and the creation fails instead of adding a
        // second block.
        space.sql(QStringLiteral("UPDATE story_blocks SET payload_json = 'not json' WHERE id = ?"),
                  database::sqlArgs(block.id));
        QVERIFY_THROWS_EXCEPTION(StoryJsonFormatError,
                                 run(space.repository.foreshadowings().createForeshadowingBlock(
                                     draftOf(QStringLiteral("the key"), QStringLiteral("c1"), 1))));
    }

    void listIsTheWorksForeshadowingNewestFirst() {
        StoryWorkspace space;
        space.createWork(kWork);
        space.createWork(QStringLiteral("other"));
        run(space.repository.foreshadowings().createForeshadowingBlock(
            draftOf(QStringLiteral("old"), QStringLiteral("c1"), 1)));
        // The clock moves once, so "old" is older while the two tied blocks share one time.
        // Between equal times the one created later comes first.
        space.clock.now += 10;
        run(space.repository.foreshadowings().createForeshadowingBlock(
            draftOf(QStringLiteral("tied a"), QStringLiteral("c1"), 2)));
        run(space.repository.foreshadowings().createForeshadowingBlock(
            draftOf(QStringLiteral("tied b"), QStringLiteral("c1"), 3)));
        // A block of another kind and a foreshadowing of another work are added, and neither may
        // appear in the list.
        addBlock(space, kWork, QStringLiteral("a character"));
        ForeshadowingDraft foreign = draftOf(QStringLiteral("foreign"), QStringLiteral("c9"), 1);
        foreign.workId = QStringLiteral("other");
        run(space.repository.foreshadowings().createForeshadowingBlock(foreign));

        QCOMPARE(titlesOf(run(space.repository.foreshadowings().listForeshadowingBlocks(kWork))),
                 QStringList({"tied b", "tied a", "old"}));
    }

    void entriesAreReadFromTheBlocks() {
        StoryWorkspace space;
        space.createWork(kWork);
        const database::StoryBlock kept = run(space.repository.foreshadowings().createForeshadowingBlock(
            draftOf(QStringLiteral("kept"), QStringLiteral("c1"), 4)));
        // The later time puts the broken block first in the list, so the test sees that a good
        // entry after it is still read.
        space.clock.now += 10;
        const database::StoryBlock broken = run(space.repository.foreshadowings().createForeshadowingBlock(
            draftOf(QStringLiteral("broken"), QStringLiteral("c1"), 6)));
        run(space.db->update(database::StoryBlocksCompanion{.payloadJson = QStringLiteral("{not json")},
                             QStringLiteral("id = ?"), database::sqlArgs(broken.id)));

        const std::vector<ForeshadowingEntry> entries =
            run(space.repository.foreshadowings().listForeshadowingEntries(kWork));
        QCOMPARE(int(entries.size()), 2);
        // A broken payload costs its thread the anchors, not the others their place.
        QCOMPARE(entries[0].id, broken.id);
        QVERIFY(!entries[0].plant);
        QCOMPARE(entries[1].id, kept.id);
        QVERIFY(entries[1].plant);
        QCOMPARE(entries[1].plant->startOffset, std::optional<qint64>(4));
    }

    void savingAnEntryRewritesItsBlock() {
        StoryWorkspace space;
        space.createWork(kWork);
        const database::StoryBlock block = run(space.repository.foreshadowings().createForeshadowingBlock(
            draftOf(QStringLiteral("the key"), QStringLiteral("c1"), 1)));
        // Adds a key that the entry does not model. The statement has no WHERE clause because the
        // work holds just this one block.
        space.sql(
            QStringLiteral("UPDATE story_blocks SET payload_json = json_set(payload_json, '$.extra', 1)"));
        const database::StoryBlock stored = *run(space.repository.blocks().getBlock(block.id));
        const ForeshadowingEntry entry =
            ForeshadowingEntry::fromBlock(toRecord(stored), decodeStoredObject(stored.payloadJson));
        QCOMPARE(entry.revision, 1);
        ForeshadowingEntry paid = entry.copyWith(ForeshadowingStatus::PaidOff,
                                                 ForeshadowingAnchor{.chapterId = QStringLiteral("c5")});
        paid.title = QStringLiteral("The key");
        paid.summary = QStringLiteral("The key opens the well.");
        space.clock.now += 50;

        run(space.repository.foreshadowings().saveForeshadowingEntry(paid));
        // The same value is saved twice, still carrying revision 1. The second save is not refused
        // as stale, and each save raises the stored revision by one: 1, 2, 3.
        run(space.repository.foreshadowings().saveForeshadowingEntry(paid));

        const database::StoryBlock saved = *run(space.repository.blocks().getBlock(block.id));
        QCOMPARE(saved.revision, 3);
        QCOMPARE(saved.updatedAt, space.clock.now);
        QCOMPARE(saved.title, QStringLiteral("The key"));
        QCOMPARE(saved.summary, QStringLiteral("The key opens the well."));
        QCOMPARE(saved.sourceType, QStringLiteral("manual"));
        // The whole payload comes from the entry: keys it does not model go.
        QCOMPARE(saved.payloadJson, json::dumpCompactText(paid.toPayload()));
        const ForeshadowingEntry reread =
            ForeshadowingEntry::fromBlock(toRecord(saved), decodeStoredObject(saved.payloadJson));
        QCOMPARE(reread.status, ForeshadowingStatus::PaidOff);
        QCOMPARE(reread.payoff->chapterId, QStringLiteral("c5"));

        // Saving updates an existing row and does not create one: an unknown id raises
        // RowNotFoundError.
        ForeshadowingEntry missing = paid;
        missing.id = QStringLiteral("gone");
        QVERIFY_THROWS_EXCEPTION(database::RowNotFoundError,
                                 run(space.repository.foreshadowings().saveForeshadowingEntry(missing)));
    }

    void annotationImport() {
        StoryWorkspace space;
        space.createWork(kWork);
        auto annotations = std::make_shared<FakeAnnotationStore>();
        // Five annotations make two blocks. The first two are one thread once trimmed, the third
        // takes its note as description rather than the selected text, the highlight is skipped,
        // and the last has neither a note nor a selection with any text.
        annotations->annotations = {
            underline(QStringLiteral("c1"), 10, QStringLiteral(" 井底的钥匙 ")),
            underline(QStringLiteral("c1"), 10, QStringLiteral("井底的钥匙")),
            underline(QStringLiteral("c2"), 3, QStringLiteral("selected"), QStringLiteral("  the note  ")),
            underline(QStringLiteral("c2"), 5, QStringLiteral("a highlight"), QString(),
                      ReaderAnnotationType::Highlight),
            underline(QStringLiteral("c3"), 1, QStringLiteral("  "), QStringLiteral(" ")),
        };
        ForeshadowingAnnotationImporter importer(space.repository.foreshadowings(), annotations);

        QCOMPARE(run(importer.importMissing(kWork)), 2);
        QCOMPARE(annotations->loadedWorks, QStringList{kWork});
        const std::vector<database::StoryBlock> blocks =
            run(space.repository.foreshadowings().listForeshadowingBlocks(kWork));
        // The list is newest first, so the note imported last stands before the key.
        QCOMPARE(titlesOf(blocks), QStringList({"the note", "井底的钥匙"}));
        const ForeshadowingEntry note =
            ForeshadowingEntry::fromBlock(toRecord(blocks[0]), decodeStoredObject(blocks[0].payloadJson));
        QCOMPARE(note.origin, QStringLiteral("annotation"));
        QCOMPARE(note.plant, (ForeshadowingAnchor{.chapterId = QStringLiteral("c2"),
                                                  .paragraphIndex = 2,
                                                  .startOffset = 3,
                                                  .endOffset = 7,
                                                  .excerpt = QStringLiteral("selected")}));

        // A second run finds every underline imported already.
        QCOMPARE(run(importer.importMissing(kWork)), 0);
        QCOMPARE(countRows(space, QStringLiteral("story_blocks")), 2);
    }

    void aBatchWithABlankDraftCreatesNone() {
        StoryWorkspace space;
        space.createWork(kWork);
        // The first draft is valid by itself. The blank second one makes the whole batch fail, and
        // no row of the first may remain.
        std::vector<ForeshadowingDraft> drafts{
            {.workId = kWork, .description = QStringLiteral("the key"), .plant = {.chapterId = QStringLiteral("c1")}},
            {.workId = kWork, .description = QStringLiteral("  "), .plant = {.chapterId = QStringLiteral("c2")}}};
        QVERIFY_THROWS_EXCEPTION(
            StateError, run(space.repository.foreshadowings().createMissingForeshadowingBlocks(kWork, drafts)));
        QCOMPARE(countRows(space, QStringLiteral("story_blocks")), 0);
    }

    void annotationsThatCannotBeLoadedImportNothing() {
        StoryWorkspace space;
        space.createWork(kWork);
        auto annotations = std::make_shared<FakeAnnotationStore>();
        annotations->annotations = {underline(QStringLiteral("c1"), 1, QStringLiteral("the key"))};
        // The importer turns a failed load into a count of 0 and does not pass the error on,
        // unlike a blank draft given straight to the repository, which throws.
        annotations->failing = true;
        ForeshadowingAnnotationImporter importer(space.repository.foreshadowings(), annotations);
        QCOMPARE(run(importer.importMissing(kWork)), 0);
        QCOMPARE(countRows(space, QStringLiteral("story_blocks")), 0);
    }
};

QUILLORY_TEST_CLASS(ForeshadowingRepositoryTest)
#include "foreshadowing_repository_test.moc"
