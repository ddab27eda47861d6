// Module loading and the engine's start-up and shutdown order.
#include "vorl-host/host_modules.h"

#include "engine/errors.h"
#include "engine/extensions.h"
#include "engine/modules.h"
#include "vorl-host/host_open_flags.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>

namespace
{

// Holds the modules that loadModule keeps, in load order. A function-local static, it is built on
// first use and read by isLoaded, loadedObjects and startModules.
std::vector<vorl_module_entry*>& loadedModules()
{
    static std::vector<vorl_module_entry*> modules;
    return modules;
}

// Matches by the record's name, not by file. Two different files that declare one module name
// therefore count as duplicates.
bool isLoaded(const char* name)
{
    for (const vorl_module_entry* module : loadedModules())
        if (strcmp(module->name, name) == 0)
            return true;
    return false;
}

// The first of the files that opens; nullptr when none does, with each file and its reason in
// error, as PHP lists them ("tried FILE (REASON), FILE (REASON)").
void* openObject(const std::vector<std::string>& files, std::string& error)
{
    // error is overwritten even when the first file opens, so a caller reads it only after a false
    // result. An empty list leaves just "tried ".
    error = "tried ";
    for (const std::string& file : files) {
        if (void* handle = dlopen(file.c_str(), MODULE_OPEN_FLAGS))
            return handle;
        // dlerror is read right after the failing dlopen, before any other dl call replaces its
        // message. Example: files a and a.so both failing give "tried a (R1), a.so (R2)". The
        // address test puts no comma before the first entry.
        error += (&file == &files.front() ? "" : ", ") + file + " (" + dlerror() + ")";
    }
    return nullptr;
}

} // namespace

bool loadModule(const std::vector<std::string>& files, std::string& error)
{
    void* handle = openObject(files, error);
    if (!handle)
        return false;
    using GetModule = vorl_module_entry* (*)();
    // A missing get_module symbol makes dlsym return nullptr, so the object counts as having no
    // record instead of being called.
    auto getModule = reinterpret_cast<GetModule>(dlsym(handle, "get_module"));
    vorl_module_entry* module = getModule ? getModule() : nullptr;
    if (!module || !module->name) {
        error = "it has no module record (get_module)";
        return false;
    }
    // The API number is checked first, then the build id. A null build_id counts as a mismatch and
    // is reported as "(none)".
    if (module->vorl_api != VORL_MODULE_API_NO) {
        error = "module API " + std::to_string(module->vorl_api) + ", the engine's is " +
                std::to_string(VORL_MODULE_API_NO);
        return false;
    }
    if (!module->build_id || strcmp(module->build_id, VORL_MODULE_BUILD_ID) != 0) {
        error = std::string("build id ") + (module->build_id ? module->build_id : "(none)") +
                ", the engine's is " + VORL_MODULE_BUILD_ID;
        return false;
    }
    // The duplicate test runs after the compatibility checks, so an incompatible duplicate is
    // refused rather than warned about. A duplicate returns true, so main goes on loading the
    // rest.
    if (isLoaded(module->name)) {
        // As PHP does: the first module of the name stays, the object of this one is closed.
        vorl_error(E_CORE_WARNING, "Module '%s' already loaded", module->name);
        dlclose(handle);
        return true;
    }
    // The handle is stored in the record so that loadedObjects can hand it out later.
    module->handle = handle;
    loadedModules().push_back(module);
    return true;
}

bool loadEngineExtension(const std::vector<std::string>& files, std::string& error)
{
    void* handle = openObject(files, error);
    if (!handle)
        return false;
    auto* version =
        static_cast<vorl_extension_version_info*>(dlsym(handle, "extension_version_info"));
    // Both are data symbols read in place. dlsym gives nullptr for either one that the object does
    // not export.
    auto* extension = static_cast<vorl_extension*>(dlsym(handle, "vorl_extension_entry"));
    if (!version || !extension) {
        error = "it is no engine extension (extension_version_info, vorl_extension_entry)";
        return false;
    }
    // An extension that supplies its own check decides alone, with 0 meaning accepted. Only
    // without one is the version record's number compared. The build-id test below follows the
    // same pattern.
    const bool apiAccepted = extension->api_no_check
                                 ? extension->api_no_check(VORL_EXTENSION_API_NO) == 0
                                 : version->vorl_extension_api_no == VORL_EXTENSION_API_NO;
    if (!apiAccepted) {
        error = "engine-extension API " + std::to_string(version->vorl_extension_api_no) +
                ", the engine's is " + std::to_string(VORL_EXTENSION_API_NO);
        return false;
    }
    const bool buildAccepted =
        extension->build_id_check
            ? extension->build_id_check(VORL_EXTENSION_BUILD_ID) == 0
            : version->build_id && strcmp(version->build_id, VORL_EXTENSION_BUILD_ID) == 0;
    if (!buildAccepted) {
        error = std::string("build id ") + (version->build_id ? version->build_id : "(none)") +
                ", the engine's is " + VORL_EXTENSION_BUILD_ID;
        return false;
    }
    // The engine's registry is searched by extension->name, so a second object with the same name
    // is caught even when its file differs.
    if (vorl_get_extension(extension->name)) {
        // PHP's words and its way: the first engine extension of the name stays, alone started.
        fprintf(stderr, "Cannot load %s - it was already loaded\n", extension->name);
        dlclose(handle);
        return true;
    }
    vorl_register_extension(extension, handle);
    return true;
}

std::vector<void*> loadedObjects()
{
    std::vector<void*> objects;
    // Linear search drops repeats while keeping first-seen order, modules before engine
    // extensions. dlopen gives the same handle for an object opened twice, so such an object
    // appears once.
    auto add = [&objects](void* handle) {
        if (std::find(objects.begin(), objects.end(), handle) == objects.end())
            objects.push_back(handle);
    };
    for (const vorl_module_entry* module : loadedModules())
        add(module->handle);
    for (const vorl_extension_node* node = vorl_extensions.head; node; node = node->next)
        add(node->extension.handle);
    return objects;
}

void startModules()
{
    // A module whose start-up fails is only warned about. It stays in the list, and the remaining
    // modules and then the engine extensions still start.
    for (vorl_module_entry* module : loadedModules())
        if (vorl_startup_module(module) != 0)
            vorl_error(E_CORE_WARNING, "Unable to start module '%s'", module->name);
    vorl_startup_extensions();
}

void shutDownModules()
{
    // Engine extensions shut down before modules, the reverse of the start-up order between the
    // two groups. An extension without a shutdown hook is skipped.
    for (vorl_extension_node* node = vorl_extensions.head; node; node = node->next)
        if (node->extension.shutdown)
            node->extension.shutdown(&node->extension);
    vorl_shutdown_modules();
}
