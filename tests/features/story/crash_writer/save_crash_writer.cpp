// Saves the chapters of one work through the story repository again and
// again until it is killed, reporting each finished save on its own line.
// Arguments: the support folder (database and workspace) and the work id.

#include "checksummed_text.h"
#include "data/database/app_database.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_repository.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: save_crash_writer <support folder> <work>\n");
        return 2;
    }
    const QDir support(QString::fromLocal8Bit(argv[1]));
    const QString work = QString::fromLocal8Bit(argv[2]);
    using namespace quillory;
    auto db = std::make_shared<database::AppDatabase>(support.filePath(database::AppDatabase::fileName()));
    const QString root = support.filePath(QStringLiteral("nouvra_workspace"));
    auto store = std::make_shared<story::ChapterDocumentFileStore>([root] { return root; });
    story::StoryRepository repository(db, store);
    const std::vector<database::StoryChapter> chapters = QCoro::waitFor(repository.listChapters(work));
    if (chapters.empty()) {
        std::fprintf(stderr, "no chapters in %s\n", argv[2]);
        return 2;
    }
    for (quint32 save = 0;; ++save) {
        const database::StoryChapter& chapter = chapters[save % chapters.size()];
        // Lengths vary so that word counts and the work's total move.
        const QString text = makeChecksummedText(save, 2000 + int(save % 7) * 3000);
        QCoro::waitFor(repository.saveChapterMarkdown(chapter.id, text));
        std::printf("%u\n", save);
        std::fflush(stdout);
    }
}
