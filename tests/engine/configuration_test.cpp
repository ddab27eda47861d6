// The php.ini table and the registered directives: filling the table from a file and from -d
// definitions, look-ups with the NUL-counting length, and registration through the handlers.
#include "engine/configuration.h"
#include "engine/directives.h"
#include "engine/php_ini_loading.h"

#include "tests/common/CapturedErrors.h"
#include "tests/common/LogText.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// Returns the php.ini table's text for the name, or "<unset>" when cfg_get_string answers
// non-zero. On that failure it also checks that the out-pointer was left null, so a failing
// look-up cannot hand back a stale text unnoticed.
std::string configured(const char* name)
{
    char* text = nullptr;
    if (cfg_get_string(name, &text) != 0) {
        EXPECT_EQ(nullptr, text);
        return "<unset>";
    }
    // Built from a C string, so a text with a NUL inside is cut at the NUL. The NUL cases below
    // read vorl_get_configuration_directive with explicit lengths instead.
    return text;
}

// One table is filled by the file and then by two batches of definitions, and every expectation is
// checked at the end. So each value shows the last writer of its key, and a failed load in between
// must leave earlier entries alone.
TEST(PhpIniTable, FilledFromAFileAndFromDefinitions)
{
    TempDir dir;
    writeFile(dir.file("php.ini"), "[PHP]\nvorl.conf_dir = /opt/conf\nflag = On\nbare\n"
                                   "vorl.log_dir = \"/var/log/p\"\n"
                                   "vorl.data_dir = ${vorl.conf_dir}/data\nlist[] = x\n"
                                   "level = E_ALL & ~E_NOTICE\n");
    vorl_ini::LoadedPhpIni loaded;
    std::string failure;
    // loadPhpIni answers with a bool and, on false, a message in failure. The streamed failure
    // shows why, if this first load fails.
    ASSERT_TRUE(vorl_ini::loadPhpIni(dir.file("php.ini"), loaded, failure)) << failure;
    // A failed load into the same LoadedPhpIni must not disturb what the first load put in the
    // table: vorl.conf_dir is still "/opt/conf" at the end. The message joins the path with the
    // system's error text.
    EXPECT_FALSE(vorl_ini::loadPhpIni(dir.file("missing.ini"), loaded, failure));
    EXPECT_EQ("cannot open " + dir.file("missing.ini") + ": No such file or directory", failure);

    // Only the first '=' splits a definition, so vorl.log_dir gets "/tmp/x=y" and replaces the
    // file's "/var/log/p". A name with no '=' becomes "1", "empty=" becomes an empty text, and
    // ${flag} finds the file's entry.
    ASSERT_TRUE(vorl_ini::loadDefinitions(
        {"vorl.log_dir=/tmp/x=y", "switch", "empty=", "quoted=\"q\"", "vorl.flag_copy=${flag}"},
        loaded, failure));
    {
        // As in PHP, a syntax error ends the definitions: the later ones are not read. PHP's
        // command line has six lines of its own before them, so the second is on line 8.
        CapturedErrors errors;
        // The call still reports success. The syntax error goes only to the error hook, as one
        // warning, and "before" is kept while "after" is not.
        ASSERT_TRUE(vorl_ini::loadDefinitions({"before=1", "=value", "after=1"}, loaded, failure));
        EXPECT_EQ((std::vector<CapturedErrors::Report>{
                      {E_WARNING, "syntax error, unexpected '=' in Unknown on line 8"}}),
                  errors.reports());
    }

    EXPECT_EQ("/opt/conf", configured("vorl.conf_dir"));
    EXPECT_EQ("1", configured("flag"));
    // A key with no '=' in a file leaves no text entry, unlike "switch" among the definitions,
    // which became "1".
    EXPECT_EQ("<unset>", configured("bare"));
    EXPECT_EQ("/opt/conf/data", configured("vorl.data_dir"))
        << "${NAME} sees the entries before it";
    EXPECT_EQ("1", configured("vorl.flag_copy")) << "and so do the definitions, after the file";
    EXPECT_EQ("<unset>", configured("list")) << "the table holds texts only";
    // The expression is evaluated: E_ALL is 32767 and E_NOTICE is 8, so 32767 & ~8 gives 32759.
    EXPECT_EQ("32759", configured("level"));
    EXPECT_EQ("/tmp/x=y", configured("vorl.log_dir"));
    EXPECT_EQ("1", configured("switch"));
    EXPECT_EQ("", configured("empty"));
    EXPECT_EQ("q", configured("quoted"));
    EXPECT_EQ("1", configured("before"));
    EXPECT_EQ("<unset>", configured("after"));
    EXPECT_EQ("<unset>", configured("missing"));
}

