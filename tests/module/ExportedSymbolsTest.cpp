// The module object exports everything of external linkage under its own name.
#include "engine/extensions.h"
#include "engine/modules.h"
#include "tests/module/DynamicSymbols.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>

namespace
{

// The static handle makes every test share one dlopen of the module. RTLD_NOW resolves all of its
// references at load, so a reference this executable cannot supply makes dlopen fail and the
// handle null. RTLD_GLOBAL makes the module's symbols available to objects loaded afterwards.
void* loadModule()
{
    static void* handle = dlopen(VORL_MODULE_PATH, RTLD_NOW | RTLD_GLOBAL);
    return handle;
}

} // namespace

// Each entry is a linkage name, and a non-null dlsym result through the module's handle shows that
// the name is exported under exactly that spelling.
TEST(ExportedSymbols, SupportLibraryAndLogStreams)
{
    void* module = loadModule();
    ASSERT_NE(module, nullptr) << dlerror();
    const char* symbols[] = {
        "_ZN10VExceptionC1ERK7QString",                 // VException::VException(const QString&)
        "_ZN10VExceptionC1EPKc",                        // VException::VException(const char*)
        "_ZNK10VException4whatEv",                      // VException::what() const
        "_ZN6VMutex4lockEv",                            // VMutex::lock()
        "_ZN6VMutex6unlockEv",                          // VMutex::unlock()
        "_ZN6VMutex11getErrorStrEi",                    // VMutex::getErrorStr(int)
        "_ZN6VMutex19_ignoreErrorsInDtorE",             // VMutex::_ignoreErrorsInDtor
        "_ZN6VDebug14registerStreamERK10QByteArrayPKc", // VDebug::registerStream
        "_ZN6VDebug16unregisterStreamENS_8StreamIdE",   // VDebug::unregisterStream
        "_ZN6VDebug13setDebugLevelENS_8StreamIdEi",     // VDebug::setDebugLevel
        "_ZN6VDebug9_sinkListE",                        // VDebug::_sinkList
        "_ZN6VDebug9_inactiveE",                        // VDebug::_inactive
        "_ZN6VDebug16_timestampFormatE",                // VDebug::_timestampFormat
        "_ZN6VDebug5flushEv",                           // VDebug::flush()
        "_Z4endlR6VDebug",                              // endl(VDebug&)
    };
    for (const char* symbol : symbols)
        EXPECT_NE(dlsym(module, symbol), nullptr) << symbol;
}

// Inline at the log sites, and exported as out-of-line copies all the same.
TEST(ExportedSymbols, InlineMembersOfTheLogInterface)
{
    void* module = loadModule();
    ASSERT_NE(module, nullptr) << dlerror();
    // These members are inline in their header, so only exported out-of-line copies make them
    // findable here.
    const char* symbols[] = {
        "_ZN6VDebug8StreamIdC1Ei",                       // VDebug::StreamId::StreamId(int)
        "_ZNK6VDebug8StreamIdcviEv",                     // VDebug::StreamId::operator int()
        "_ZNK6VDebug10VDebugSink10getFStreamEv",         // VDebug::VDebugSink::getFStream()
        "_ZN6VDebug10VDebugSink13reportFlushedEv",       // VDebug::VDebugSink::reportFlushed()
        "_ZN6VDebugC1ENS_8StreamIdENS_13debug_level_tE", // VDebug::VDebug(StreamId, level)
        "_ZN6VDebuglsEPKc",                              // VDebug::operator<<(const char*)
        "_ZN6VDebuglsERK7QString",                       // VDebug::operator<<(const QString&)
        "_ZN6VDebuglsERK10QByteArray",                   // VDebug::operator<<(const QByteArray&)
        "_ZN6VDebuglsEi",                                // VDebug::operator<<(int)
        "_ZN6VDebuglsEj",                                // VDebug::operator<<(unsigned int)
        "_ZN6VDebuglsEy",                                // VDebug::operator<<(quint64)
        "_ZN6VDebuglsEPFRS_S0_E",                        // VDebug::operator<<(manipulator)
        "_ZN6VDebug10setHexModeEb",                      // VDebug::setHexMode(bool)
    };
    for (const char* symbol : symbols)
        EXPECT_NE(dlsym(module, symbol), nullptr) << symbol;
}

TEST(ExportedSymbols, CrashHandlerAndDiagnostics)
{
    void* module = loadModule();
    ASSERT_NE(module, nullptr) << dlerror();
    const char* symbols[] = {
        "_ZN6VDebug20registerCrashHandlerENS_8StreamIdE", // VDebug::registerCrashHandler
        "_Z11vPrintTraceN6VDebug8StreamIdE",              // vPrintTrace(VDebug::StreamId)
        "print_backtrace",
        "install_segv_handler",
    };
    for (const char* symbol : symbols)
        EXPECT_NE(dlsym(module, symbol), nullptr) << symbol;
}

