#pragma once
// A wait for what a benchmark times that costs only the events it runs.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace quillory::bench {

// Runs the event loop until done() holds, woken by each event: QTest::qWaitFor
// sleeps 10 ms after every pass that leaves its check false, which a figure of
// a few milliseconds would mostly measure. False when the limit passed first.
template <class Done>
bool waitUntil(Done done, int limitMs = 10000) {
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(limitMs);
    while (!done()) {
        if (!limit.isActive()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace quillory::bench
