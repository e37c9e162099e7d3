#include "core/pooled_jobs.h"

#include <QRunnable>
#include <QThreadPool>

#include <latch>
#include <memory>

namespace quillory {

void runPooledJobs(std::vector<std::function<void()>>& jobs) {
    if (jobs.empty()) return;
    std::latch done(std::ptrdiff_t(jobs.size() - 1));
    std::vector<std::unique_ptr<QRunnable>> queued;
    QThreadPool* pool = QThreadPool::globalInstance();
    for (std::size_t index = 1; index < jobs.size(); ++index) {
        std::unique_ptr<QRunnable> runnable(QRunnable::create([&jobs, &done, index] {
            jobs[index]();
            done.count_down();
        }));
        runnable->setAutoDelete(false);
        pool->start(runnable.get());
        queued.push_back(std::move(runnable));
    }
    jobs.front()();
    for (const std::unique_ptr<QRunnable>& runnable : queued) {
        if (pool->tryTake(runnable.get())) runnable->run();
    }
    done.wait();
}

}  // namespace quillory
