/*
 * Plays a print scheduler that libcups can talk to over plain HTTP on the loopback address. One
 * thread accepts connections and gives each a thread that unpacks HTTP requests, hands the IPP
 * body to `answer` and sends back its reply. Print jobs are kept with their attributes and
 * document bytes for the test to inspect. A test can hold documents back: the request is then
 * fully read but neither recorded nor answered until release. Waits on sockets are short polls, so
 * that the threads notice the stop flag.
 */
#include "support/FakeIppScheduler.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <cups/ipp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <stdexcept>

namespace mevo::testing {
namespace {

// The longest a waiting thread takes to notice that the fake is stopping.
constexpr int kPollMilliseconds = 50;
// Every job is reported under this one id, so the id cannot tell jobs apart.
constexpr int kJobId = 41;

// A read position over a body it does not own. After the attributes are parsed, `offset` marks
// where the document's bytes begin.
struct Reader {
    const std::string& bytes;
    std::size_t offset = 0;
};

ssize_t readFrom(void* context, ipp_uchar_t* buffer, size_t bytes) {
    auto* reader = static_cast<Reader*>(context);
    // Hands out no more than is left; at the end that is 0, which tells libcups the input is over.
    const std::size_t count = std::min(bytes, reader->bytes.size() - reader->offset);
    std::memcpy(buffer, reader->bytes.data() + reader->offset, count);
    reader->offset += count;
    return static_cast<ssize_t>(count);
}

ssize_t appendTo(void* context, ipp_uchar_t* buffer, size_t bytes) {
    static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(buffer), bytes);
    return static_cast<ssize_t>(bytes);
}

// Reads more of the connection into `buffer`; false when the peer left or the fake stops.
bool readMore(int fd, std::string& buffer, const std::atomic<bool>& stopping) {
    while (!stopping) {
        pollfd pfd{fd, POLLIN, 0};
        // A timeout is no error here: the loop goes round and looks at the stop flag again.
        if (::poll(&pfd, 1, kPollMilliseconds) <= 0) continue;
        char chunk[16384];
        const auto got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(got));
        return true;
    }
    return false;
}

bool sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // A peer that has left gives an error here instead of a signal that would end the test
        // program. `send` may take only part of the bytes, hence the loop.
        const auto sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

std::string lower(std::string text) {
    // `tolower` is undefined for negative values, which a plain char above 127 can have.
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Expects `name` in lower case and finds it in any case. The leading line break in the search
// makes it match only at the start of a line, never in the middle of another header.
std::optional<std::string> header(const std::string& head, const std::string& name) {
    const auto lowered = lower(head);
    const auto at = lowered.find("\r\n" + name + ":");
    if (at == std::string::npos) return std::nullopt;
    // The 3 covers "\r\n" before the name and ":" after it; for "expect" the value starts 9
    // characters on.
    const auto start = at + name.size() + 3;
    auto value = head.substr(start, head.find("\r\n", start) - start);
    value.erase(0, value.find_first_not_of(' '));
    return value;
}

std::string printerFromUri(ipp_t* request) {
    ipp_attribute_t* uri = ippFindAttribute(request, "printer-uri", IPP_TAG_URI);
    if (!uri) return "";
    const std::string text = ippGetString(uri, 0, nullptr);
    return text.substr(text.rfind('/') + 1);
}

}  // namespace

FakeIppScheduler::FakeIppScheduler(std::vector<Printer> printers) : printers_(std::move(printers)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in `address` is 0, so the system picks one, and `getsockname` puts it back into
    // `address`.
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("the fake scheduler cannot listen");
    }
    port_ = ntohs(address.sin_port);
    // Started last, when the socket already listens and the port is known.
    thread_ = std::thread([this] { serve(); });
}

FakeIppScheduler::~FakeIppScheduler() {
    // The flag is set first, then held documents are let go: a connection waiting on the hold does
    // not look at the flag, and the join would wait for it forever.
    stopping_ = true;
    releaseDocuments();
    thread_.join();
    ::close(listener_);
}

std::string FakeIppScheduler::address() const { return "127.0.0.1:" + std::to_string(port_); }