TEST(ExportedSymbols, SemaphoreAndRotation)
{
    void* module = loadModule();
    ASSERT_NE(module, nullptr) << dlerror();
    const char* symbols[] = {
        "_ZN10VSemaphoreC1EjPKc",                     // VSemaphore::VSemaphore
        "_ZN10VSemaphoreD1Ev",                        // VSemaphore::~VSemaphore
        "_ZN14VSemaphoreImplC1EjPKcj",                // VSemaphoreImpl(count, name, mode)
        "_ZN14VSemaphoreImplC1EjPKc",                 // VSemaphoreImpl(count, name)
        "_ZN14VSemaphoreImpl10initializeEPKcj",       // initialize
        "_ZN14VSemaphoreImpl10tryAcquireEj",          // tryAcquire
        "_ZN14VSemaphoreImpl7acquireEj",              // acquire
        "_ZN14VSemaphoreImpl9doAcquireEjb",           // doAcquire
        "_ZN14VSemaphoreImpl7releaseEj",              // release
        "_ZN14VSemaphoreImpl15getCurrentCountEv",     // getCurrentCount
        "_ZN14VSemaphoreImpl6removeEv",               // remove
        "_ZNK14VSemaphoreImpl11getMaxCountEv",        // getMaxCount
        "_ZNK14VSemaphoreImpl4isOkEv",                // isOk
        "_ZN14VSemaphoreImpl11errorStringEv",         // errorString
        "_ZN6VDebug15setRotationSizeENS_8StreamIdEi", // VDebug::setRotationSize
        "_ZN6VDebug10VDebugSink15setRotationSizeEi",  // VDebugSink::setRotationSize
        "_ZN6VDebug10VDebugSink13rotateLogFileEv",    // VDebugSink::rotateLogFile
    };
    for (const char* symbol : symbols)
        EXPECT_NE(dlsym(module, symbol), nullptr) << symbol;
}

// _sinkList is read as an array of pointers. Two sinks are already in place when loading
// completes, before any registerStream call, and the third slot is still empty.
TEST(ExportedSymbols, BuiltInSinksExistAtLoad)
{
    void* module = loadModule();
    ASSERT_NE(module, nullptr) << dlerror();
    auto* sinks = static_cast<void**>(dlsym(module, "_ZN6VDebug9_sinkListE"));
    ASSERT_NE(sinks, nullptr);
    EXPECT_NE(sinks[0], nullptr);
    EXPECT_NE(sinks[1], nullptr);
    EXPECT_EQ(sinks[2], nullptr);
}

TEST(ExportedSymbols, ScriptRunnerAndSharedVariables)
{
    void* module = loadModule();
    ASSERT_NE(module, nullptr) << dlerror();
    const char* symbols[] = {
        "_ZN10ScriptInfoC1Ev",                                      // ScriptInfo::ScriptInfo()
        "_ZNK10ScriptInfo11getIntervalEv",                          // ScriptInfo::getInterval()
        "_ZN11ScriptsList4loadERK10QByteArray",                     // ScriptsList::load
        "_ZN13VScriptRunnerC1ERiPPc",                               // VScriptRunner(int&, char**)
        "_ZN13VScriptRunner3runEv",                                 // VScriptRunner::run()
        "_ZN13VScriptRunner4stopEv",                                // VScriptRunner::stop()
        "_ZN13VScriptRunner10executeCmdERK7QStringRK11QStringList", // VScriptRunner::executeCmd
    };
    for (const char* symbol : symbols)
        EXPECT_NE(dlsym(module, symbol), nullptr) << symbol;

    // Global variables export under their bare names, with their values at load.
    auto* log = static_cast<int*>(dlsym(module, "TR_LOG"));
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(*log, 1);
    auto* scriptFile = static_cast<const char**>(dlsym(module, "TR_SCRIPT_FILE"));
    ASSERT_NE(scriptFile, nullptr);
    EXPECT_STREQ(*scriptFile, "vorl_tarvish_scripts.xml");
}

// The module's file is read instead of loaded because dlsym cannot tell an exported definition
// from a reference. "absent" means the name is not in .dynsym at all. The C++ name of
// sigHandler(int) is defined while the bare name sigHandler is absent.
TEST(ExportedSymbols, ModuleExportsAndEngineReferences)
{
    const auto symbols = readDynamicSymbols(VORL_MODULE_PATH);
    ASSERT_FALSE(symbols.empty());
    // Kinds are turned into words so that a failed expectation prints "absent", "defined" or
    // "undefined" next to the name.
    const auto kindOf = [&symbols](const char* name) {
        const auto found = symbols.find(name);
        return found == symbols.end()                 ? std::string("absent")
               : found->second == SymbolKind::Defined ? std::string("defined")
                                                      : std::string("undefined");
    };
    for (const char* name : {"get_module",
                             "VorlTarvish_module_entry",
                             "yeft_functions",
                             "vorl_tarvish_globals",
                             "extension_version_info",
                             "vorl_extension_entry",
                             "VERSION_TAG",
                             "TR_LOG",
                             "TR_SCRIPT_FILE",
                             "vm_startup_VorlTarvishEx",
                             "vm_shutdown_VorlTarvishEx",
                             "vm_deactivate_VorlTarvishEx",
                             "vm_info_VorlTarvishEx",
                             "_Z10sigHandleri", // sigHandler(int)
                             "vorl_check_supported_sapi",
                             "vorl_config_register_entries",
                             "vorl_static_translate_path",
                             "vorl_get_install_dir",
                             "get_file_basename",
                             "strlcpy"})
        EXPECT_EQ("defined", kindOf(name)) << name;
    // The engine's services come from the host process.
    for (const char* name :
         {"vorl_register_ini_entries", "OnUpdateLong", "vorl_startup_module", "vorl_error",
          "php_info_print_table_start", "php_info_print_table_row", "php_info_print_table_end",
          "sapi_module", "executor_globals", "vorl_extensions", "_vorl_hash_init",
          "vorl_get_configuration_directive", "expand_filepath", "_estrdup"})
        EXPECT_EQ("undefined", kindOf(name)) << name;
    // File-local to the module.
    for (const char* name : {"extension_startup", "extension_api_no_check", "module_disabled",
                             "creator_pid", "child_pid", "script_runner", "sigHandler"})
        EXPECT_EQ("absent", kindOf(name)) << name;
}

