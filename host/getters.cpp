// The directive getters.
#include "host/getters.h"

#include "host/directive_lookup.h"

#include <cstdlib>
#include <cstring>
#include <optional>

namespace
{

// The directive read as a decimal number (the low 32 bits of what strtol gives), or nothing.
std::optional<int> number(const char* name)
{
    const char* text = vorl_directive_text(name);
    if (!text)
        return std::nullopt;
    // strtol stops at the first non-digit, so "12abc" gives 12, and a set but non-numeric text
    // gives 0 rather than the getter's fallback.
    return static_cast<int>(strtol(text, nullptr, 10));
}

} // namespace

extern "C" {

const char* vorl_get_user_name(void)
{
    return vorl_directive_text("vorl.user_name");
}

const char* vorl_get_data_dir(void)
{
    return vorl_directive_text("vorl.data_dir");
}

const char* vorl_get_conf_dir(void)
{
    return vorl_directive_text("vorl.conf_dir");
}

const char* vorl_get_temp_dir(void)
{
    return vorl_directive_text("vorl.temp_dir");
}

const char* vorl_get_install_dir(void)
{
    return vorl_directive_text("vorl.install_dir");
}

const char* vorl_get_logs_dir(void)
{
    return vorl_directive_text("vorl.log_dir");
}

const char* vorl_get_pid_dir(void)
{
    return vorl_directive_text("vorl.pid_dir");
}

int vorl_get_node_id(void)
{
    // An unset node id reads as 0, the same as an explicit 0.
    return number("vorl.node_id").value_or(0);
}

int vorl_get_httpd_uid(void)
{
    // -1 stands for an unset uid.
    return number("vorl.httpd_uid").value_or(-1);
}

int vorl_get_httpd_gid(void)
{
    const std::optional<int> gid = number("vorl.httpd_gid");
    // An unset gid borrows the uid lookup: with only vorl.httpd_uid=48 set both getters give 48,
    // and with neither set both give -1.
    return gid ? *gid : vorl_get_httpd_uid();
}

} // extern "C"
