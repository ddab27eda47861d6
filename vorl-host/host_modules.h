// Loading modules into the host the way the engine does: ordinary extensions through their
// get_module record, engine extensions through extension_version_info and vorl_extension_entry.
// Start-up runs the ordinary modules' start-up hooks first, then the engine extensions'.
#pragma once

#include <string>
#include <vector>

// dlopens the object and keeps its module record for start-up. False, with the reason in
// error, when it cannot be opened, has no record, or was built for another module API or build.
bool loadModule(const std::string& path, std::string& error);

// dlopens the object, checks its version record and asks its API check, and adds it to the
// engine's list of engine extensions. False with the reason in error when it is refused.
bool loadEngineExtension(const std::string& path, std::string& error);

// The handles of the loaded objects, modules and engine extensions, each once, in load order.
std::vector<void*> loadedObjects();

// Starts every loaded module, then every engine extension.
void startModules();

// Runs the engine extensions' shutdown hooks, then every started module's shutdown hook.
void shutDownModules();
