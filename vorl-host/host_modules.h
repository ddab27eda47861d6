// Loading modules into the host the way the engine does: ordinary extensions through their
// get_module record, engine extensions through extension_version_info and vorl_extension_entry,
// each from the first of its files (vorl-host/host_module_files.h) that opens, with the binding
// of vorl-host/host_open_flags.h. Start-up runs the ordinary modules' start-up hooks first, then
// the engine extensions'.
#pragma once

#include <string>
#include <vector>

// dlopens the first of the files that opens and keeps its module record for start-up. A module
// whose name is loaded already gets a core warning and its object is closed again. False, with
// the reason in error, when none opens ("tried FILE (REASON), ..."), or the object has no record
// or was built for another module API or build.
bool loadModule(const std::vector<std::string>& files, std::string& error);

// dlopens the first of the files that opens, checks its version record and asks its API check,
// and adds it to the engine's list of engine extensions; one whose name is there already is
// reported on standard error ("Cannot load NAME - it was already loaded") and its object closed
// again, as PHP does. False with the reason in error when none opens or it is refused.
bool loadEngineExtension(const std::vector<std::string>& files, std::string& error);

// The handles of the loaded objects, modules and engine extensions, each once, in load order.
std::vector<void*> loadedObjects();

// Starts every loaded module, then every engine extension.
void startModules();

// Runs the engine extensions' shutdown hooks, then every started module's shutdown hook.
void shutDownModules();