void FakeIppScheduler::holdDocuments() {
    const std::lock_guard lock(holdMutex_);
    holding_ = true;
}

void FakeIppScheduler::releaseDocuments() {
    {
        const std::lock_guard lock(holdMutex_);
        holding_ = false;
    }
    holdChanged_.notify_all();
}

bool FakeIppScheduler::waitForHeldDocument(std::chrono::milliseconds deadline) {
    std::unique_lock lock(holdMutex_);
    // `held_` is not lowered on release, so after a first held document this returns true at once.
    return holdChanged_.wait_for(lock, deadline, [this] { return held_ > 0; });
}

std::vector<FakeIppScheduler::Job> FakeIppScheduler::jobs() const {
    const std::lock_guard lock(mutex_);
    return jobs_;
}

// libcups may open a second connection while its first is still open, so each has a
// thread of its own; all end when the fake stops.
void FakeIppScheduler::serve() {
    std::vector<std::thread> connections;
    while (!stopping_) {
        pollfd pfd{listener_, POLLIN, 0};
        if (::poll(&pfd, 1, kPollMilliseconds) <= 0) continue;
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // The connection's thread owns `fd` and closes it once the serving ends, whatever the
        // reason.
        connections.emplace_back([this, fd] {
            serveConnection(fd);
            ::close(fd);
        });
    }
    for (auto& connection : connections) connection.join();
}

void FakeIppScheduler::serveConnection(int fd) {
    // Lives as long as the connection, since bytes of the next request may arrive together with
    // this one.
    std::string buffer;
    while (!stopping_) {
        std::size_t headEnd;
        while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
            if (!readMore(fd, buffer, stopping_)) return;
        }
        // Keeps the last header's line break, which `header` needs to find the end of its value.
        const std::string head = buffer.substr(0, headEnd + 2);
        buffer.erase(0, headEnd + 4);
        // Such a client holds its body back until it is told to go on, so the reading below would
        // wait in vain.
        if (const auto expect = header(head, "expect"); expect && lower(*expect) == "100-continue") {
            if (!sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n")) return;
        }
        std::string body;
        if (const auto encoding = header(head, "transfer-encoding"); encoding && lower(*encoding) == "chunked") {
            for (;;) {
                std::size_t lineEnd;
                while ((lineEnd = buffer.find("\r\n")) == std::string::npos) {
                    if (!readMore(fd, buffer, stopping_)) return;
                }
                const auto size = std::stoul(buffer.substr(0, lineEnd), nullptr, 16);
                // A chunk is its size line, the data and a closing line break. For "1a" the size
                // is 26, and 2 + 2 + 26 + 2 = 32 bytes must be there.
                while (buffer.size() < lineEnd + 2 + size + 2) {
                    if (!readMore(fd, buffer, stopping_)) return;
                }
                body.append(buffer, lineEnd + 2, size);
                buffer.erase(0, lineEnd + 2 + size + 2);
                // The chunk of size 0 ends the body; its bytes are already removed, so the next
                // request starts cleanly.
                if (size == 0) break;
            }
        } else {
            const auto length = std::stoul(header(head, "content-length").value_or("0"));
            while (buffer.size() < length) {
                if (!readMore(fd, buffer, stopping_)) return;
            }
            body = buffer.substr(0, length);
            buffer.erase(0, length);
        }
        // Bytes 2 and 3 of an IPP request are its operation.
        const int operation = body.size() > 3 ? (static_cast<unsigned char>(body[2]) << 8) | static_cast<unsigned char>(body[3]) : 0;
        // Only requests that carry a document are held; creating a job and asking about printers
        // go through.
        if (operation == IPP_OP_PRINT_JOB || operation == IPP_OP_SEND_DOCUMENT) {
            std::unique_lock lock(holdMutex_);
            if (holding_) {
                ++held_;
                holdChanged_.notify_all();
                // The wait gives up the lock, so `releaseDocuments` can take it and clear the
                // flag.
                holdChanged_.wait(lock, [this] { return !holding_; });
            }
        }
        const auto reply = answer(body);
        const std::string response = "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " +
                                     std::to_string(reply.size()) + "\r\n\r\n" + reply;
        if (!sendAll(fd, response)) return;
    }
}

