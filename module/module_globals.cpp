// The module's shared variables, set when the shared object is loaded.
#include "module/module_globals.h"

VDebug::StreamId TR_LOG = VDebug::StreamId(1);

const char* TR_SCRIPT_FILE = "vorl_tarvish_scripts.xml";
