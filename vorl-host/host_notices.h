// What vorl-host tells the administrator, on standard error, about a run in which the product's
// modules will do nothing: none was loaded, or the server API is one under which they stay idle.
#pragma once

#include <string>

// One notice when moduleCount is 0; otherwise one when the modules stay idle under the server
// API (call it once standard input is set up, since cgi-fcgi depends on it); else nothing.
void noticeIdleRun(size_t moduleCount, const std::string& sapiName);
