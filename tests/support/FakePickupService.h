#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "models/RemotePrintJob.h"
#include "support/FakeHttpServer.h"

namespace mevo::testing {

// The online pickup service on a loopback fake: its six form posts under `basePath`, answered
// from the orders the test offers. A post whose locationcode is not the accepted code gets
// 403. getnextjob hands out the offered orders in turn (404 when none is waiting), getjob
// gives a known order's document (else 404), resetjob offers a known order again, confirmjob
// and errorjob answer 200. A reply given to answerNext goes out instead (the post is recorded);
// one queued on server() directly bypasses the fake altogether.
class FakePickupService {
public:
    explicit FakePickupService(std::string acceptedCode, bool https = false, std::string basePath = "/prints");
    // Stops the server first: its thread answers from the members below.
    ~FakePickupService();
    FakePickupService(const FakePickupService&) = delete;
    FakePickupService& operator=(const FakePickupService&) = delete;

    FakeHttpServer& server() { return server_; }
    // "http://127.0.0.1:<port>/prints"
    std::string baseUrl() const;

    void offer(const std::string& orderId, std::string document);
    void offer(const RemotePrintJob& job);
    // The next post to the path word gets `reply`, whatever its form.
    void answerNext(const std::string& pathWord, FakeReply reply);
    // The names an authenticate post that signs in answers with.
    void setAccount(std::string accountName, std::string locationName);

    using Form = std::map<std::string, std::string>;
    // The decoded form of every post that reached the path word ("confirmjob", "resetjob/"),
    // in order of arrival.
    std::vector<Form> posts(const std::string& pathWord) const;

private:
    FakeReply answer(const std::string& pathWord, const http::HTTPRequest& request);

    FakeHttpServer server_;
    const std::string acceptedCode_;
    const std::string basePath_;

    mutable std::mutex mutex_;
    std::map<std::string, std::string> documents_;
    std::deque<std::string> waiting_;
    std::map<std::string, std::deque<FakeReply>> scripted_;
    std::string accountName_ = "Harbour Studio";
    std::string locationName_ = "Pier 3";
    std::vector<std::pair<std::string, Form>> posts_;
};

// An order shipped home with one 4x6 print of code AB12 whose image is at `imageUrl`.
RemotePrintJob oneItemOrder(const std::string& orderId, const std::string& imageUrl);

// An order document as the pickup service writes it, holding every field of `job` that is set.
std::string pickupOrderDocument(const RemotePrintJob& job);

}  // namespace mevo::testing
