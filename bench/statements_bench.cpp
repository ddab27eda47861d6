// Log statements against their baselines: a quiet statement beside spdlog's call at a level that
// is off, and an enabled line flushed to a file beside a raw fprintf + fflush of the same bytes
// and beside spdlog's basic file sink flushing every line.
#include "VDebug/debug.h"
#include "bench/BenchFile.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <string>

namespace
{

const char* const scriptPath = "/srv/jobs/cleanup.php";

VDebug::StreamId fileStream(const std::string& path, int level)
{
    const VDebug::StreamId id = VDebug::registerStream("Vorl Tarvish", path.c_str());
    VDebug::setDebugLevel(id, level);
    return id;
}

// The same header as the module's stream: "[Vorl Tarvish dd.MM.yyyy hh:mm:ss LEVEL] ".
spdlog::logger fileLogger(const std::string& path, spdlog::level::level_enum level)
{
    spdlog::logger logger("Vorl Tarvish",
                          std::make_shared<spdlog::sinks::basic_file_sink_st>(path));
    logger.set_pattern("[%n %d.%m.%Y %H:%M:%S %l] %v");
    logger.set_level(level);
    logger.flush_on(spdlog::level::trace);
    return logger;
}

void BM_QuietStatement(benchmark::State& state)
{
    const BenchFile file("bench-quiet.log");
    const VDebug::StreamId id = fileStream(file.path, VDebug::ERROR);
    const QString text = QString::fromLatin1(scriptPath);
    for (auto _ : state)
        VDebug(id, VDebug::DBG1) << "Running script" << text << 42 << endl;
    VDebug::unregisterStream(id);
}
BENCHMARK(BM_QuietStatement);

void BM_SpdlogQuiet(benchmark::State& state)
{
    const BenchFile file("bench-spdlog-quiet.log");
    spdlog::logger logger = fileLogger(file.path, spdlog::level::err);
    const std::string text = scriptPath;
    for (auto _ : state)
        logger.debug("Running script {} {} ", text, 42);
}
BENCHMARK(BM_SpdlogQuiet);

void BM_EnabledLine(benchmark::State& state)
{
    const BenchFile file("bench-enabled.log");
    const VDebug::StreamId id = fileStream(file.path, VDebug::DBG3);
    const QString text = QString::fromLatin1(scriptPath);
    for (auto _ : state)
        VDebug(id, VDebug::DBG1) << "Running script" << text << 42 << endl;
    VDebug::unregisterStream(id);
}
BENCHMARK(BM_EnabledLine);

void BM_RawFprintfFlush(benchmark::State& state)
{
    const BenchFile file("bench-raw.log");
    FILE* stream = fopen(file.path.c_str(), "a+b");
    const char* line = "[Vorl Tarvish 13.12.2026 16:21:58 DBG1] Running script "
                       "/srv/jobs/cleanup.php 42 ";
    for (auto _ : state) {
        fprintf(stream, "%s\n", line);
        fflush(stream);
    }
    fclose(stream);
}
BENCHMARK(BM_RawFprintfFlush);

void BM_SpdlogFileLine(benchmark::State& state)
{
    const BenchFile file("bench-spdlog.log");
    spdlog::logger logger = fileLogger(file.path, spdlog::level::trace);
    const std::string text = scriptPath;
    for (auto _ : state)
        logger.debug("Running script {} {} ", text, 42);
}
BENCHMARK(BM_SpdlogFileLine);

} // namespace
