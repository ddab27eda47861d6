// A fixture for tests of the configuration layer: a temporary product configuration directory,
// php.ini settings in the stand-in engine, and the reports that vorl_error receives.
#pragma once

#include "engine/configuration.h"
#include "host/config.h"

#include "tests/common/CapturedErrors.h"
#include "tests/common/LogText.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <sys/stat.h>

class ConfigFixture : public ::testing::Test
{
protected:
    void phpIni(const std::string& name, const std::string& value)
    {
        vorl_configuration_set(name.c_str(), value.c_str());
    }

    // php.ini names dir/scan as the scan directory, created empty.
    std::string useScanDirectory()
    {
        phpIni("vorl.conf_dir", dir.path());
        phpIni("vorl.ini_scandir", "scan");
        mkdir(dir.file("scan").c_str(), 0700);
        return dir.file("scan");
    }

    // The directive's text as vorl_config_get_entry finds it (the length counts the NUL).
    static std::optional<std::string> entry(const std::string& name)
    {
        vorl_value value{};
        if (vorl_config_get_entry(name.c_str(), static_cast<uint32_t>(name.size() + 1), &value) !=
            0)
            return std::nullopt;
        return std::string(value.value.str.val, static_cast<size_t>(value.value.str.len));
    }

    static std::vector<CapturedErrors::Report>& reports() { return CapturedErrors::reports(); }

    TempDir dir;
    CapturedErrors errors;
};
