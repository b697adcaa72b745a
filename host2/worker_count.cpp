/*
 * Sizes the worker pool, an environment setting taking precedence over the machine's core count.
 */
#include "host2/worker_count.h"

#include <algorithm>
#include <cstdlib>

#include "engine/frame_engine.h"
#include "platform/worker_pool.h"

int pool_worker_count() {
    const char* text = std::getenv("DOTMAG_THREADS");
    if (text != nullptr) {
        char* end = nullptr;
        const long n = std::strtol(text, &end, 10);
        // Empty text leaves end at text and "8x" stops at the x, so both fall back to the cores.
        if (end != text && *end == '\0' && n >= 1 && n <= MAX_WORKERS) return static_cast<int>(n);
    }
    return std::min(machine_cores(), MAX_WORKERS);
}
