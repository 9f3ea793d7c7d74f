/*
 * Feeds raw request bytes to RequestReader in pieces of different sizes and checks the status it
 * reports, with HTTPRequest::parse as the reference where limits play no part. The reader moves
 * from incomplete to complete, tooLarge or refused, and the tests rely on it staying there when
 * more bytes arrive. Limits are checked before the body gate is asked, and the gate before any
 * body is kept.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "server/http/RequestReader.h"

namespace mevo {
namespace {

using namespace mevo::http;

using Status = RequestReader::Status;

// Compares field by field so that a request built up from pieces must equal the one parsed in a
// single pass, headers and query included.
bool sameRequest(const HTTPRequest& a, const HTTPRequest& b) {
    return a.method == b.method && a.path == b.path && a.queryParameters == b.queryParameters && a.headers == b.headers &&
           a.body == b.body;
}

// Returns the status after the last piece only, and keeps feeding after the reader has decided, so
// a final status must survive further input. The last piece may be short: 12 bytes in chunks of 5
// go in as 5, 5 and 2. The chunk size must not be zero, or the loop would not advance.
Status feedInChunks(RequestReader& reader, const std::string& bytes, std::size_t chunk) {
    Status status = Status::incomplete;
    for (std::size_t at = 0; at < bytes.size(); at += chunk) status = reader.feed(std::string_view(bytes).substr(at, chunk));
    return status;
}

// Whatever the chunking, the reader completes exactly when the pure parse of the whole
// buffer does, with the same request.
TEST(RequestReaderTest, AgreesWithTheWholeBufferParseForEveryChunkSize) {
    const std::string inputs[] = {
        "GET /status HTTP/1.1\r\nHost: x\r\n\r\n",
        "POST /jobs?a=1 HTTP/1.1\r\nContent-Length: 11\r\n\r\nhello world",
        "POST /jobs HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello worldGET /second HTTP/1.1\r\n\r\n",
        "POST /jobs HTTP/1.1\r\nContent-Length: 20\r\n\r\nshort",
        "POST /jobs HTTP/1.1\r\nContent-Length: -3\r\n\r\nabc",
        "POST /jobs HTTP/1.1\r\n\r\ntrailing bytes",
        "get /status HTTP/1.1\r\n\r\n",
        "GET /status HTTP/1.1\n\n",
        "\r\n\r\nGET / HTTP/1.1\r\n\r\n",
        "GET /\xff HTTP/1.1\r\n\r\n",
        "GET /a\r\n\r",
    };
    for (const auto& input : inputs) {
        const auto expected = HTTPRequest::parse(input);
        // Sizes 1 to 3 are shorter than the four-byte blank-line terminator, so it arrives split
        // across feeds. The last size delivers the whole input at once.
        for (const std::size_t chunk : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(5), input.size()}) {
            RequestReader reader({});
            const auto status = feedInChunks(reader, input, chunk);
            // Fatal on a mismatch, because the request is read below only when the reader has
            // completed.
            ASSERT_EQ(status == Status::complete, expected.has_value()) << input << " in chunks of " << chunk;
            if (expected) {
                EXPECT_TRUE(sameRequest(reader.request(), *expected)) << input;
            }
        }
    }
}

TEST(RequestReaderTest, LimitsTable) {
    const RequestReader::Limits limits{100, 1000};
    const std::string line = "GET /x HTTP/1.1\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        Status expected;
    };
    // Builds an unterminated header block of exactly blockSize bytes. The request line takes 17
    // bytes and "X: " 3 more, so headerOf(100) adds 80 letters. A size below 20 would wrap the
    // unsigned subtraction.
    const auto headerOf = [&](std::size_t blockSize) {
        std::string block = line + "X: ";
        block.append(blockSize - block.size(), 'a');
        return block;
    };
    // The four terminator bytes do not count towards the header limit: 100 bytes plus terminator
    // pass. Without a full terminator, 103 buffered bytes may still end at 100, but 104 cannot. A
    // length of 1000000000000 is a valid number over the limit, while the twenty-digit one does
    // not fit 64 bits and is treated as absent.
    const Case cases[] = {
        {"header block at the limit", headerOf(100) + "\r\n\r\n", Status::complete},
        {"header block one over", headerOf(101) + "\r\n\r\n", Status::tooLarge},
        {"no terminator yet, could still end at the limit", headerOf(100) + "\r\n\r", Status::incomplete},
        {"no terminator and past the limit", headerOf(101) + "\r\n\r", Status::tooLarge},
        {"LF-only request growing past the limit", std::string("GET /x\n") + std::string(200, 'a'), Status::tooLarge},
        {"body at the limit", "POST /x\r\nContent-Length: 1000\r\n\r\n" + std::string(1000, 'b'), Status::complete},
        {"body over the limit, reported before it arrives", "POST /x\r\nContent-Length: 1001\r\n\r\n", Status::tooLarge},
        {"huge Content-Length", "POST /x\r\nContent-Length: 1000000000000\r\n\r\n", Status::tooLarge},
        {"out-of-range Content-Length means no body", "POST /x\r\nContent-Length: 99999999999999999999\r\n\r\n",
         Status::complete},
    };
    for (const auto& c : cases) {
        for (const std::size_t chunk : {std::size_t(1), std::size_t(7), c.bytes.size()}) {
            RequestReader reader(limits);
            EXPECT_EQ(feedInChunks(reader, c.bytes, chunk), c.expected) << c.name << " in chunks of " << chunk;
        }
    }
}

TEST(RequestReaderTest, InputThatCanNeverFormARequestIsNotKept) {
    RequestReader reader({});
    EXPECT_EQ(reader.feed("get / HTTP/1.1\r\n\r\n"), Status::incomplete);
    // Another 100,000 bytes arrive after the hopeless start. The status stays incomplete rather
    // than turning to tooLarge, and the buffer must not grow.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(reader.feed(std::string(1000, 'x')), Status::incomplete);
    EXPECT_EQ(reader.bufferedBytes(), 0u);
}

TEST(RequestReaderTest, BytesAfterCompletionAreIgnored) {
    RequestReader reader({});
    ASSERT_EQ(reader.feed("GET /first HTTP/1.1\r\n\r\n"), Status::complete);
    EXPECT_EQ(reader.feed("GET /second HTTP/1.1\r\n\r\n"), Status::complete);
    EXPECT_EQ(reader.request().path, "/first");
}

// The gate is asked once the header block announces a body, and a refusal keeps nothing.
TEST(RequestReaderTest, TheBodyGateIsAskedForTheAnnouncedLengthOnly) {
    struct Case {
        std::string bytes;
        bool allow;
        // The length the gate should be given, or nullopt when it must not be called at all.
        std::optional<std::size_t> asked;
        Status status;
    };
    // A zero or absent length completes without asking, even though the gate would say no. The
    // 999999999 case exceeds the body limit of 67108864 and ends as tooLarge before the gate gets
    // a say.
    const std::vector<Case> cases = {
        {"POST /jobs HTTP/1.1\r\nContent-Length: 100\r\n\r\n0123456789", false, 100, Status::refused},
        {"POST /jobs HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", true, 5, Status::complete},
        {"POST /jobs HTTP/1.1\r\nContent-Length: 0\r\n\r\n", false, std::nullopt, Status::complete},
        {"GET /status HTTP/1.1\r\n\r\n", false, std::nullopt, Status::complete},
        {"POST /jobs HTTP/1.1\r\nContent-Length: 999999999\r\n\r\n", true, std::nullopt, Status::tooLarge},
    };
    for (const auto& c : cases) {
        std::optional<std::size_t> asked;
        RequestReader reader({64 * 1024, 64 * 1024 * 1024}, [&](std::size_t length) {
            asked = length;
            return c.allow;
        });
        EXPECT_EQ(reader.feed(c.bytes), c.status) << c.bytes;
        EXPECT_EQ(asked, c.asked) << c.bytes;
        if (c.status == Status::refused) {
            // Ten body bytes came in the same feed as the headers, and they are dropped along with
            // the headers.
            EXPECT_EQ(reader.bufferedBytes(), 0u);
            EXPECT_EQ(reader.feed("more"), Status::refused);
        }
    }
}

}  // namespace
}  // namespace mevo
