/*
 * Imports prepared plans into a throwaway workspace through the materializer, then compares
 * database rows, chapter files, the outline and the JSON receipt with what the plan asked for.
 * Most cases take a text snapshot of the workspace, run one operation that is refused or made to
 * fail, and demand the same snapshot afterwards. Faults come from two sources: a counter on file
 * operations, and a database trigger on one table. A separate child process covers imports cut off
 * midway, where the next materializer call has to settle the leftovers. Whether an import counts
 * as done is read from the receipt row, so many cases plant, inspect or compare that row.
 */
#include "test_registry.h"

#include "core/fnv_hash.h"
#include "features/story/application/rhythm_tree_outline.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story/data/workspace_work_removal.h"
#include "features/story/data/writing_stat_recorder.h"
#include "features/story/domain/mixed_language_word_count.h"
#include "legacy_import_workspace.h"
#include "test_locations.h"

#include <QProcess>
#include <QTest>
#include <QTimer>

using namespace quillory;
using namespace quillory::migration;
using namespace quillory::test::legacy_plans;
using quillory::test::run;
using quillory::test::legacy_workspace::Workspace;

namespace legacy_materializer_test {

// Discards writing statistics. The workspace repository built below takes a recorder, and listing
// works needs nothing from it.
class NoStats final : public story::WritingStatRecorder {
public:
    void recordWordCount(qint64, qint64, const QString&) override {}
    void recordChapterCreated(const QString&) override {}
    void recordChaptersAdded(qint64, qint64, const QString&) override {}
};

// The code of what the call threw, or "none".
template <class T>
QString codeOf(QCoro::Task<T> task) {
    try {
        run(std::move(task));
    } catch (const AppError& error) {
        return error.code();
    } catch (const std::exception& error) {
        // An exception that is not an AppError keeps its text behind "other: ", so a failed
        // comparison prints what was really thrown instead of passing for a known code.
        return QStringLiteral("other: ") + QString::fromUtf8(error.what());
    }
    return QStringLiteral("none");
}

// Gives the text rather than the code, because the fault sweeps look for the words the injected
// failure put there.
QString messageOf(QCoro::Task<LegacyImportMaterializationResult> task) {
    try {
        run(std::move(task));
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return QStringLiteral("none");
}

// The completion time goes in without quotes, as raw JSON. Passing "1.5" therefore yields a
// fractional number and not a string, which is what the "fractional completion time" case needs.
// The work and file lists are empty.
QString receiptText(const char* state, const char* completedAt) {
    return QStringLiteral("{\"schemaVersion\":1,\"state\":\"%1\",\"fingerprint\":\"%2\",\"completedAtMillis\":%3,\"workIds\":[],\"files\":[],\"metadataByWorkId\":{}}")
        .arg(QString::fromLatin1(state), kFirstFingerprint, QString::fromLatin1(completedAt));
}

// Writes the receipt row directly, past the materializer, so that malformed text can be stored. An
// existing row under the key is replaced.
void putReceipt(Workspace& space, const QString& text) {
    const database::AppSettingsEntriesCompanion row{
        .key = LegacyImportMaterializer::kLocalReceiptKey, .valueJson = text, .updatedAt = qint64(1)};
    run(space.db->insertOrReplace(row));
}

// The files a finished import must leave, one "path hash" string per chapter, in the form that
// fileList() is compared with. Works that are not ready contribute nothing, and sorting makes the
// order of the plan irrelevant.
QStringList expectedFiles(bool second) {
    QStringList paths;
    const LegacyImportPlan plan = threeWorkPlan(second);
    for (const LegacyWorkImportPlan& work : plan.works()) {
        if (work.status != LegacyImportWorkStatus::ready) continue;
        for (const LegacyChapterImportPlan& chapter : work.chapters) {
            paths.append(LegacyImportFileStoreIo::relativePathOf(work.targetWorkId, chapter.targetChapterId) + u' ' +
                         LegacyImportFileStoreIo::sha256Hex(chapter.markdown.toUtf8()));
        }
    }
    paths.sort();
    return paths;
}

// Legacy work id beside target work id for the two ready works; the blocked one has no entry. Both
// plans give the same pairs, so this also holds after a replacement by the second plan.
const LegacyCompletedWorkMapping kMapping = {{QStringLiteral("book-volumes"), QStringLiteral("work-volumes")},
                                             {QStringLiteral("book-ideas"), QStringLiteral("work-ideas")}};

}  // namespace legacy_materializer_test

using namespace legacy_materializer_test;

// Qt Test runs a slot once per row of the slot with the same name plus "_data". Each case builds
// its own Workspace, so no rows or files carry over between cases.
class LegacyImportMaterializerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesTheReadyWorksRowsFilesAndOutline();
    void repeatsAsAlreadyCompleted();
    void refusals_data();
    void refusals();
    void staleReceiptImportsAgain();
    void faultSweep_data();
    void faultSweep();
    void failedRollbackIsReported();
    void replacesAnUnchangedImport();
    void refusesToReplaceAChangedWork_data();
    void refusesToReplaceAChangedWork();
    void replacementFaultSweep_data();
    void replacementFaultSweep();
    void killedImportSettles_data();
    void killedImportSettles();
    void receiptWrittenMeanwhile();
    void receiptKeys();
};

