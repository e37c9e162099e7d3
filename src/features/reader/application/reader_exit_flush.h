#pragma once
// The readers open at quit, each with its last place and reading time still
// to store. The exit waits for flushAll() before the database closes: a save
// queued behind another open transaction then still lands.
//
//     const quint64 id = exitFlush.add([this] { return controller_->flushPendingReadingSessionState(); });
//     co_await exitFlush.flushAll();
//     exitFlush.remove(id);
//
// Everything runs on the event-loop thread.

#include <QCoroTask>

#include <functional>
#include <map>

namespace quillory::reader {

class ReaderExitFlush {
public:
    using Flush = std::function<QCoro::Task<void>()>;

    quint64 add(Flush flush);
    void remove(quint64 id);

    // Each reader open at the call, one after the other; a reader's failure
    // is logged and the others still save.
    QCoro::Task<void> flushAll();

private:
    std::map<quint64, Flush> flushes_;
    quint64 next_ = 1;
};

}  // namespace quillory::reader
