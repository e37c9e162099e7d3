#pragma once
// Times one call per iteration, each in a space of its own: the space is
// built and setup(space) prepares it untimed, then call(space, prepared) is
// awaited as the iteration's manual time.

#include "task_runner.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

namespace quillory::bench {

template <class Space, class Setup, class Call>
void timeInFreshSpace(benchmark::State& state, Setup setup, Call call) {
    for (auto _ : state) {
        Space space;
        auto prepared = setup(space);
        QElapsedTimer timer;
        timer.start();
        quillory::test::run(call(space, prepared));
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

}  // namespace quillory::bench
