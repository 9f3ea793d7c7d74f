/*
 * Answers form posts over a loopback HTTP server from what the test has set up. Each path word is
 * routed to one answer() method, which records the post, prefers a scripted reply, then checks the
 * location code, and only then works from the offered orders. The documents map keeps an order
 * once offered, while the waiting queue holds just the ids still to be handed out, so an order
 * already taken can be fetched or reset. One mutex guards all of this, because the test's calls
 * and the server's handlers meet there.
 */
#include "support/FakePickupService.h"

#include <pugixml.hpp>
#include <sstream>

#include "server/http/HTTPRequest.h"

namespace mevo::testing {
namespace {

// The slash is part of the word: posts() and answerNext() match these exact strings, so "getjob"
// finds nothing where "getjob/" does.
constexpr const char* kPathWords[] = {"authenticate/", "getnextjob/", "getjob/", "confirmjob", "errorjob", "resetjob/"};

FakeReply xml(std::string document) { return FakeReply::text(200, std::move(document), "application/xml; charset=utf-8"); }

std::string signInDocument(const std::string& accountName, const std::string& locationName) {
    pugi::xml_document document;
    auto root = document.append_child("authentication");
    root.append_child("message").text().set("Valid Account");
    root.append_child("accountname").text().set(accountName.c_str());
    root.append_child("locationname").text().set(locationName.c_str());
    std::ostringstream out;
    document.save(out);
    return out.str();
}

// An unset value leaves the element out altogether, while a set but empty string still gets its
// element.
void addText(pugi::xml_node parent, const char* name, const std::optional<std::string>& value) {
    if (value) parent.append_child(name).text().set(value->c_str());
}

}  // namespace

FakePickupService::FakePickupService(std::string acceptedCode, bool https, std::string basePath)
    : server_(https), acceptedCode_(std::move(acceptedCode)), basePath_(std::move(basePath)) {
    // Routes are added in the body, once every member that answer() reads has been built. The base
    // path brings no slash at its end: "/prints" and "getjob/" join to "/prints/getjob/".
    for (const char* word : kPathWords) {
        const std::string pathWord = word;
        // The word is captured by value because the handler outlives this turn of the loop.
        server_.respond("POST", basePath_ + "/" + pathWord,
                        [this, pathWord](const http::HTTPRequest& request) { return answer(pathWord, request); });
    }
}

// Members are destroyed in reverse order, so without this stop the server, declared first, would
// outlive the mutex and maps its handlers use.
FakePickupService::~FakePickupService() { server_.stop(); }

std::string FakePickupService::baseUrl() const { return server_.url(basePath_); }

void FakePickupService::offer(const std::string& orderId, std::string document) {
    const std::lock_guard lock(mutex_);
    // Offering the same id twice replaces its document but queues the id twice, so getnextjob
    // hands out the newer document both times.
    documents_[orderId] = std::move(document);
    waiting_.push_back(orderId);
}

void FakePickupService::offer(const RemotePrintJob& job) { offer(job.orderId, pickupOrderDocument(job)); }

void FakePickupService::answerNext(const std::string& pathWord, FakeReply reply) {
    const std::lock_guard lock(mutex_);
    // Replies for one word queue up, and each is used by a single post, oldest first.
    scripted_[pathWord].push_back(std::move(reply));
}

void FakePickupService::setAccount(std::string accountName, std::string locationName) {
    const std::lock_guard lock(mutex_);
    accountName_ = std::move(accountName);
    locationName_ = std::move(locationName);
}

std::vector<FakePickupService::Form> FakePickupService::posts(const std::string& pathWord) const {
    const std::lock_guard lock(mutex_);
    std::vector<Form> out;
    for (const auto& [word, form] : posts_) {
        if (word == pathWord) out.push_back(form);
    }
    return out;
}

FakeReply FakePickupService::answer(const std::string& pathWord, const http::HTTPRequest& request) {
    Form form = http::HTTPRequest::parseQueryString(request.body.value_or(""));
    const std::lock_guard lock(mutex_);
    // Recorded before any check, so refused and scripted posts show up in posts() too. The form is
    // copied because it is still read below.
    posts_.emplace_back(pathWord, form);
    // This comes ahead of the location code check, so a scripted reply also goes to a post with a
    // wrong code.
    if (auto& scripted = scripted_[pathWord]; !scripted.empty()) {
        FakeReply reply = std::move(scripted.front());
        scripted.pop_front();
        return reply;
    }
    // A missing field reads as an empty string here, the same as one sent empty.
    if (form["locationcode"] != acceptedCode_) return FakeReply::text(403, "Unknown location");
    const std::string orderId = form["orderid"];
    if (pathWord == "authenticate/") return xml(signInDocument(accountName_, locationName_));
    if (pathWord == "getnextjob/") {
        if (waiting_.empty()) return FakeReply::text(404, "No jobs");
        const std::string next = waiting_.front();
        waiting_.pop_front();
        // The lookup finds a document for each queued id, since offer() stores one with the id and
        // resetjob queues only known ids.
        return xml(documents_[next]);
    }
    const auto known = documents_.find(orderId);
    if (pathWord == "getjob/") return known == documents_.end() ? FakeReply::text(404, "Not found") : xml(known->second);
    if (pathWord == "resetjob/") {
        if (known == documents_.end()) return FakeReply::text(404, "Not found");
        // Put at the front, so the reset order is the next one out: with B and C waiting,
        // resetting A gives A, B, C.
        waiting_.push_front(orderId);
    }
    // Reached by confirmjob and errorjob, which change no queue and accept an unknown order id,
    // and by a resetjob that succeeded.
    return FakeReply::text(200, "OK");
}

RemotePrintJob oneItemOrder(const std::string& orderId, const std::string& imageUrl) {
    RemotePrintJob order;
    order.orderId = orderId;
    order.deliveryMethod = RemotePrintRoute::ship;
    RemotePrintItem print;
    print.printId = "P1";
    print.code = "AB12";
    print.pluCode = "4x6";
    print.hiResCDNUrl = imageUrl;
    order.items = {print};
    return order;
}

std::string pickupOrderDocument(const RemotePrintJob& job) {
    pugi::xml_document document;
    auto order = document.append_child("order");
    order.append_attribute("id").set_value(job.orderId.c_str());
    if (job.deliveryMethod) addText(order, "deliverymethod", std::string(job.deliveryMethod->rawValue()));
    addText(order, "account", job.account);
    addText(order, "location", job.location);
    addText(order, "shippingaddress", job.shipAddress);
    addText(order, "customername", job.customerName);
    addText(order, "phone", job.customerPhone);
    addText(order, "email", job.customerEmail);
    addText(order, "table", job.table);
    // Written even when the job has no items, so the document then holds an empty list.
    auto items = order.append_child("items");
    for (const auto& item : job.items) {
        auto element = items.append_child("item");
        addText(element, "printid", item.printId);
        addText(element, "code", item.code);
        addText(element, "filename", item.filename);
        addText(element, "localfilelocation", item.localFileLocation);
        addText(element, "plucode", item.pluCode);
        addText(element, "printhirescdn", item.hiResCDNUrl);
        if (item.route) addText(element, "route", std::string(item.route->rawValue()));
    }
    std::ostringstream out;
    document.save(out);
    return out.str();
}

}  // namespace mevo::testing
