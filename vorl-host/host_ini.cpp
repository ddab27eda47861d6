// Reading php.ini for the host: the engine loads it into its php.ini table and hands back the
// modules that it names.
#include "vorl-host/host_ini.h"

#include "engine/configuration.h"
#include "engine/php_ini_loading.h"

#include <sys/stat.h>

namespace
{

bool exists(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

bool isDirectory(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

std::string phpIniPath(const std::string& given, const std::string& sapiName)
{
    if (!isDirectory(given))
        return given;
    const std::string forServerApi = given + "/php-" + sapiName + ".ini";
    return exists(forServerApi) ? forServerApi : given + "/php.ini";
}

bool loadIniFile(const std::string& path, HostModules& loaded, std::string& error)
{
    vorl_ini::LoadedPhpIni fromFile;
    if (!vorl_ini::loadPhpIni(path, fromFile, error))
        return false;
    loaded.modules.insert(loaded.modules.end(), fromFile.extensions.begin(),
                          fromFile.extensions.end());
    loaded.engineExtensions.insert(loaded.engineExtensions.end(), fromFile.engineExtensions.begin(),
                                   fromFile.engineExtensions.end());
    return true;
}

bool applyDefinition(const std::string& definition, HostModules& loaded)
{
    if (vorl_configuration_define(definition.c_str()) != 0)
        return false;
    const std::string prefix = "extension=";
    if (definition.compare(0, prefix.size(), prefix) == 0)
        loaded.modules.push_back(definition.substr(prefix.size()));
    return true;
}
