/*
 * Limits glibc's allocator to two arenas unless the environment variable already holds a non-empty
 * value.
 */
#include "platform/AllocatorPolicy.h"

#include <cstdlib>
#include <malloc.h>

namespace mevo {

namespace {

constexpr int kArenas = 2;

}  // namespace

void applyAllocatorPolicy() {
    const char* chosen = std::getenv("MALLOC_ARENA_MAX");
    if (chosen && *chosen) return;
    ::mallopt(M_ARENA_MAX, kArenas);
}

}  // namespace mevo
