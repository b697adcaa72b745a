/*
 * Rounds the picture's pixels to a number of worker shares, then limits that by the cores left
 * over and a fixed ceiling.
 */
#include "tools/thread_count.h"

#include <algorithm>

int default_workers(int cores, int busy, int width, int height) {
    const long long pixels = static_cast<long long>(std::max(width, 0)) * std::max(height, 0);
    // Adding half a share rounds to the nearest: 40000 pixels give 52800 / 25600 = 2 workers.
    const long long by_size = (pixels + PIXELS_PER_WORKER / 2) / PIXELS_PER_WORKER;
    const int most = std::min(MOST_WORKERS, cores - busy);
    // The outer max comes last, so a tiny picture or no spare core still gives 1.
    return static_cast<int>(std::max(1LL, std::min<long long>(by_size, most)));
}
