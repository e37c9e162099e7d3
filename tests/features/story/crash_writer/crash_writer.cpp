// Overwrites chapters of one work again and again until it is killed,
// reporting each finished write on its own line. Arguments: the workspace
// root, the work id, the number of chapters and the text length.

#include "checksummed_text.h"
#include "features/story/data/chapter_document_file_store.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: crash_writer <root> <work> <chapters> <length>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString work = QString::fromLocal8Bit(argv[2]);
    const int chapters = std::atoi(argv[3]);
    const int length = std::atoi(argv[4]);
    quillory::story::ChapterDocumentFileStore store([root] { return root; });
    for (quint32 write = 0;; ++write) {
        const QString chapter = QStringLiteral("chapter-%1").arg(write % static_cast<quint32>(chapters));
        store.writeChapterContent(chapter, makeChecksummedText(write, length), work);
        std::printf("%u\n", write);
        std::fflush(stdout);
    }
}
