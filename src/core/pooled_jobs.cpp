#include "core/pooled_jobs.h"

#include <QRunnable>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <exception>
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

std::size_t pooledJobCount(std::size_t count, std::size_t perJob) {
    const std::size_t threads = std::size_t(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
    return std::clamp<std::size_t>(count / std::max<std::size_t>(perJob, 1), 1, threads);
}

void runPooledIndices(std::size_t count, std::size_t jobCount,
                      const std::function<void(std::size_t job, std::size_t index)>& work) {
    if (count == 0) return;
    jobCount = std::clamp<std::size_t>(jobCount, 1, count);
    std::atomic<std::size_t> next{0};
    std::vector<std::exception_ptr> failures(jobCount);
    std::vector<std::function<void()>> jobs;
    jobs.reserve(jobCount);
    for (std::size_t job = 0; job < jobCount; ++job) {
        jobs.emplace_back([&, job] {
            try {
                for (std::size_t index = next++; index < count; index = next++) work(job, index);
            } catch (...) {
                failures[job] = std::current_exception();
            }
        });
    }
    runPooledJobs(jobs);
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
}

}  // namespace quillory
