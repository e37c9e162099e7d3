/*
 * Gives board tests one disposable work whose parts share a single database and a single file
 * store. Default member initialisers build the chain from temporary folder to database, file
 * store, repository and annotation store, and the constructor then creates the work row. Helper
 * methods fill it with chapters, threads, underlines, suggestions and events, partly through the
 * repositories and partly by direct inserts. Their futures go through run, so a step has finished
 * before the next one starts. The file store forwards to a real one, which lets a test check how
 * often a chapter was read.
 */
#pragma once
// A work for the foreshadowing board and plot events tests: a real database,
// chapter files behind a store that counts chapter reads, the story
// repository over them and the reader's database state store with its story
// view. Threads, analyses and events are written as the product writes them.

#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/reader/data/reader_local_state_repository.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/foreshadowing_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/stats/data/stats_repository.h"
#include "features/stats/data/writing_stat_provider.h"
#include "platform/preferences/preference_store.h"
#include "task_runner.h"

#include <QFuture>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace board_test {

using namespace quillory;
using quillory::test::run;

// The file store, counting the chapter texts it reads.
class CountingDocumentStore final : public story::ChapterDocumentStore {
public:
    explicit CountingDocumentStore(std::shared_ptr<story::ChapterDocumentStore> inner) : inner_(std::move(inner)) {}

    QString rootFolder() override { return inner_->rootFolder(); }
    story::ChapterDocumentRef resolveRef(const QString& id, story::ChapterContentFormat format,
                                         const QString& workId) override {
        return inner_->resolveRef(id, format, workId);
    }
    std::optional<QString> readChapterContent(const QString& id, const QString& workId,
                                              story::ChapterContentFormat format) override {
        // Counted before forwarding, so a read that finds no chapter counts too. The index
        // operator starts an unknown id at 0. Only calls made through this wrapper are seen, not
        // reads the inner store makes on itself.
        ++reads[id];
        return inner_->readChapterContent(id, workId, format);
    }
    story::ChapterDocumentRef writeChapterContent(const QString& id, const QString& content, const QString& workId,
                                                  story::ChapterContentFormat format) override {
        return inner_->writeChapterContent(id, content, workId, format);
    }
    story::ChapterDocumentRef ensureChapterFile(const QString& id, const QString& text,
                                                const QString& workId) override {
        return inner_->ensureChapterFile(id, text, workId);
    }
    void deleteChapterFile(const QString& id, const QString& workId, story::ChapterContentFormat format) override {
        inner_->deleteChapterFile(id, workId, format);
    }
    // The texts and the callback are taken by value and moved on, so the inner store is the one
    // that reports written documents.
    story::NewChapterDocuments writeNewChapterDocuments(std::vector<story::ChapterDocumentText> documents,
                                                        const QString& workId,
                                                        std::function<void()> documentWritten) override {
        return inner_->writeNewChapterDocuments(std::move(documents), workId, std::move(documentWritten));
    }
    bool chapterExists(const QString& id, story::ChapterContentFormat format, const QString& workId) override {
        return inner_->chapterExists(id, format, workId);
    }
    void deleteWorkFiles(const QString& workId) override { inner_->deleteWorkFiles(workId); }
    std::optional<QString> persistChapterAsset(const QString& chapterId, const QString& source,
                                               const QString& workId) override {
        return inner_->persistChapterAsset(chapterId, source, workId);
    }
    std::optional<story::ChapterDocumentAsset> readWorkAsset(const QString& path, const QString& workId) override {
        return inner_->readWorkAsset(path, workId);
    }
    QString writeWorkAsset(const QByteArray& bytes, const QString& path, const QString& workId) override {
        return inner_->writeWorkAsset(bytes, path, workId);
    }
    void deleteWorkAsset(const QString& path, const QString& workId) override { inner_->deleteWorkAsset(path, workId); }

    // Document id to the number of reads.
    QHash<QString, int> reads;

private:
    std::shared_ptr<story::ChapterDocumentStore> inner_;
};

