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
//
// Many small items of one kind go through runPooledIndices, which hands
// each job the next item not taken yet:
//
//     std::vector<std::optional<Decoded>> out(rows.size());
//     const std::size_t jobs = pooledJobCount(rows.size(), 32);
//     std::vector<Scratch> scratch(jobs);
//     runPooledIndices(rows.size(), jobs, [&](std::size_t job, std::size_t i) { out[i] = decode(rows[i], scratch[job]); });

#include <cstddef>
#include <functional>
#include <vector>

namespace quillory {

void runPooledJobs(std::vector<std::function<void()>>& jobs);

// Jobs for count items of which each job should have at least perJob:
// one for a batch too small to be worth handing over, at most one per
// thread of the pool.
std::size_t pooledJobCount(std::size_t count, std::size_t perJob);

// Calls work(job, index) once for every index below count, over jobCount
// jobs (job below jobCount, for what a job keeps of its own), each taking
// the next index not taken yet: a job the machine holds back leaves its
// share to the others. What a call throws ends its job; the first such
// failure is rethrown once every job has ended.
void runPooledIndices(std::size_t count, std::size_t jobCount,
                      const std::function<void(std::size_t job, std::size_t index)>& work);

}  // namespace quillory
