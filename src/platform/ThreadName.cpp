#include "platform/ThreadName.h"

#include <asio/post.hpp>
#include <latch>
#include <pthread.h>
#include <string>

namespace mevo {

void nameThisThread(std::string_view name) {
    const std::string cut(name.substr(0, 15));
    pthread_setname_np(pthread_self(), cut.c_str());
}

void nameThreadsOf(asio::thread_pool& pool, unsigned threads, std::string_view name) {
    // Each task holds its thread until all have arrived, so every thread takes exactly one.
    std::latch arrived(threads);
    std::latch named(threads);
    for (unsigned i = 0; i < threads; ++i) {
        asio::post(pool, [&] {
            nameThisThread(name);
            arrived.arrive_and_wait();
            named.count_down();
        });
    }
    named.wait();
}

}  // namespace mevo
