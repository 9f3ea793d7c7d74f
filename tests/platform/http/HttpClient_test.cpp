/*
 * Sends requests through HttpClient to fake servers on loopback and compares both ends: the reply
 * or failure the caller gets, and the requests the fake recorded. Replies are queued by method and
 * path before the send, so a redirect needs its target queued as well, and the recorded count then
 * shows whether a hop was really fetched. Failures arrive through failureOf, where an empty result
 * means the send succeeded. A second fake serves as another origin, since its port differs.
 */
#include <gtest/gtest.h>

#include "platform/http/HttpClient.h"
#include "platform/http/MultipartBody.h"
#include "platform/http/ClientFailure.h"
#include "support/FakeHttpServer.h"

namespace mevo::http {
namespace {

using testing::FakeHttpServer;
using testing::FakeReply;

bool contains(const std::string& text, const std::string& fragment) { return text.find(fragment) != std::string::npos; }

// Lower-cases the whole head so that a header name is found however the client spells it.
std::string lower(std::string text) {
    for (char& c : text) c = CaseInsensitiveLess::toLower(c);
    return text;
}

TEST(HttpClientTest, TheServiceSeesTheRequestAsGiven) {
    FakeHttpServer fake;
    FakeReply answer = FakeReply::text(201, "made", "text/plain");
    answer.headers.emplace_back("X-Request-Id", "r-1");
    fake.enqueue("POST", "/api/contacts", answer);
    HttpClient client;

    ClientRequest request;
    request.method = Method::POST;
    // The %20 has to reach the wire untouched: the recorded target still shows it, while the
    // fake's parsed query gives a b with a space.
    request.url = fake.url("/api/contacts?token=a%20b&venue=7");
    request.headers = {{"X-Api-Key", "k-1"}, {"Accept", "application/json"}};
    request.body = "{\"name\":\"Ana\"}";
    request.contentType = "application/json";
    const auto reply = client.send(request);

    EXPECT_EQ(reply.status, 201);
    EXPECT_EQ(reply.body, "made");
    // Header look-up ignores case: the reply was given X-Request-Id and a content type, and the
    // names asked for here differ in case.
    EXPECT_EQ(reply.header("x-request-id"), "r-1");
    EXPECT_EQ(reply.header("CONTENT-TYPE"), "text/plain");
    ASSERT_EQ(fake.requests().size(), 1u);
    const auto seen = fake.requests()[0];
    EXPECT_EQ(seen.request.method, HTTPRequest::Method::POST);
    EXPECT_EQ(seen.request.path, "/api/contacts");
    EXPECT_EQ(seen.target, "/api/contacts?token=a%20b&venue=7");
    EXPECT_EQ(seen.request.queryParameters.at("token"), "a b");
    EXPECT_EQ(seen.request.header("x-api-key"), "k-1");
    EXPECT_EQ(seen.request.header("accept"), "application/json");
    EXPECT_EQ(seen.request.header("content-type"), "application/json");
    EXPECT_EQ(seen.request.body, "{\"name\":\"Ana\"}");
    // An Expect header would make the client pause for an interim reply before the body; an
    // Accept-Encoding header would invite a compressed body.
    EXPECT_FALSE(contains(lower(seen.head), "expect:")) << seen.head;
    EXPECT_FALSE(contains(lower(seen.head), "accept-encoding")) << seen.head;

    // A large body goes at once too, without waiting for leave to send it.
    fake.enqueue("PUT", "/api/photo", FakeReply::text(200, "stored"));
    ClientRequest large = get(fake.url("/api/photo"));
    large.method = Method::PUT;
    large.body = std::string(2 * 1024 * 1024, 'p');
    large.contentType = "image/jpeg";
    EXPECT_EQ(client.send(large).body, "stored");
    const auto photo = fake.requests().back();
    EXPECT_EQ(photo.request.body->size(), large.body->size());
    EXPECT_FALSE(contains(lower(photo.head), "expect:")) << photo.head;
}

TEST(HttpClientTest, EachMethodReachesTheServiceWithItsBody) {
    struct Case {
        Method method;
        HTTPRequest::Method seen;
        std::optional<std::string> body;
    };
    // An absent body and an empty one are different: GET, HEAD and DELETE carry nullopt and must
    // arrive with no body, while POST carries an empty string and must arrive with a body of
    // length zero.
    const Case cases[] = {
        {Method::GET, HTTPRequest::Method::GET, std::nullopt},
        {Method::HEAD, HTTPRequest::Method::HEAD, std::nullopt},
        {Method::PUT, HTTPRequest::Method::PUT, "put-bytes"},
        {Method::DELETE, HTTPRequest::Method::DELETE, std::nullopt},
        {Method::POST, HTTPRequest::Method::POST, ""},
    };
    FakeHttpServer fake;
    HttpClient client;
    for (const auto& c : cases) {
        const std::string name(toString(c.method));
        fake.enqueue(name, "/m", FakeReply::text(200, "body of " + name));
        ClientRequest request = get(fake.url("/m"));
        request.method = c.method;
        // contentType stays unset, also for the PUT with bytes, which is what the last check below
        // relies on.
        request.body = c.body;
        const auto reply = client.send(request);
        EXPECT_EQ(reply.status, 200) << name;
        // A HEAD reply announces a body it never sends.
        EXPECT_EQ(reply.body, c.method == Method::HEAD ? "" : "body of " + name) << name;
        const auto seen = fake.requests().back();
        EXPECT_EQ(seen.request.method, c.seen) << name;
        EXPECT_EQ(seen.request.body, c.body) << name;
        // No body, no claim about its kind.
        EXPECT_EQ(seen.request.header("content-type"), std::nullopt) << name;
    }
}

TEST(HttpClientTest, MultipartBodyArrivesByteForByte) {
    FakeHttpServer fake;
    fake.enqueue("POST", "/upload", FakeReply::text(200, "ok"));
    HttpClient client;
    // The length is given because the data holds zero bytes: 19 bytes precede the written zero,
    // and 21 takes in that zero and the literal's own terminator. Without it the string would end
    // after 19. The line break followed by --B must also pass through unchanged.
    const std::string data("\xFF\xD8 jpeg \r\n--B bytes\0", 21);
    ClientRequest request = get(fake.url("/upload"));
    request.method = Method::POST;
    request.body = multipartBody("B", MultipartFile{"n", "f", "t", data});
    request.contentType = multipartContentType("B");
    client.send(request);

    const std::string expected = "--B\r\n"
                                 "Content-Disposition: form-data; name=\"n\"; filename=\"f\"\r\n"
                                 "Content-Type: t\r\n"
                                 "\r\n" +
                                 data +
                                 "\r\n"
                                 "--B--\r\n";
    ASSERT_EQ(fake.requests().size(), 1u);
    EXPECT_EQ(fake.requests()[0].request.body, expected);
    EXPECT_EQ(fake.requests()[0].request.header("content-type"), "multipart/form-data; boundary=B");
}

TEST(HttpClientTest, MultipartNamesCannotEndThePartHead) {
    // A raw quote would end the filename and a raw line break would start a new header. In the
    // filename they become %22 and %0D%0A; in the content type the line break is dropped, so
    // image/jpeg, CR, LF, X: 2 turns into image/jpegX: 2.
    const auto body = multipartBody("B", MultipartFile{"n", "a\".jpg\"\r\nX-Injected: 1", "image/jpeg\r\nX: 2", "d"});
    EXPECT_EQ(body,
              "--B\r\nContent-Disposition: form-data; name=\"n\"; filename=\"a%22.jpg%22%0D%0AX-Injected: 1\"\r\n"
              "Content-Type: image/jpegX: 2\r\n\r\nd\r\n--B--\r\n");
}

TEST(HttpClientTest, ARedirectToAnotherPathIsFollowed) {
    FakeHttpServer fake;
    // The target has no host, so the client resolves it against the address just asked. The fake
    // matches on the path alone, which is why /new answers /new?x=1.
    fake.enqueue("GET", "/old", FakeReply::redirect(302, "/new?x=1"));
    fake.enqueue("GET", "/new", FakeReply::text(200, "here"));
    HttpClient client;
    const auto reply = client.send(get(fake.url("/old")));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "here");
    EXPECT_EQ(reply.url, fake.url("/new?x=1"));
    ASSERT_EQ(fake.requests().size(), 2u);
    EXPECT_EQ(fake.requests()[1].target, "/new?x=1");
}

TEST(HttpClientTest, APostAnsweredWithARedirectGoesOnAsTheRuleSays) {
    struct Case {
        int status;
        HTTPRequest::Method then;
        std::optional<std::string> body;
    };
    // Statuses 301 to 303 turn the POST into a GET and drop the body; 307 and 308 repeat both
    // method and body.
    const Case cases[] = {
        {301, HTTPRequest::Method::GET, std::nullopt},
        {302, HTTPRequest::Method::GET, std::nullopt},
        {303, HTTPRequest::Method::GET, std::nullopt},
        {307, HTTPRequest::Method::POST, "form=1"},
        {308, HTTPRequest::Method::POST, "form=1"},
    };
    for (const auto& c : cases) {
        // A fresh fake for each status keeps the count at two: the POST and its follow-up.
        FakeHttpServer fake;
        fake.enqueue("POST", "/submit", FakeReply::redirect(c.status, "/done"));
        fake.enqueue(std::string(c.then == HTTPRequest::Method::GET ? "GET" : "POST"), "/done", FakeReply::text(200, "done"));
        HttpClient client;
        ClientRequest request = get(fake.url("/submit"));
        request.method = Method::POST;
        request.body = "form=1";
        request.contentType = "application/x-www-form-urlencoded";
        EXPECT_EQ(client.send(request).body, "done") << c.status;
        ASSERT_EQ(fake.requests().size(), 2u) << c.status;
        const auto second = fake.requests()[1].request;
        EXPECT_EQ(second.method, c.then) << c.status;
        EXPECT_EQ(second.body, c.body) << c.status;
    }
}

TEST(HttpClientTest, RedirectsOutsideHttpOrPastTenHopsFetchNothing) {
    FakeHttpServer fake;
    fake.enqueue("GET", "/to-file", FakeReply::redirect(302, "file:///etc/passwd"));
    fake.enqueue("GET", "/to-ftp", FakeReply::redirect(301, "ftp://127.0.0.1/x"));
    // Twelve redirects are queued, hop0 to hop11, one more than the client asks for, so the chain
    // ends at the client's limit and not for want of a reply.
    for (int hop = 0; hop <= 11; ++hop) {
        fake.enqueue("GET", "/hop" + std::to_string(hop), FakeReply::redirect(302, "/hop" + std::to_string(hop + 1)));
    }
    HttpClient client;
    for (const char* path : {"/to-file", "/to-ftp"}) {
        const auto failure = failureOf(client, get(fake.url(path)));
        ASSERT_TRUE(failure) << path;
        EXPECT_EQ(failure->kind, ClientError::Kind::redirectRefused) << path;
    }
    EXPECT_EQ(fake.requests().size(), 2u);

    const auto failure = failureOf(client, get(fake.url("/hop0")));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, ClientError::Kind::redirectRefused);
    // Ten redirects followed: hop0 to hop10 asked; the eleventh target never.
    const auto seen = fake.requests();
    // Two from the refused schemes plus eleven hops makes 13.
    ASSERT_EQ(seen.size(), 2u + 11u);
    EXPECT_EQ(seen.back().request.path, "/hop10");
}

