// Runs a whole-book analysis of one work against a gateway until it is
// killed or the run ends, printing "checkpoint <position>" once each
// chapter's checkpoint is stored.
// Arguments: the support folder (database and workspace), the work id and
// the gateway's base address.

#include "core/clock.h"
#include "data/database/app_database.h"
#include "features/ai/application/whole_book_analysis_runner.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/data/backend_ai_service.h"
#include "features/ai/data/whole_book_analysis_repository.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_repository.h"
#include "task_runner.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QNetworkAccessManager>

#include <cstdio>

namespace {

QCoro::Task<std::optional<QString>> childToken() { co_return QStringLiteral("jwt-child"); }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: whole_book_run_child <support folder> <work> <gateway>\n");
        return 2;
    }
    using namespace quillory;
    const QDir support(QString::fromLocal8Bit(argv[1]));
    const QString work = QString::fromLocal8Bit(argv[2]);
    auto db = std::make_shared<database::AppDatabase>(support.filePath(database::AppDatabase::fileName()));
    const QString root = support.filePath(QStringLiteral("nouvra_workspace"));
    auto store = std::make_shared<story::ChapterDocumentFileStore>([root] { return root; });
    story::StoryRepository repository(db, store);
    ai::WholeBookAnalysisRepository runs(db, SystemClock::instance());
    ai::AiPromptConfigStore settings(db);
    QNetworkAccessManager network;
    ai::BackendAiService gateway(QString::fromLocal8Bit(argv[3]), [] { return childToken(); }, {}, &network);
    ai::WholeBookAnalysisRunner runner(repository, runs, settings, gateway, SystemClock::instance());

    QStringList ids;
    for (const database::StoryChapter& chapter : quillory::test::run(repository.listChapters(work))) ids << chapter.id;
    const ai::WholeBookAnalysisPreflight preflight{.workId = work, .toAnalyzeChapterIds = ids};
    // Stored chapters (analysed, skipped or failed) say "checkpoint": each
    // raises a count; the announcement of a chapter and a retry do not.
    qint64 counted = 0;
    const auto onProgress = [&counted](const ai::WholeBookAnalysisProgress& progress) {
        if (progress.phase != ai::WholeBookAnalysisPhase::chapterAnalysis) return;
        const qint64 count = progress.completedChapters + progress.skippedChapters + progress.failedChapters;
        if (count == counted) return;
        counted = count;
        std::printf("checkpoint %lld\n", static_cast<long long>(progress.currentIndex));
        std::fflush(stdout);
    };
    try {
        quillory::test::run(runner.run(onProgress, preflight));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "run failed: %s\n", error.what());
        return 1;
    }
    std::printf("done\n");
    std::fflush(stdout);
    db->close();
    return 0;
}
