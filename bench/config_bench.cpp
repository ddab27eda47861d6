// The configuration layer reading one extra ini file: each iteration re-creates the product
// table and fills it from the file that $VORL_BENCH_INI names (scripts/bench.sh writes one of
// 10,000 directives and times PHP's parse_ini_file of the same file beside it).
#include "engine/configuration.h"
#include "host/config.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include <sys/resource.h>

namespace
{

long minorFaults()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void BM_ConfigReadsIniFile(benchmark::State& state)
{
    const char* path = getenv("VORL_BENCH_INI");
    if (!path || *path != '/') {
        state.SkipWithError("VORL_BENCH_INI must name an ini file by its absolute path");
        return;
    }
    const std::string file(path);
    const std::string directory = file.substr(0, file.rfind('/'));
    vorl_configuration_set("vorl.conf_dir", directory.c_str());
    vorl_configuration_set("vorl.ini_file", file.substr(directory.size() + 1).c_str());
    const long faultsBefore = minorFaults();
    for (auto _ : state) {
        if (vorl_config_hash_init() != 0) {
            state.SkipWithError("the configuration layer could not read the file");
            break;
        }
    }
    // Page faults weigh heavily on a virtual machine: a table whose memory goes back to the system
    // at every destruction pays for it again at every build.
    state.counters["faults"] = benchmark::Counter(double(minorFaults() - faultsBefore),
                                                  benchmark::Counter::kAvgIterations);
    vorl_config_hash_shutdown();
}
BENCHMARK(BM_ConfigReadsIniFile)->Unit(benchmark::kMicrosecond);

} // namespace