TEST(HttpClientTest, WithFollowingOffTheRedirectIsTheReply) {
    FakeHttpServer fake;
    fake.enqueue("GET", "/old", FakeReply::redirect(301, "/new"));
    fake.enqueue("GET", "/new", FakeReply::text(200, "never"));
    HttpClient client;
    ClientRequest request = get(fake.url("/old"));
    request.followRedirects = false;
    // A redirect status is no error here: send returns it as an ordinary reply, with the Location
    // header left for the caller.
    const auto reply = client.send(request);
    EXPECT_EQ(reply.status, 301);
    EXPECT_EQ(reply.header("location"), "/new");
    ASSERT_EQ(fake.requests().size(), 1u);
}

TEST(HttpClientTest, ASecretNeverFollowsToAnotherOrigin) {
    // The second round sends the same request without the secret flag and is followed, which shows
    // that the flag alone causes the refusal.
    for (const bool secret : {true, false}) {
        FakeHttpServer service;
        FakeHttpServer elsewhere;
        // Status 307 keeps the POST and its body, so following it would carry the body to the
        // other port.
        service.enqueue("POST", "/auth", FakeReply::redirect(307, elsewhere.url("/collect")));
        elsewhere.enqueue("POST", "/collect", FakeReply::text(200, "caught"));
        HttpClient client;
        ClientRequest request = get(service.url("/auth"));
        request.method = Method::POST;
        request.body = "locationcode=S3CRET";
        request.secret = secret;
        const auto failure = failureOf(client, request);
        if (secret) {
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->kind, ClientError::Kind::redirectRefused);
            EXPECT_TRUE(elsewhere.requests().empty());
        } else {
            EXPECT_FALSE(failure);
            EXPECT_EQ(elsewhere.requests().size(), 1u);
        }
    }
}

