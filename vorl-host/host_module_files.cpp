// PHP 8.2's look-up of extension files, as its warnings show it ("tried: FILE (REASON), ...").
#include "vorl-host/host_module_files.h"

#include "engine/configuration.h"

namespace
{

const char SUFFIX[] = ".so";

// The name under the directory: one "/" between them, unless the directory ends in one.
std::string under(const std::string& directory, const std::string& name)
{
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

std::vector<std::string> underTheDirectory(const std::string& name, const std::string& directory)
{
    return {under(directory, name), under(directory, name + SUFFIX)};
}

} // namespace

std::string extensionDirectory()
{
    char* directory = nullptr;
    if (cfg_get_string("extension_dir", &directory) != 0 || *directory == '\0')
        return VORL_DEFAULT_EXTENSION_DIR;
    return directory;
}

std::string extensionName(const std::string& written)
{
    return written.substr(0, written.find('\0'));
}

std::vector<std::string> moduleFiles(const std::string& name, const std::string& directory)
{
    if (name.find('/') == std::string::npos)
        return underTheDirectory(name, directory);
    return {name, directory + "/" + name + SUFFIX};
}

std::vector<std::string> engineExtensionFiles(const std::string& name, const std::string& directory)
{
    if (!name.empty() && name[0] == '/')
        return {name};
    return underTheDirectory(name, directory);
}
