// Keeps kiosks' command long polls waiting on a server, as a venue's fleet does, so a load
// run can measure what they cost everyone else. Each poller asks GET /kioskcommands with the
// longest wait, reads the reply and asks again at once. Pollers are spread 4 to a source
// address over 127.0.0.1-250, so the server's per-address limits (4 waiting polls) do not
// answer them at once.
//   long_poll_holder PORT COUNT
// Prints "waiting N" once every poll has been sent, then runs until SIGINT or SIGTERM.
#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/signal_set.hpp>
#include <asio/write.hpp>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../BenchSize.h"

namespace {

constexpr int kSourceAddresses = 250;
constexpr int kPollsPerAddress = 4;

class Poller : public std::enable_shared_from_this<Poller> {
public:
    Poller(asio::io_context& io, std::uint16_t port, int index, std::atomic<int>& sent)
        : io_(io), port_(port), index_(index), sent_(sent), socket_(io) {}

    void start() {
        socket_ = asio::ip::tcp::socket(io_);
        std::error_code error;
        socket_.open(asio::ip::tcp::v4(), error);
        const auto source = asio::ip::make_address_v4("127.0.0." + std::to_string(1 + (index_ / kPollsPerAddress) % kSourceAddresses));
        if (!error) socket_.bind(asio::ip::tcp::endpoint(source, 0), error);
        if (error) {
            std::fprintf(stderr, "long_poll_holder: %s\n", error.message().c_str());
            return;
        }
        request_ = "GET /kioskcommands?kioskId=bench-" + std::to_string(index_) +
                   "&wait=30 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        socket_.async_connect({asio::ip::make_address_v4("127.0.0.1"), port_}, [self = shared_from_this()](std::error_code e) {
            if (e) return self->retry();
            asio::async_write(self->socket_, asio::buffer(self->request_), [self](std::error_code e2, std::size_t) {
                if (e2) return self->retry();
                if (!self->counted_) {
                    self->counted_ = true;
                    ++self->sent_;
                }
                self->reply_.clear();
                asio::async_read(self->socket_, asio::dynamic_buffer(self->reply_),
                                 [self](std::error_code, std::size_t) { self->start(); });
            });
        });
    }

private:
    void retry() {
        std::error_code ignored;
        socket_.close(ignored);
        start();
    }

    asio::io_context& io_;
    const std::uint16_t port_;
    const int index_;
    std::atomic<int>& sent_;
    asio::ip::tcp::socket socket_;
    std::string request_;
    std::string reply_;
    bool counted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: long_poll_holder PORT COUNT\n");
        return 2;
    }
    const auto port = static_cast<std::uint16_t>(std::atoi(argv[1]));
    const int count = std::atoi(argv[2]);
    asio::io_context io;
    std::atomic<int> sent = 0;
    std::vector<std::shared_ptr<Poller>> pollers;
    for (int i = 0; i < count; ++i) {
        pollers.push_back(std::make_shared<Poller>(io, port, i, sent));
        pollers.back()->start();
    }
    asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](std::error_code, int) { io.stop(); });
    // Until every poll is out; then the count is reported once.
    while (sent < count && !io.stopped()) io.run_one();
    std::printf("waiting %d\n", sent.load());
    std::fflush(stdout);
    if (mevo::bench::smoke()) return 0;  // a smoke run ends once its polls are out
    io.run();
    return 0;
}
