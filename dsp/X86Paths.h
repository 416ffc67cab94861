#pragma once

// Where our own code takes a path of its own on x86 processors: SSE2
// intrinsics where plain code leaves the compiler a worse choice, hot loops
// built again for AVX2 (WideVectors.h), and AVX-512 mask registers picked
// when the program loads. Each such path has a plain one beside it that gives
// the same samples to the bit, and every other processor builds the plain
// ones. VOREX_NO_X86_PATHS builds the plain paths alone on x86 too: the
// build the tests compare with the normal one.
#if (defined (__x86_64__) || defined (__i386__)) && ! defined (VOREX_NO_X86_PATHS)
 #define VOREX_X86_PATHS 1
#else
 #define VOREX_X86_PATHS 0
#endif

#if VOREX_X86_PATHS && defined (__SSE2__)
 #define VOREX_SSE2 1
#else
 #define VOREX_SSE2 0
#endif
