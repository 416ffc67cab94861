#pragma once

#include "dsp/X86Paths.h"

// Marks a hot loop to be built twice, for the baseline x86-64 vectors and for
// AVX2; the loader picks the build the processor can run. AVX2 here brings no
// fused multiply-add, so both builds do the same operations lane by lane and
// give the same results to the bit, only more lanes at a time. Not under a
// sanitizer: its instrumented picker would run before the sanitizer is up.
// VOREX_NO_X86_PATHS builds the baseline alone (X86Paths.h).
#if VOREX_X86_PATHS && defined (__GNUC__) && ! defined (__clang__) && defined (__x86_64__) && defined (__linux__) \
    && ! defined (__SANITIZE_THREAD__) && ! defined (__SANITIZE_ADDRESS__)
 #define VOREX_WIDE_VECTORS __attribute__ ((target_clones ("avx2", "default")))
#else
 #define VOREX_WIDE_VECTORS
#endif
