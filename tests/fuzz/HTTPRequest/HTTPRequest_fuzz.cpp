// The kiosk request parser: the incremental reader, fed the input whole, byte by byte and in
// chunks cut at pseudo-random points, must reach the same state every time, and that state
// must be what the whole-buffer parse and the reader's limits predict.
#include <optional>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "server/http/HTTPRequest.h"
#include "server/http/RequestReader.h"

namespace {

using mevo::http::HTTPRequest;
using mevo::http::RequestReader;
using Status = RequestReader::Status;

bool sameRequest(const HTTPRequest& a, const HTTPRequest& b) {
    return a.method == b.method && a.path == b.path && a.queryParameters == b.queryParameters &&
           a.headers == b.headers && a.body == b.body;
}

// Chunk lengths from the bytes themselves (FNV-1a, then xorshift): the same input always
// splits the same way, so a crash file replays as found.
std::vector<std::size_t> chunkLengths(std::string_view bytes) {
    std::uint64_t state = 1469598103934665603ull;
    for (const char c : bytes) state = (state ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    std::vector<std::size_t> lengths;
    std::size_t total = 0;
    while (total < bytes.size()) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const std::size_t length = 1 + state % 97;
        lengths.push_back(length);
        total += length;
    }
    return lengths;
}

struct Outcome {
    Status status;
    std::optional<HTTPRequest> request;
};

Outcome feedChunks(std::string_view bytes, const std::vector<std::size_t>& lengths, RequestReader::Limits limits) {
    RequestReader reader(limits);
    std::size_t offset = 0;
    for (const std::size_t length : lengths) {
        if (offset >= bytes.size()) break;
        const auto chunk = bytes.substr(offset, length);
        offset += chunk.size();
        const Status status = reader.feed(chunk);
        FUZZ_REQUIRE(status == reader.status());
        if (status == Status::incomplete) FUZZ_REQUIRE(reader.bufferedBytes() <= offset);
    }
    if (reader.status() == Status::complete) return {Status::complete, reader.request()};
    return {reader.status(), std::nullopt};
}

// What the reader must report for the whole input, from the pure parser and the limits.
Status expectedStatus(std::string_view bytes, RequestReader::Limits limits) {
    const auto end = HTTPRequest::headerEnd(bytes);
    if (!end) return bytes.size() >= 3 && bytes.size() - 3 > limits.maxHeaderBytes ? Status::tooLarge : Status::incomplete;
    if (*end > limits.maxHeaderBytes) return Status::tooLarge;
    const auto head = HTTPRequest::parseHeaderBlock(bytes.substr(0, *end));
    if (!head) return Status::incomplete;
    const auto length = head->contentLength();
    if (length && *length > limits.maxBodyBytes) return Status::tooLarge;
    return HTTPRequest::parse(bytes) ? Status::complete : Status::incomplete;
}

void check(std::string_view bytes, RequestReader::Limits limits) {
    const Status expected = expectedStatus(bytes, limits);
    const auto whole = HTTPRequest::parse(bytes);

    std::vector<std::vector<std::size_t>> splits;
    splits.push_back({bytes.size()});
    splits.push_back(std::vector<std::size_t>(bytes.size(), 1));
    splits.push_back(chunkLengths(bytes));
    for (const auto& lengths : splits) {
        const Outcome outcome = feedChunks(bytes, lengths, limits);
        FUZZ_REQUIRE(outcome.status == expected);
        if (outcome.status == Status::complete) {
            FUZZ_REQUIRE(whole.has_value());
            FUZZ_REQUIRE(sameRequest(*outcome.request, *whole));
        }
    }
    if (whole) {
        // Whatever the parser accepts reads back as itself through the public accessors.
        for (const auto& [name, value] : whole->headers) FUZZ_REQUIRE(whole->header(name) == value);
        if (whole->body) FUZZ_REQUIRE(whole->contentLength() == static_cast<std::int64_t>(whole->body->size()));
        FUZZ_REQUIRE(mevo::http::methodFromText(mevo::http::toString(whole->method)) == whole->method);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = mevo::fuzz::bytesOf(data, size);
    check(bytes, RequestReader::Limits{});
    // Limits small enough that fuzzed inputs reach them.
    check(bytes, RequestReader::Limits{.maxHeaderBytes = 96, .maxBodyBytes = 64});
    return 0;
}