// What get_cfg_var shows in PHP 8.2 after the same file (the differential test compares such
// files with PHP itself).
TEST(PhpIniTable, KeptAsPhpKeepsIt)
{
    TempDir dir;
    using namespace std::string_literals;
    // The "s" literal keeps the embedded NUL bytes in the content. Without it, the text would end
    // at the first NUL.
    const std::string content = "kept.log_dir = /real\n"
                                "kept.log_dir\0x = /evil\n"
                                "kept.quoted = \"a\0b\"\n"
                                "kept.array = text\n"
                                "kept.array[] = element\n"
                                "Extension = first.so\n"
                                "extension = second.so\n"
                                "zend_extension = engine.so\n"
                                "[PATH=/srv/other]\n"
                                "kept.log_dir = /moved\n"
                                "extension = third.so\n"
                                "[PHP]\n"
                                "kept.after = x\n"
                                "extension = fourth.so\n"
                                "[path]\n"
                                "extension = fifth.so\n"s;
    writeFile(dir.file("php.ini"), content);
    vorl_ini::LoadedPhpIni loaded;
    std::string failure;
    ASSERT_TRUE(vorl_ini::loadPhpIni(dir.file("php.ini"), loaded, failure)) << failure;

    // configured passes a C string, so it finds "kept.log_dir" under its 13-byte key (12
    // characters plus the NUL), and "/real" there. The key with the NUL inside is a separate one.
    EXPECT_EQ("/real", configured("kept.log_dir")) << "a NUL inside a key does not cut it";
    vorl_value value{};
    // 15 is "kept.log_dir" (12) plus "\0x" (2) plus the closing NUL: the key that holds "/evil".
    ASSERT_EQ(0, vorl_get_configuration_directive("kept.log_dir\0x", 15, &value));
    EXPECT_EQ("/evil", std::string(value.value.str.val, size_t(value.value.str.len)));
    // 12 is "kept.quoted" (11) plus the NUL. The value is read by its stored length, so the NUL in
    // the middle of "a\0b" survives.
    ASSERT_EQ(0, vorl_get_configuration_directive("kept.quoted", 12, &value));
    EXPECT_EQ(std::string("a\0b", 3),
              std::string(value.value.str.val, size_t(value.value.str.len)));
    // "kept.array[] = element" turns the key into an array, and the text "text" stored for it
    // before leaves the table.
    EXPECT_EQ("<unset>", configured("kept.array")) << "an array now, which the table does not hold";
    EXPECT_EQ("<unset>", configured("kept.after")) << "after a PATH section, across others";
    // "Extension" in another case is still loaded, and "engine.so" goes to a list of its own.
    // "third.so" in the PATH section and "fifth.so" after "[path]" are not loaded.
    EXPECT_EQ((std::vector<std::string>{"first.so", "second.so", "fourth.so"}), loaded.extensions)
        << "loaded, not stored, except in a PATH section";
    EXPECT_EQ(std::vector<std::string>{"engine.so"}, loaded.engineExtensions);
    EXPECT_EQ("<unset>", configured("extension")) << "kept in the PATH section's array";
}

TEST(PhpIniTable, ReadWholeOrNotAtAll)
{
    TempDir dir;
    writeFile(dir.file("large.ini"), "never.read = 1\n");
    // truncate extends the one-line file with zero bytes to 2^31 = 2147483648 bytes, one more than
    // the 2147483647 that the message names. The file still opens, so only the size check can
    // refuse it.
    ASSERT_EQ(0, truncate(dir.file("large.ini").c_str(), 2147483648));
    struct Case {
        std::string path;
        std::string failure;
    };
    // Each case fails at a different step. The directory fails at opening. /dev/zero opens but is
    // a device whose reads never end, and is refused as not a regular file. The large file opens
    // and is refused before it is read.
    const Case cases[] = {
        {dir.path(), "cannot open " + dir.path() + ": Is a directory"},
        {"/dev/zero", "cannot open /dev/zero: not a regular file"},
        {dir.file("large.ini"), "cannot read " + dir.file("large.ini") +
                                    ": File too large (the engine reads at most 2147483647 bytes)"},
    };
    for (const Case& c : cases) {
        vorl_ini::LoadedPhpIni loaded;
        std::string failure;
        EXPECT_FALSE(vorl_ini::loadPhpIni(c.path, loaded, failure));
        EXPECT_EQ(c.failure, failure);
    }
    // None of the refused files left an entry, not even the large one, whose first line was
    // written before it grew.
    EXPECT_EQ("<unset>", configured("never.read"));
}

