// Reading php.ini for the host: every entry goes into the engine's php.ini table, and every
// "extension" entry is kept in file order, since the table holds only the last one.
#include "vorl-host/host_ini.h"

#include "engine/configuration.h"
#include "engine/ini_parser.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{

const char EXTENSION_DIRECTIVE[] = "extension";

void storeEntry(vorl_value* key, vorl_value* value, vorl_value*, int kind, void* modules)
{
    if (kind != VORL_INI_PARSER_ENTRY || !value)
        return;
    vorl_configuration_set(key->value.str.val, value->value.str.val);
    if (strcmp(key->value.str.val, EXTENSION_DIRECTIVE) == 0)
        static_cast<std::vector<std::string>*>(modules)->emplace_back(value->value.str.val);
}

} // namespace

bool loadIniFile(const std::string& path, std::vector<std::string>& modules, std::string& error)
{
    FILE* stream = fopen(path.c_str(), "r");
    if (!stream) {
        error = "cannot open " + path + ": " + strerror(errno);
        return false;
    }
    vorl_file_handle file{};
    file.type = VORL_HANDLE_FP;
    file.filename = path.c_str();
    file.handle.fp = stream;
    vorl_parse_ini_file(&file, 1, VORL_INI_SCANNER_NORMAL, storeEntry, &modules);
    return true;
}

bool applyDefinition(const std::string& definition, std::vector<std::string>& modules)
{
    if (vorl_configuration_define(definition.c_str()) != 0)
        return false;
    const std::string prefix = std::string(EXTENSION_DIRECTIVE) + "=";
    if (definition.compare(0, prefix.size(), prefix) == 0)
        modules.push_back(definition.substr(prefix.size()));
    return true;
}
