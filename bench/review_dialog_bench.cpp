// The chapter analysis review dialog over the 60 suggestions of one analysis
// (a chapter summary, 30 block updates each reading its block, 10 block
// creates, 10 relationship reviews and 9 read-only notes), through the real
// database: from the call of `showChapterAnalysisReviewDialog` until the
// loaded dialog's first painted frame, offscreen, under 300 ms
// (`BM_OpenToFirstFrame`). Run it from a folder on the real disk (or set
// `QUILLORY_BENCH_DIR`).

#include "bench_support.h"
#include "temporary_story_repository.h"
#include "task_runner.h"

#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/ai/presentation/chapter_analysis_review_dialog.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_suggestion_store.h"
#include "shell/app_panel.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

using namespace quillory;
using quillory::test::run;
using json::Json;

namespace {

// The rows, the suggestions and the dialog's data are tied together by these ids, so all inserts
// have to use the same ones.
const QString kWork = QStringLiteral("w");
const QString kChapter = QStringLiteral("c1");

// Counts the dialog's paints.
class PaintWatch final : public QObject {
public:
    int paints = 0;
    // The filter sees the event before the dialog does. Returning false passes it on, so the
    // dialog still paints; returning true would swallow the very frame that is timed.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Fills a temporary database with one chapter, its blocks and 1 + 30 + 10 + 10 + 9 = 60
// suggestions, and keeps their ids in the order they were made. It is built once, before the clock
// starts, and all iterations open the dialog on the same data.
struct ReviewBook {
    quillory::test::TemporaryStoryRepository temporary{quillory::bench::benchFolder(QStringLiteral("review_dialog_bench"))};
    // A reference into `temporary`, which therefore has to be declared first and live as long.
    story::StoryRepository& repository = temporary.repository;
    QWidget window;
    QStringList ids;

    // Goes from the work to the chapter, the blocks and then the suggestions, so a row is in place
    // before another one names its id.
    ReviewBook() {
        story::StoryWorkDraft work{.id = kWork, .title = QStringLiteral("Book")};
        run(repository.createWork(std::move(work)));
        run(temporary.db->insert(database::StoryChaptersCompanion{.id = kChapter,
                                                                  .workId = kWork,
                                                                  .title = QStringLiteral("第一章"),
                                                                  .sortOrder = 0,
                                                                  .summary = QStringLiteral("旧的概要。"),
                                                                  .createdAt = 1000,
                                                                  .updatedAt = 1000}));
        std::vector<database::StoryBlocksCompanion> blocks;
        // The ids run from `b0` to `b29`, and the block updates below name the same ones. Both
        // loops need the same count, or an update would point at a block that does not exist.
        for (int i = 0; i < 30; ++i) {
            blocks.push_back({.id = QStringLiteral("b%1").arg(i), .workId = kWork, .kind = QStringLiteral("character"),
                              .title = QStringLiteral("角色%1").arg(i), .summary = QStringLiteral("一个配角。"),
                              .createdAt = 1000, .updatedAt = 1000});
        }
        run(temporary.db->insertAll(std::move(blocks)));
        add(Json{{"mode", "chapter_meta"}, {"summary", "林舟雨夜出城。"}, {"purposes", {"铺垫", "转折"}}});
        for (int i = 0; i < 30; ++i) {
            // Each update names its own block as the target, so no two of them read the same row.
            // The other kinds of suggestion are added without a target.
            add(Json{{"mode", "block_update"},
                     {"blockKind", "character"},
                     {"title", json::toUtf8(QStringLiteral("角色%1").arg(i))},
                     {"summary", "在码头出现。"},
                     {"payload", {{"roleTier", "supporting"}, {"tags", {"码头", "夜行"}}}}},
                QStringLiteral("b%1").arg(i));
        }
        for (int i = 0; i < 10; ++i) {
            add(Json{{"mode", "block_create"}, {"blockKind", "event"}, {"title", "雨夜交手"}, {"summary", "交手三招。"}});
        }
        for (int i = 0; i < 10; ++i) {
            add(Json{{"mode", "relationship_review"},
                     {"bondEventCandidate",
                      {{"primaryCharacterName", "林舟"}, {"secondaryCharacterName", "沈砚"}, {"eventType", "promise"}}},
                     {"summary", "答应过江。"}});
        }
        for (int i = 0; i < 9; ++i) add(Json{{"mode", "rhythm_assessment"}, {"currentPhase", "铺垫"}});
        // The parent window is sized and shown here, so the dialog opens over a window that is
        // already visible.
        window.resize(1000, 1000);
        window.show();
    }

    // Waits for each suggestion to be stored before it returns, so `ids` follows the order of the
    // calls. The id comes from the stored suggestion, as the draft does not set one.
    void add(Json payload, std::optional<QString> target = std::nullopt) {
        story::StorySuggestionDraft draft{.workId = kWork,
                                          .chapterId = kChapter,
                                          .kind = QStringLiteral("ai_analyzeChapter"),
                                          .targetType = QStringLiteral("chapter"),
                                          .targetId = std::move(target),
                                          .payload = std::move(payload)};
        ids.append(run(repository.suggestions().createSuggestion(std::move(draft))).id);
    }
};

void BM_OpenToFirstFrame(benchmark::State& state) {
    state.counters["target_time_ms"] = 300;
    bench::widgetApplication();
    ReviewBook book;
    for (auto _ : state) {
        QCoro::Task<void> shown = ai::showChapterAnalysisReviewDialog(&book.window, {}, book.repository, book.ids);
        ai::ChapterAnalysisReviewDialog* dialog = nullptr;
        // Waits for two things: the dialog has to exist, and it has to have finished loading. The
        // null test comes first, so `isLoading` is not called without a dialog.
        while ((dialog = book.window.findChild<ai::ChapterAnalysisReviewDialog*>()) == nullptr || dialog->isLoading()) {
            // Sleeps until an event arrives instead of spinning, so the wait itself uses little
            // processor time.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        PaintWatch watch;
        // Put in place after loading has ended, so paints of the dialog in its loading state are
        // not counted. The loop below then returns after a paint of the loaded dialog.
        dialog->installEventFilter(&watch);
        while (watch.paints == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.PauseTiming();
        // A dialog that left out some of the 60 cards would have less to build and paint, so a
        // different count fails the run. The check is made with the clock stopped.
        if (dialog->cards().size() != book.ids.size()) state.SkipWithError("not every suggestion was shown");
        // The watch goes out of scope at the end of the iteration, so it is taken off the dialog
        // first.
        dialog->removeEventFilter(&watch);
        // Finishing the panels without a result lets the `shown` task end; waiting for it with the
        // dialog still open would not return.
        for (app::AppPanelLayer* layer : book.window.findChildren<app::AppPanelLayer*>()) layer->finish(std::nullopt);
        run(std::move(shown));
        // Widgets given to `deleteLater` are destroyed here and now. Without this, the old dialog
        // could still be a child of the window in the next iteration, where `findChild` would
        // return it, already loaded, and the time would be far too short.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
