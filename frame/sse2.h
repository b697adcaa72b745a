// The module's vector code is SSE2 and has no other form: every processor
// that runs the host's Windows and every x86-64 processor has SSE2, and
// both builds enable it (the 32-bit module with -msse2), so that one form
// of each loop is built and tested.
#pragma once

#if !defined(__SSE2__)
#error "dotmag needs SSE2: build for x86-64, or for 32-bit x86 with -msse2"
#endif

#include <emmintrin.h>

// Sixteen bytes from any address.
inline __attribute__((always_inline)) __m128i load_unaligned(const void* at) {
    return _mm_loadu_si128(static_cast<const __m128i*>(at));
}

// Eight bytes from any address in a vector's low half, the high half 0.
inline __attribute__((always_inline)) __m128i load_low_half(const void* at) {
    return _mm_loadl_epi64(static_cast<const __m128i*>(at));
}
