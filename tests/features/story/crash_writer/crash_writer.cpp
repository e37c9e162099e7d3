// Overwrites chapters of one work again and again until it is killed,
// reporting each finished write on its own line. Arguments: the workspace
// root, the work id, the number of chapters, the text length, and the file
// step at which the process kills itself (0: wait to be killed from outside).
// Dying inside a write first writes half of its bytes.

#include "checksummed_text.h"
#include "dying_file_operations.h"
#include "features/story/data/chapter_document_file_store.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: crash_writer <root> <work> <chapters> <length> <die-at-step>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString work = QString::fromLocal8Bit(argv[2]);
    const int chapters = std::atoi(argv[3]);
    const int length = std::atoi(argv[4]);
    const long dieAt = std::atol(argv[5]);
    quillory::story::ChapterDocumentFileStore store([root] { return root; },
                                                    std::make_shared<quillory::test::DyingFileOperations>(dieAt));
    for (quint32 write = 0;; ++write) {
        const QString chapter = QStringLiteral("chapter-%1").arg(write % static_cast<quint32>(chapters));
        store.writeChapterContent(chapter, makeChecksummedText(write, length), work);
        std::printf("%u\n", write);
        std::fflush(stdout);
    }
}
