// ScriptsList::load. The input is the content of the scripts-list file. Whether it loads or not,
// every entry taken has a path and an interval from 1 to 2147483647.
#include "module/module_globals.h"
#include "runner/ScriptsList.h"

#include <cstdint>
#include <cstdlib>

namespace
{

// The module's stream at the highest verbosity, so that every line of load is built.
void openModuleLog()
{
    static const bool opened = [] {
        TR_LOG = VDebug::registerStream("Vorl Tarvish", "/dev/null");
        VDebug::setDebugLevel(TR_LOG, VDebug::DBG3);
        return true;
    }();
    (void)opened;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    openModuleLog();
    ScriptsList list;
    list.load(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    for (const ScriptInfo& script : list.getScripts()) {
        if (script.getPath().isEmpty() || script.getInterval() < 1 ||
            script.getInterval() > 2147483647u)
            abort();
    }
    return 0;
}
