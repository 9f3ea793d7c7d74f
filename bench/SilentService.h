/*
 * Plays a service that hangs, or one that gives a fixed answer. The constructor binds and listens
 * before it starts a thread, so a client can connect as soon as the object exists. That thread
 * accepts in a loop and either keeps the socket open in held_ or passes it to answer(). The
 * destructor ends the loop, joins the thread and only then closes the held sockets.
 */
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace mevo::bench {

// An outside service on 127.0.0.1 that accepts every connection and never says a word, until
// it goes. With `reply` set it instead answers each request with that text (200, closed
// after), for a service that must speak before the hang that is measured.
class SilentService {
public:
    explicit SilentService(std::string reply = {}) : answer_(std::move(reply)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 512) != 0) {
            throw std::runtime_error("listen");
        }
        // The bind asked for port 0, which lets the system choose a free one; this reads back
        // which, for port() and url().
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            while (!stopped_) {
                const int client = ::accept(fd_, nullptr, nullptr);
                // accept() fails once the destructor shuts the listening socket, which ends the
                // thread.
                if (client < 0) return;
                ++accepted_;
                if (!answer_.empty()) {
                    answer(client);
                    continue;
                }
                const std::lock_guard lock(mutex_);
                // Kept open because a closed socket would tell the client at once that nothing is
                // coming, and there would be no hang.
                held_.push_back(client);
            }
        });
    }
    ~SilentService() {
        stopped_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        // After the join no thread adds to held_, so the loop below needs no lock.
        thread_.join();
        for (const int client : held_) ::close(client);
    }
    SilentService(const SilentService&) = delete;
    SilentService& operator=(const SilentService&) = delete;

    std::uint16_t port() const { return port_; }
    std::string url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int accepted() const { return accepted_; }

private:
    // Reads the head and any announced body, then answers and closes.
    void answer(int client) const {
        std::string request;
        char buffer[4096];
        for (ssize_t n; request.find("\r\n\r\n") == std::string::npos && (n = ::recv(client, buffer, sizeof buffer, 0)) > 0;) {
            request.append(buffer, static_cast<std::size_t>(n));
        }
        const auto headEnd = request.find("\r\n\r\n");
        std::size_t length = 0;
        for (const char* name : {"Content-Length: ", "content-length: "}) {
            if (const auto at = request.find(name); at != std::string::npos && at < headEnd) {
                length = std::stoul(request.substr(at + std::string(name).size()));
            }
        }
        // With the head ending at byte 100 and a length of 20 it reads on to 124 bytes, 4 being
        // the blank line's. Closing with unread input can make TCP reset the connection and lose
        // the reply.
        for (ssize_t n; headEnd != std::string::npos && request.size() < headEnd + 4 + length &&
                        (n = ::recv(client, buffer, sizeof buffer, 0)) > 0;) {
            request.append(buffer, static_cast<std::size_t>(n));
        }
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: " +
                                  std::to_string(answer_.size()) + "\r\n\r\n" + answer_;
        for (std::size_t sent = 0; sent < reply.size();) {
            // A send may take only part of the text. MSG_NOSIGNAL turns a peer that has gone into
            // an error here instead of a SIGPIPE, which would by default end the program.
            const auto n = ::send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        ::close(client);
    }

    const std::string answer_;
    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopped_ = false;
    std::atomic<int> accepted_ = 0;
    std::mutex mutex_;
    std::vector<int> held_;
    std::thread thread_;
};

}  // namespace mevo::bench
