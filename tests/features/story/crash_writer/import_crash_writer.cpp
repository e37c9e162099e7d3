// Imports a book of checksummed chapters into a new long novel through the
// workspace repository, as the new-work page does: the work marked as an
// unfinished import, the chapters in one batch, the mark removed. Prints
// "importing" once the library is open and "done" when the import is
// complete; it is meant to be killed in between.
// Arguments: the support folder (database and workspace) and the number of chapters.

#include "checksummed_text.h"
#include "data/database/app_database.h"
#include "features/stats/data/stats_repository.h"
#include "features/stats/data/writing_stat_provider.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "platform/preferences/preference_store.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: import_crash_writer <support folder> <chapters>\n");
        return 2;
    }
    const QDir support(QString::fromLocal8Bit(argv[1]));
    const int chapters = QString::fromLocal8Bit(argv[2]).toInt();
    using namespace quillory;
    auto db = std::make_shared<database::AppDatabase>(support.filePath(database::AppDatabase::fileName()));
    const QString root = support.filePath(QStringLiteral("nouvra_workspace"));
    auto store = std::make_shared<story::ChapterDocumentFileStore>([root] { return root; });
    auto story = std::make_shared<story::StoryRepository>(db, store);
    auto stats = std::make_shared<stats::WritingStatProvider>(
        std::make_shared<stats::StatsRepository>(std::make_shared<platform::MemoryPreferenceStore>()));
    story::StoryWorkspaceRepository workspace(db, nullptr, story, store, stats);
    QList<story::ImportedChapter> book;
    for (int number = 1; number <= chapters; ++number) {
        book.append({QStringLiteral("第%1章").arg(number), makeChecksummedText(quint32(number), 600 + number % 5 * 200)});
    }
    library::NouvraWorkDraft draft;
    draft.title = QStringLiteral("远行");
    std::printf("importing\n");
    std::fflush(stdout);
    const library::NouvraWork work = QCoro::waitFor(workspace.createImportedWork(draft));
    QCoro::waitFor(workspace.addImportedChapters(work.id, book));
    QCoro::waitFor(workspace.finishImportedWork(work.id));
    std::printf("done\n");
    std::fflush(stdout);
    db->close();
    return 0;
}
