// The benchmarks' main: Google Benchmark's, with the shared application
// closed before the process's static objects go.

#include "bench_support.h"

#include <QThreadPool>

#include <benchmark/benchmark.h>

namespace quillory::bench {

void closeApplication() {
    QCoreApplication*& app = detail::heldApplication();
    if (app == nullptr) return;
    QThreadPool::globalInstance()->waitForDone();
    delete app;
    app = nullptr;
}

}  // namespace quillory::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    quillory::bench::closeApplication();
    return 0;
}
