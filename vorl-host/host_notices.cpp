// What vorl-host tells the administrator about runs in which the modules will do nothing. Whether
// a module stays idle under the server API is its own server-API check's decision, looked up in
// each loaded object through its own handle (not the first definition of the name that the
// process holds), so that the rule lives in the module alone; a module that exports no such check
// gets no notice.
#include "vorl-host/host_notices.h"

#include "vorl-host/host_fcgi.h"
#include "vorl-host/host_modules.h"

#include <cstdio>
#include <dlfcn.h>

namespace
{

const char SERVER_API_CHECK[] = "vorl_check_supported_sapi";

// Whether a loaded module's own check refuses the server API that the engine now has.
bool serverApiRefused()
{
    using ServerApiCheck = int (*)();
    for (void* object : loadedObjects()) {
        const auto check = reinterpret_cast<ServerApiCheck>(dlsym(object, SERVER_API_CHECK));
        if (check && check() != 0)
            return true;
    }
    return false;
}

// The server API, as the notice names it: under cgi-fcgi, whether standard input is a listening
// socket counts too.
std::string describeServerApi(const std::string& sapiName)
{
    const std::string named = "the server API \"" + sapiName + "\"";
    if (sapiName == "cgi-fcgi" && !listeningOnStandardInput())
        return named + " without a listening socket on standard input";
    return named;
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
    // The sentence tells the administrator where the product's modules run; the decision above
    // is the module's own.
    if (serverApiRefused())
        fprintf(stderr,
                "vorl-host: notice: the modules stay idle under %s; they run under apache, "
                "apache2filter and apache2handler, and under cgi-fcgi with a listening socket on "
                "standard input\n",
                describeServerApi(sapiName).c_str());
}
