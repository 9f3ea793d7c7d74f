#pragma once

#include <arpa/inet.h>
#include <cstdint>
#include <cstdlib>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace mevo::bench {

// A connection to 127.0.0.1:port, or -1. A `fromLastOctet` above 0 sends it from
// 127.0.0.<fromLastOctet>, so one machine can play many peers; a `receiveBuffer` above 0
// shrinks the socket's receive window.
inline int connectToLoopback(std::uint16_t port, int fromLastOctet = 0, int receiveBuffer = 0) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    if (fromLastOctet > 0) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl((127u << 24) | static_cast<unsigned>(fromLastOctet));
        ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

inline void sendAll(int fd, const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
        const auto n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

// Everything the peer sends until it closes.
inline std::string readAll(int fd) {
    std::string reply;
    char buffer[16384];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, static_cast<std::size_t>(n));
    return reply;
}

// One request on its own connection to 127.0.0.1 (the server closes after each reply);
// the reply's status code, 0 when none came.
inline int loopbackExchange(std::uint16_t port, const std::string& request) {
    const int fd = connectToLoopback(port);
    if (fd < 0) throw std::runtime_error("connect");
    sendAll(fd, request);
    const auto reply = readAll(fd);
    ::close(fd);
    return reply.size() > 12 ? std::atoi(reply.c_str() + 9) : 0;
}

}  // namespace mevo::bench