TEST(ExportedSymbols, ModuleRecordAsTheEngineReadsIt)
{
    void* module = loadModule();
    ASSERT_NE(module, nullptr) << dlerror();
    using GetModule = vorl_module_entry* (*)();
    auto getModule = reinterpret_cast<GetModule>(dlsym(module, "get_module"));
    ASSERT_NE(getModule, nullptr);
    // get_module must return the exported VorlTarvish_module_entry object itself, so the engine
    // reads the same record that dlsym finds.
    vorl_module_entry* record = getModule();
    EXPECT_EQ(dlsym(module, "VorlTarvish_module_entry"), record);
    EXPECT_EQ(168, record->size);
    EXPECT_EQ(20090626u, record->vorl_api);
    EXPECT_EQ(0, record->vorl_debug);
    EXPECT_EQ(0, record->vorl_zts);
    EXPECT_EQ(nullptr, record->ini_entry);
    EXPECT_EQ(nullptr, record->deps);
    EXPECT_STREQ("Vorl Tarvish", record->name);
    EXPECT_EQ(dlsym(module, "yeft_functions"), record->functions);
    EXPECT_EQ(dlsym(module, "vm_startup_VorlTarvishEx"),
              reinterpret_cast<void*>(record->module_startup_func));
    EXPECT_EQ(dlsym(module, "vm_shutdown_VorlTarvishEx"),
              reinterpret_cast<void*>(record->module_shutdown_func));
    EXPECT_EQ(nullptr, record->request_startup_func);
    EXPECT_EQ(dlsym(module, "vm_deactivate_VorlTarvishEx"),
              reinterpret_cast<void*>(record->request_shutdown_func));
    EXPECT_EQ(dlsym(module, "vm_info_VorlTarvishEx"), reinterpret_cast<void*>(record->info_func));
    EXPECT_EQ(nullptr, record->version);
    EXPECT_EQ(0u, record->globals_size);
    EXPECT_EQ(nullptr, record->globals_ptr);
    EXPECT_EQ(nullptr, record->post_deactivate_func);
    EXPECT_EQ(0, record->module_started);
    EXPECT_EQ(0, record->module_number);
    EXPECT_STREQ("API20090626,NTS", record->build_id);

    // The function table must begin with an entry equal to a value-initialised one, so the table
    // registers no functions.
    const vorl_function_entry noFunction{};
    EXPECT_EQ(0, memcmp(&noFunction, record->functions, sizeof noFunction));
    // 15 bytes cover the 14 characters of "VERSION=NO_TAG" and its terminating zero, so a longer
    // string with the same start fails.
    EXPECT_EQ(0, memcmp("VERSION=NO_TAG", dlsym(module, "VERSION_TAG"), 15));
    // The globals are only read as one long, which must be 0 at load.
    EXPECT_EQ(0, *static_cast<long*>(dlsym(module, "vorl_tarvish_globals")));
}

TEST(ExportedSymbols, EngineExtensionRecords)
{
    void* module = loadModule();
    ASSERT_NE(module, nullptr) << dlerror();
    auto* version =
        static_cast<vorl_extension_version_info*>(dlsym(module, "extension_version_info"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(220090626, version->vorl_extension_api_no);
    EXPECT_STREQ("API220090626,NTS", version->build_id);

    auto* extension = static_cast<vorl_extension*>(dlsym(module, "vorl_extension_entry"));
    ASSERT_NE(extension, nullptr);
    EXPECT_STREQ("Vorl Tarvish", extension->name);
    EXPECT_STREQ("1.0.0", extension->version);
    EXPECT_NE(nullptr, extension->startup);
    EXPECT_EQ(nullptr, extension->shutdown);
    EXPECT_EQ(nullptr, extension->build_id_check);
    EXPECT_EQ(-1, extension->resource_number);
    ASSERT_NE(nullptr, extension->api_no_check);
    // api_no_check accepts every number tried, whether positive, zero or negative, the extension's
    // own API number included.
    for (int apiNumber : {220090626, 0, 20090626, -5})
        EXPECT_EQ(0, extension->api_no_check(apiNumber)) << apiNumber;
}
