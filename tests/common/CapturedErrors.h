// Records what the engine's vorl_error receives while an object of this class lives.
#pragma once

#include "engine/errors.h"

#include <string>
#include <utility>
#include <vector>

class CapturedErrors
{
public:
    using Report = std::pair<int, std::string>; // level, formatted message

    CapturedErrors() : previous(vorl_set_error_hook(record)) { reports().clear(); }
    ~CapturedErrors() { vorl_set_error_hook(previous); }
    CapturedErrors(const CapturedErrors&) = delete;
    CapturedErrors& operator=(const CapturedErrors&) = delete;

    static std::vector<Report>& reports()
    {
        static std::vector<Report> all;
        return all;
    }

private:
    static void record(int type, const char* message) { reports().emplace_back(type, message); }

    vorl_error_hook_t previous;
};
