#pragma once

#include <cstring>

// "--quick": a short run that only shows that the benchmark still starts and
// gets through its road (CI starts every benchmark once so, and fails on one
// that cannot run): a few pages, one set, one run of each case. Its figures
// mean nothing. A benchmark that takes a few seconds anyway runs whole.
namespace BenchRun {

inline bool quick(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            return true;
    }
    return false;
}

} // namespace BenchRun
