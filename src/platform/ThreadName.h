#pragma once

#include <asio/thread_pool.hpp>
#include <string_view>

namespace mevo {

// Names the calling thread, as top, perf and /proc/<pid>/task/*/comm show it ("mevo-main",
// "mevo-io"...), so each thread's share of the CPU can be read from outside. Linux keeps 15
// bytes of a name; longer names are cut.
void nameThisThread(std::string_view name);

// Names each of a fresh pool's `threads` threads. Returns once every one of them is named.
void nameThreadsOf(asio::thread_pool& pool, unsigned threads, std::string_view name);

}  // namespace mevo
