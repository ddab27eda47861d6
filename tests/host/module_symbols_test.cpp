// Links vorl_tarvish.so with the stand-in engine into an executable that exports the engine's
// symbols, as the host program does: the link proves that every engine reference of the .so
// resolves, and the helper library's functions are found by their bare names.
#include "engine/directives.h"
#include "engine/file_handle.h"
#include "engine/sapi.h"
#include "host/engine_helpers.h"
#include "host/host_checks.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>

namespace
{

std::string objectDefining(void* address)
{
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return std::string();
    const std::string file = info.dli_fname;
    return file.substr(file.rfind('/') + 1);
}

TEST(ModuleSymbols, HelperLibraryExportedUnderBareNames)
{
    for (const char* name :
         {"vorl_config_hash_init", "vorl_config_register_entries", "vorl_config_get_entry",
          "vorl_get_install_dir", "vorl_static_translate_path", "vorl_check_supported_sapi",
          "vorl_check_api_no", "vorl_override_vorl_open", "get_file_basename", "strlcpy"}) {
        void* symbol = dlsym(RTLD_DEFAULT, name);
        ASSERT_NE(nullptr, symbol) << name;
        EXPECT_EQ("vorl_tarvish.so", objectDefining(symbol)) << name;
    }
}

TEST(ModuleSymbols, EngineServicesComeFromTheHostProcess)
{
    EXPECT_EQ(static_cast<void*>(&executor_globals),
              vorl_get_symbol_from_parent_process("executor_globals"));
    EXPECT_EQ(nullptr, vorl_get_symbol_from_parent_process("no_such_symbol_in_the_host"));

    vorl_sapi_set_name("apache2handler");
    using Check = int (*)();
    auto check = reinterpret_cast<Check>(dlsym(RTLD_DEFAULT, "vorl_check_supported_sapi"));
    ASSERT_NE(nullptr, check);
    EXPECT_EQ(0, check());
    EXPECT_EQ(0, vorl_check_supported_sapi());
}

int replacementOpen(const char*, vorl_file_handle*)
{
    return -1;
}

TEST(ModuleSymbols, FileOpenHookIsReplaced)
{
    ASSERT_EQ(vorl_open_file, vorl_open);
    void* previous = nullptr;
    void* result = vorl_override_vorl_open(reinterpret_cast<void*>(replacementOpen), &previous);
    EXPECT_EQ(reinterpret_cast<void*>(vorl_open_file), previous);
    EXPECT_EQ(previous, result);
    EXPECT_EQ(replacementOpen, vorl_open);
}

} // namespace
