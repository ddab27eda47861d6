// vorl-host: a host process for engine modules. It sets up the engine the way a PHP server does
// (php.ini, server API, loaded modules), starts the modules, serves, and shuts them down.
// Exit status: 0, 1 when a module or the ini file cannot be loaded, 2 for bad usage.
#include "engine/modules.h"
#include "engine/php_ini_loading.h"
#include "engine/sapi.h"
#include "vorl-host/host_fcgi.h"
#include "vorl-host/host_ini.h"
#include "vorl-host/host_module_files.h"
#include "vorl-host/host_modules.h"
#include "vorl-host/host_notices.h"
#include "vorl-host/host_options.h"
#include "vorl-host/host_serving.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

const int EXIT_LOAD_FAILURE = 1;
const int EXIT_USAGE = 2;

int fail(const std::string& message)
{
    fprintf(stderr, "vorl-host: %s\n", message.c_str());
    return EXIT_LOAD_FAILURE;
}

} // namespace

int main(int argc, char** argv)
{
    // As servers do: a reader that went away makes a write fail instead of ending the host
    // before its modules' shutdown.
    signal(SIGPIPE, SIG_IGN);

    HostOptions options;
    std::string error;
    if (!parseHostOptions(argc, argv, options, error)) {
        fprintf(stderr, "vorl-host: %s\n%s", error.c_str(), HOST_USAGE);
        return EXIT_USAGE;
    }
    if (options.help) {
        printf("%s%s", HOST_USAGE, HOST_HELP);
        return 0;
    }

    vorl_ini::LoadedPhpIni loaded;
    if (!options.iniFile.empty() &&
        !vorl_ini::loadPhpIni(phpIniPath(options.iniFile, options.sapiName), loaded, error))
        return fail(error);
    if (!vorl_ini::loadDefinitions(options.definitions, loaded, error))
        return fail(error);
    std::vector<std::string>& modules = loaded.extensions;
    modules.insert(modules.end(), options.extensions.begin(), options.extensions.end());
    std::vector<std::string>& engineExtensions = loaded.engineExtensions;
    engineExtensions.insert(engineExtensions.end(), options.engineExtensions.begin(),
                            options.engineExtensions.end());

    vorl_sapi_set_name(options.sapiName.c_str());
    if (options.sapiName == "cgi-fcgi" && !options.keepStandardInput &&
        !listenOnStandardInput(error))
        return fail(error);

    // As in PHP: every engine extension before every module, wherever their lines are.
    const std::string directory = extensionDirectory();
    for (const std::string& written : engineExtensions) {
        const std::string name = extensionName(written);
        if (!loadEngineExtension(engineExtensionFiles(name, directory), error))
            return fail("cannot load engine extension " + name + ": " + error);
    }
    for (const std::string& written : modules) {
        const std::string name = extensionName(written);
        if (!loadModule(moduleFiles(name, directory), error))
            return fail("cannot load module " + name + ": " + error);
    }

    noticeIdleRun(modules.size() + engineExtensions.size(), options.sapiName);
    startModules();
    if (options.info)
        vorl_print_module_info();
    else
        serve(options.workers, options.runForSeconds);
    shutDownModules();
    return 0;
}
