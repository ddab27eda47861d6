// Running one script: the product's PHP executable as a child process, in QProcess's blocking
// form (no event loop runs in the runner child), with a start and a finish time-out.
#include "runner/VScriptRunner.h"

#include "VDebug/debug.h"
#include "module/module_globals.h"
#include "runner/ScriptProcess.h"

namespace
{

const int START_TIMEOUT_MS = 30000;
const int FINISH_TIMEOUT_MS = 120000;

// The output line of the failure paths. Each byte becomes one Latin-1 character, so the bytes
// reach the log unchanged; constData() is NUL-terminated, so the text ends at the first NUL.
void logFailureOutput(QProcess& process)
{
    const QByteArray output = process.readAll();
    const QString text = QString::fromLatin1(output.constData());
    if (!text.isEmpty())
        VDebug(TR_LOG, VDebug::ERROR) << "Above cmd returned the following output:" << text << endl;
}

} // namespace

bool VScriptRunner::executeCmd(const QString& program, const QStringList& arguments)
{
    VDebug(TR_LOG, VDebug::DBG1) << "Executing:" << program << arguments.join(" ") << endl;

    // A child still running when this object goes is killed and waited for by its destructor.
    ScriptProcess process;
    process.start(program, arguments, QIODevice::ReadWrite);
    if (!process.waitForStarted(START_TIMEOUT_MS)) {
        VDebug(TR_LOG, VDebug::ERROR) << "Unable to start" << program << ":"
                                      << process.errorString().toLocal8Bit().constData() << endl;
        logFailureOutput(process);
        return false;
    }
    if (!process.waitForFinished(FINISH_TIMEOUT_MS)) {
        VDebug(TR_LOG, VDebug::ERROR)
            << program << "exited abnormally:" << process.errorString().toLocal8Bit().constData()
            << endl;
        logFailureOutput(process);
        return false;
    }
    // After a crash Qt reports the signal number as the exit code.
    if (process.exitStatus() == QProcess::CrashExit) {
        VDebug(TR_LOG, VDebug::ERROR)
            << program << "terminated by signal" << process.exitCode() << endl;
        logFailureOutput(process);
        return false;
    }
    if (process.exitCode() != 0) {
        VDebug(TR_LOG, VDebug::ERROR)
            << program << " exited with status" << process.exitCode() << endl;
        logFailureOutput(process);
        return false;
    }
    const QByteArray output = process.readAll();
    VDebug(TR_LOG, VDebug::DBG1) << program << "result:" << output << endl;
    return true;
}
