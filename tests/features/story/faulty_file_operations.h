/*
 * Lets a test break one file step at a chosen moment and then look at what the caller left behind.
 * Each override counts its step by name under a lock, throws if that call is the armed one, and
 * otherwise hands over to the POSIX base class.
 */
#pragma once
// The real file operations with one chosen step failing: the n-th call of
// that step throws an I/O error instead of running. Counts every step; safe
// to call from several threads, as a batch of files does.

#include "core/file_operations.h"

#include <QHash>
#include <QMutex>
#include <QString>

#include <cerrno>

class FaultyFileOperations : public quillory::files::PosixFileOperations {
public:
    // Arms one step at a time; a second call replaces the first. Counts are not reset, so
    // occurrence is numbered from the object's creation: after two writes, 3 hits the next write
    // and 1 can no longer match.
    void failOn(const QString& step, int occurrence = 1) {
        const QMutexLocker lock(&mutex_);
        failingStep_ = step;
        failingOccurrence_ = occurrence;
    }
    int calls(const QString& step) const {
        const QMutexLocker lock(&mutex_);
        return calls_.value(step);
    }

    Handle createFile(const QString& path) override {
        check(QStringLiteral("create"), path);
        return PosixFileOperations::createFile(path);
    }
    void writeFile(const Handle& handle, QByteArrayView bytes) override {
        check(QStringLiteral("write"), handle.path);
        PosixFileOperations::writeFile(handle, bytes);
    }
    void flushFile(const Handle& handle) override {
        check(QStringLiteral("flush"), handle.path);
        PosixFileOperations::flushFile(handle);
    }
    void closeFile(const Handle& handle) override {
        if (isFailing(QStringLiteral("close"))) {
            // The descriptor is gone either way, as with a real close error.
            PosixFileOperations::closeFile(handle);
            throw quillory::files::FileOperationError(QStringLiteral("close"), handle.path, EIO);
        }
        PosixFileOperations::closeFile(handle);
    }
    void linkFile(const QString& from, const QString& to) override {
        check(QStringLiteral("link"), to);
        PosixFileOperations::linkFile(from, to);
    }
    void renameFile(const QString& from, const QString& to) override {
        check(QStringLiteral("rename"), from);
        PosixFileOperations::renameFile(from, to);
    }
    void syncFolder(const QString& path) override {
        check(QStringLiteral("fsync"), path);
        PosixFileOperations::syncFolder(path);
    }
    // Shares the step name "syncfs" with syncFileSystem, so one open and one sync count as 2, and
    // occurrence 2 hits the sync.
    Handle openFileSystem(const QString& folder) override {
        check(QStringLiteral("syncfs"), folder);
        return PosixFileOperations::openFileSystem(folder);
    }
    void syncFileSystem(const Handle& handle) override {
        check(QStringLiteral("syncfs"), handle.path);
        PosixFileOperations::syncFileSystem(handle);
    }
    void removeFile(const QString& path) override {
        check(QStringLiteral("remove"), path);
        PosixFileOperations::removeFile(path);
    }
    std::optional<QByteArray> readFile(const QString& path) override {
        check(QStringLiteral("read"), path);
        return PosixFileOperations::readFile(path);
    }

private:
    // Counting and testing happen under one lock, so two threads cannot get the same number. It
    // must be called once per operation, because asking also counts.
    bool isFailing(const QString& step) {
        const QMutexLocker lock(&mutex_);
        const int call = ++calls_[step];
        return step == failingStep_ && call == failingOccurrence_;
    }
    void check(const QString& step, const QString& path) {
        if (isFailing(step)) {
            throw quillory::files::FileOperationError(step, path, EIO);
        }
    }

    QString failingStep_;
    // Counts start at 1, so 0 matches no call and nothing fails until failOn is used.
    int failingOccurrence_ = 0;
    QHash<QString, int> calls_;
    mutable QMutex mutex_;
};
