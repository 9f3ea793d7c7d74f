#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mevo::testing {

// A print scheduler on 127.0.0.1 (an ephemeral port, a thread of its own) speaking just
// enough IPP over HTTP for libcups: it lists its printers (the first is the default), tells
// each one's attributes and takes jobs, keeping each document with its job attributes.
class FakeIppScheduler {
public:
    struct Printer {
        std::string name;
        std::string mediaDefault;  // a PWG media name; "" for none
    };
    struct Job {
        std::string printer;
        std::map<std::string, std::string> attributes;  // job attributes as sent, text only
        std::string document;
    };

    explicit FakeIppScheduler(std::vector<Printer> printers);
    ~FakeIppScheduler();
    FakeIppScheduler(const FakeIppScheduler&) = delete;
    FakeIppScheduler& operator=(const FakeIppScheduler&) = delete;

    // "127.0.0.1:<port>".
    std::string address() const;
    std::vector<Job> jobs() const;

    // A scheduler that never answers a document: each one is read and then held, unanswered,
    // until releaseDocuments() or the fake's end.
    void holdDocuments();
    void releaseDocuments();
    // Waits (bounded) until a held document has arrived.
    bool waitForHeldDocument(std::chrono::milliseconds deadline = std::chrono::seconds(20));

private:
    void serve();
    void serveConnection(int fd);
    std::string answer(const std::string& body);

    std::vector<Printer> printers_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_ = false;
    mutable std::mutex mutex_;
    std::vector<Job> jobs_;
    std::mutex holdMutex_;
    std::condition_variable holdChanged_;
    bool holding_ = false;
    int held_ = 0;
    std::thread thread_;
};

}  // namespace mevo::testing
