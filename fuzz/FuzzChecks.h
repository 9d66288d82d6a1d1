#pragma once

#include <QString>

#include <cstdio>
#include <cstdlib>

// A rule of the code under test broken by the current input: said, then the
// process aborts so that the fuzzer keeps the input as a finding.
[[noreturn]] inline void fuzzCheckFailed(const QString &what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", qPrintable(what));
    std::abort();
}