struct BoardWork {
    // The body runs after all member initialisers, so workId is already set here although it is
    // declared below repository.
    BoardWork() {
        run(repository->createWork(story::StoryWorkDraft{.id = workId, .title = QStringLiteral("The Lighthouse")}));
    }
    // The workspace repository uses the database, so this reference to it is dropped before the
    // database is closed. The members go afterwards in reverse order, which leaves the folder to
    // be removed last.
    ~BoardWork() {
        workspaceRepository.reset();
        db->close();
    }

    // The workspace repository over the same story repository, made once.
    std::shared_ptr<story::StoryWorkspaceRepository> workspace() {
        // Later calls return the same object, so the wait for the startup prune happens once per
        // work.
        if (workspaceRepository) return workspaceRepository;
        auto statistics = std::make_shared<stats::WritingStatProvider>(
            std::make_shared<stats::StatsRepository>(std::make_shared<platform::MemoryPreferenceStore>()));
        // It gets the same database, repository and counting store as the rest of the fixture, so
        // both sides see the same rows and files. The writing statistics live in a memory
        // preference store and leave nothing on disk.
        workspaceRepository =
            std::make_shared<story::StoryWorkspaceRepository>(db, nullptr, repository, files, std::move(statistics));
        // The wait keeps processing events for up to 20 seconds, so that the startup prune does
        // not run alongside what the test does next.
        [[maybe_unused]] const bool pruned =
            QTest::qWaitFor([this] { return !workspaceRepository->startupPruneRunning(); }, 20000);
        return workspaceRepository;
    }

    // Declared first because the database and file paths are derived from it. Moving it below them
    // would use it before it is constructed.
    QTemporaryDir dir;
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    // Kept under its concrete type so that tests can reach the read counts, while the repository
    // below receives the same object.
    std::shared_ptr<CountingDocumentStore> files =
        std::make_shared<CountingDocumentStore>(std::make_shared<story::ChapterDocumentFileStore>(
            // The path, not the folder: a read still under way when the work goes
            // must not reach into it.
            [root = dir.filePath(QStringLiteral("nouvra_workspace"))] { return root; }));
    std::shared_ptr<story::StoryRepository> repository = std::make_shared<story::StoryRepository>(db, files);
    std::shared_ptr<reader::DatabaseReaderLocalStateRepository> readerState =
        std::make_shared<reader::DatabaseReaderLocalStateRepository>(db);
    // Reads through readerState, so underlines stored with addUnderline are the ones a board
    // loader finds here.
    std::shared_ptr<reader::ReaderStoryAnnotationStore> annotations =
        std::make_shared<reader::ReaderStoryAnnotationStore>(readerState);
    // Null until workspace() is first called; tests that need no workspace never start its prune.
    std::shared_ptr<story::StoryWorkspaceRepository> workspaceRepository;
    QString workId = QStringLiteral("work-1");
    // Number of underlines added so far, used to give them distinct, rising timestamps.
    int updates = 0;

    // Adds the chapter first, because its text is saved under the id that the repository returns.
    // That id is what anchors and read counts refer to.
    QString addChapter(const QString& title, const QString& markdown) {
        const QString id =
            run(repository->addChapter(story::StoryChapterDraft{.title = title}, workId)).id;
        run(repository->saveChapterMarkdown(id, markdown));
        return id;
    }

    // The offsets cover the excerpt's length from 0, not its place in the chapter: "beta" gets 0
    // to 4 even in "alpha beta", where it starts at 6. With located false the offsets keep their
    // defaults, which suits an anchor without an excerpt.
    story::ForeshadowingAnchor anchor(const QString& chapterId, const QString& excerpt, bool located = true) {
        story::ForeshadowingAnchor made;
        made.chapterId = chapterId;
        made.excerpt = excerpt;
        if (located) {
            made.startOffset = 0;
            made.endOffset = excerpt.size();
        }
        return made;
    }

