#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>

namespace mevo::bench {

// The main of a benchmark of the views: an application object drawing offscreen, then the
// benchmarks.
inline int runOffscreenBenchmarks(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace mevo::bench
