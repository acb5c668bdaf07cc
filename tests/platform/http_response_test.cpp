// Reading an HTTP answer as its bytes arrive: the three ways a body ends,
// and the one cap on everything received.
#include <gtest/gtest.h>

#include <string>

#include "platform/http_response.h"

using namespace orvex;
using State = HttpResponseReader::State;

namespace {

struct Case {
    const char* name;
    std::string bytes;
    bool close;  // the server closes after the bytes
    State state;
    int status;
    std::string body;
};

TEST(HttpResponse, BodiesEndByLengthByChunksOrByTheClosedConnection) {
    const Case cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false, State::done, 200, "hello"},
        {"length, more than it says", "HTTP/1.1 200 OK\r\ncontent-length: 2\r\n\r\nhello", false, State::done, 200, "he"},
        {"chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\nA;x=y\r\n0123456789\r\n0\r\n\r\n",
         false, State::done, 200, "abc0123456789"},
        {"closed connection", "HTTP/1.0 200 OK\r\nServer: x\r\n\r\nv1.2", true, State::done, 200, "v1.2"},
        {"bare line feeds", "HTTP/1.1 404 Not Found\nContent-Length: 0\n\n", false, State::done, 404, ""},
        {"redirection", "HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Length: 0\r\n\r\n", false, State::done, 302, ""},
        {"closed before the length", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc", true, State::failed, 200, ""},
        {"closed within the chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab", true, State::failed,
         200, ""},
        {"closed within the headers", "HTTP/1.1 200 OK\r\nContent-Le", true, State::failed, 0, ""},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", false, State::failed, 0, ""},
        {"bad length", "HTTP/1.1 200 OK\r\nContent-Length: 1x\r\n\r\n", false, State::failed, 200, ""},
        {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, State::failed, 200, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole, and a byte at a time: the same verdict.
        for (const bool byByte : {false, true}) {
            HttpResponseReader r;
            if (byByte)
                for (char ch : c.bytes) r.feed(std::string_view(&ch, 1));
            else
                r.feed(c.bytes);
            if (c.close) r.closed();
            EXPECT_EQ(r.state(), c.state) << r.error();
            EXPECT_EQ(r.status(), c.status);
            EXPECT_EQ(r.body(), c.body);
        }
    }
}

TEST(HttpResponse, HeadersAndBodyTogetherAreHeldTo64KiB) {
    const std::size_t cap = 64 * 1024;
    // Headers without end: cut off once the cap is passed, never later.
    HttpResponseReader headers;
    headers.feed("HTTP/1.1 200 OK\r\n");
    std::size_t fed = 17;
    const std::string pad = "X-Pad: " + std::string(90, 'a') + "\r\n";
    while (headers.state() == State::reading && fed < 10 * cap) {
        headers.feed(pad);
        fed += pad.size();
    }
    EXPECT_EQ(headers.state(), State::failed);
    EXPECT_EQ(headers.error(), "the answer is too large");
    EXPECT_LE(fed, cap + pad.size());

    // A body of 60 KiB behind 6 KiB of headers passes neither the cap alone.
    const std::string head = "HTTP/1.1 200 OK\r\nX-Pad: " + std::string(6 * 1024, 'h') + "\r\nContent-Length: 61440\r\n\r\n";
    HttpResponseReader both;
    both.feed(head);
    both.feed(std::string(61440, 'b'));
    EXPECT_EQ(both.state(), State::failed);
    EXPECT_TRUE(both.body().empty());

    // Exactly at the cap is still an answer.
    const std::string small = "HTTP/1.1 200 OK\r\nContent-Length: ";
    const std::string tail = "\r\n\r\n";
    const std::size_t bodyLen = cap - small.size() - 5 - tail.size();
    HttpResponseReader exact;
    exact.feed(small + std::to_string(bodyLen) + tail + std::string(bodyLen, 'x'));
    EXPECT_EQ(exact.state(), State::done) << exact.error();
    EXPECT_EQ(exact.body().size(), bodyLen);
    EXPECT_EQ(exact.room(), 0u);
}

TEST(HttpResponse, ABodyAnnouncedLargerThan64KiBIsRefusedAtItsHeaders) {
    HttpResponseReader r;
    r.feed("HTTP/1.1 200 OK\r\nContent-Length: 70000\r\n\r\n");
    EXPECT_EQ(r.state(), State::failed);
    EXPECT_EQ(r.error(), "the answer is too large");
}

}  // namespace