    // A planted thread, then stored with the given fields.
    story::ForeshadowingEntry addThread(const QString& description, story::ForeshadowingAnchor plant,
                                        story::ForeshadowingStatus status = story::ForeshadowingStatus::Planted,
                                        std::optional<story::ForeshadowingAnchor> payoff = std::nullopt,
                                        const QString& thread = QString()) {
        // A draft carries only the description and the plant, so status, payoff and thread need a
        // second save on the stored entry. The entry is then read again, and the caller gets what
        // the database holds rather than the local copy.
        const database::StoryBlock block = run(repository->foreshadowings().createForeshadowingBlock(
            story::ForeshadowingDraft{.workId = workId, .description = description, .plant = plant}));
        story::ForeshadowingEntry entry = entryOf(block.id);
        entry.status = status;
        entry.payoff = std::move(payoff);
        entry.thread = thread;
        run(repository->foreshadowings().saveForeshadowingEntry(entry));
        return entryOf(block.id);
    }

    // Searches the work's full list. An unknown id gives a default entry rather than a failure, so
    // a caller that doubts the id should compare it.
    story::ForeshadowingEntry entryOf(const QString& id) {
        for (const story::ForeshadowingEntry& entry : run(repository->foreshadowings().listForeshadowingEntries(workId))) {
            if (entry.id == id) return entry;
        }
        return {};
    }

    // Stores an underline on the chapter's first paragraph whose selection runs from 0 to the
    // length of the selected text; the note becomes the body.
    void addUnderline(const QString& id, const QString& chapterId, const QString& selected, const QString& note) {
        reader::ReaderAnnotationSnapshot annotation;
        annotation.id = id;
        annotation.workId = workId;
        annotation.chapterId = chapterId;
        annotation.anchor = {.chapterId = chapterId, .paragraphIndex = 0, .selectionStart = 0,
                             .selectionEnd = selected.size(), .textOffset = 0, .locator = std::nullopt};
        annotation.selectedText = selected;
        annotation.body = note;
        annotation.type = reader::ReaderAnnotationType::underline;
        // The first underline gets 1001, the second 1002, so two of them never share a time within
        // one work.
        annotation.createdAt = 1000 + (++updates);
        annotation.updatedAt = annotation.createdAt;
        run(readerState->upsertAnnotation(annotation));
    }

    // Inserts the row directly, so the payload may have a shape that no analysis would produce.
    // The caller picks updatedAt, which decides which suggestion is the newest.
    void addSuggestion(const QString& id, const QString& kind, const QString& payload, qint64 updatedAt) {
        const database::StorySuggestionsCompanion row{.id = id,
                                                      .workId = workId,
                                                      .kind = kind,
                                                      .targetType = QStringLiteral("work"),
                                                      .payloadJson = payload,
                                                      .createdAt = updatedAt,
                                                      .updatedAt = updatedAt};
        run(db->insert(row));
    }

    // Writes the event block directly, with the payload stored as given. Passing nullopt as
    // chapterId makes an event that belongs to the work but to no chapter.
    void addEvent(const QString& id, std::optional<QString> chapterId, const QString& title, const QString& payload,
                  qint64 updatedAt, const QString& sourceType = QStringLiteral("ai"),
                  const QString& summary = QString()) {
        const database::StoryBlocksCompanion row{.id = id,
                                                 .workId = workId,
                                                 .chapterId = chapterId,
                                                 .kind = QStringLiteral("event"),
                                                 .title = title,
                                                 .summary = summary,
                                                 .payloadJson = payload,
                                                 .sourceType = sourceType,
                                                 .createdAt = updatedAt,
                                                 .updatedAt = updatedAt};
        run(db->insert(row));
    }

    // For states the repositories do not produce, such as a missing table or a cut-off payload.
    // Arguments fill the question marks in order.
    void sql(const QString& statement, database::SqlArgs args = {}) { run(db->execute(statement, std::move(args))); }
};

}  // namespace board_test
