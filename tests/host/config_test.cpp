// The configuration layer on real files: which files and keys it takes, look-ups with the php.ini
// fallback, pushing into registered directives, reloads with the allow-list, and shutdown.
#include "tests/host/ConfigFixture.h"

#include "engine/directives.h"

#include <dirent.h>
#include <vector>

namespace
{

using Config = ConfigFixture;

// Entry names of the directory in the order readdir delivers them.
std::vector<std::string> directoryOrder(const std::string& path)
{
    std::vector<std::string> names;
    DIR* d = opendir(path.c_str());
    // readdir does not sort, and its order varies between filesystems, so tests ask the directory
    // instead of assuming an order. "." and ".." are listed too.
    while (const dirent* e = readdir(d))
        names.emplace_back(e->d_name);
    closedir(d);
    return names;
}

TEST_F(Config, WithoutExtraFilesPhpIniAnswers)
{
    // With no conf_dir nothing is read. hash_init returns 0, the table is empty, the opened path
    // is "", and entry falls back to php.ini for the keys it has.
    phpIni("vorl.install_dir", "/opt/product");
    EXPECT_EQ(0, vorl_config_hash_init());
    EXPECT_EQ(0u, vorl_hash_num_elements(vorl_config_hash_get()));
    EXPECT_STREQ("", vorl_get_ini_opened_path());
    EXPECT_EQ("/opt/product", entry("vorl.install_dir"));
    EXPECT_EQ(std::nullopt, entry("vorl.log_dir"));
    EXPECT_TRUE(reports().empty());
}

TEST_F(Config, ScanDirectoryTakesOnlyDotIniNames)
{
    const std::string scan = useScanDirectory();
    // Only names ending in exactly lower-case ".ini" are read, the bare ".ini" included. Upper
    // case, trailing suffixes and names without the extension are skipped, leaving 2 entries.
    const std::pair<const char*, const char*> files[] = {
        {"a.ini", "vorl.a"},  {"b.INI", "vorl.b"},  {"c.ini.bak", "vorl.c"},
        {".ini", "vorl.dot"}, {"d.ini~", "vorl.d"}, {"noext", "vorl.e"},
    };
    for (const auto& [file, key] : files)
        writeFile(scan + "/" + file, std::string(key) + " = 1\n");
    ASSERT_EQ(0, vorl_config_hash_init());
    // With a scan directory, the opened path is the directory itself.
    EXPECT_EQ(scan, vorl_get_ini_opened_path());
    for (const auto& [file, key] : files) {
        const bool read = std::string(file) == "a.ini" || std::string(file) == ".ini";
        EXPECT_EQ(read, entry(key).has_value()) << file;
    }
    EXPECT_EQ(2u, vorl_hash_num_elements(vorl_config_hash_get()));
}

TEST_F(Config, LaterFileAndLaterLineWin)
{
    const std::string scan = useScanDirectory();
    writeFile(scan + "/one.ini", "vorl.key = one-first\nvorl.key = one\nvorl.only_one = x\n");
    writeFile(scan + "/two.ini", "vorl.key = two\n");
    // later ends as whichever of the two files readdir lists last, and that file's value must win.
    // Inside one.ini, the second line overrides the first.
    std::string later;
    for (const std::string& name : directoryOrder(scan))
        if (name == "one.ini" || name == "two.ini")
            later = name;
    ASSERT_EQ(0, vorl_config_hash_init());
    EXPECT_EQ(later == "one.ini" ? "one" : "two", entry("vorl.key"));
    EXPECT_EQ("x", entry("vorl.only_one"));
}

TEST_F(Config, KeysByPrefixLengthAndValue)
{
    phpIni("vorl.conf_dir", dir.path());
    phpIni("vorl.ini_file", "product.ini");
    // Kept keys start with vorl, pellonic or strovane in lower case, then "." or "_". Bare "vorl"
    // is dropped, but "vorl_" with nothing after the separator is kept. A line without "=" gives
    // no entry, an empty value gives "", and "on" is stored as "1". The section header does not
    // stop the lines after it.
    writeFile(dir.file("product.ini"), "vorl = short\n"
                                       "Vorl.x = wrong case\n"
                                       "vorl_x = underscore\n"
                                       "vorl.x = dot\n"
                                       "vorl_ = five\n"
                                       "vorl.novalue\n"
                                       "pellonic.a = p1\n"
                                       "pellonic_b = p2\n"
                                       "strovane.c = s1\n"
                                       "strovane_d = s2\n"
                                       "Pellonic.e = no\n"
                                       "other.f = no\n"
                                       "[section]\n"
                                       "vorl.empty =\n"
                                       "vorl.flag = on\n");
    ASSERT_EQ(0, vorl_config_hash_init());
    EXPECT_EQ(dir.file("product.ini"), vorl_get_ini_opened_path());
    const std::pair<const char*, std::optional<std::string>> expected[] = {
        {"vorl", std::nullopt},
        {"Vorl.x", std::nullopt},
        {"vorl_x", "underscore"},
        {"vorl.x", "dot"},
        {"vorl_", "five"},
        {"vorl.novalue", std::nullopt},
        {"pellonic.a", "p1"},
        {"pellonic_b", "p2"},
        {"strovane.c", "s1"},
        {"strovane_d", "s2"},
        {"Pellonic.e", std::nullopt},
        {"other.f", std::nullopt},
        {"vorl.empty", ""},
        {"vorl.flag", "1"},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(value, entry(key)) << key;
}

TEST_F(Config, ExtraFilesInPhpsIniFormat)
{
    phpIni("vorl.conf_dir", dir.path());
    phpIni("vorl.ini_file", "product.ini");
    phpIni("vorl.config_test_root", "/opt/vorl");
    writeFile(dir.file("product.ini"), "\xEF\xBB\xBF"
                                       "vorl.log_dir = '/var/log/p'\r\n"
                                       "vorl.data_dir = \"${vorl.config_test_root}/data\"\r\n"
                                       "vorl.node_id = null\r\n"
                                       "vorl.list[] = a\r\n"
                                       "vorl.map[key] = b\r\n"
                                       "[vorl]\r\n"
                                       "vorl.user_name = \"say \\\"hi\\\"\"\r\n"
                                       "vorl.pid_dir = /run/p!\r\n"
                                       "vorl.temp_dir = /tmp\r\n");
    ASSERT_EQ(0, vorl_config_hash_init());
    EXPECT_EQ("/var/log/p", entry("vorl.log_dir"));
    EXPECT_EQ("/opt/vorl/data", entry("vorl.data_dir"));
    // A value of null is stored as the empty string.
    EXPECT_EQ("", entry("vorl.node_id"));
    EXPECT_EQ(std::nullopt, entry("vorl.list")) << "array entries are no directives";
    EXPECT_EQ(std::nullopt, entry("vorl.map"));
    EXPECT_EQ("say \"hi\"", entry("vorl.user_name"));
    EXPECT_EQ("/run/p", entry("vorl.pid_dir")) << "delivered before the syntax error, as in PHP";
    EXPECT_EQ(std::nullopt, entry("vorl.temp_dir")) << "after the syntax error";
    ASSERT_EQ(1u, reports().size());
    EXPECT_EQ(CapturedErrors::Report(E_WARNING, "syntax error, unexpected '!' in " +
                                                    dir.file("product.ini") + " on line 8"),
              reports()[0]);
}

TEST_F(Config, LookUpsCountTheNulAndExtraFilesWin)
{
    phpIni("vorl.conf_dir", dir.path());
    phpIni("vorl.ini_file", "product.ini");
    phpIni("vorl.log_dir", "/from/php-ini");
    phpIni("vorl.pid_dir", "/php-ini/only");
    writeFile(dir.file("product.ini"), "vorl.log_dir = /from/file\n");

    // entry builds the table on first use without an explicit hash_init. The file beats php.ini,
    // and php.ini still answers for keys the file lacks.
    EXPECT_EQ("/from/file", entry("vorl.log_dir"));
    EXPECT_EQ("/php-ini/only", entry("vorl.pid_dir"));
    vorl_value value{};
    // "vorl.log_dir" has 12 characters. Lengths given to vorl_config_get_entry must include the
    // NUL (13 here), so 12 finds nothing.
    EXPECT_EQ(-1, vorl_config_get_entry("vorl.log_dir", 12, &value)) << "length without the NUL";

    char* text = nullptr;
    // vorl_cfg_get_string reads the table only, and on a miss it sets text back to nullptr.
    EXPECT_EQ(0, vorl_cfg_get_string("vorl.log_dir", &text));
    EXPECT_STREQ("/from/file", text);
    EXPECT_EQ(-1, vorl_cfg_get_string("vorl.pid_dir", &text)) << "no php.ini fallback";
    EXPECT_EQ(nullptr, text);
}

// Storage handed to OnUpdateLong through mh_arg2. The test reads verbosity after registration and
// after the push.
struct Globals {
    long verbosity;
};
Globals globals = {0};

// An on_modify handler that refuses the value "bad" by returning -1 and accepts anything else. It
// expects the stage to be either startup or -1.
int rejectBad(vorl_ini_entry*, char* value, unsigned int, void*, void*, void*, int stage)
{
    EXPECT_TRUE(stage == VORL_INI_STAGE_STARTUP || stage == -1);
    return std::string(value) == "bad" ? -1 : 0;
}

// name_length counts the terminating NUL and value_length does not, matching the lengths that
// look-ups use.
vorl_ini_entry directive(const char* name, vorl_ini_mh_t handler, void* arg2, const char* value)
{
    vorl_ini_entry e{};
    e.name = name;
    e.name_length = static_cast<unsigned int>(strlen(name) + 1);
    e.on_modify = handler;
    e.mh_arg2 = arg2;
    e.value = const_cast<char*>(value);
    e.value_length = static_cast<unsigned int>(strlen(value));
    return e;
}

void registerDirectives()
{
    // A zeroed entry ends the list.
    const vorl_ini_entry entries[] = {
        directive("vorl_tarvish.log_verbosity_level", OnUpdateLong, &globals, "0"),
        directive("vorl.checked", rejectBad, nullptr, "initial"),
        directive("vorl.plain", nullptr, nullptr, "initial"),
        vorl_ini_entry{},
    };
    ASSERT_EQ(0, vorl_register_ini_entries(entries, 1));
}

TEST_F(Config, PushIntoRegisteredDirectivesSkipsRejectedAndUnknownOnes)
{
    // The php.ini value is applied when the directive is registered, so verbosity is already 1
    // before any extra file is read.
    phpIni("vorl_tarvish.log_verbosity_level", "1");
    registerDirectives();
    EXPECT_EQ(1, globals.verbosity);
    phpIni("vorl.conf_dir", dir.path());
    phpIni("vorl.ini_file", "product.ini");
    writeFile(dir.file("product.ini"), "vorl.checked = bad\n"
                                       "vorl_tarvish.log_verbosity_level = 3\n"
                                       "vorl.unregistered = kept\n"
                                       "vorl.plain = pushed\n");
    // Pushing runs each registered directive's handler. A rejected value leaves "initial", and a
    // directive without a handler takes the value and its length of 6. A key with no registered
    // directive creates none but stays in the table.
    EXPECT_EQ(0, vorl_config_register_entries());
    EXPECT_EQ(3, globals.verbosity);
    EXPECT_STREQ("3", vorl_find_ini_entry("vorl_tarvish.log_verbosity_level")->value);
    EXPECT_STREQ("initial", vorl_find_ini_entry("vorl.checked")->value);
    EXPECT_STREQ("pushed", vorl_find_ini_entry("vorl.plain")->value);
    EXPECT_EQ(6u, vorl_find_ini_entry("vorl.plain")->value_length);
    EXPECT_EQ(nullptr, vorl_find_ini_entry("vorl.unregistered"));
    EXPECT_EQ("kept", entry("vorl.unregistered"));
}

TEST_F(Config, BothSetOnlyTheScanDirectoryIsRead)
{
    const std::string scan = useScanDirectory();
    // When both are set, only the scan directory is read and product.ini is ignored.
    phpIni("vorl.ini_file", "product.ini");
    writeFile(dir.file("product.ini"), "vorl.source = file\n");
    writeFile(scan + "/a.ini", "vorl.source = scan\n");
    ASSERT_EQ(0, vorl_config_hash_init());
    EXPECT_EQ("scan", entry("vorl.source"));
}

TEST_F(Config, EmptyScanDirectoryValueMeansTheConfDirectory)
{
    phpIni("vorl.conf_dir", dir.path());
    // An empty ini_scandir scans conf_dir itself, so the opened path is conf_dir plus "/". The
    // value "yes" is stored as "1".
    phpIni("vorl.ini_scandir", "");
    writeFile(dir.file("conf.ini"), "vorl.here = yes\n");
    ASSERT_EQ(0, vorl_config_hash_init());
    EXPECT_EQ(dir.path() + "/", vorl_get_ini_opened_path());
    EXPECT_EQ("1", entry("vorl.here"));
}

TEST_F(Config, AbsoluteIniFileIsStillJoined)
{
    phpIni("vorl.conf_dir", "/opt/conf");
    phpIni("vorl.ini_file", "/etc/x.ini");
    // ini_file is appended after conf_dir and "/" even when it begins with "/", giving a double
    // slash. That file does not exist, so hash_init fails.
    EXPECT_EQ(-1, vorl_config_hash_init());
    EXPECT_STREQ("/opt/conf//etc/x.ini", vorl_get_ini_opened_path());
}

TEST_F(Config, ReloadThroughTheScanDirectoryKeepsOnlyAllowListedDirectives)
{
    phpIni("vorl.install_dir", "/from/php-ini");
    const vorl_ini_entry entries[] = {directive("pellonic.unlisted", nullptr, nullptr, "0"),
                                      vorl_ini_entry{}};
    // pellonic.unlisted is registered so the test can see whether a reload pushes into it.
    ASSERT_EQ(0, vorl_register_ini_entries(entries, 2));
    const std::string scan = useScanDirectory();
    writeFile(scan + "/a.ini", "vorl.install_dir = /from/file\n"
                               "pellonic.cache_size = 1\n"
                               "pellonic.unlisted = 1\n"
                               "strovane.mode = fast\n");
    ASSERT_EQ(0, vorl_config_register_entries());
    EXPECT_EQ("/from/file", entry("vorl.install_dir"));
    EXPECT_STREQ("1", vorl_find_ini_entry("pellonic.unlisted")->value);

    writeFile(scan + "/a.ini", "vorl.install_dir = /new\n"
                               "pellonic.cache_size = 2\n"
                               "pellonic.unlisted = 2\n");
    // A reload through a scan directory rebuilds the table from allow-listed keys only.
    // pellonic.cache_size takes its new value and vorl.install_dir falls back to php.ini. Keys
    // gone from the files disappear, and pellonic.unlisted is neither kept nor pushed.
    ASSERT_EQ(0, vorl_config_reload());
    EXPECT_EQ("/from/php-ini", entry("vorl.install_dir"));
    EXPECT_EQ("2", entry("pellonic.cache_size"));
    EXPECT_EQ(std::nullopt, entry("strovane.mode")) << "no longer in the files";
    EXPECT_EQ(std::nullopt, entry("pellonic.unlisted"));
    EXPECT_STREQ("1", vorl_find_ini_entry("pellonic.unlisted")->value);

    // Every later fill keeps to the allow-list.
    ASSERT_EQ(0, vorl_config_hash_init());
    // The single element is pellonic.cache_size.
    EXPECT_EQ(1u, vorl_hash_num_elements(vorl_config_hash_get()));
}

TEST_F(Config, ReloadThroughTheIniFileUpdatesInPlace)
{
    phpIni("vorl.conf_dir", dir.path());
    phpIni("vorl.ini_file", "product.ini");
    writeFile(dir.file("product.ini"), "vorl.install_dir = /a\n"
                                       "pellonic.cache_size = 1\n"
                                       "strovane.mode = fast\n");
    ASSERT_EQ(0, vorl_config_hash_init());
    writeFile(dir.file("product.ini"), "vorl.install_dir = /b\npellonic.cache_size = 2\n");
    // Through ini_file, the reload changes allow-listed keys in place and leaves every other entry
    // as it was. This includes strovane.mode, which the file no longer contains.
    ASSERT_EQ(0, vorl_config_reload());
    EXPECT_EQ("/a", entry("vorl.install_dir"));
    EXPECT_EQ("2", entry("pellonic.cache_size"));
    EXPECT_EQ("fast", entry("strovane.mode"));
}

TEST_F(Config, ReloadOfAnUnbuiltTableTakesOnlyAllowListedDirectives)
{
    const std::string scan = useScanDirectory();
    writeFile(scan + "/a.ini", "vorl.install_dir = /x\nvorl_agent.timeout = 5\n");
    // With no table built yet, the reload keeps only allow-listed keys: vorl_agent.timeout is one,
    // vorl.install_dir is not.
    ASSERT_EQ(0, vorl_config_reload());
    EXPECT_EQ(std::nullopt, entry("vorl.install_dir"));
    EXPECT_EQ("5", entry("vorl_agent.timeout"));
}

TEST_F(Config, ReloadFailsWithoutPushingWhenReadingFails)
{
    phpIni("vorl.conf_dir", dir.path());
    phpIni("vorl.ini_file", "missing.ini");
    // The read failure comes back as -1.
    EXPECT_EQ(-1, vorl_config_reload());
}

TEST_F(Config, AllowListAndShutdown)
{
    // Before the table exists, the allow-list answers 0 even for a listed name.
    // vorl_config_hash_get then builds the table.
    EXPECT_EQ(0, vorl_config_reload_directive("pellonic.cache_size")) << "before any build";
    ASSERT_NE(nullptr, vorl_config_hash_get());
    EXPECT_EQ(1, vorl_config_reload_directive("pellonic.cache_size"));
    EXPECT_EQ(1, vorl_config_reload_directive("vorl_agent.timeout"));
    EXPECT_EQ(0, vorl_config_reload_directive("vorl.install_dir"));
    // Matching is on the whole name, so a prefix of a listed name does not count.
    EXPECT_EQ(0, vorl_config_reload_directive("pellonic.cache_siz"));

    // Shutdown drops the table, so the allow-list answers 0 again. A second shutdown also returns
    // 0.
    EXPECT_EQ(0, vorl_config_hash_shutdown());
    EXPECT_EQ(0, vorl_config_reload_directive("pellonic.cache_size"));
    EXPECT_EQ(0, vorl_config_hash_shutdown());
    EXPECT_NE(nullptr, vorl_config_hash_get()) << "the next use builds again";
    EXPECT_EQ(1, vorl_config_reload_directive("pellonic.cache_size"));
}

} // namespace
