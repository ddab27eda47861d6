// Running one script: the product's PHP executable as a child process, in QProcess's blocking
// form (no event loop runs in the runner child), with a start and a finish time-out. Its
// standard output is read as it comes, so that only the part that the log takes is held
// (ScriptOutput.h says what that costs).
#include "runner/VScriptRunner.h"

#include "VDebug/debug.h"
#include "module/module_globals.h"
#include "runner/ScriptOutput.h"
#include "runner/ScriptProcess.h"

#include <QDeadlineTimer>

namespace
{

const int START_TIMEOUT_MS = 30000;
const int FINISH_TIMEOUT_MS = 120000;

// Reads the script's standard output as it comes until the script ends, within the finish
// time-out; false when it is still running then.
bool readUntilFinished(QProcess& process, ScriptOutput& output)
{
    const QDeadlineTimer deadline(FINISH_TIMEOUT_MS);
    while (process.waitForReadyRead(int(deadline.remainingTime())))
        output.takeFrom(process);
    output.takeFrom(process);
    // The script has ended, closed its standard output or run out of time: waiting for its end
    // gathers no more output.
    return process.state() == QProcess::NotRunning ||
           process.waitForFinished(int(deadline.remainingTime()));
}

// The line that follows the logged output when the log shows less than the script wrote: the
// output went past what the log keeps, or held a NUL, at which a log line ends.
void logNotShown(const ScriptOutput& output, VDebug::debug_level_t level)
{
    const quint64 notShown = output.notShown();
    if (notShown > 0)
        VDebug(TR_LOG, level) << "Output truncated:" << notShown << "bytes not logged" << endl;
}

// What the failure paths log of the output: one line with what the log shows of it (its kept
// bytes up to the first NUL, as they are, viewed where they lie, not copied) when that is not
// empty, then the line on the bytes not shown, when there are any.
void logFailureOutput(const ScriptOutput& output)
{
    const QByteArray text = output.shown();
    if (!text.isEmpty())
        VDebug(TR_LOG, VDebug::ERROR) << "Above cmd returned the following output:" << text << endl;
    logNotShown(output, VDebug::ERROR);
}

} // namespace

bool VScriptRunner::executeCmd(const QString& program, const QStringList& arguments)
{
    VDebug(TR_LOG, VDebug::DBG1) << "Executing:" << program << arguments.join(" ") << endl;

    // A child still running when this object goes is killed and waited for by its destructor.
    ScriptProcess process;
    ScriptOutput output;
    process.startPaths(program, arguments);
    if (!process.waitForStarted(START_TIMEOUT_MS)) {
        VDebug(TR_LOG, VDebug::ERROR) << "Unable to start" << program << ":"
                                      << process.errorString().toLocal8Bit().constData() << endl;
        output.takeFrom(process);
        logFailureOutput(output);
        return false;
    }
    if (!readUntilFinished(process, output)) {
        VDebug(TR_LOG, VDebug::ERROR)
            << program << "exited abnormally:" << process.errorString().toLocal8Bit().constData()
            << endl;
        logFailureOutput(output);
        return false;
    }
    // After a crash Qt reports the signal number as the exit code.
    if (process.exitStatus() == QProcess::CrashExit) {
        VDebug(TR_LOG, VDebug::ERROR)
            << program << "terminated by signal" << process.exitCode() << endl;
        logFailureOutput(output);
        return false;
    }
    if (process.exitCode() != 0) {
        VDebug(TR_LOG, VDebug::ERROR)
            << program << " exited with status" << process.exitCode() << endl;
        logFailureOutput(output);
        return false;
    }
    VDebug(TR_LOG, VDebug::DBG1) << program << "result:" << output.kept() << endl;
    logNotShown(output, VDebug::DBG1);
    return true;
}
