// Finding the php.ini that -c names.
#include "vorl-host/host_ini.h"

#include <sys/stat.h>

namespace
{

bool exists(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

bool isDirectory(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

std::string phpIniPath(const std::string& given, const std::string& sapiName)
{
    // A path that is not a directory, or that does not exist, is returned unchanged.
    if (!isDirectory(given))
        return given;
    const std::string forServerApi = given + "/php-" + sapiName + ".ini";
    // Example: given /etc/php and sapiName cgi-fcgi, this returns /etc/php/php-cgi-fcgi.ini when
    // it exists, else /etc/php/php.ini, whether or not that one exists.
    return exists(forServerApi) ? forServerApi : given + "/php.ini";
}
