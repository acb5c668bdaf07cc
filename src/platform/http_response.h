#pragma once
// One HTTP/1.x response read as its bytes arrive, with every byte counted
// against a cap: the status line and headers, then a body framed by its
// length, by chunks or by the end of the connection. Bytes in, a verdict out.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/http_client.h"

namespace orvex {

class HttpResponseReader {
public:
    enum class State { reading, done, failed };

    explicit HttpResponseReader(std::size_t cap = httpMaxAnswer) : cap_(cap) {}

    // Takes the next bytes of the connection.
    State feed(std::string_view bytes);
    // The server closed the connection.
    State closed();

    State state() const { return state_; }
    int status() const { return status_; }
    const std::string& body() const { return body_; }
    // The Location header, for a redirection.
    const std::string& location() const { return location_; }
    const std::string& error() const { return error_; }
    // How many more bytes may come before the cap: what a reader should take at most.
    std::size_t room() const { return cap_ - received_; }

private:
    State fail(std::string why);
    bool headersDone();  // parses the head once it is complete
    void readBody();

    std::size_t cap_;
    std::size_t received_ = 0;
    State state_ = State::reading;
    bool inBody_ = false;
    std::string head_;
    std::string pending_;  // body bytes not yet taken apart (chunk framing)
    int status_ = 0;
    std::string body_;
    std::string location_;
    std::string error_;
    bool chunked_ = false;
    bool hasLength_ = false;
    std::size_t length_ = 0;
    std::size_t chunkLeft_ = 0;
    bool inChunk_ = false;
};

}  // namespace orvex
