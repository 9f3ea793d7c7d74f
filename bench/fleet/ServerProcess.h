/*
 * Carries one child process from the choice of a port to its exit. A driver picks a free loopback
 * port, starts the program, samples it by process id while the load runs, and stops it at the end.
 * The process id is the link between these steps and the caller has to keep it. The output file
 * must outlive the stop, because a failed run prints its tail from there.
 */
#pragma once

// The real server program as a load driver runs it: started headless on a throwaway home with
// its output in a file, watched through /proc, stopped with SIGTERM (SIGKILL after 30 s).
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace mevo::bench {

// The zeroed address asks for port 0, so the kernel picks a free one and getsockname reads it
// back. Closing the socket leaves the port for the server to bind.
inline std::uint16_t freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

inline pid_t startServer(const std::string& program, const std::filesystem::path& home,
                         const std::filesystem::path& output) {
    const pid_t server = ::fork();
    if (server == 0) {
        ::setenv("MEVO_HOME", home.c_str(), 1);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        // The child leaves with 126 if its output cannot be opened and 127 if exec fails; _exit
        // skips flushing stdio buffers copied from the parent.
        if (!std::freopen(output.c_str(), "w", stdout) || !std::freopen(output.c_str(), "a", stderr)) ::_exit(126);
        ::execl(program.c_str(), program.c_str(), "--headless", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return server;
}

// Stops the server; on a failed run prints the end of its output.
inline void stopServer(pid_t server, const std::filesystem::path& output, bool failed) {
    ::kill(server, SIGTERM);
    int status = 0;
    // 600 rounds of 50 ms make the 30 s; the last round kills the child and then waits without a
    // limit, so it is reaped.
    for (int i = 0; i < 600 && ::waitpid(server, &status, WNOHANG) != server; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (i == 599) {
            ::kill(server, SIGKILL);
            ::waitpid(server, &status, 0);
        }
    }
    if (failed) {
        std::ifstream log(output);
        std::string tail((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        std::cout << "server output (last 4000 bytes):\n" << tail.substr(tail.size() > 4000 ? tail.size() - 4000 : 0);
    }
}

// The server's footprint, read from /proc.
struct Footprint {
    long rssKiB = 0;
    long threads = 0;
    long descriptors = 0;
};

// A process that has gone leaves the fields at zero, since neither the status file nor the fd
// folder can be opened.
inline Footprint footprintOf(pid_t pid) {
    Footprint footprint;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) footprint.rssKiB = std::atol(line.c_str() + 6);
        if (line.rfind("Threads:", 0) == 0) footprint.threads = std::atol(line.c_str() + 8);
    }
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", error), end;
         !error && it != end; it.increment(error)) {
        ++footprint.descriptors;
    }
    return footprint;
}

}  // namespace mevo::bench
