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

// The module's usual DBG1 line, again and again, on a stream at streamLevel.
void statementLines(benchmark::State& state, int streamLevel)
{
    const BenchFile file("bench-statements.log");
    const VDebug::StreamId id = fileStream(file.path, streamLevel);
    const QString text = QString::fromLatin1(scriptPath);
    for (auto _ : state)
        VDebug(id, VDebug::DBG1) << "Running script" << text << 42 << endl;
    VDebug::unregisterStream(id);
}

// The same line through spdlog, at debug level, on a logger at loggerLevel.
void spdlogLines(benchmark::State& state, spdlog::level::level_enum loggerLevel)
{
    const BenchFile file("bench-spdlog.log");
    spdlog::logger logger = fileLogger(file.path, loggerLevel);
    const std::string text = scriptPath;
    for (auto _ : state)
        logger.debug("Running script {} {} ", text, 42);
}

void BM_QuietStatement(benchmark::State& state)
{
    statementLines(state, VDebug::ERROR);
}
BENCHMARK(BM_QuietStatement);

void BM_SpdlogQuiet(benchmark::State& state)
{
    spdlogLines(state, spdlog::level::err);
}
BENCHMARK(BM_SpdlogQuiet);

void BM_EnabledLine(benchmark::State& state)
{
    statementLines(state, VDebug::DBG3);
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
    spdlogLines(state, spdlog::level::trace);
}
BENCHMARK(BM_SpdlogFileLine);

} // namespace
