// The module record through which the engine loads Vorl Tarvish as an ordinary extension, the
// (empty) table of functions the module offers to scripts, and the build's version tag.
#pragma once

#include "engine/modules.h"

// The name under which the engine, phpinfo and the log know the module.
constexpr char VORL_TARVISH_MODULE_NAME[] = "Vorl Tarvish";

extern "C" {

extern vorl_module_entry VorlTarvish_module_entry;
extern const vorl_function_entry yeft_functions[];
extern const char VERSION_TAG[];

// The engine's entry point for an ordinary extension: the address of VorlTarvish_module_entry.
vorl_module_entry* get_module(void);

} // extern "C"
