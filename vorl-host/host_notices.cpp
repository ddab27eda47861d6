// The product's modules run under the Apache server APIs, and under cgi-fcgi only in a FastCGI
// worker, whose standard input is a listening socket; under any other name they stay idle.
#include "vorl-host/host_notices.h"

#include "vorl-host/host_fcgi.h"

#include <cstdio>

namespace
{

// Why the modules stay idle under the server API, or "" when they run.
std::string idleReason(const std::string& sapiName)
{
    if (sapiName == "apache" || sapiName == "apache2filter" || sapiName == "apache2handler")
        return "";
    if (sapiName == "cgi-fcgi")
        return listeningOnStandardInput()
                   ? ""
                   : "the server API \"cgi-fcgi\" without a listening socket on standard input";
    return "the server API \"" + sapiName + "\"";
}

} // namespace

void noticeIdleRun(size_t moduleCount, const std::string& sapiName)
{
    if (moduleCount == 0) {
        fputs("vorl-host: notice: no module loaded; name one with --extension, "
              "--engine-extension, -d extension=PATH or an extension line in php.ini\n",
              stderr);
        return;
    }
    const std::string reason = idleReason(sapiName);
    if (!reason.empty())
        fprintf(stderr,
                "vorl-host: notice: the modules stay idle under %s; they run under apache, "
                "apache2filter and apache2handler, and under cgi-fcgi with a listening socket on "
                "standard input\n",
                reason.c_str());
}
