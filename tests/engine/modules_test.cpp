// Module records, engine extensions, the server-API name and the phpinfo rows.
#include "engine/extensions.h"
#include "engine/info.h"
#include "engine/modules.h"
#include "engine/sapi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Callback log shared by startup, shutdown and deactivate, in the order they run; the second test
// compares it to the whole expected sequence, so no other code may push to it first.
std::vector<std::string> calls;

// Records the type and module number it is given; returning 0 lets the start succeed, and the test
// expects type 1 for every start.
int startup(int type, int number)
{
    calls.push_back("startup " + std::to_string(type) + " " + std::to_string(number));
    return 0;
}
// Returns -1 without recording anything, so a failed start leaves no trace in calls.
int failingStartup(int, int)
{
    return -1;
}
int shutdown(int, int number)
{
    calls.push_back("shutdown " + std::to_string(number));
    return 0;
}
int deactivate(int, int number)
{
    calls.push_back("deactivate " + std::to_string(number));
    return 0;
}
// Prints one two-column row, which vorl_print_module_info turns into "Vorl Tarvish => Running".
void info(vorl_module_entry*)
{
    php_info_print_table_start();
    php_info_print_table_row(2, "Vorl Tarvish", "Running");
    php_info_print_table_end();
}

vorl_module_entry moduleNamed(const char* name)
{
    // Value-initialised so that every field not set below, including info_func and module_started,
    // starts at zero.
    vorl_module_entry module{};
    module.size = sizeof module;
    module.vorl_api = VORL_MODULE_API_NO;
    module.name = name;
    module.module_startup_func = startup;
    module.module_shutdown_func = shutdown;
    module.request_shutdown_func = deactivate;
    module.build_id = VORL_MODULE_BUILD_ID;
    return module;
}

TEST(Modules, RecordLayoutOfTheModuleApi)
{
    // Pins the record's size, so any added, removed or resized field of vorl_module_entry fails
    // here.
    EXPECT_EQ(168u, sizeof(vorl_module_entry));
}

TEST(Modules, StartedOnceByNameWithANumber)
{
    vorl_module_entry first = moduleNamed("First");
    vorl_module_entry again = moduleNamed("First");
    vorl_module_entry second = moduleNamed("Second");
    second.info_func = info;
    vorl_module_entry failing = moduleNamed("Failing");
    failing.module_startup_func = failingStartup;

    ASSERT_EQ(0, vorl_startup_module(&first));
    // A second record with an already started name is refused and keeps module_started at 0.
    EXPECT_EQ(-1, vorl_startup_module(&again));
    EXPECT_EQ(-1, vorl_startup_module(&failing));
    // Gets number 2 although Failing was tried before it, so neither a refused duplicate nor a
    // failed start uses up a number.
    ASSERT_EQ(0, vorl_startup_module(&second));
    EXPECT_EQ(1, first.module_started);
    EXPECT_EQ(0, again.module_started);
    EXPECT_EQ(2, second.module_number);

    testing::internal::CaptureStdout();
    vorl_print_module_info();
    EXPECT_EQ("Vorl Tarvish => Running\n", testing::internal::GetCapturedStdout());

    vorl_deactivate_modules();
    vorl_shutdown_modules();
    // Deactivation runs in start order and shutdown in reverse; Failing never started, so it
    // appears nowhere.
    const std::vector<std::string> expected = {"startup 1 1",  "startup 1 2", "deactivate 1",
                                               "deactivate 2", "shutdown 2",  "shutdown 1"};
    EXPECT_EQ(expected, calls);
    EXPECT_EQ(0, vorl_startup_module(&again)) << "a shut-down name may start again";
}

int extensionStartups = 0;
int countStartup(vorl_extension*)
{
    // The comma operator counts the call and still returns 0 as the startup result.
    return ++extensionStartups, 0;
}

TEST(EngineExtensions, ListedInLoadOrderWithResourceNumbers)
{
    vorl_extension record{};
    record.name = "Strovane";
    record.startup = countStartup;
    // The first registration has a null handle and gets resource number 0.
    vorl_register_extension(&record, nullptr);
    record.name = "Pellonic";
    int handle;
    // The record is reused with a new name; the head still reads "Strovane", so each listed entry
    // holds its own copy.
    vorl_extension* listed = vorl_register_extension(&record, &handle);
    EXPECT_EQ(1, listed->resource_number);
    EXPECT_EQ(&handle, listed->handle);
    ASSERT_NE(nullptr, vorl_extensions.head);
    EXPECT_STREQ("Strovane", vorl_extensions.head->extension.name);
    EXPECT_EQ(0, vorl_extensions.head->extension.resource_number);
    EXPECT_EQ(listed, &vorl_extensions.tail->extension);
    vorl_startup_extensions();
    EXPECT_EQ(2, extensionStartups);
}

TEST(ServerApi, NameIsSettable)
{
    EXPECT_STREQ("cli", sapi_module.name);
    std::string name = "cgi-fcgi";
    // The name is copied: changing the source string afterwards leaves sapi_module.name as it was.
    vorl_sapi_set_name(name.c_str());
    name = "changed";
    EXPECT_STREQ("cgi-fcgi", sapi_module.name);
    vorl_sapi_set_name(nullptr);
    EXPECT_EQ(nullptr, sapi_module.name);
}

TEST(PhpInfo, RowsAreLinesOfColumns)
{
    testing::internal::CaptureStdout();
    php_info_print_table_start();
    php_info_print_table_row(2, "a", "b");
    // A null column prints as empty text, giving "x =>  => z".
    php_info_print_table_row(3, "x", nullptr, "z");
    php_info_print_table_end();
    EXPECT_EQ("a => b\nx =>  => z\n", testing::internal::GetCapturedStdout());
}

} // namespace
