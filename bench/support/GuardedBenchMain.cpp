// The main of the benchmarks that time windows: the program's own application object, so that an
// exception in an event handler is reported as the program reports it, then every benchmark named
// on the command line.
#include "platform/gui/GuardedApplication.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    GuardedApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
