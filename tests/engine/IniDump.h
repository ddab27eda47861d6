// What the engine's ini parser gives for an ini file, in the canonical text that
// tests/engine/ini_reference.php writes for real PHP, so that the two compare line by line.
//
// The text: one line per warning ("warning: " and the message), then "false" when the file held a
// syntax error, else one line per element of the array that PHP builds from the events, depth
// first: "[key]=value" for a text, "[key]{}" for an array, whose elements follow as
// "[key][index]=value". Bytes outside printable ASCII, and "\" (also "[", "]" and "=" in keys),
// are written as "\xHH".
#pragma once

#include "tests/engine/PhpStartup.h"

#include <string>
#include <utility>
#include <vector>

// As parse_ini_file($path, true, INI_SCANNER_NORMAL) gives it: sections hold their entries, a
// later section of the same name replaces the earlier one.
std::string dumpAsParseIniFile(const std::string& path);

// As PHP's start-up leaves its extensions and its table of php.ini directives
// (tests/engine/PhpReference.h): the engine's loader reads php.ini and the definitions into the
// engine's php.ini table, and the text shows the extensions that it names, then each key that
// startup.keysFrom names with the text that the table holds, or with the array that indexed
// entries or a HOST or PATH section made of it (the table holds texts only), sorted by key. Runs
// in a child process, so that the engine's php.ini table of the caller stays as it was.
std::string dumpAsStartedUp(const PhpStartup& startup);

// The canonical form of a text (keys also escape "[", "]" and "=").
std::string canonicalText(const std::string& text, bool isKey);
