// The module's shared variables: the id of its log stream and the name of the scripts-list file.
// They belong to the module; the script runner reads them.
#pragma once

#include "VDebug/debug.h"

// The module's log stream: the stderr stream (1) until module start-up registers its own.
extern VDebug::StreamId TR_LOG;

// The name of the scripts-list file in the product's configuration directory.
extern const char* TR_SCRIPT_FILE;