// The full check of a first import, from columns to files, library listing, outline and receipt.
// The other cases rely on it and mostly compare only fingerprints, file lists or snapshots.
void LegacyImportMaterializerTest::writesTheReadyWorksRowsFilesAndOutline() {
    Workspace space;
    const LegacyImportPlan plan = threeWorkPlan();
    QCOMPARE(run(space.materializer.materialize(plan)).status, LegacyImportMaterializationStatus::materialized);

    // Index 0 holds the blocked work, so the volumes work is at index 1.
    const LegacyWorkImportPlan& volumes = plan.works()[1];
    const auto work = run(space.db->selectSingle<database::StoryWork>(QStringLiteral("WHERE id = ?"),
                                                                      database::sqlArgs(QStringLiteral("work-volumes"))));
    // The work's word count must be the sum over its chapters, counted with the same function the
    // application uses.
    qint64 words = 0;
    for (const LegacyChapterImportPlan& chapter : volumes.chapters) words += story::countMixedLanguageWords(chapter.markdown);
    QCOMPARE(work.title, QStringLiteral("Title book-volumes"));
    QCOMPARE(work.author, QStringLiteral("Author book-volumes"));
    QCOMPARE(work.subtitle, QStringLiteral("short book-volumes"));
    QCOMPARE(work.summary, QStringLiteral("Summary book-volumes"));
    QCOMPARE(work.coverUri, std::optional<QString>(QStringLiteral("https://img.example.com/cover.png")));
    QCOMPARE(work.status, QStringLiteral("draft"));
    QCOMPARE(work.primaryGenre, QStringLiteral("long-novel"));
    // The plan's tag has spaces around it and arrives trimmed, followed by a configuration tag.
    // The receipt further down keeps the untrimmed text, so the original value is not lost.
    QCOMPARE(work.tagsJson, QStringLiteral("[\"tag one\",\"config:auto_chapter_numbering\"]"));
    QCOMPARE(work.wordCount, words);
    QCOMPARE(work.chapterCount, 9);
    QCOMPARE(work.plannedWordCount, std::nullopt);
    QCOMPARE(work.plannedWordsPerChapter, std::nullopt);
    QCOMPARE(work.plannedChapterCount, std::nullopt);
    QCOMPARE(work.revision, 1);
    QCOMPARE(work.lastOpenedAt, std::nullopt);
    QCOMPARE(work.sourceType, QStringLiteral("user"));
    QCOMPARE(work.createdAt, kCreatedAt);
    QCOMPARE(work.updatedAt, kUpdatedAt);
    const auto ideasWork = run(space.db->selectSingle<database::StoryWork>(
        QStringLiteral("WHERE id = ?"), database::sqlArgs(QStringLiteral("work-ideas"))));
    // A work without a tag of its own still gets the configuration tag, and a missing cover stays
    // null instead of becoming an empty string.
    QCOMPARE(ideasWork.tagsJson, QStringLiteral("[\"config:auto_chapter_numbering\"]"));
    QCOMPARE(ideasWork.coverUri, std::nullopt);

    // The chapter at index 2 is "v-2", and its sort order below is 2 as well: sort order counts
    // from zero, while the outline's chapter ranges count from one.
    const LegacyChapterImportPlan& second = volumes.chapters[2];
    const auto chapter = run(space.repository.getChapterOrThrow(QStringLiteral("v-2")));
    QCOMPARE(chapter.workId, QStringLiteral("work-volumes"));
    QCOMPARE(chapter.parentId, std::nullopt);
    QCOMPARE(chapter.kind, QStringLiteral("chapter"));
    QCOMPARE(chapter.title, second.title);
    QCOMPARE(chapter.sortOrder, 2);
    QCOMPARE(chapter.status, QStringLiteral("draft"));
    QCOMPARE(chapter.contentPath, std::optional<QString>(QStringLiteral("works/work-volumes/chapters/v-2.md")));
    QCOMPARE(chapter.contentFormat, std::optional<QString>(QStringLiteral("markdown")));
    // Two hashes are in play. The chapter row carries the FNV content hash, while the receipt and
    // expectedFiles() use SHA-256 of the UTF-8 bytes.
    QCOMPARE(chapter.contentHash, std::optional<QString>(fnv::contentHash(second.markdown)));
    QCOMPARE(chapter.wordCount, story::countMixedLanguageWords(second.markdown));
    QCOMPARE(chapter.summary, QStringLiteral("summary of v-2"));
    QCOMPARE(chapter.summarySource, QStringLiteral("import"));
    QCOMPARE(chapter.summaryUpdatedAt, std::optional<qint64>(second.updatedAt));
    QCOMPARE(chapter.lastEditedAt, std::optional<qint64>(second.updatedAt));
    QCOMPARE(chapter.createdAt, second.createdAt);
    QCOMPARE(chapter.updatedAt, second.updatedAt);
    QCOMPARE(chapter.revision, 1);

    const auto idea = run(space.db->selectSingle<database::StoryBlock>(QStringLiteral("WHERE id = ?"),
                                                                        database::sqlArgs(QStringLiteral("idea-1"))));
    QCOMPARE(idea.workId, QStringLiteral("work-ideas"));
    QCOMPARE(idea.chapterId, std::nullopt);
    QCOMPARE(idea.kind, QStringLiteral("idea"));
    QCOMPARE(idea.title, QStringLiteral("Idea 1"));
    QCOMPARE(idea.summary, QStringLiteral("idea summary"));
    // The payload and the source references both keep the legacy topic id, so an idea can be
    // traced back to the record it came from.
    QCOMPARE(idea.payloadJson,
             QStringLiteral("{\"content\":\"idea content 1\",\"legacyMigration\":{\"legacyTopicId\":\"idea-topic-1\",\"sortOrder\":0}}"));
    QCOMPARE(idea.sourceType, QStringLiteral("legacy_import"));
    QCOMPARE(idea.sourceRefJson, QStringLiteral("[\"legacy_work:book-ideas\",\"legacy_topic:idea-topic-1\"]"));
    QCOMPARE(idea.sourceHash, std::nullopt);
    QCOMPARE(idea.confidence, std::nullopt);
    QCOMPARE(idea.revision, 1);
    QCOMPARE(idea.createdAt, kCreatedAt);

    // Each file holds its Markdown, and the story repository reads it as unchanged.
    for (const LegacyWorkImportPlan& planned : plan.works()) {
        if (planned.status != LegacyImportWorkStatus::ready) continue;
        for (const LegacyChapterImportPlan& text : planned.chapters) {
            QCOMPARE(space.readFile(space.canonical(planned.targetWorkId, text.targetChapterId)), text.markdown.toUtf8());
            QCOMPARE(run(space.repository.readChapterMarkdown(text.targetChapterId)), std::optional<QString>(text.markdown));
            // The row is fetched after the text was read through the repository. Had that read
            // taken the file for an outside edit and updated the row, the hash or the revision of
            // 1 would differ here.
            const auto stored = run(space.repository.getChapterOrThrow(text.targetChapterId));
            QCOMPARE(stored.contentHash, std::optional<QString>(fnv::contentHash(text.markdown)));
            QCOMPARE(stored.revision, 1);
        }
    }
    QCOMPARE(space.fileList(), expectedFiles(false));

    // The blocked work wrote nothing; the library lists the other two.
    QVERIFY(!run(space.repository.findWork(QStringLiteral("work-blocked"))).has_value());
    QVERIFY(!QFile::exists(space.canonical(QStringLiteral("work-blocked"), QStringLiteral("b-1"))));
    // The repository is a member of the workspace, so the shared pointer gets a deleter that does
    // nothing; the default one would delete an object it does not own. The shelf is declared after
    // the workspace and is therefore destroyed before it.
    auto shelf = std::make_shared<story::StoryWorkspaceRepository>(
        space.db, nullptr, std::shared_ptr<story::StoryRepository>(&space.repository, [](auto*) {}), space.chapterFiles,
        std::make_shared<NoStats>());
    // The shelf starts a prune of its own when it is built. Waiting for it keeps the event loop
    // turning and stops the listing from racing with it.
    QTRY_VERIFY(!shelf->startupPruneRunning());
    QStringList listed;
    for (const library::NouvraWork& listedWork : run(shelf->listActiveWorks())) listed.append(listedWork.id);
    listed.sort();
    QCOMPARE(listed, QStringList({QStringLiteral("work-ideas"), QStringLiteral("work-volumes")}));

    // The outline: a preface, three stages with their beats, an appendix.
    const auto graph = run(space.repository.findRhythmGraph(QStringLiteral("work-volumes")));
    // Only the work with volumes gets a graph. Its id is derived from the work id, and the ideas
    // work must have none.
    QVERIFY(graph.has_value());
    QCOMPARE(graph->id, QStringLiteral("migration-rhythm-work-volumes"));
    QVERIFY(!run(space.repository.findRhythmGraph(QStringLiteral("work-ideas"))).has_value());
    const story::StoryGraphBundle bundle = run(space.repository.graphs().getGraphBundle(graph->id));
    const std::vector<database::StoryBlock> blocks = run(space.repository.graphs().listGraphBlocks(graph->id));
    // The outline is rebuilt from the stored blocks, graph and work row, so this checks what the
    // application would show and not just that rows exist.
    const story::RhythmTreeOutline outline = story::RhythmTreeOutline::fromData(blocks, bundle, work);
    QStringList shape;
    for (const story::RhythmTreeOutlineNode& node : outline.root().children) {
        QStringList beats;
        for (const story::RhythmTreeOutlineNode& beat : node.children) {
            beats.append(QStringLiteral("%1 %2-%3").arg(beat.title).arg(beat.startChapter).arg(beat.endChapter));
        }
        shape.append(QStringLiteral("%1 %2-%3 [%4]").arg(node.title).arg(node.startChapter).arg(node.endChapter).arg(beats.join(u',')));
    }
    QCOMPARE(outline.root().title, QStringLiteral("Title book-volumes"));
    // The size is checked first because the lines below index into the list. The ranges are
    // inclusive and cover the nine chapters without a gap: 1, 2 to 4, 5 to 6, 7 to 8, and 9.
    QCOMPARE(shape.size(), 5);
    QCOMPARE(shape.first(), QStringLiteral("序 1-1 []"));
    QCOMPARE(shape.last(), QStringLiteral("Notes 9-9 []"));
    QVERIFY2(shape[1].startsWith(QStringLiteral("卷一 2-4 [")), qPrintable(shape.join(u'\n')));
    QVERIFY2(shape[2].startsWith(QStringLiteral("卷二 5-6 [")), qPrintable(shape.join(u'\n')));
    QVERIFY2(shape[3].startsWith(QStringLiteral("卷三 7-8 [")), qPrintable(shape.join(u'\n')));

    // The receipt: compact, members in order, at the clock's time; no plan folder left.
    const auto receipt = run(space.db->selectSingle<database::AppSettingsEntry>(
        QStringLiteral("WHERE key = ?"), database::sqlArgs(LegacyImportMaterializer::kLocalReceiptKey)));
    QCOMPARE(receipt.updatedAt, kImportedAt);
    // Compared as text, so member order and the absence of white space count too. The work ids
    // follow the plan, with volumes first, whereas the file entries begin with the ideas work.
    QVERIFY(receipt.valueJson.startsWith(
        QStringLiteral("{\"schemaVersion\":1,\"state\":\"completed\",\"fingerprint\":\"%1\",\"completedAtMillis\":%2,\"workIds\":[\"work-volumes\",\"work-ideas\"],\"files\":[{\"workId\":\"work-ideas\",\"chapterId\":\"i-1\",\"contentSha256\":\"")
            .arg(kFirstFingerprint)
            .arg(kImportedAt)));
    // The metadata holds the legacy values as they came, including the spaces around the tag and
    // the cover reference that the work row no longer has.
    QVERIFY(receipt.valueJson.contains(QStringLiteral(
        "\"metadataByWorkId\":{\"work-volumes\":{\"legacyWorkId\":\"book-volumes\",\"shortSummary\":\"short book-volumes\",\"note\":\"note\",\"tag\":\"  tag one  \",\"template\":\"template\",\"sourceStatus\":\"ongoing\",\"sourceBookType\":\"novel\",\"coverReference\":\" https://img.example.com/cover.png \"},")));
    QVERIFY(!QFileInfo::exists(space.root + QStringLiteral("/.migration/legacy-import/") + kFirstFingerprint));
}

