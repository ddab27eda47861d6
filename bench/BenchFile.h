// A file for one benchmark in $TMPDIR (else /tmp), named after the benchmark and the process,
// removed when the benchmark is done.
#pragma once

#include <cstdlib>
#include <string>
#include <unistd.h>

struct BenchFile {
    explicit BenchFile(const char* name)
    {
        const char* tmp = getenv("TMPDIR");
        path =
            std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + "." + std::to_string(getpid());
    }
    ~BenchFile() { unlink(path.c_str()); }
    BenchFile(const BenchFile&) = delete;
    BenchFile& operator=(const BenchFile&) = delete;

    std::string path;
};
