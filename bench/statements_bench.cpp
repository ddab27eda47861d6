// Log statements against their floors: a quiet statement against doing nothing, and an enabled,
// flushed line to a file against a raw fprintf + fflush of the same bytes.
#include "VDebug/debug.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

std::string benchFile(const char* name)
{
    const char* tmp = getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + "." + std::to_string(getpid());
}

VDebug::StreamId fileStream(const std::string& path, int level)
{
    const VDebug::StreamId id = VDebug::registerStream("Vorl Tarvish", path.c_str());
    VDebug::setDebugLevel(id, level);
    return id;
}

void BM_QuietStatement(benchmark::State& state)
{
    const std::string path = benchFile("bench-quiet.log");
    const VDebug::StreamId id = fileStream(path, VDebug::ERROR);
    const QString text = QStringLiteral("text");
    for (auto _ : state)
        VDebug(id, VDebug::DBG1) << "Running script" << text << 42 << endl;
    unlink(path.c_str());
}
BENCHMARK(BM_QuietStatement);

void BM_EnabledLine(benchmark::State& state)
{
    const std::string path = benchFile("bench-enabled.log");
    const VDebug::StreamId id = fileStream(path, VDebug::DBG3);
    const QString text = QStringLiteral("/srv/jobs/cleanup.php");
    for (auto _ : state)
        VDebug(id, VDebug::DBG1) << "Running script" << text << 42 << endl;
    unlink(path.c_str());
}
BENCHMARK(BM_EnabledLine);

void BM_RawFprintfFlush(benchmark::State& state)
{
    const std::string path = benchFile("bench-raw.log");
    FILE* file = fopen(path.c_str(), "a+b");
    const char* line = "[Vorl Tarvish 13.12.2026 16:21:58 DBG1] Running script "
                       "/srv/jobs/cleanup.php 42 ";
    for (auto _ : state) {
        fprintf(file, "%s\n", line);
        fflush(file);
    }
    fclose(file);
    unlink(path.c_str());
}
BENCHMARK(BM_RawFprintfFlush);

} // namespace
