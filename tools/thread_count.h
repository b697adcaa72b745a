// The host's workers when --threads is not given. Waking a worker costs
// about as much as a small share of a frame, and a video's reader and
// writer threads want cores of their own, so that every core is not the
// fastest count: the count grows with the picture, a worker for each
// PIXELS_PER_WORKER source pixels, up to MOST_WORKERS, past which the
// memory's bandwidth and the video writer's conversion bound every mode
// (bench/README.md, "The default thread count").
#pragma once

// Source pixels a worker's share should have at least.
constexpr long long PIXELS_PER_WORKER = 25600;
constexpr int MOST_WORKERS = 6;

// The workers for a width by height picture on `cores` cores, of which
// `busy` run other threads of the tool (a video's reader and writer):
// at least 1.
int default_workers(int cores, int busy, int width, int height);
