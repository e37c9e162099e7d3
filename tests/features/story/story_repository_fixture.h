#pragma once
// Shared helpers of the story repository tests: a repository over a database
// and a chapter workspace in one temporary folder, with a manual clock,
// counted ids, faulty file operations and a recording rhythm range sync; a
// watchdog that stops waiting for a task that hangs; a latch.

#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "faulty_file_operations.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/rhythm_range_sync.h"
#include "features/story/data/story_repository.h"
#include "core/clock.h"
#include "task_runner.h"
#include "latch.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quillory::story::test {

using quillory::test::run;

class ManualClock final : public Clock {
public:
    qint64 nowMs() const override { return now; }
    qint64 now = 1'700'000'000'000;
};

class RecordingRhythmSync final : public RhythmRangeSync {
public:
    QCoro::Task<void> afterChapterInsert(database::StoryGraph rhythmTree, int storageNumber,
                                         database::Transaction&) override {
        calls << QStringLiteral("insert %1 %2").arg(rhythmTree.id).arg(storageNumber);
        co_return;
    }
    QCoro::Task<void> afterChapterAppend(database::StoryGraph rhythmTree, int storageNumber,
                                         database::Transaction&) override {
        calls << QStringLiteral("append %1 %2").arg(rhythmTree.id).arg(storageNumber);
        co_return;
    }
    QStringList calls;
};

// The faulty operations with a callback after each file read, for tests that
// change the story between two steps of a read.
class HookedFileOperations final : public FaultyFileOperations {
public:
    std::optional<QByteArray> readFile(const QString& path) override {
        std::optional<QByteArray> bytes = FaultyFileOperations::readFile(path);
        if (afterRead) {
            std::exchange(afterRead, {})(path);
        }
        return bytes;
    }
    // Runs once, after the next read.
    std::function<void(const QString&)> afterRead;
};

// Records what it was asked; refuses an empty title or content, and any
// title listed in `refusedTitles`, with a message naming the title.
struct RecordingWorldEntryCheck {
    std::optional<QString> operator()(const QString& title, const QString& content) {
        calls << title + u'|' + content;
        if (title.trimmed().isEmpty() || content.trimmed().isEmpty()) {
            return QStringLiteral("标题和内容不能为空");
        }
        if (refusedTitles.contains(title)) {
            return QStringLiteral("refused: ") + title;
        }
        return std::nullopt;
    }
    QStringList calls;
    QStringList refusedTitles;
};

// The work createWork() makes when given no id.
inline const QString kWork = QStringLiteral("w");

struct StoryWorkspace {
    explicit StoryWorkspace(bool withRhythmSync = true, bool withWorldEntryCheck = true)
        : repository(
              db, store, withRhythmSync ? rhythm : nullptr, clock,
              [this] { return QStringLiteral("id-%1").arg(++idCount); },
              withWorldEntryCheck ? WorldEntryValidator([this](const QString& title, const QString& content) {
                  return worldEntryCheck(title, content);
              })
                                  : WorldEntryValidator()) {}

    QTemporaryDir dir;
    QString root = dir.filePath(QStringLiteral("nouvra_workspace"));
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    std::shared_ptr<HookedFileOperations> operations = std::make_shared<HookedFileOperations>();
    std::shared_ptr<ChapterDocumentFileStore> store =
        std::make_shared<ChapterDocumentFileStore>([this] { return root; }, operations);
    std::shared_ptr<RecordingRhythmSync> rhythm = std::make_shared<RecordingRhythmSync>();
    ManualClock clock;
    int idCount = 0;
    RecordingWorldEntryCheck worldEntryCheck;
    StoryRepository repository;

    QString chaptersFolder(const QString& workId) const {
        return root + QStringLiteral("/works/") + workId + QStringLiteral("/chapters");
    }
    QString chapterFile(const QString& workId, const QString& documentId, const QString& extension = QStringLiteral(".md")) const {
        return chaptersFolder(workId) + u'/' + documentId + extension;
    }

    database::StoryWork work(const QString& workId) { return run(repository.getWorkOrThrow(workId)); }
    database::StoryChapter chapter(const QString& chapterId) { return run(repository.getChapterOrThrow(chapterId)); }

    QString createWork(const QString& workId = QStringLiteral("w")) {
        StoryWorkDraft draft{.id = workId, .title = QStringLiteral("Work ") + workId};
        return run(repository.createWork(std::move(draft))).id;
    }
    QString addChapter(const QString& workId, library::NouvraChapterKind kind = library::NouvraChapterKind::Chapter,
                       const QString& title = QStringLiteral("Chapter")) {
        StoryChapterDraft draft{.title = title, .kind = kind};
        return run(repository.addChapter(std::move(draft), workId)).id;
    }
    void addRhythmTree(const QString& workId, const QString& graphId = QStringLiteral("rhythm")) {
        const database::StoryGraphsCompanion graph{.id = graphId,
                                                   .workId = workId,
                                                   .kind = QStringLiteral("rhythm_tree"),
                                                   .title = QStringLiteral("Rhythm"),
                                                   .createdAt = 1000,
                                                   .updatedAt = 1000};
        run(db->insert(graph));
    }
    void sql(const QString& statement, database::SqlArgs args = {}) { run(db->execute(statement, std::move(args))); }
};

// Runs the task on a nested event loop for at most `limit`: true when it
// finished (rethrowing what it threw), false when it was still waiting,
// which for a chapter lock means a holder waits for itself.
inline bool finishesWithin(QCoro::Task<void> task, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    struct State {
        bool done = false;
        std::exception_ptr error;
        QEventLoop loop;
    };
    auto state = std::make_shared<State>();
    auto watch = [](QCoro::Task<void> watched, std::shared_ptr<State> shared) -> QCoro::Task<void> {
        try {
            co_await watched;
        } catch (...) {
            shared->error = std::current_exception();
        }
        shared->done = true;
        shared->loop.quit();
    };
    QCoro::Task<void> watcher = watch(std::move(task), state);
    if (!state->done) {
        QTimer::singleShot(limit, &state->loop, &QEventLoop::quit);
        state->loop.exec();
    }
    if (state->error) {
        std::rethrow_exception(state->error);
    }
    return state->done;
}

using quillory::test::Latch;

}  // namespace quillory::story::test
