// The runner with executeCmd, which only the runner itself calls, opened to the tests.
#pragma once

#include "runner/VScriptRunner.h"

class ExposedRunner : public VScriptRunner
{
public:
    ExposedRunner() : VScriptRunner(argc, argv) {}
    using VScriptRunner::executeCmd;

private:
    int argc = 1;
    char* argv[1] = {nullptr};
};
