// Started module records, kept in start order; a module's name may be started only once.
#include "engine/modules.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

// Built on first call and kept for the life of the process; records are held by pointer, so
// callers must keep them alive while they are started.
std::vector<vorl_module_entry*>& startedModules()
{
    static std::vector<vorl_module_entry*> modules;
    return modules;
}

bool isStarted(const char* name)
{
    const auto& modules = startedModules();
    return std::any_of(modules.begin(), modules.end(), [name](const vorl_module_entry* module) {
        return strcmp(module->name, name) == 0;
    });
}

} // namespace

extern "C" {

int vorl_startup_module(vorl_module_entry* module)
{
    // A nameless record is refused before isStarted is called, because its strcmp needs a name.
    if (!module->name || isStarted(module->name))
        return -1;
    auto& modules = startedModules();
    try {
        // An exception from push_back would otherwise cross into C callers, so running out of
        // memory counts as a refusal.
        modules.push_back(module);
    } catch (...) {
        return -1;
    }
    // The number is the list's size after the push: with two records started, the third gets 3.
    module->module_number = static_cast<int>(modules.size());
    module->type = VORL_MODULE_PERSISTENT;
    if (module->module_startup_func &&
        module->module_startup_func(module->type, module->module_number) != 0) {
        // A failed hook removes the record, so its number goes to the next record started.
        modules.pop_back();
        return -1;
    }
    module->module_started = 1;
    return 0;
}

void vorl_deactivate_modules(void)
{
    for (vorl_module_entry* module : startedModules())
        if (module->request_shutdown_func)
            module->request_shutdown_func(module->type, module->module_number);
}

void vorl_shutdown_modules(void)
{
    auto& modules = startedModules();
    for (auto module = modules.rbegin(); module != modules.rend(); ++module) {
        if ((*module)->module_shutdown_func)
            (*module)->module_shutdown_func((*module)->type, (*module)->module_number);
        (*module)->module_started = 0;
    }
    // The list is emptied, so every name may be started again.
    modules.clear();
}

void vorl_print_module_info(void)
{
    for (vorl_module_entry* module : startedModules())
        if (module->info_func)
            module->info_func(module);
}

} // extern "C"
