// What vorl-host tells the administrator, on standard error, about a run in which the product's
// modules will do nothing: none was loaded, or their own server-API check refuses the server API.
#pragma once

#include <string>

// One notice when moduleCount is 0; otherwise one when a loaded module's own server-API check
// (vorl_check_supported_sapi of that module's object) refuses the server API (call it once the
// modules are loaded and standard input is set up, since cgi-fcgi depends on it); else nothing.
void noticeIdleRun(size_t moduleCount, const std::string& sapiName);
