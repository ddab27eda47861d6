// Directive getters and path translation, with values from php.ini and from an extra ini file.
#include "tests/host/ConfigFixture.h"

#include "host/getters.h"
#include "host/path_translation.h"

#include <climits>
#include <cstdlib>

namespace
{

using Getters = ConfigFixture;

// Maps nullptr to "<NULL>" so results can be compared as std::string, which must not be built from
// a null pointer.
std::string text(const char* value)
{
    return value ? value : "<NULL>";
}

TEST_F(Getters, TextGettersReadTheirDirectives)
{
    const std::pair<const char*, const char* (*)()> getters[] = {
        {"vorl.user_name", vorl_get_user_name},     {"vorl.data_dir", vorl_get_data_dir},
        {"vorl.conf_dir", vorl_get_conf_dir},       {"vorl.temp_dir", vorl_get_temp_dir},
        {"vorl.install_dir", vorl_get_install_dir}, {"vorl.log_dir", vorl_get_logs_dir},
        {"vorl.pid_dir", vorl_get_pid_dir},
    };
    for (const auto& [name, getter] : getters)
        EXPECT_EQ("<NULL>", text(getter())) << name;
    for (const auto& [name, getter] : getters)
        phpIni(name, std::string("value of ") + name);
    for (const auto& [name, getter] : getters)
        EXPECT_EQ(std::string("value of ") + name, text(getter()));
}

TEST_F(Getters, ExtraIniFileWinsForGettersAndTranslation)
{
    phpIni("vorl.conf_dir", dir.path());
    phpIni("vorl.ini_file", "product.ini");
    writeFile(dir.file("product.ini"), "vorl.conf_dir = /from/file\n");
    EXPECT_EQ("/from/file", text(vorl_get_conf_dir()));
    // php.ini's conf_dir locates product.ini, whose own vorl.conf_dir then overrides it. The
    // override applies both to the getter and to VORL_PATH_CONF translation.
    EXPECT_EQ("/from/file/x.xml", text(vorl_static_translate_path("x.xml", VORL_PATH_CONF)));
}

TEST_F(Getters, NumberGettersAndTheirFallbacks)
{
    // The defaults when unset are node id 0, and uid and gid -1.
    EXPECT_EQ(0, vorl_get_node_id());
    EXPECT_EQ(-1, vorl_get_httpd_uid());
    EXPECT_EQ(-1, vorl_get_httpd_gid());

    phpIni("vorl.httpd_uid", "48");
    // The gid getter falls back to the uid while vorl.httpd_gid is unset.
    EXPECT_EQ(48, vorl_get_httpd_gid()) << "the user id when the group id is unset";

    // Values are read like atoi: leading spaces and a sign are allowed, digits count up to the
    // first other character, and no digits give 0. 4294967297 is 2^32 + 1 and is expected to give
    // 1, its low 32 bits.
    const std::pair<const char*, int> numbers[] = {
        {"12abc", 12}, {"abc", 0}, {"", 0}, {"  -7", -7}, {"+3", 3}, {"4294967297", 1},
    };
    for (const auto& [value, expected] : numbers) {
        phpIni("vorl.node_id", value);
        phpIni("vorl.httpd_uid", value);
        phpIni("vorl.httpd_gid", value);
        EXPECT_EQ(expected, vorl_get_node_id()) << value;
        EXPECT_EQ(expected, vorl_get_httpd_uid()) << value;
        EXPECT_EQ(expected, vorl_get_httpd_gid()) << value;
    }
}

TEST_F(Getters, TranslationJoinsTheKindsDirectory)
{
    const char* const directives[] = {"vorl.install_dir", "vorl.pid_dir", "vorl.temp_dir",
                                      "vorl.conf_dir",    "vorl.log_dir", "vorl.data_dir"};
    // Kinds 0 to 5 use the directives in the order of the array above. An unset directory yields
    // nullptr, and an absolute name comes back unchanged.
    for (unsigned int kind = 0; kind < 6; ++kind) {
        EXPECT_EQ("<NULL>", text(vorl_static_translate_path("f", kind)));
        EXPECT_EQ("/abs/f", text(vorl_static_translate_path("/abs/f", kind)));
        phpIni(directives[kind], "/dir" + std::to_string(kind));
        EXPECT_EQ("/dir" + std::to_string(kind) + "/f",
                  text(vorl_static_translate_path("f", kind)));
    }
    phpIni("vorl.log_dir", "/var/log/product");
    EXPECT_EQ("/var/log/product/vorl_tarvish.log",
              text(vorl_static_translate_path("vorl_tarvish.log", VORL_PATH_LOG)));
    phpIni("vorl.log_dir", "/var/log/");
    // A trailing slash in the directory is kept, which gives "//".
    EXPECT_EQ("/var/log//a.log", text(vorl_static_translate_path("a.log", VORL_PATH_LOG)));
    phpIni("vorl.data_dir", "/opt/p");
    // A null or empty name yields the directory followed by "/".
    EXPECT_EQ("/opt/p/", text(vorl_static_translate_path(nullptr, VORL_PATH_DATA)));
    EXPECT_EQ("/opt/p/", text(vorl_static_translate_path("", VORL_PATH_DATA)));
    phpIni("vorl.pid_dir", "");
    // An empty directory joins as "/" plus the name.
    EXPECT_EQ("/x.pid", text(vorl_static_translate_path("x.pid", VORL_PATH_PID)));
}

TEST_F(Getters, BoundedTranslation)
{
    phpIni("vorl.temp_dir", "/tmp/p");
    // The return is the full length whatever the buffer: "/tmp/p/f.tx" is 11. A nullptr buffer
    // with size 0 only measures.
    EXPECT_EQ(11, vorl_translate_path(nullptr, 0, "f.tx", VORL_PATH_TEMP)) << "length only";

    char buffer[8] = "XXXXXXX";
    EXPECT_EQ(11, vorl_translate_path(buffer, 0, "f.tx", VORL_PATH_TEMP));
    EXPECT_STREQ("XXXXXXX", buffer);
    // Size 8 holds 7 characters and the NUL, so the result is cut to "/tmp/p/".
    EXPECT_EQ(11, vorl_translate_path(buffer, sizeof buffer, "f.tx", VORL_PATH_TEMP));
    EXPECT_STREQ("/tmp/p/", buffer);
    EXPECT_EQ(6, vorl_translate_path(buffer, 4, "/abs/f", VORL_PATH_TEMP));
    EXPECT_STREQ("/ab", buffer);

    char untouched[4] = "ZZZ";
    // With the log directory unset there is no result: the call returns 0 and leaves the buffer
    // untouched.
    EXPECT_EQ(0, vorl_translate_path(untouched, sizeof untouched, "f", VORL_PATH_LOG));
    EXPECT_STREQ("ZZZ", untouched);

    phpIni("vorl.log_dir", "/" + std::string(5000, 'l'));
    const char* cut = vorl_static_translate_path("f", VORL_PATH_LOG);
    ASSERT_NE(nullptr, cut);
    // The static result is cut to 4095 characters.
    EXPECT_EQ(4095u, strlen(cut));
}

// A kind outside the table has no directory, and a negative size bounds like 0, for each of the
// three translators; absolute names never consult the table.
TEST_F(Getters, KindsOutsideTheTableAndNegativeSizes)
{
    for (const char* directive : {"vorl.install_dir", "vorl.pid_dir", "vorl.temp_dir",
                                  "vorl.conf_dir", "vorl.log_dir", "vorl.data_dir"})
        phpIni(directive, "/tmp/p");
    struct Case {
        const char* name;
        unsigned int kind;
        int size;
        const char* path; // the full result; nullptr for none
        bool written;     // whether vorl_translate_path writes it into the buffer
    };
    // Kinds 6, 8 and UINT_MAX have no directory and give no result, except for absolute names. A
    // negative size writes nothing but still returns the full length.
    const Case cases[] = {
        {"f", VORL_PATH_TEMP, 32, "/tmp/p/f", true},
        {"f", 6, 32, nullptr, false},
        {"f", 8, 32, nullptr, false},
        {"f", UINT_MAX, 32, nullptr, false},
        {"/abs/f", 8, 32, "/abs/f", true},
        {"/abs/f", UINT_MAX, 32, "/abs/f", true},
        {"f", VORL_PATH_TEMP, -1, "/tmp/p/f", false},
        {"f", VORL_PATH_TEMP, INT_MIN, "/tmp/p/f", false},
        {"/abs/f", VORL_PATH_TEMP, -1, "/abs/f", false},
        {"f", 8, -1, nullptr, false},
    };
    // 31 'Z's plus the NUL fill the 32-byte buffer, so any write shows in the comparison.
    const std::string untouched(31, 'Z');
    for (const Case& c : cases) {
        const std::string label = std::string(c.name) + " kind " + std::to_string(c.kind) +
                                  " size " + std::to_string(c.size);
        const int length = c.path ? static_cast<int>(strlen(c.path)) : 0;

        char buffer[32];
        strcpy(buffer, untouched.c_str());
        EXPECT_EQ(length, vorl_translate_path(buffer, c.size, c.name, c.kind)) << label;
        EXPECT_EQ(c.written ? c.path : untouched, std::string(buffer)) << label;

        EXPECT_EQ(text(c.path), text(vorl_static_translate_path(c.name, c.kind))) << label;

        char sentinel[] = "untouched";
        char* allocated = sentinel;
        EXPECT_EQ(length, vorl_alloc_translate_path(&allocated, c.name, c.kind)) << label;
        if (c.path) {
            EXPECT_EQ(c.path, text(allocated)) << label;
            free(allocated);
        } else {
            // When there is no result, the allocating translator leaves the pointer as it was.
            EXPECT_EQ(sentinel, allocated) << label;
        }
    }
}

TEST_F(Getters, AllocatedTranslation)
{
    char* path = nullptr;
    // With data_dir unset the call returns 0 and path stays nullptr. Each allocated result is
    // freed by the caller.
    EXPECT_EQ(0, vorl_alloc_translate_path(&path, "f", VORL_PATH_DATA));
    EXPECT_EQ(nullptr, path);

    EXPECT_EQ(6, vorl_alloc_translate_path(&path, "/abs/f", VORL_PATH_DATA));
    EXPECT_STREQ("/abs/f", path);
    free(path);

    phpIni("vorl.data_dir", "/data");
    EXPECT_EQ(11, vorl_alloc_translate_path(&path, "db.sq", VORL_PATH_DATA));
    EXPECT_STREQ("/data/db.sq", path);
    free(path);
    EXPECT_EQ(6, vorl_alloc_translate_path(&path, nullptr, VORL_PATH_DATA));
    EXPECT_STREQ("/data/", path);
    free(path);
}

} // namespace
