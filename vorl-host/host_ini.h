// The host's php.ini: the file that -c names. The engine loads it, then the -d definitions
// (engine/php_ini_loading.h), and hands back the modules and engine extensions that they name.
#pragma once

#include <string>

// The php.ini that -c names, as PHP finds it: the file itself, or in a directory its
// "php-SAPI.ini" (SAPI being the server API's name) when there is one, else its "php.ini".
std::string phpIniPath(const std::string& given, const std::string& sapiName);
