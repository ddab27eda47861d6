/*
 * Returns the conf and install directories from STUB_CONF and STUB_INSTALL, or null when a
 * variable is unset.
 */
#include <cstdlib>
extern "C" const char* vorl_get_conf_dir()
{
    return getenv("STUB_CONF");
}
extern "C" const char* vorl_get_install_dir()
{
    return getenv("STUB_INSTALL");
}
