// The server-API record and the host's setting of its name.
#include "engine/sapi.h"

#include <string>

namespace
{

std::string currentName;

} // namespace

extern "C" {

vorl_sapi_module sapi_module = {"cli", "Command Line Interface"};

void vorl_sapi_set_name(const char* name)
{
    if (!name) {
        sapi_module.name = nullptr;
        sapi_module.pretty_name = nullptr;
        return;
    }
    try {
        currentName = name;
        sapi_module.name = currentName.c_str();
    } catch (...) {
        sapi_module.name = nullptr;
    }
    sapi_module.pretty_name = sapi_module.name;
}

} // extern "C"
