#pragma once
// Real file operations that kill the process at a chosen step, for crash
// tests run in a child process. Dying inside a write first writes half of
// its bytes. Step 0 never dies.

#include "core/file_operations.h"

#include <csignal>
#include <cstdlib>

namespace quillory::test {

class DyingFileOperations : public files::PosixFileOperations {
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
    Handle openFileSystem(const QString& folder) override {
        step();
        return PosixFileOperations::openFileSystem(folder);
    }
    void syncFileSystem(const Handle& handle) override {
        step();
        PosixFileOperations::syncFileSystem(handle);
    }
    void removeFile(const QString& path) override {
        step();
        PosixFileOperations::removeFile(path);
    }

    // The steps taken so far, for a parent that picks where a later run dies.
    long stepsTaken() const { return steps_; }

private:
    void step() {
        if (++steps_ == dieAt_) die();
    }
    [[noreturn]] static void die() {
        std::raise(SIGKILL);
        std::abort();
    }

    long dieAt_;
    long steps_ = 0;
};

}  // namespace quillory::test
