// The host's php.ini: the -c file and the -d definitions go into the engine's php.ini table,
// and their "extension" and "zend_extension" entries name modules and engine extensions to load.
#pragma once

#include <string>
#include <vector>

struct HostModules {
    std::vector<std::string> modules;          // "extension" entries, in order
    std::vector<std::string> engineExtensions; // "zend_extension" entries
};

// The php.ini that -c names, as PHP finds it: the file itself, or in a directory its
// "php-SAPI.ini" (SAPI being the server API's name) when there is one, else its "php.ini".
std::string phpIniPath(const std::string& given, const std::string& sapiName);

// Reads the file into the php.ini table as PHP loads its php.ini (engine/php_ini_loading.h) and
// appends the modules that it names. False with the reason in error when the file cannot be read
// whole; a syntax error is reported by the engine's parser as a warning and the entries before
// it are kept.
bool loadIniFile(const std::string& path, HostModules& loaded, std::string& error);

// Applies one "NAME=VALUE" definition; an "extension" definition also names a module to load.
// False for an empty name.
bool applyDefinition(const std::string& definition, HostModules& loaded);
