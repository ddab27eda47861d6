// The module object exports everything of external linkage under its own name.
#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{

void* loadModule()
{
    static void* handle = dlopen(VORL_MODULE_PATH, RTLD_NOW | RTLD_GLOBAL);
    return handle;
}

} // namespace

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
