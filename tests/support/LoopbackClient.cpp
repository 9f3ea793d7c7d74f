/*
 * Talks to a server on the loopback interface over blocking sockets and splits its HTTP replies
 * into parts. A constructor connects or throws, send pushes all its bytes, and the two reading
 * methods poll before each recv so that a silent server cannot hang a test. exchange joins these
 * steps for one request on one connection and hands the collected bytes to ParsedReply::parse.
 */
#include "support/LoopbackClient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace mevo::testing {

LoopbackClient::LoopbackClient(std::uint16_t port, bool ipv6) {
    fd_ = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw std::runtime_error("socket failed");
    // Without this, a small send could be held back until earlier bytes are acknowledged, which
    // would blur tests that send a request in pieces.
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    int result = 0;
    if (ipv6) {
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_port = htons(port);
        address.sin6_addr = in6addr_loopback;
        result = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    } else {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        result = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    if (result != 0) {
        // Saved first, because close may overwrite errno before the message is built. The
        // destructor does not run when a constructor throws, so the socket is closed here.
        const int error = errno;
        ::close(fd_);
        throw std::runtime_error(std::string("connect failed: ") + std::strerror(error));
    }
}

LoopbackClient::LoopbackClient(std::uint16_t port, const char* fromAddress, int receiveBufferBytes) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw std::runtime_error("socket failed");
    // Has to come before connect: the window offered to the server is settled from the buffer size
    // during the handshake.
    if (receiveBufferBytes > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    // The port stays 0, so the kernel picks a free one; only the source address the server sees is
    // fixed.
    if (::inet_pton(AF_INET, fromAddress, &local.sin_addr) != 1 ||
        ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd_);
        throw std::runtime_error("bind failed");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(fd_);
        throw std::runtime_error(std::string("connect failed: ") + std::strerror(error));
    }
}

LoopbackClient::~LoopbackClient() { close(); }

// An interrupted or failed poll gives none as well, just like a timeout.
std::optional<std::string> LoopbackClient::receiveSome(std::size_t most, std::chrono::milliseconds deadline) {
    pollfd waitFor{fd_, POLLIN, 0};
    if (::poll(&waitFor, 1, static_cast<int>(deadline.count())) <= 0) return std::nullopt;
    std::string received(most, '\0');
    const auto size = ::recv(fd_, received.data(), most, 0);
    if (size <= 0) return std::string();
    received.resize(static_cast<std::size_t>(size));
    return received;
}

void LoopbackClient::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // The kernel may take only part of the bytes, so the loop drops what was sent and goes on.
        // MSG_NOSIGNAL makes a closed peer an error that throws here, where SIGPIPE would end the
        // whole test process.
        const auto sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("send failed");
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

void LoopbackClient::shutdownSending() { ::shutdown(fd_, SHUT_WR); }

void LoopbackClient::close() {
    if (fd_ >= 0) ::close(fd_);
    // Makes a second call do nothing, so a test may close early and the destructor will not close
    // a descriptor number that has since been reused.
    fd_ = -1;
}

std::optional<std::string> LoopbackClient::readUntilClosed(std::chrono::milliseconds deadline) {
    std::string received;
    const auto end = std::chrono::steady_clock::now() + deadline;
    char buffer[16384];
    for (;;) {
        // Worked out anew each round, so a server that trickles bytes cannot stretch the wait past
        // the deadline. Once it passes, the bytes received so far are dropped.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd waitFor{fd_, POLLIN, 0};
        if (::poll(&waitFor, 1, static_cast<int>(left.count())) <= 0) continue;
        const auto size = ::recv(fd_, buffer, sizeof buffer, 0);
        if (size > 0) {
            received.append(buffer, static_cast<std::size_t>(size));
        } else if (size == 0 || errno != EINTR) {
            return received;  // closed (an error counts as closed: the bytes so far are what came)
        }
    }
}

std::optional<ParsedReply> ParsedReply::parse(const std::string& bytes) {
    const auto end = bytes.find("\r\n\r\n");
    if (end == std::string::npos) return std::nullopt;
    ParsedReply reply;
    std::size_t start = 0;
    std::optional<std::size_t> length;
    for (bool first = true; start < end; first = false) {
        // For the last header line this finds the start of the blank-line marker itself, so start
        // becomes end + 2 and the loop stops.
        auto lineEnd = bytes.find("\r\n", start);
        const auto line = bytes.substr(start, lineEnd - start);
        start = lineEnd + 2;
        if (first) {
            // In "HTTP/1.1 200 OK" the prefix takes 9 characters, the status is at 9 to 11 and the
            // reason starts at 13, giving 200 and "OK". An empty reason still needs the blank
            // after the status.
            if (line.rfind("HTTP/1.1 ", 0) != 0 || line.size() < 13) return std::nullopt;
            reply.status = std::stoi(line.substr(9, 3));
            reply.reason = line.substr(13);
            continue;
        }
        const auto colon = line.find(": ");
        if (colon == std::string::npos) return std::nullopt;
        reply.headers.emplace_back(line.substr(0, colon), line.substr(colon + 2));
        if (line.substr(0, colon) == "Content-Length") length = std::stoul(line.substr(colon + 2));
    }
    reply.body = bytes.substr(end + 4);
    // A reply without Content-Length (matched in exactly this spelling) gives none, and so does a
    // body that is cut short or followed by further bytes.
    if (!length || reply.body.size() != *length) return std::nullopt;
    return reply;
}

std::optional<std::string> ParsedReply::header(const std::string& name) const {
    // When a header is repeated, the first one on the wire is returned.
    for (const auto& [key, value] : headers) {
        if (key == name) return value;
    }
    return std::nullopt;
}

// The request has to make the server close the connection, for example with "Connection: close";
// on a connection kept open the read runs to its 20 s deadline and the result is none.
std::optional<ParsedReply> exchange(std::uint16_t port, std::string_view request) {
    LoopbackClient client(port);
    client.send(request);
    const auto bytes = client.readUntilClosed();
    if (!bytes) return std::nullopt;
    return ParsedReply::parse(*bytes);
}

}  // namespace mevo::testing
