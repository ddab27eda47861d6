// The module's life in a host process: start-up forks the runner child, shutdown kills and reaps
// it in the process that forked it. Processes that the host forks after start-up inherit these
// statics and only log at their shutdown.
#include "module/lifecycle.h"

#include "VDebug/debug.h"
#include "engine/directives.h"
#include "engine/info.h"
#include "host/config.h"
#include "host/host_checks.h"
#include "host/path_translation.h"
#include "module/module_entry.h"
#include "module/module_globals.h"
#include "runner/DefaultSignals.h"
#include "runner/ParentDeath.h"
#include "runner/VScriptRunner.h"
#include "support/VException.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

extern "C" {
VorlTarvishGlobals vorl_tarvish_globals = {0};
}

namespace
{

char verbosityDirective[] = "vorl_tarvish.log_verbosity_level";
char defaultVerbosity[] = "0";

const vorl_ini_entry directives[] = {
    {0, VORL_INI_SYSTEM, verbosityDirective, sizeof verbosityDirective, OnUpdateLong,
     nullptr, // offset of log_verbosity_level in the globals
     &vorl_tarvish_globals, nullptr, defaultVerbosity, sizeof defaultVerbosity - 1, nullptr, 0, 0,
     0, nullptr},
    {0, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, 0, 0, nullptr},
};

int module_disabled = 0;
pid_t creator_pid = 0;
pid_t child_pid = -1;
VScriptRunner* script_runner = nullptr;

void openLogStream()
{
    const char* path = vorl_static_translate_path("vorl_tarvish.log", VORL_PATH_LOG);
    try {
        TR_LOG = VDebug::registerStream(QByteArray(VORL_TARVISH_MODULE_NAME), path);
    } catch (const VException& failure) {
        // Only a full stream registry or a failing registry mutex gets here: the module keeps
        // writing to the stream it had.
        VDebug(TR_LOG, VDebug::ERROR)
            << "Cannot register the log stream:" << failure.what() << endl;
    }
}

[[noreturn]] void runInChild()
{
    // The parent-death signal follows the thread that forked; the engine runs the start-up hook
    // on the server's main thread, so the child ends when the server process does, whether or
    // not its module shutdown runs (SIGKILL, the OOM killer, a crash).
    endWithParent(creator_pid);
    // Each script's process ends with this child from the moment it is forked, also while it
    // still waits for the process class to finish starting it.
    endChildrenWithThisProcess();
    signal(SIGTERM, SIG_DFL);
    // QProcess learns of a script's end through SIGCHLD, which a server may have been started
    // with blocked or ignored (a supervisor or a wrapper can do that). Blocked, every script
    // would stay a zombie until the finish time-out: hence the empty mask. Ignored, the kernel
    // reaps each child as it ends and leaves no status to collect. The Qt in use here installs
    // its own SIGCHLD handler over that when its first process starts, so the default action
    // set below changes nothing with it; it keeps the runner from depending on that, since a
    // process class that learns of a child's end through a pidfd instead would see every
    // script vanish unreported. Nothing else of the server's signal state is the runner's
    // concern.
    signal(SIGCHLD, SIG_DFL);
    unblockAllSignals();
    script_runner->run();
    exit(0);
}

} // namespace

extern "C" {

int vm_startup_VorlTarvishEx(int, int module_number)
{
    if (vorl_check_supported_sapi() != 0) {
        module_disabled = 1;
        return 0;
    }
    vorl_register_ini_entries(directives, module_number);
    vorl_config_register_entries();
    openLogStream();
    VDebug::setDebugLevel(TR_LOG, static_cast<int>(vorl_tarvish_globals.log_verbosity_level));

    static char programName[] = "dummy";
    static char* arguments[] = {programName, nullptr};
    int argumentCount = 1;
    script_runner = new VScriptRunner(argumentCount, arguments);

    creator_pid = getpid();
    child_pid = fork();
    if (child_pid == 0)
        runInChild();
    if (child_pid < 0) {
        const char* reason = strerror(errno);
        VDebug(TR_LOG, VDebug::ERROR) << "fork() failed!:" << reason << endl;
    }
    return 0;
}

int vm_shutdown_VorlTarvishEx(int, int)
{
    if (module_disabled)
        return 0;
    if (child_pid != -1 && getpid() == creator_pid) {
        VDebug(TR_LOG, VDebug::DBG1)
            << "MSHUTDOWN called. Signaling VorlTarvish child process to terminate [PID:"
            << int(child_pid) << "]" << endl;
        kill(child_pid, SIGKILL);
        waitpid(child_pid, nullptr, 0);
        return 0;
    }
    VDebug(TR_LOG, VDebug::DBG1)
        << "MSHUTDOWN called. This process is not the creator of the VorlTarvish" << int(child_pid)
        << endl;
    return 0;
}

int vm_deactivate_VorlTarvishEx(int, int)
{
    return 0;
}

void vm_info_VorlTarvishEx(vorl_module_entry*)
{
    if (module_disabled)
        return;
    php_info_print_table_start();
    php_info_print_table_row(2, VORL_TARVISH_MODULE_NAME, "Running");
    php_info_print_table_end();
}

} // extern "C"

void sigHandler(int signal_number)
{
    switch (signal_number) {
    case SIGUSR1:
        VDebug(TR_LOG, VDebug::DBG3) << "Vorl Tarvish got SIGUSR1" << endl;
        break;
    case SIGTERM:
        VDebug(TR_LOG, VDebug::DBG3) << "Vorl Tarvish got SIGTERM" << endl;
        break;
    case SIGHUP:
        VDebug(TR_LOG, VDebug::DBG3) << "Vorl Tarvish got SIGHUP" << endl;
        break;
    default:
        VDebug(TR_LOG, VDebug::DBG3) << "Vorl Tarvish got unknown signal" << signal_number << endl;
        break;
    }
    VDebug(TR_LOG, VDebug::DBG3) << "Vorl Tarvish exiting..." << endl;
    if (script_runner)
        script_runner->stop();
    kill(getpid(), SIGKILL);
}
