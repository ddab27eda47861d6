// The runner's life in the child process: one load of the scripts list, then the tick loop.
#include "runner/VScriptRunner.h"

#include "VDebug/debug.h"
#include "host/getters.h"
#include "module/module_globals.h"
#include "runner/PathBytes.h"
#include "runner/RegularFile.h"

#include <QFile>
#include <unistd.h>

// tickCount starts at 0, so the first tick is 1 and no script runs before the first second has
// passed.
VScriptRunner::VScriptRunner(int&, char**) : stopRequested(0), tickCount(0) {}

VScriptRunner::~VScriptRunner() {}

void VScriptRunner::run()
{
    VDebug(TR_LOG, VDebug::DBG1) << "PID: " << int(getpid()) << endl;
    // A stop that came before run() skips loading the list.
    if (stopRequested) {
        doCleanup();
        return;
    }
    // The list is loaded once; if loading fails, the loop still sleeps and checks the stop flag
    // but runs no script.
    const bool loaded = createScriptsList();
    for (;;) {
        if (stopRequested) {
            doCleanup();
            return;
        }
        // A stop is seen only once this sleep and the tick's scripts are over.
        sleep(1);
        if (loaded)
            request();
    }
}

void VScriptRunner::request()
{
    ++tickCount;
    const QList<ScriptInfo> scripts = scriptsList.getScripts();
    VDebug(TR_LOG, VDebug::DBG3) << "VScriptRunner::request()" << endl;
    for (const ScriptInfo& script : scripts) {
        VDebug(TR_LOG, VDebug::DBG3) << "script.getInterval():" << script.getInterval() << endl;
        // The load refuses any interval below 1, so this never divides by zero; with interval 3,
        // the script runs on ticks 3, 6, 9 and so on.
        if (tickCount % script.getInterval() != 0)
            continue;
        VDebug(TR_LOG, VDebug::DBG3) << "Running script" << script.getPath() << endl;
        // An unset directive gives an empty directory.
        const QString program =
            pathFromBytes(vorl_get_install_dir()) + "/gui/lighttpd/sbin/" + "php";
        // PHP gets the product's ini file with -c and the script with -f.
        const QStringList arguments{
            "-c", pathFromBytes(vorl_get_install_dir()) + "/gui/lighttpd/etc/php-fcgi.ini", "-f",
            script.getPath()};
        // The result is not used: a failing script does not stop the rest of the tick.
        executeCmd(program, arguments);
    }
}

bool VScriptRunner::createScriptsList()
{
    const QString path = pathFromBytes(vorl_get_conf_dir()) + "/" + pathFromBytes(TR_SCRIPT_FILE);
    // A missing file and a file that cannot be opened are logged apart.
    if (!pathExists(path)) {
        VDebug(TR_LOG, VDebug::ERROR) << "Failed to find XML file" << path << "." << endl;
        return false;
    }
    VDebug(TR_LOG, VDebug::DBG1) << "Opening XML file" << path << endl;
    QFile file;
    QString whyNot;
    if (!openRegularFile(path, file, whyNot)) {
        VDebug(TR_LOG, VDebug::ERROR) << "Failed to open XML file" << path << "." << whyNot << endl;
        return false;
    }
    const QByteArray content = file.readAll();
    VDebug(TR_LOG, VDebug::DBG1) << "Loading XML file" << path << endl;
    return scriptsList.load(content);
}

void VScriptRunner::stop()
{
    // Only sets the flag; run() does the cleanup when it next tests it.
    stopRequested = 1;
}

void VScriptRunner::doCleanup()
{
    VDebug(TR_LOG, VDebug::DBG1) << "Performing cleanup for script runner with pid" << int(getpid())
                                 << endl;
}