TEST(PhpIniTable, DirectiveLookUpCountsTheNul)
{
    // The table is filled directly, with no file. The look-up below must count the NUL: 13 is the
    // 12 characters of the name plus 1.
    vorl_configuration_set("vorl.node_id", "12");
    vorl_value value{};
    ASSERT_EQ(0, vorl_get_configuration_directive("vorl.node_id", 13, &value));
    EXPECT_EQ(VORL_IS_STRING, value.type);
    EXPECT_STREQ("12", value.value.str.val);
    // The length of the text leaves its NUL out, while the key length includes it. The look-up
    // with 12 misses with -1.
    EXPECT_EQ(2, value.value.str.len);
    EXPECT_EQ(-1, vorl_get_configuration_directive("vorl.node_id", 12, &value));
}

// OnUpdateLong writes into one field found by its offset. "other" starts at 5 and must stay there,
// to show that no neighbouring field is touched.
struct Globals {
    long other;
    long verbosity;
};
Globals globals = {5, 0};

// An on_modify handler that refuses exactly the text "bad" with -1 and accepts everything else. A
// refused php.ini value leaves the entry at its default.
int rejectBad(vorl_ini_entry*, char* value, unsigned int, void*, void*, void*, int)
{
    return strcmp(value, "bad") == 0 ? -1 : 0;
}

// name_length counts the closing NUL (strlen + 1), as the hash's keys do, while value_length does
// not. The entry points at the default text itself; a const_cast is needed because the field is
// char*.
vorl_ini_entry entry(const char* name, vorl_ini_mh_t handler, void* arg1, void* arg2,
                     const char* defaultValue)
{
    vorl_ini_entry e{};
    e.modifiable = VORL_INI_SYSTEM;
    e.name = name;
    e.name_length = static_cast<unsigned int>(strlen(name) + 1);
    e.on_modify = handler;
    e.mh_arg1 = arg1;
    e.mh_arg2 = arg2;
    e.value = const_cast<char*>(defaultValue);
    e.value_length = static_cast<unsigned int>(strlen(defaultValue));
    return e;
}

TEST(RegisteredDirectives, RegistrationAppliesPhpIniOrTheDefault)
{
    vorl_configuration_set("m.level", "3");
    vorl_configuration_set("m.checked", "bad");
    // The zero-filled last entry closes the list, since vorl_register_ini_entries receives no
    // count.
    const vorl_ini_entry entries[] = {
        entry("m.level", OnUpdateLong, reinterpret_cast<void*>(offsetof(Globals, verbosity)),
              &globals, "0"),
        entry("m.checked", rejectBad, nullptr, nullptr, "good"),
        entry("m.plain", nullptr, nullptr, nullptr, "default"),
        vorl_ini_entry{},
    };
    // 7 is the module number, which registration stores in each entry.
    ASSERT_EQ(0, vorl_register_ini_entries(entries, 7));
    EXPECT_EQ(3, globals.verbosity);
    EXPECT_EQ(5, globals.other);

    vorl_ini_entry* level = vorl_find_ini_entry("m.level");
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(7, level->module_number);
    EXPECT_STREQ("3", level->value);
    // php.ini's "bad" was refused by rejectBad, so the default "good" stays.
    EXPECT_STREQ("good", vorl_find_ini_entry("m.checked")->value) << "php.ini value rejected";
    EXPECT_STREQ("default", vorl_find_ini_entry("m.plain")->value);
    EXPECT_EQ(nullptr, vorl_find_ini_entry("m.unknown"));

    void* found;
    // The registered directives are keyed with the NUL-counting length: "m.level" is 7 characters,
    // so the key is 8 bytes.
    EXPECT_EQ(0, vorl_hash_find(executor_globals.ini_directives, "m.level", 8, &found));
    // Registering the same names again, even under another module number, fails with -1.
    EXPECT_EQ(-1, vorl_register_ini_entries(entries, 8)) << "a name registers once";
}

TEST(EngineErrors, OneLineOnStandardErrorOrTheHook)
{
    // Without a hook, each message is one line on standard error: a prefix for the type, then the
    // formatted text. An unknown type such as 99 gets "Unknown error: ".
    testing::internal::CaptureStderr();
    vorl_error(E_WARNING, "Failed to read %s [%d]", "x.ini", 2);
    vorl_error(E_CORE_WARNING, "Quobix: Cannot load %s module", "Vorl Tarvish");
    vorl_error(99, "odd");
    EXPECT_EQ("Warning: Failed to read x.ini [2]\n"
              "Core warning: Quobix: Cannot load Vorl Tarvish module\n"
              "Unknown error: odd\n",
              testing::internal::GetCapturedStderr());

    // While a CapturedErrors exists, messages go to it instead of standard error, with their type
    // and formatted text.
    CapturedErrors errors;
    vorl_error(E_ERROR, "%s", "captured");
    ASSERT_EQ(1u, errors.reports().size());
    EXPECT_EQ(CapturedErrors::Report(E_ERROR, "captured"), errors.reports()[0]);
}

} // namespace
