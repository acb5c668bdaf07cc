#pragma once
// One HTTP GET of a small text file (the release check). The answer comes
// later, on the main thread, never from inside get().
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace orvex {

struct HttpResult {
    // The request did not complete with a success status: no connection,
    // a timeout, a body too large, or an HTTP error such as 404.
    bool networkError = true;
    int status = 0;     // the HTTP status, 0 when none arrived
    std::string body;   // the body as received (empty on error)
    std::string error;  // why it failed, for the user
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    using Done = std::function<void(const HttpResult&)>;
    // Starts the request; `done` is called exactly once unless the client is
    // destroyed first. Callers guard against outliving their own state.
    virtual void get(const std::string& url, Done done) = 0;
};

// Bodies longer than this are refused: the files fetched are a few bytes.
inline constexpr std::size_t httpMaxBody = 64 * 1024;
// Everything a server sends for one request (status line, headers, body and
// its framing) is held to this, and the whole exchange to this time, so a
// server that trickles or never ends its headers is cut off.
inline constexpr std::size_t httpMaxAnswer = 64 * 1024;
inline constexpr int httpDeadlineMs = 15000;

}  // namespace orvex
