// Host checks.
#include "host/host_checks.h"

#include "engine/configuration.h"
#include "engine/extensions.h"
#include "engine/sapi.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <sys/socket.h>

namespace
{

bool equals(const char* text, const char* expected)
{
    // A NULL field never matches, so extension records without a name or author are skipped.
    return text && strcmp(text, expected) == 0;
}

bool is_sibling_product(const vorl_extension& extension)
{
    return (equals(extension.name, "Pellonic") || equals(extension.name, "Strovane")) &&
           equals(extension.author, "Vorl Technologies");
}

const char* api_compatibility_path()
{
    vorl_value value;
    // 23 is the 22 characters of the name plus its NUL; without the directive, the fixed default
    // path is used.
    if (vorl_get_configuration_directive("vorl.api_compatibility", 23, &value) == 0)
        return value.value.str.val;
    return "/usr/local/Vorl/lib/API_compat.txt";
}

} // namespace

extern "C" {

int vorl_check_supported_sapi(void)
{
    const char* name = sapi_module.name;
    if (!name)
        return -1;
    // "cgi-fcgi" counts only in a FastCGI worker, not in a plain CGI run.
    if (strcmp(name, "cgi-fcgi") == 0)
        return vorl_is_fcgi() == 1 ? 0 : -1;
    for (const char* supported : {"apache", "apache2filter", "apache2handler"})
        if (strcmp(name, supported) == 0)
            return 0;
    return -1;
}

int vorl_is_fcgi(void)
{
    if (!equals(sapi_module.name, "cgi-fcgi"))
        return 0;
    // errno is cleared so the ENOTCONN test below reads only what getpeername set.
    errno = 0;
    char address[16];
    socklen_t length = sizeof address;
    // A FastCGI worker gets an unconnected listening socket on descriptor 0; a connected peer, or
    // a pipe or file (ENOTSOCK), means it is not one.
    if (getpeername(0, reinterpret_cast<sockaddr*>(address), &length) == 0)
        return 0;
    return errno == ENOTCONN ? 1 : 0;
}

int vorl_get_opt_ind(void)
{
    // The list is walked in load order and the first sibling found wins.
    for (const vorl_extension_node* node = vorl_extensions.head; node; node = node->next)
        if (is_sibling_product(node->extension))
            return node->extension.resource_number;
    return -1;
}

int vorl_check_api_no(const char* name, const void*, uint32_t api_no)
{
    FILE* file = fopen(api_compatibility_path(), "r");
    if (!file)
        return -1;
    const uint64_t api = api_no;
    int result = -1;
    char line[511];
    while (fgets(line, sizeof line, file)) {
        char word[sizeof line];
        long about, lowest, highest;
        // The word's width is bounded by the buffer: a line holds at most 510 characters.
        if (sscanf(line, "%510s %ld %ld %ld", word, &about, &lowest, &highest) != 4)
            continue;
        // Each later applying line overwrites the result: with api_no 5, "foo 5 1 9" sets 0 and a
        // following "foo 5 6 9" sets -1, so -1 is returned.
        if (strcmp(word, name) != 0 || static_cast<uint64_t>(about) != api)
            continue;
        const bool inRange =
            api >= static_cast<uint64_t>(lowest) && api <= static_cast<uint64_t>(highest);
        result = inRange ? 0 : -1;
    }
    fclose(file);
    // -1 as well when no line applies.
    return result;
}

} // extern "C"
