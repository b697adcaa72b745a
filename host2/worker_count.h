// How many workers the module's pool has: this host offers no thread
// service and says nothing of the machine.
#pragma once

// DOTMAG_THREADS when it holds a whole number from 1 to MAX_WORKERS, else
// the machine's cores (at most MAX_WORKERS).
int pool_worker_count();
