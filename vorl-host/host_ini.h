// The host's php.ini: the -c file and the -d definitions go into the engine's php.ini table,
// and their "extension" entries name modules to load.
#pragma once

#include <string>
#include <vector>

// Reads the file into the php.ini table and appends the paths of its "extension" entries to
// modules. False with the reason in error when the file cannot be opened; a syntax error is
// reported by the engine's parser as a warning and the entries before it are kept.
bool loadIniFile(const std::string& path, std::vector<std::string>& modules, std::string& error);

// Applies one "NAME=VALUE" definition; an "extension" definition also names a module to load.
// False for an empty name.
bool applyDefinition(const std::string& definition, std::vector<std::string>& modules);
