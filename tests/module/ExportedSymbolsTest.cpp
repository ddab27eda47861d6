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