// Importing the same plan twice must be harmless: the second call reports the earlier import and
// leaves the snapshot as it was, and reading the mapping gives the same answer before and after.
void LegacyImportMaterializerTest::repeatsAsAlreadyCompleted() {
    Workspace space;
    run(space.materializer.materialize(threeWorkPlan()));
    const auto mapping = run(space.materializer.readCompletedWorkMapping());
    QCOMPARE(mapping, std::optional<LegacyCompletedWorkMapping>(kMapping));
    const QString before = space.state();
    QCOMPARE(run(space.materializer.materialize(threeWorkPlan())).status,
             LegacyImportMaterializationStatus::alreadyCompleted);
    QCOMPARE(space.state(), before);
    QCOMPARE(run(space.materializer.readCompletedWorkMapping()), mapping);
}

// The setup and plan columns are keywords that refusals() interprets, not data for the
// materializer. A setup beginning with "import" first runs a complete import.
void LegacyImportMaterializerTest::refusals_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QString>("code");
    QTest::newRow("receipt is an array") << "receipt []" << "first" << "legacy_import_receipt_invalid";
    QTest::newRow("receipt of another state") << "receipt started" << "first" << "legacy_import_receipt_invalid";
    QTest::newRow("fractional completion time") << "receipt fraction" << "first" << "legacy_import_receipt_invalid";
    QTest::newRow("another fingerprint") << "import" << "second" << "different_legacy_import_already_completed";
    // One missing work is enough to refuse. If both works are gone the receipt counts as stale
    // instead, as staleReceiptImportsAgain() shows.
    QTest::newRow("one work deleted") << "import, delete work" << "first" << "legacy_import_receipt_rows_missing";
    QTest::newRow("one chapter edited") << "import, edit chapter" << "first"
                                        << "legacy_import_receipt_files_missing_or_changed";
    QTest::newRow("no ready work") << "" << "blocked only" << "legacy_import_no_ready_works";
    QTest::newRow("duplicate target work") << "" << "duplicate work" << "duplicate_target_work_id";
    QTest::newRow("duplicate target chapter") << "" << "duplicate chapter" << "duplicate_target_chapter_id";
    QTest::newRow("work id taken") << "work row" << "first" << "target_work_id_collision";
    QTest::newRow("chapter id taken") << "chapter row" << "first" << "target_chapter_id_collision";
    QTest::newRow("file with other content") << "other file" << "first" << "canonical_file_content_collision";
}

