// How the host binds the symbols of the modules that it opens: as PHP does on glibc, each symbol
// when it is first used (a module may refer to a function that nothing defines as long as it
// never calls it), every module's symbols offered to the modules opened after it, and a module's
// own definitions first for its own references, so that a module that carries the same support
// library as another one keeps calling its own copy.
#pragma once

#include <dlfcn.h>

// AddressSanitizer refuses to open an object with RTLD_DEEPBIND (its runtime has to come first in
// every lookup, and ends the process instead), so a build under it leaves that flag out: there a
// module's references go to the first definition in the process, as under RTLD_GLOBAL alone.
#if defined(__SANITIZE_ADDRESS__)
#define VORL_HOST_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORL_HOST_UNDER_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef VORL_HOST_UNDER_ADDRESS_SANITIZER
constexpr bool MODULES_BIND_TO_THEMSELVES_FIRST = false;
#else
constexpr bool MODULES_BIND_TO_THEMSELVES_FIRST = true;
#endif

constexpr int MODULE_OPEN_FLAGS =
    RTLD_LAZY | RTLD_GLOBAL | (MODULES_BIND_TO_THEMSELVES_FIRST ? RTLD_DEEPBIND : 0);
