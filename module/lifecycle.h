// The module's lifecycle hooks, the globals of its verbosity directive, and the exported signal
// handler that a host may install.
#pragma once

#include "engine/modules.h"

// The module's globals: the value of vorl_tarvish.log_verbosity_level, written by the engine.
struct VorlTarvishGlobals {
    long log_verbosity_level;
};

extern "C" {

extern VorlTarvishGlobals vorl_tarvish_globals;

// Module start-up: the server-API gate, the directive, the product's extra ini files, the log
// stream, the script runner and the fork of the runner child. Always 0.
int vm_startup_VorlTarvishEx(int type, int module_number);
// Module shutdown: the process that forked the runner child kills and reaps it. Always 0.
int vm_shutdown_VorlTarvishEx(int type, int module_number);
// Request shutdown: nothing to do. Always 0.
int vm_deactivate_VorlTarvishEx(int type, int module_number);
// phpinfo: one row, "Vorl Tarvish" "Running".
void vm_info_VorlTarvishEx(vorl_module_entry* module);

} // extern "C"

// Logs the signal, stops the runner and ends the calling process with SIGKILL.
void sigHandler(int signal_number);
