// The records through which the engine loads Vorl Tarvish as an engine extension. Its start-up
// hook starts the ordinary module record, so both ways end in the same module start-up.
#pragma once

#include "engine/extensions.h"

extern "C" {

extern vorl_extension_version_info extension_version_info;
extern vorl_extension vorl_extension_entry;

} // extern "C"
