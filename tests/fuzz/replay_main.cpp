// Runs fuzz targets once over each file of their corpora: CI's regression
// check of every input the fuzzers ever kept.
//
//     fuzz_replay                      every target over corpus/<target>/
//     fuzz_replay TARGET [PATH...]     one target over files or folders
//
// A broken promise aborts; the input being run is named first.

#include "fuzz_registry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

#if defined(__SANITIZE_ADDRESS__) || defined(__has_feature)
#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
#include <sanitizer/common_interface_defs.h>
#define QUILLORY_REPLAY_SANITIZED 1
#endif
#endif

namespace {

// The input being run, for the report of a crash.
char replayedInput[4096] = "";

void nameReplayedInput() {
    const char prefix[] = "\nfuzz_replay: failed on input ";
    std::fwrite(prefix, 1, sizeof prefix - 1, stderr);
    std::fwrite(replayedInput, 1, std::strlen(replayedInput), stderr);
    std::fputc('\n', stderr);
}

void onFatalSignal(int signal) {
    nameReplayedInput();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

QStringList inputFiles(const QString& path) {
    const QFileInfo info(path);
    if (!info.isDir()) return {path};
    QStringList files;
    const QDir folder(path);
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) files.append(folder.filePath(name));
    return files;
}

// The count of inputs run, or -1 when one cannot be read.
int replay(const quillory::fuzz::Target& target, const QStringList& paths) {
    int count = 0;
    for (const QString& path : paths) {
        for (const QString& file : inputFiles(path)) {
            QFile input(file);
            if (!input.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "fuzz_replay: cannot read %s\n", qPrintable(file));
                return -1;
            }
            const QByteArray bytes = input.readAll();
            // A buffer of the input's exact size, as the fuzzer gives: a
            // QByteArray's terminating zero would hide a read one past the end.
            const auto exact = std::make_unique<uint8_t[]>(size_t(bytes.size()));
            std::memcpy(exact.get(), bytes.constData(), size_t(bytes.size()));
            std::snprintf(replayedInput, sizeof replayedInput, "%s (%s)", qPrintable(file), target.name);
            target.entry(exact.get(), size_t(bytes.size()));
            ++count;
        }
    }
    return count;
}

const quillory::fuzz::Target* targetNamed(const char* name) {
    for (const quillory::fuzz::Target& target : quillory::fuzz::targets()) {
        if (std::strcmp(target.name, name) == 0) return &target;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGABRT, onFatalSignal);
    std::signal(SIGSEGV, onFatalSignal);
#ifdef QUILLORY_REPLAY_SANITIZED
    __sanitizer_set_death_callback(nameReplayedInput);
#endif
    const QString corpus = QStringLiteral(QUILLORY_FUZZ_CORPUS_DIR);
    if (argc >= 2) {
        const quillory::fuzz::Target* target = targetNamed(argv[1]);
        if (target == nullptr) {
            std::fprintf(stderr, "fuzz_replay: no target %s\n", argv[1]);
            return 2;
        }
        QStringList paths;
        for (int i = 2; i < argc; ++i) paths.append(QString::fromLocal8Bit(argv[i]));
        if (paths.isEmpty()) paths.append(corpus + u'/' + QLatin1String(target->name));
        return replay(*target, paths) < 0 ? 1 : 0;
    }
    for (const quillory::fuzz::Target& target : quillory::fuzz::targets()) {
        QElapsedTimer timer;
        timer.start();
        const int count = replay(target, {corpus + u'/' + QLatin1String(target.name)});
        if (count <= 0) {
            std::fprintf(stderr, "fuzz_replay: %s has no corpus to replay\n", target.name);
            return 1;
        }
        std::printf("%-24s %5d inputs %7lld ms\n", target.name, count, static_cast<long long>(timer.elapsed()));
    }
    return 0;
}