std::string FakeIppScheduler::answer(const std::string& body) {
    const std::lock_guard lock(mutex_);
    Reader reader{body};
    ipp_t* request = ippNew();
    // Parsing ends with the attributes and leaves the document unread. A body that is not valid
    // IPP gets an empty reply.
    if (ippReadIO(&reader, &readFrom, 1, nullptr, request) != IPP_STATE_DATA) {
        ippDelete(request);
        return "";
    }
    // Takes over the request's id and starts out as successful, so the cases below set a status
    // only for errors.
    ipp_t* response = ippNewResponse(request);
    const auto addPrinter = [&](const Printer& printer) {
        ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr, printer.name.c_str());
        ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_URI, "printer-uri-supported", nullptr,
                     ("ipp://" + address() + "/printers/" + printer.name).c_str());
        ippAddInteger(response, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
        ippAddInteger(response, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-type", CUPS_PRINTER_LOCAL);
        ippAddBoolean(response, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
        if (!printer.mediaDefault.empty()) {
            ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "media-default", nullptr, printer.mediaDefault.c_str());
        }
    };
    const auto find = [&](const std::string& name) -> const Printer* {
        for (const auto& printer : printers_) {
            if (printer.name == name) return &printer;
        }
        return nullptr;
    };
    switch (ippGetOperation(request)) {
        case IPP_OP_CUPS_GET_PRINTERS:
            for (std::size_t i = 0; i < printers_.size(); ++i) {
                // Keeps the printers in separate groups; otherwise their attributes would run
                // together as one printer.
                if (i > 0) ippAddSeparator(response);
                addPrinter(printers_[i]);
            }
            break;
        case IPP_OP_CUPS_GET_DEFAULT:
            if (printers_.empty()) {
                ippSetStatusCode(response, IPP_STATUS_ERROR_NOT_FOUND);
            } else {
                // The first printer given to the constructor counts as the default.
                addPrinter(printers_.front());
            }
            break;
        case IPP_OP_GET_PRINTER_ATTRIBUTES:
            if (const auto* printer = find(printerFromUri(request))) {
                addPrinter(*printer);
            } else {
                ippSetStatusCode(response, IPP_STATUS_ERROR_NOT_FOUND);
            }
            break;
        case IPP_OP_CREATE_JOB:
        case IPP_OP_PRINT_JOB:
        case IPP_OP_SEND_DOCUMENT: {
            // Print-Job makes a job and brings its document at once; Create-Job only makes the
            // job, and Send-Document adds the data later.
            if (ippGetOperation(request) != IPP_OP_SEND_DOCUMENT) {
                Job job;
                job.printer = printerFromUri(request);
                for (ipp_attribute_t* a = ippFirstAttribute(request); a; a = ippNextAttribute(request)) {
                    // Skips the request's own attributes, such as the printer's address, and
                    // separators, which have no name.
                    if (ippGetGroupTag(a) != IPP_TAG_JOB || !ippGetName(a)) continue;
                    char value[1024];
                    ippAttributeString(a, value, sizeof value);
                    job.attributes[ippGetName(a)] = value;
                }
                jobs_.push_back(std::move(job));
            }
            if (ippGetOperation(request) != IPP_OP_CREATE_JOB && !jobs_.empty()) {
                // Whatever follows the attributes is document data. It is appended to the latest
                // job, so a document sent in several parts comes out whole.
                jobs_.back().document.append(body, reader.offset, std::string::npos);
            }
            ippAddInteger(response, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", kJobId);
            ippAddInteger(response, IPP_TAG_JOB, IPP_TAG_ENUM, "job-state", IPP_JSTATE_PENDING);
            break;
        }
        default:
            break;
    }
    std::string out;
    // Resets the state so that writing starts from the message's first byte.
    ippSetState(response, IPP_STATE_IDLE);
    ippWriteIO(&out, &appendTo, 1, nullptr, response);
    ippDelete(response);
    ippDelete(request);
    return out;
}

}  // namespace mevo::testing