void LegacyImportMaterializerTest::refusals() {
    QFETCH(QString, setup);
    QFETCH(QString, plan);
    QFETCH(QString, code);
    Workspace space;
    if (setup.startsWith(QStringLiteral("import"))) run(space.materializer.materialize(threeWorkPlan()));
    if (setup == QStringLiteral("import, delete work")) {
        // Removes the work's row directly and leaves its files and the receipt in place, so the
        // receipt now names a work that cannot be found.
        run(space.db->deleteWhere<database::StoryWork>(QStringLiteral("id = ?"), database::sqlArgs(QStringLiteral("work-ideas"))));
    } else if (setup == QStringLiteral("import, edit chapter")) {
        run(space.repository.saveChapterMarkdown(QStringLiteral("v-3"), QStringLiteral("edited in the editor")));
    } else if (setup == QStringLiteral("receipt []")) {
        putReceipt(space, QStringLiteral("[]"));
    } else if (setup == QStringLiteral("receipt started")) {
        putReceipt(space, receiptText("started", "1"));
    } else if (setup == QStringLiteral("receipt fraction")) {
        putReceipt(space, receiptText("completed", "1.5"));
    } else if (setup == QStringLiteral("work row")) {
        run(space.repository.createWork({.id = QStringLiteral("work-ideas"), .title = QStringLiteral("Mine")}));
    } else if (setup == QStringLiteral("chapter row")) {
        // The chapter belongs to a work id outside the plan. The refusal therefore shows that
        // chapter ids are checked across the whole table, not just within the target works.
        const database::StoryChaptersCompanion row{.id = QStringLiteral("i-2"), .workId = QStringLiteral("elsewhere"),
                                                   .title = QStringLiteral("Mine"), .sortOrder = qint64(0),
                                                   .createdAt = qint64(1), .updatedAt = qint64(1)};
        run(space.db->insert(row));
    } else if (setup == QStringLiteral("other file")) {
        // Different content at a target path is refused and kept. A file with identical content is
        // adopted instead, which faultSweep() covers.
        space.writeFile(space.canonical(QStringLiteral("work-volumes"), QStringLiteral("v-4")), "the author's own text");
    }
    // Any plan keyword other than "second" starts from the first plan; the special cases then
    // replace it.
    LegacyImportPlan refused = threeWorkPlan(plan == QStringLiteral("second"));
    if (plan == QStringLiteral("blocked only")) {
        refused = planOf({threeWorkPlan().works().first()}, kFirstFingerprint);
    } else if (plan == QStringLiteral("duplicate work")) {
        LegacyWorkImportPlan twin = ideasWork(false);
        twin.targetWorkId = QStringLiteral("work-volumes");
        // The suffix keeps the chapter ids apart, for example "i-1" becomes "i-1-twin", so the
        // work id is the one thing that collides.
        for (LegacyChapterImportPlan& chapter : twin.chapters) chapter.targetChapterId += QStringLiteral("-twin");
        refused = planOf({volumesWork(false), twin}, kFirstFingerprint);
    } else if (plan == QStringLiteral("duplicate chapter")) {
        LegacyWorkImportPlan other = ideasWork(false);
        // Both works now claim "v-1", so the duplicate lies between two works and not inside one.
        other.chapters[1].targetChapterId = QStringLiteral("v-1");
        refused = planOf({volumesWork(false), other}, kFirstFingerprint);
    }
    // Taken after the setup, so the comparison covers just what the refused call did.
    const QString before = space.state();
    QCOMPARE(codeOf(space.materializer.materialize(refused)), code);
    QCOMPARE(space.state(), before);
}

