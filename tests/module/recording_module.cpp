// A module that records its opening: as it is opened, it appends the line "OPENED reaches HELPER"
// to the file that the environment variable VORL_OPENED_LOG names, OPENED being the path under
// which it was opened and HELPER that of the object whose recordingModuleHelper its own call
// reached. Copies of it under several names show which files a host (or PHP) opens, in which
// order, and, since every copy exports the helper under the same name, whether each copy's calls
// reach its own definitions. It carries an ordinary module record and the records of an engine
// extension, both named after its file, so that vorl-host takes it either way.
#include "engine/extensions.h"
#include "engine/modules.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace
{

// The path under which the object that holds the address was opened.
const char* objectHolding(const void* address)
{
    Dl_info object{};
    return dladdr(address, &object) != 0 && object.dli_fname ? object.dli_fname : "?";
}

} // namespace

extern "C" {

// The object whose definition of this name a call reaches.
__attribute__((noinline)) const char* recordingModuleHelper(void)
{
    static const char inTheReachedObject = 0;
    return objectHolding(&inTheReachedObject);
}

} // extern "C"

// The engine-extension record under a name of this object's own, which its opening fills in
// whatever the binding: a reference to the exported name could reach another copy's record.
static vorl_extension ownExtensionRecord asm("recording_own_extension_record"){};

namespace
{

const char inThisObject = 0;

vorl_module_entry moduleRecord{};

void append(const char* path, const std::string& line)
{
    const int file = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (file < 0)
        return;
    if (write(file, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        perror(path);
    close(file);
}

// Of internal linkage, so that every copy's start-up runs its own code, whatever the binding: an
// exported one would be looked up by its name, as the helper is.
__attribute__((constructor)) void recordOpening()
{
    const char* opened = objectHolding(&inThisObject);
    const char* fileName = strrchr(opened, '/');
    moduleRecord.size = sizeof moduleRecord;
    moduleRecord.vorl_api = VORL_MODULE_API_NO;
    moduleRecord.name = fileName ? fileName + 1 : opened;
    moduleRecord.build_id = VORL_MODULE_BUILD_ID;
    ownExtensionRecord.name = moduleRecord.name;
    if (const char* log = getenv("VORL_OPENED_LOG"))
        append(log, std::string(opened) + " reaches " + recordingModuleHelper() + "\n");
}

} // namespace

extern "C" {

vorl_module_entry* get_module(void)
{
    return &moduleRecord;
}

vorl_extension_version_info extension_version_info = {VORL_EXTENSION_API_NO,
                                                      VORL_EXTENSION_BUILD_ID};
extern vorl_extension vorl_extension_entry __attribute__((alias("recording_own_extension_record")));

} // extern "C"
