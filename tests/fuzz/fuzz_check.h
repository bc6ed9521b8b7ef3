#pragma once
// A failed invariant in a fuzz target: say which, then abort so libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

#define GULCH_FUZZ_CHECK(cond, what)                                             \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::fprintf(stderr, "fuzz invariant broken: %s (%s)\n", what, #cond); \
            std::abort();                                                        \
        }                                                                        \
    } while (0)