// With every imported work gone, the receipt no longer blocks anything: the mapping reads as
// absent, and a plan with another fingerprint may be imported. While the works exist, the same
// plan is refused as a different import.
void LegacyImportMaterializerTest::staleReceiptImportsAgain() {
    Workspace space;
    run(space.materializer.materialize(threeWorkPlan()));
    // The author deletes both works for good, rows and files.
    story::WorkspaceWorkRemoval removal(space.db, space.chapterFiles, nullptr, space.clock);
    run(removal.permanentlyDeleteWork(QStringLiteral("work-volumes")));
    run(removal.permanentlyDeleteWork(QStringLiteral("work-ideas")));
    QCOMPARE(run(space.materializer.readCompletedWorkMapping()), std::nullopt);
    space.clock.now += 1000;
    QCOMPARE(run(space.materializer.materialize(threeWorkPlan(true))).status,
             LegacyImportMaterializationStatus::materialized);
    QCOMPARE(space.receiptFingerprint(), kSecondFingerprint);
    QCOMPARE(space.fileList(), expectedFiles(true));
    QCOMPARE(run(space.materializer.readCompletedWorkMapping()), std::optional<LegacyCompletedWorkMapping>(kMapping));
}

namespace {

// A replacement stages one file fewer and links only the one text that
// changed: the others are adopted.
void addFaultRows(bool replacement) {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<QString>("table");
    // The first plan has nine chapters in the volumes work and two in the ideas work, which makes
    // 11 staged files. The second plan drops "i-2", which makes 10. Changing the number of
    // chapters in the plans means changing these numbers and the occurrences built on them.
    const int staged = replacement ? 10 : 11;
    QTest::newRow("stage: open the file system") << "openFileSystem" << 1 << "";
    QTest::newRow("stage: create the first file") << "createFile" << 1 << "";
    QTest::newRow("stage: write the fifth file") << "writeFile" << 5 << "";
    QTest::newRow("stage: sync the file system") << "syncFileSystem" << 1 << "";
    // The last staged file is the edge between staging and publishing: the others are already in
    // place under their staged names and must be cleared away.
    QTest::newRow("stage: rename the last file") << "renameFile" << staged << "";
    QTest::newRow("stage: read back a file") << "readFile" << 4 << "";
    // The journal is the file written after the staged ones.
    QTest::newRow("publish: write the journal") << "createFile" << staged + 1 << "";
    QTest::newRow("publish: flush the journal") << "flushFile" << 1 << "";
    // A replacement has one link to make, so this is also its last. In a first import it is the
    // start of a longer series.
    QTest::newRow("publish: link the first file") << "linkFile" << 1 << "";
    if (replacement) {
        // With 10 staged files this is rename number 12. It fails while the old text is being
        // replaced, so the old file must be back under its name afterwards.
        QTest::newRow("publish: move the old text aside") << "renameFile" << staged + 2 << "";
        QTest::newRow("publish: remove the staged name") << "removeFile" << 1 << "";
    } else {
        // Six files are already linked when the seventh fails, so the roll-back has to take back a
        // partly published set.
        QTest::newRow("publish: link the seventh file") << "linkFile" << 7 << "";
        QTest::newRow("publish: remove a staged name") << "removeFile" << 3 << "";
    }
    // An empty operation and occurrence 0 make armFault() use a trigger on the named table. By
    // then the files are published, so a failed commit has to undo both rows and files.
    QTest::newRow("commit: works") << "" << 0 << "story_works";
    QTest::newRow("commit: chapters") << "" << 0 << "story_chapters";
    QTest::newRow("commit: blocks") << "" << 0 << "story_blocks";
    QTest::newRow("commit: graphs") << "" << 0 << "story_graphs";
    QTest::newRow("commit: nodes") << "" << 0 << "story_graph_nodes";
    QTest::newRow("commit: edges") << "" << 0 << "story_graph_edges";
    QTest::newRow("commit: settings") << "" << 0 << "app_settings_entries";
}

// Arms the fault; yields the text the failure must carry.
QString armFault(Workspace& space, const QString& operation, int occurrence, const QString& table) {
    if (!table.isEmpty()) {
        // A TEMP trigger belongs to this connection alone and is not stored in the database file.
        // RAISE(ABORT) undoes the failing statement but leaves the transaction open, so the
        // earlier inserts vanish only if the materializer rolls back.
        run(space.db->execute(QStringLiteral("CREATE TEMP TRIGGER injected_failure BEFORE INSERT ON ") + table +
                              QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'injected trigger'); END")));
        return QStringLiteral("injected trigger");
    }
    // Occurrences count from this call on, starting at 1. That is why the replacement sweep can
    // arm after a complete import and still speak of the first file.
    space.operations->failAt(operation, occurrence);
    return QStringLiteral("injected ");
}

void disarmFault(Workspace& space, const QString& table) {
    // Both kinds of fault are cleared here, because a case may arm them together. Occurrence 0
    // lets every file operation through.
    if (!table.isEmpty()) run(space.db->execute(QStringLiteral("DROP TRIGGER injected_failure")));
    space.operations->failAt(QString(), 0);
}

}  // namespace

void LegacyImportMaterializerTest::faultSweep_data() { addFaultRows(false); }

// After any fault the workspace must look as it did before, and the same plan must then import
// cleanly in the same workspace. The second half shows that no leftover stands in the way of a
// retry.
void LegacyImportMaterializerTest::faultSweep() {
    QFETCH(QString, operation);
    QFETCH(int, occurrence);
    QFETCH(QString, table);
    Workspace space;
    // An identical file already in place is adopted, and must survive.
    const QString adopted = space.canonical(QStringLiteral("work-ideas"), QStringLiteral("i-1"));
    space.writeFile(adopted, "first chapter");
    const QString before = space.state();
    const QString failure = armFault(space, operation, occurrence, table);
    QVERIFY2(messageOf(space.materializer.materialize(threeWorkPlan())).contains(failure), qPrintable(failure));
    // Compared before any other materializer call, since a later call could tidy up leftovers and
    // hide an incomplete roll-back.
    QCOMPARE(space.state(), before);
    QCOMPARE(space.readFile(adopted), QByteArray("first chapter"));
    // The staged files must go on failure as well; the snapshot is not relied on for this folder.
    QVERIFY(!QFileInfo::exists(space.root + QStringLiteral("/.migration/legacy-import/") + kFirstFingerprint +
                               QStringLiteral("/staged")));
    disarmFault(space, table);
    QCOMPARE(run(space.materializer.materialize(threeWorkPlan())).status, LegacyImportMaterializationStatus::materialized);
    QCOMPARE(space.fileList(), expectedFiles(false));
}

// Two faults at once: the commit fails, and then the removal of the published files fails too. The
// error must carry its own code, since rows and files no longer agree.
void LegacyImportMaterializerTest::failedRollbackIsReported() {
    int removals = 0;
    {
        Workspace counting;
        // Occurrence 0 fails nothing but selects the operation to count, so seen() gives the
        // number of removals in an import that succeeds.
        counting.operations->failAt(QStringLiteral("removeFile"), 0);
        run(counting.materializer.materialize(threeWorkPlan()));
        removals = counting.operations->seen();
    }
    Workspace space;
    // With a table given, armFault() installs the trigger and returns without touching the file
    // counter, so the two faults do not overwrite each other.
    armFault(space, QString(), 0, QStringLiteral("app_settings_entries"));
    // The first removal after the publish is the roll-back's.
    space.operations->failAt(QStringLiteral("removeFile"), removals + 1);
    QCOMPARE(codeOf(space.materializer.materialize(threeWorkPlan())),
             QStringLiteral("database_commit_and_file_rollback_failed"));
    // The database transaction was rolled back on its own, so no work row is left. What remains is
    // files without rows.
    QVERIFY(!run(space.repository.findWork(QStringLiteral("work-volumes"))).has_value());
    // The journal lets the next operation remove what the roll-back left.
    disarmFault(space, QStringLiteral("app_settings_entries"));
    // Reading the mapping is more than a query: it first settles an unfinished import, and that is
    // what empties the list of files checked next.
    QCOMPARE(run(space.materializer.readCompletedWorkMapping()), std::nullopt);
    QCOMPARE(space.worksFiles(), QStringList());
}

// A replacement is allowed while the imported works are untouched. The second plan edits "v-2" and
// drops "i-2", so one file changes, one disappears and the rest stay.
void LegacyImportMaterializerTest::replacesAnUnchangedImport() {
    Workspace space;
    run(space.materializer.materialize(threeWorkPlan()));
    // Stands for the receipt of a later step based on the first import. The replacement must
    // delete it, or that step would pass for done against the new data.
    const database::AppSettingsEntriesCompanion people{
        .key = LegacyImportMaterializer::kLocalPeopleReceiptKey, .valueJson = QStringLiteral("{}"), .updatedAt = qint64(1)};
    run(space.db->insert(people));
    space.clock.now += 1000;
    QCOMPARE(run(space.materializer.replaceCompletedImport(threeWorkPlan(true))).status,
             LegacyImportMaterializationStatus::materialized);
    QCOMPARE(space.receiptFingerprint(), kSecondFingerprint);
    // The edited text took its file's place; the dropped chapter's file and row are gone.
    QCOMPARE(space.fileList(), expectedFiles(true));
    QVERIFY(!run(space.repository.findChapter(QStringLiteral("i-2"))).has_value());
    QCOMPARE(run(space.repository.readChapterMarkdown(QStringLiteral("v-2"))),
             std::optional<QString>(threeWorkPlan(true).works()[1].chapters[2].markdown));
    QVERIFY(!run(space.db->selectFirst<database::AppSettingsEntry>(
                     QStringLiteral("WHERE key = ?"), database::sqlArgs(LegacyImportMaterializer::kLocalPeopleReceiptKey)))
                 .has_value());
    QCOMPARE(run(space.materializer.readCompletedWorkMapping()), std::optional<LegacyCompletedWorkMapping>(kMapping));
    // The second plan is now the completed one, so importing it the ordinary way finds nothing to
    // do.
    QCOMPARE(run(space.materializer.materialize(threeWorkPlan(true))).status,
             LegacyImportMaterializationStatus::alreadyCompleted);
}

void LegacyImportMaterializerTest::refusesToReplaceAChangedWork_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("a chapter added") << "add chapter";
    QTest::newRow("a chapter renamed") << "rename chapter";
    QTest::newRow("a chapter edited") << "edit chapter";
    QTest::newRow("a block added") << "add block";
}

