/*
 * Builds replies through HTTPResponse::error, HTTPResponse::json or by setting fields, and checks
 * both the fields and the serialized bytes. Tests of the wire form pass those bytes through a
 * small splitter, so that status line, header order and body can be compared separately. Two
 * nested records supply the data for the JSON tests, which also cover values that JSON cannot
 * carry.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/Version.h"
#include "server/http/HTTPResponse.h"

namespace mevo {
namespace {

using namespace mevo::http;

using nlohmann::json;

// A record with every kind the replies carry.
struct Line {
    std::string photoId;
    double price = 0;
    // The values fill the members by position, so the reads must keep the order in which the
    // members are declared.
    static Line fromJson(const json& j) {
        const wire::ObjectReader r(j);
        return {r.required<std::string>("photoId"), r.required<double>("price")};
    }
    json toJson() const { return wire::ObjectWriter().required("photoId", photoId).required("price", price).take(); }
};

// The members are declared in reverse alphabetical order, so sorted output cannot come from the
// declaration order by chance.
struct ReplyRecord {
    std::string zeta;
    // Absent and empty differ: nullopt leaves the key out of the JSON, while "" is written as an
    // empty string.
    std::optional<std::string> note;
    std::vector<Line> lines;
    std::map<std::string, std::int64_t> counts;
    static ReplyRecord fromJson(const json& j) {
        const wire::ObjectReader r(j);
        return {r.required<std::string>("zeta"), r.optional<std::string>("note"), r.required<std::vector<Line>>("lines"),
                r.required<std::map<std::string, std::int64_t>>("counts")};
    }
    json toJson() const {
        return wire::ObjectWriter()
            .required("zeta", zeta)
            .optional("note", note)
            .required("lines", lines)
            .required("counts", counts)
            .take();
    }
};

// The wire form split into status line, header lines and body.
struct Wire {
    std::string statusLine;
    // Kept in the order sent, without line ends, so a test can compare order as well as content.
    std::vector<std::string> headers;
    std::string body;
};

// Cuts at the first empty line, which the bytes must contain. The last header's line end is also
// the start of that terminator, so after it start is end + 2 and the loop stops without adding an
// empty header.
Wire split(const std::string& bytes) {
    Wire wire;
    const auto end = bytes.find("\r\n\r\n");
    EXPECT_NE(end, std::string::npos);
    std::size_t start = 0;
    bool first = true;
    while (start < end) {
        const auto lineEnd = bytes.find("\r\n", start);
        const auto line = bytes.substr(start, lineEnd - start);
        if (first) {
            wire.statusLine = line;
            first = false;
        } else {
            wire.headers.push_back(line);
        }
        start = lineEnd + 2;
    }
    // Skips the four terminator bytes; any later empty line stays part of the body.
    wire.body = bytes.substr(end + 4);
    return wire;
}

// A whole header line, built from kVersion so that the expectations follow a version change.
const std::string kServer = std::string("Server: ZEMA-Kiosk-Mevo/") + kVersion;

TEST(HTTPResponseTest, NotFoundOnTheWire) {
    const auto wire = split(HTTPResponse::error("Not Found", 404).serialize());
    EXPECT_EQ(wire.statusLine, "HTTP/1.1 404 Not Found");
    // Headers are expected in byte order of their names. The length is taken from the received
    // body, so this checks that the two agree.
    const std::vector<std::string> expected = {"Access-Control-Allow-Origin: *", "Connection: close",
                                               "Content-Length: " + std::to_string(wire.body.size()),
                                               "Content-Type: application/json; charset=utf-8", kServer};
    EXPECT_EQ(wire.headers, expected);
    EXPECT_EQ(json::parse(wire.body), (json{{"error", "Not Found"}}));
    // The parsed comparison above ignores layout; this one fixes the two-space indent and the lack
    // of a final line break.
    EXPECT_EQ(wire.body, "{\n  \"error\": \"Not Found\"\n}");
}

TEST(HTTPResponseTest, ReasonPhrases) {
    // Six codes have a phrase of their own. The other five are valid HTTP codes too, yet are
    // expected to give "Unknown".
    const std::pair<int, const char*> cases[] = {{200, "OK"},           {201, "Created"},   {304, "Not Modified"},
                                                 {400, "Bad Request"},  {404, "Not Found"}, {500, "Internal Server Error"},
                                                 {401, "Unknown"},      {403, "Unknown"},   {502, "Unknown"},
                                                 {503, "Unknown"},      {204, "Unknown"}};
    for (const auto& [code, phrase] : cases) {
        EXPECT_EQ(HTTPResponse::statusText(code), phrase);
        EXPECT_EQ(split(HTTPResponse::error("x", code).serialize()).statusLine,
                  "HTTP/1.1 " + std::to_string(code) + " " + phrase);
    }
}

TEST(HTTPResponseTest, NoBodyMeansContentLengthZeroAndNothingAfterTheEmptyLine) {
    HTTPResponse response;
    response.statusCode = 304;
    response.statusMessage = "Not Modified";
    const auto bytes = response.serialize();
    EXPECT_EQ(bytes.substr(bytes.size() - 4), "\r\n\r\n");
    EXPECT_NE(bytes.find("\r\nContent-Length: 0\r\n"), std::string::npos);
    // An empty body must serialize to the same bytes as an absent one.
    response.body = "";
    EXPECT_EQ(response.serialize(), bytes);
}

TEST(HTTPResponseTest, FixedHeadersReplaceOnlyExactNames) {
    HTTPResponse response;
    // Names are compared with case: "Server", "Content-Length" and "Connection" give way to the
    // fixed values, while the lower-case spellings pass through. They come last on the wire
    // because capitals sort before small letters in byte order.
    response.headers = {{"Server", "other"}, {"server", "handler's own"}, {"Content-Length", "999"},
                        {"content-length", "7"}, {"Connection", "keep-alive"}};
    response.body = "abc";
    const auto wire = split(response.serialize());
    const std::vector<std::string> expected = {"Connection: close", "Content-Length: 3", kServer, "content-length: 7",
                                               "server: handler's own"};
    EXPECT_EQ(wire.headers, expected);
    EXPECT_EQ(wire.body, "abc");
}

TEST(HTTPResponseTest, RecordsAreSortedPrettyAndLeaveAbsentOptionalsOut) {
    ReplyRecord record{"z", std::nullopt, {}, {}};
    auto response = HTTPResponse::json(record, 201);
    EXPECT_EQ(response.statusCode, 201);
    EXPECT_EQ(response.statusMessage, "Created");
    // The absent note leaves no key, but empty containers are still written as {} and [].
    EXPECT_EQ(*response.body, "{\n  \"counts\": {},\n  \"lines\": [],\n  \"zeta\": \"z\"\n}");

    record.note = "";
    record.lines = {Line{"p1", 2.0}};
    record.counts = {{"b", 1}, {"a", 2}};
    response = HTTPResponse::json(record);
    const auto body = *response.body;
    EXPECT_EQ(json::parse(body), (json{{"zeta", "z"},
                                       {"note", ""},
                                       {"lines", json::array({{{"photoId", "p1"}, {"price", 2.0}}})},
                                       {"counts", {{"a", 2}, {"b", 1}}}}));
    // Comparing parsed objects says nothing about key order, so the positions in the text are
    // compared, for the nested objects as well.
    EXPECT_LT(body.find("\"counts\""), body.find("\"lines\""));
    EXPECT_LT(body.find("\"lines\""), body.find("\"note\""));
    EXPECT_LT(body.find("\"note\""), body.find("\"zeta\""));
    EXPECT_LT(body.find("\"a\""), body.find("\"b\""));
    EXPECT_LT(body.find("\"photoId\""), body.find("\"price\""));
    // Whatever form a whole number takes, a strict reader gets the record back.
    EXPECT_EQ(wire::readBody<ReplyRecord>(body).lines.at(0).price, 2.0);
}

// JSON has no form for NaN or infinity, and nlohmann would write null without an error. The whole
// reply is expected to become a 500 instead of carrying a changed value.
TEST(HTTPResponseTest, NonFiniteNumbersGiveTheEncodingFailureReply) {
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (const double value : values) {
        const ReplyRecord record{"z", std::nullopt, {Line{"p1", value}}, {}};
        // Both routes are tried, a record and a ready-made JSON value, each with the number below
        // the top level, so a check of the outermost fields alone would not pass.
        for (const auto& response : {HTTPResponse::json(record), HTTPResponse::json(json{{"nested", {{"x", value}}}})}) {
            EXPECT_EQ(response.statusCode, 500);
            EXPECT_EQ(json::parse(*response.body), (json{{"error", "Reply could not be encoded"}}));
            ASSERT_TRUE(response.encodingFailure);
        }
    }
    // The failure text must name the field at fault; the body sent to the client stays general.
    EXPECT_NE(HTTPResponse::json(ReplyRecord{"z", std::nullopt, {Line{"p1", std::nan("")}}, {}}).encodingFailure->find("price"),
              std::string::npos);
    EXPECT_FALSE(HTTPResponse::json(json{{"x", 1.5}}).encodingFailure);
}

TEST(HTTPResponseTest, InvalidUtf8IsReplacedNotThrown) {
    const auto response = HTTPResponse::error("bad \xff byte", 400);
    // The single bad byte becomes U+FFFD, three bytes in UTF-8. By default nlohmann throws on such
    // input when dumping.
    EXPECT_EQ(json::parse(*response.body)["error"], "bad \xef\xbf\xbd byte");
}

}  // namespace
}  // namespace mevo