TEST(HttpClientTest, ASecretFollowsWithinItsOwnOrigin) {
    FakeHttpServer service;
    // A bare path keeps scheme, host and port, so the origin does not change.
    service.enqueue("GET", "/a", FakeReply::redirect(307, "/b"));
    service.enqueue("GET", "/b", FakeReply::text(200, "same host"));
    HttpClient client;
    ClientRequest request = get(service.url("/a?token=S3CRET"));
    request.secret = true;
    EXPECT_EQ(client.send(request).body, "same host");
}

TEST(HttpClientTest, LoopbackOnlyRefusesOtherHostsBeforeAnyLookUp) {
    HttpClient client;  // on through the test environment, whatever the options say
    EXPECT_TRUE(client.loopbackOnly());
    // badUrl, and not a connection failure, shows that the address was refused before a connection
    // was tried.
    for (const char* url : {"http://192.0.2.1/", "https://example.invalid/x", "http://10.0.0.1:8080/"}) {
        const auto failure = failureOf(client, get(url));
        ASSERT_TRUE(failure) << url;
        EXPECT_EQ(failure->kind, ClientError::Kind::badUrl) << url;
    }

    FakeHttpServer fake;
    fake.enqueue("GET", "/away", FakeReply::redirect(302, "http://example.invalid/"));
    const auto failure = failureOf(client, get(fake.url("/away")));
    ASSERT_TRUE(failure);
    // The same host rule reports a different kind when the address came from a redirect.
    EXPECT_EQ(failure->kind, ClientError::Kind::redirectRefused);
    // A loopback name is no other host.
    fake.enqueue("GET", "/here", FakeReply::text(200, "ok"));
    EXPECT_EQ(client.send(get("http://localhost:" + std::to_string(fake.port()) + "/here")).body, "ok");
}

TEST(HttpClientTest, AddressesThatAreNotHttpFailAsBadUrls) {
    HttpClient client;
    // The ftp address names a loopback host, so its refusal rests on the scheme and not on the
    // loopback rule.
    for (const char* url : {"ftp://127.0.0.1/", "file:///etc/passwd", "not a url", "http://"}) {
        const auto failure = failureOf(client, get(url));
        ASSERT_TRUE(failure) << url;
        EXPECT_EQ(failure->kind, ClientError::Kind::badUrl) << url;
    }
}

TEST(HttpClientTest, HeaderValuesCannotCarryLineBreaks) {
    FakeHttpServer fake;
    HttpClient client;
    ClientRequest request = get(fake.url("/x"));
    // Sent as given, the line break would end this header and begin a second one, so the request
    // is refused. The kind is badUrl although the address itself is fine.
    request.headers = {{"X-Api-Key", "k\r\nX-Injected: 1"}};
    const auto failure = failureOf(client, request);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, ClientError::Kind::badUrl);
    EXPECT_TRUE(fake.requests().empty());
}

}  // namespace
}  // namespace mevo::http