// Each change touches a different kind of data: a new chapter row, a changed title, a file and a
// block. Any of them means the author has worked on the import, and replacing it would lose that
// work.
void LegacyImportMaterializerTest::refusesToReplaceAChangedWork() {
    QFETCH(QString, change);
    Workspace space;
    run(space.materializer.materialize(threeWorkPlan()));
    if (change == QStringLiteral("add chapter")) {
        run(space.repository.addChapter({.title = QStringLiteral("New")}, QStringLiteral("work-ideas")));
    } else if (change == QStringLiteral("rename chapter")) {
        run(space.repository.renameChapter(QStringLiteral("v-3"), QStringLiteral("Renamed")));
    } else if (change == QStringLiteral("edit chapter")) {
        // Writes the file directly and leaves the chapter row alone, so the change can be found
        // only by looking at the file's content.
        space.writeFile(space.canonical(QStringLiteral("work-volumes"), QStringLiteral("v-5")), "written later");
    } else {
        run(space.repository.blocks().createBlock(
            {.workId = QStringLiteral("work-ideas"), .kind = QStringLiteral("idea"), .title = QStringLiteral("Later")}));
    }
    const QString before = space.state();
    QCOMPARE(codeOf(space.materializer.replaceCompletedImport(threeWorkPlan(true))),
             QStringLiteral("legacy_import_replaced_work_changed"));
    QCOMPARE(space.state(), before);
}

