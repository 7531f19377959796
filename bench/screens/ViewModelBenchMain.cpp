// The main of the benches over screens' view models: they need an application object for
// Qt's event loop and threads, but no window.
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include "bench/Fixtures.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (!vellamor::bench::initializeSizedBenchmarks(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
