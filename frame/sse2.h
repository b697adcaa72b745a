// The module's vector code is SSE2 and has no other form: every processor
// that runs the host's Windows and every x86-64 processor has SSE2, and
// both builds enable it (the 32-bit module with -msse2), so that one form
// of each loop is built and tested.
#pragma once

#if !defined(__SSE2__)
#error "dotmag needs SSE2: build for x86-64, or for 32-bit x86 with -msse2"
#endif

#include <emmintrin.h>
