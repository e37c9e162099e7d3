#pragma once
// Runs a batch of independent pure jobs at once: the first on the calling
// thread, the others on Qt's global pool. A job the pool has not started by
// the time the caller is free is taken back and run on the caller, so the
// wait never depends on a pool that may be full. Jobs must touch nothing
// but their own inputs and outputs.
//
//     std::vector<std::function<void()>> jobs;
//     for (Strip& strip : strips) jobs.emplace_back([&strip] { strip.encode(); });
//     runPooledJobs(jobs);

#include <functional>
#include <vector>

namespace quillory {

void runPooledJobs(std::vector<std::function<void()>>& jobs);

}  // namespace quillory
