#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mevo::testing {

// A plain TCP client for tests of the server: loopback only, every wait bounded.
class LoopbackClient {
public:
    // Connects to 127.0.0.1 (or ::1) on `port`; throws when it cannot.
    explicit LoopbackClient(std::uint16_t port, bool ipv6 = false);
    // IPv4 from another loopback address (127.0.0.2 and so on), optionally with a small
    // receive buffer (a peer that reads slowly or not at all). A pointer, so that a literal
    // never picks the constructor above through its conversion to bool.
    LoopbackClient(std::uint16_t port, const char* fromAddress, int receiveBufferBytes = 0);
    ~LoopbackClient();
    LoopbackClient(const LoopbackClient&) = delete;
    LoopbackClient& operator=(const LoopbackClient&) = delete;

    void send(std::string_view bytes);
    // Ends the sending side (the server reads end of data).
    void shutdownSending();
    void close();
    // Everything the server sends until it closes; none when it has not closed by the deadline.
    std::optional<std::string> readUntilClosed(std::chrono::milliseconds deadline = std::chrono::seconds(20));
    // Up to `most` bytes once some arrive; "" once the server has closed (or reset); none
    // when nothing came by the deadline.
    std::optional<std::string> receiveSome(std::size_t most, std::chrono::milliseconds deadline = std::chrono::seconds(20));

private:
    int fd_ = -1;
};

// One HTTP reply split into its parts.
struct ParsedReply {
    int status = 0;
    std::string reason;
    std::vector<std::pair<std::string, std::string>> headers;  // in wire order
    std::string body;

    // None unless `bytes` hold exactly one complete reply (status line, headers, Content-Length body).
    static std::optional<ParsedReply> parse(const std::string& bytes);
    std::optional<std::string> header(const std::string& name) const;  // exact name
};

// Sends `request` to 127.0.0.1:`port` and parses what comes back before the server closes.
std::optional<ParsedReply> exchange(std::uint16_t port, std::string_view request);

}  // namespace mevo::testing
