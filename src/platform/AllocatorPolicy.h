#pragma once

namespace mevo {

// The allocator's settings for a long-running server, chosen here once and applied first
// thing in main(), before any other thread exists.
//
// glibc gives every thread that allocates while another holds the lock an arena of its own
// (up to eight per core), and memory freed into an arena is seldom handed back: under a
// fleet of kiosks the arenas, not the live data, were most of the resident memory. Two
// arenas keep lock contention low for the few threads that allocate much (sockets, workers)
// while bounding what freed memory can pin. MALLOC_ARENA_MAX in the environment still wins.
void applyAllocatorPolicy();

}  // namespace mevo