void LegacyImportMaterializerTest::replacementFaultSweep_data() { addFaultRows(true); }

// A failed replacement must leave the first import complete and valid, not merely remove the
// second. Its mapping still reads, and its plan still counts as completed.
void LegacyImportMaterializerTest::replacementFaultSweep() {
    QFETCH(QString, operation);
    QFETCH(int, occurrence);
    QFETCH(QString, table);
    Workspace space;
    run(space.materializer.materialize(threeWorkPlan()));
    // Moves the time on, so that a row rewritten during the failed attempt would carry a new time
    // and differ from the snapshot.
    space.clock.now += 1000;
    const QString before = space.state();
    const QString failure = armFault(space, operation, occurrence, table);
    QVERIFY2(messageOf(space.materializer.replaceCompletedImport(threeWorkPlan(true))).contains(failure),
             qPrintable(failure));
    QCOMPARE(space.state(), before);
    disarmFault(space, table);
    QCOMPARE(run(space.materializer.readCompletedWorkMapping()), std::optional<LegacyCompletedWorkMapping>(kMapping));
    QCOMPARE(run(space.materializer.materialize(threeWorkPlan())).status,
             LegacyImportMaterializationStatus::alreadyCompleted);
}

// The gaps between steps grow by one each time (1, 3, 6, 10 and so on), which samples the early
// steps closely and still reaches far into a run. With two modes that makes 30 rows.
void LegacyImportMaterializerTest::killedImportSettles_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("step");
    for (const char* mode : {"first", "second"}) {
        for (const int step : {1, 3, 6, 10, 15, 21, 28, 36, 45, 55, 66, 78, 91, 105, 120}) {
            QTest::addRow("%s import, step %d", mode, step) << QString::fromLatin1(mode) << step;
        }
    }
}

