// The script runner against its floors: executeCmd of /bin/true beside a bare QProcess start,
// wait and read of the same program and beside posix_spawn + waitpid; and ScriptsList::load of
// a list of 10,000 entries beside parsing the same bytes into a QDomDocument alone.
#include "runner/ParentDeath.h"
#include "runner/ScriptsList.h"
#include "tests/runner/ExposedRunner.h"

#include <QByteArray>
#include <QDomDocument>
#include <QProcess>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{

const QString trueProgram = QStringLiteral("/bin/true");

void BM_ExecuteCmdTrue(benchmark::State& state)
{
    // As in the runner child, every script's process is tied to its runner as fork returns.
    endChildrenWithThisProcess();
    ExposedRunner runner;
    for (auto _ : state)
        if (!runner.executeCmd(trueProgram, QStringList()))
            state.SkipWithError("/bin/true failed");
}
BENCHMARK(BM_ExecuteCmdTrue)->Unit(benchmark::kMicrosecond);

void BM_BareQProcessTrue(benchmark::State& state)
{
    for (auto _ : state) {
        QProcess process;
        process.start(trueProgram, QStringList(), QIODevice::ReadWrite);
        if (!process.waitForStarted(30000) || !process.waitForFinished(120000))
            state.SkipWithError("/bin/true failed");
        benchmark::DoNotOptimize(process.readAll());
    }
}
BENCHMARK(BM_BareQProcessTrue)->Unit(benchmark::kMicrosecond);

void BM_PosixSpawnTrue(benchmark::State& state)
{
    char program[] = "/bin/true";
    char* arguments[] = {program, nullptr};
    for (auto _ : state) {
        pid_t child;
        int status;
        if (posix_spawn(&child, program, nullptr, nullptr, arguments, environ) != 0 ||
            waitpid(child, &status, 0) != child)
            state.SkipWithError("/bin/true failed");
    }
}
BENCHMARK(BM_PosixSpawnTrue)->Unit(benchmark::kMicrosecond);

// A scripts list of 10,000 entries with relative paths (so no file is looked for).
QByteArray scriptsListOf10000()
{
    QByteArray xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scripts>\n");
    for (int i = 1; i <= 10000; ++i)
        xml += "    <Script path=\"jobs/job_" + QByteArray::number(i) + ".php\" interval=\"" +
               QByteArray::number(i % 3600 + 1) + "\"/>\n";
    return xml + "</scripts>\n";
}

void BM_ScriptsListLoad(benchmark::State& state)
{
    const QByteArray xml = scriptsListOf10000();
    for (auto _ : state) {
        ScriptsList list;
        if (!list.load(xml) || list.getScripts().size() != 10000)
            state.SkipWithError("the list did not load");
    }
}
BENCHMARK(BM_ScriptsListLoad)->Unit(benchmark::kMicrosecond);

void BM_DomParseOnly(benchmark::State& state)
{
    const QByteArray xml = scriptsListOf10000();
    for (auto _ : state) {
        QDomDocument document;
        if (!document.setContent(xml))
            state.SkipWithError("not XML");
    }
}
BENCHMARK(BM_DomParseOnly)->Unit(benchmark::kMicrosecond);

} // namespace
