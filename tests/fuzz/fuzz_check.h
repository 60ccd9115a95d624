#pragma once

#include <cstdio>
#include <cstdlib>

// A property that does not hold ends the run as a crash would, so that
// libFuzzer keeps the input that broke it.
#define FUZZ_CHECK(condition)                                                                      \
  do {                                                                                             \
    if (!(condition)) {                                                                            \
      std::fprintf(stderr, "%s:%d: property does not hold: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                                \
    }                                                                                              \
  } while (0)