void LegacyImportMaterializerTest::killedImportSettles() {
    QFETCH(QString, mode);
    QFETCH(int, step);
    // Declared before the workspaces, so the folder outlives them and the child process.
    QTemporaryDir folder;
    const bool second = mode == QStringLiteral("second");
    QString before;
    // The block closes this workspace before the child opens the same database and files.
    if (second) {
        Workspace space(folder.path());
        run(space.materializer.materialize(threeWorkPlan()));
        before = space.rows() + space.worksFiles().join(u'\n');
    }
    QProcess child;
    child.start(test::buildPath(QStringLiteral("tests/legacy_import_crash_runner")),
                {folder.path() + QStringLiteral("/nouvra_workspace"),
                 folder.filePath(database::AppDatabase::fileName()), mode, QString::number(step)});
    QVERIFY(child.waitForFinished(60000));
    // A step beyond the end of the import never triggers the kill, so a normal exit with code 0 is
    // accepted too. Any other exit code fails with the child's error output.
    const bool killed = child.exitStatus() == QProcess::CrashExit;
    QVERIFY2(killed || child.exitCode() == 0, child.readAllStandardError().constData());

    Workspace space(folder.path());
    // The next operation settles what the child left: the rows are old or new, and whole.
    const auto mapping = run(space.materializer.readCompletedWorkMapping());
    const QString fingerprint = space.receiptFingerprint();
    if (second) {
        QVERIFY(fingerprint == kFirstFingerprint || fingerprint == kSecondFingerprint);
        QCOMPARE(mapping, std::optional<LegacyCompletedWorkMapping>(kMapping));
        // The old fingerprint promises that nothing changed, so rows and files must match the
        // snapshot exactly. With the new fingerprint the final checks below apply.
        if (fingerprint == kFirstFingerprint) QCOMPARE(space.rows() + space.worksFiles().join(u'\n'), before);
        run(space.materializer.replaceCompletedImport(threeWorkPlan(true)));
    } else {
        QVERIFY(fingerprint.isEmpty() || fingerprint == kFirstFingerprint);
        // A mapping without a receipt, or a receipt without a mapping, would mean that half an
        // import was visible.
        QCOMPARE(mapping.has_value(), !fingerprint.isEmpty());
        // A fresh workspace supplies the rows of an untouched database, so the test need not list
        // what a new database contains.
        if (fingerprint.isEmpty()) QCOMPARE(space.rows(), Workspace().rows());
        run(space.materializer.materialize(threeWorkPlan()));
    }
    // Wherever the child stopped, repeating the operation must reach the same end state as an
    // undisturbed run.
    QCOMPARE(space.receiptFingerprint(), second ? kSecondFingerprint : kFirstFingerprint);
    QCOMPARE(space.fileList(), expectedFiles(second));
}

void LegacyImportMaterializerTest::receiptWrittenMeanwhile() {
    Workspace space;
    // This receipt has the same fingerprint as the plan being imported. The import is still
    // refused, because the row was not there when it began.
    const QString other = receiptText("completed", "5");
    // Another import's receipt lands while this one publishes its files.
    std::optional<QCoro::Task<void>> writing;
    const database::AppSettingsEntriesCompanion row{
        .key = LegacyImportMaterializer::kLocalReceiptKey, .valueJson = other, .updatedAt = qint64(5)};
    // The hook queues the insert instead of running it on the spot. The timer fires from the event
    // loop in the thread of qApp, while the import is waiting on its file work.
    space.operations->beforeFirstLink = [&space, &writing, row] {
        QTimer::singleShot(0, qApp, [&space, &writing, row] { writing.emplace(space.db->insert(row)); });
    };
    QCOMPARE(codeOf(space.materializer.materialize(threeWorkPlan())),
             QStringLiteral("legacy_import_completed_concurrently"));
    // The losing import takes back its own files and rows, and the receipt written by the other
    // one stays exactly as it was.
    QCOMPARE(space.fileList(), QStringList());
    const auto stored = run(space.db->selectSingle<database::AppSettingsEntry>(
        QStringLiteral("WHERE key = ?"), database::sqlArgs(LegacyImportMaterializer::kLocalReceiptKey)));
    QCOMPARE(stored.valueJson, other);
    QVERIFY(!run(space.repository.findWork(QStringLiteral("work-volumes"))).has_value());
}

void LegacyImportMaterializerTest::receiptKeys() {
    QCOMPARE(LegacyImportMaterializer::legacyCloudFileWorkReceiptKey(kFirstFingerprint),
             QStringLiteral("migration.legacy.ambrel.cloud-file.work.") + kFirstFingerprint);
    // One wrong property per value: 63 characters instead of 64, upper case instead of lower, and
    // a letter that is not a hexadecimal digit.
    for (const QString& bad : {QString(63, u'a'), QString(64, u'A'), QString(64, u'g')}) {
        try {
            LegacyImportMaterializer::legacyCloudFileWorkReceiptKey(bad);
            QFAIL("a malformed fingerprint was taken");
        } catch (const LegacyArgumentError& error) {
            QCOMPARE(error.argumentName(), QStringLiteral("planFingerprint"));
            QCOMPARE(error.message(), QStringLiteral("must be a lowercase SHA-256 digest"));
        }
    }
    Workspace space;
    // An empty key, a blank one and one with a leading space are all rejected by the constructor,
    // before any import can store a receipt under such a key.
    for (const QString& bad : {QString(), QStringLiteral("  "), QStringLiteral(" key")}) {
        try {
            LegacyImportMaterializer materializer(space.db, space.files, space.clock, bad);
            QFAIL("a malformed receipt key was taken");
        } catch (const LegacyArgumentError& error) {
            QCOMPARE(error.argumentName(), QStringLiteral("receiptKey"));
            QCOMPARE(error.message(), QStringLiteral("must be a non-empty key"));
        }
    }
}

// The class is declared with Q_OBJECT in a source file rather than a header, so the moc output has
// to be included below, after the full class definition.
QUILLORY_TEST_CLASS(LegacyImportMaterializerTest)
#include "legacy_import_materializer_test.moc"
