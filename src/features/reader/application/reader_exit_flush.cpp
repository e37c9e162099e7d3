/*
 * Keeps one save callback per open reader and runs them in ascending id order, which is the order
 * they were added. Ids are never reused within an object, so remove() cannot hit a later reader.
 */
#include "features/reader/application/reader_exit_flush.h"

#include "core/app_error.h"

#include <QDebug>

#include <vector>

namespace quillory::reader {

quint64 ReaderExitFlush::add(Flush flush) {
    const quint64 id = next_++;
    flushes_.emplace(id, std::move(flush));
    return id;
}

void ReaderExitFlush::remove(quint64 id) { flushes_.erase(id); }

QCoro::Task<void> ReaderExitFlush::flushAll() {
    // A copy: a reader closed meanwhile leaves the others' visit alone.
    std::vector<quint64> ids;
    for (const auto& [id, flush] : flushes_) ids.push_back(id);
    for (const quint64 id : ids) {
        // Looked up afresh because add() and remove() may run during a co_await.
        const auto found = flushes_.find(id);
        if (found == flushes_.end()) continue;
        // Copied so that the callable and its captures outlive a remove() during the save.
        const Flush flush = found->second;
        try {
            QCoro::Task<void> saving = flush();
            co_await saving;
        } catch (...) {
            qWarning().noquote() << QStringLiteral("[ReaderExitFlush] a reader's place was not saved: ") +
                                        describeException(std::current_exception()).text;
        }
    }
}

}  // namespace quillory::reader
