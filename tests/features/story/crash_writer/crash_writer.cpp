// Overwrites chapters of one work again and again until it is killed,
// reporting each finished write on its own line. Arguments: the workspace
// root, the work id, the number of chapters, the text length, and the file
// step at which the process kills itself (0: wait to be killed from outside).
// Dying inside a write first writes half of its bytes.

#include "checksummed_text.h"
#include "features/story/data/chapter_document_file_store.h"
#include "shared/core/file_operations.h"

#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

class DyingFileOperations : public quillory::files::PosixFileOperations {
public:
    explicit DyingFileOperations(long dieAt) : dieAt_(dieAt) {}

    Handle createFile(const QString& path) override {
        step();
        return PosixFileOperations::createFile(path);
    }
    void writeFile(const Handle& handle, QByteArrayView bytes) override {
        if (++steps_ == dieAt_) {
            PosixFileOperations::writeFile(handle, bytes.first(bytes.size() / 2));
            die();
        }
        PosixFileOperations::writeFile(handle, bytes);
    }
    void flushFile(const Handle& handle) override {
        step();
        PosixFileOperations::flushFile(handle);
    }
    void closeFile(const Handle& handle) override {
        step();
        PosixFileOperations::closeFile(handle);
    }
    void linkFile(const QString& from, const QString& to) override {
        step();
        PosixFileOperations::linkFile(from, to);
    }
    void renameFile(const QString& from, const QString& to) override {
        step();
        PosixFileOperations::renameFile(from, to);
    }
    void syncFolder(const QString& path) override {
        step();
        PosixFileOperations::syncFolder(path);
    }
    void removeFile(const QString& path) override {
        step();
        PosixFileOperations::removeFile(path);
    }

private:
    void step() {
        if (++steps_ == dieAt_) {
            die();
        }
    }
    [[noreturn]] static void die() {
        std::raise(SIGKILL);
        std::abort();
    }

    long dieAt_;
    long steps_ = 0;
};

}  // namespace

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
                                                    std::make_shared<DyingFileOperations>(dieAt));
    for (quint32 write = 0;; ++write) {
        const QString chapter = QStringLiteral("chapter-%1").arg(write % static_cast<quint32>(chapters));
        store.writeChapterContent(chapter, makeChecksummedText(write, length), work);
        std::printf("%u\n", write);
        std::fflush(stdout);
    }
}
