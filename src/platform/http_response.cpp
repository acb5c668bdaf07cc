/*
 * Parses an HTTP/1.x response incrementally, however the bytes are split between calls. feed()
 * counts the bytes and collects the head until its blank line, then readBody() moves what follows
 * from pending_ to body_ by length, by chunk or until the connection ends. closed() decides
 * whether an answer that stops there is whole. Once the state is done or failed it stays so, and
 * further bytes are ignored.
 */
#include "platform/http_response.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace orvex {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

const char* const kTooLarge = "the answer is too large";

}  // namespace

// Drops the partial body so that a failed reader does not expose one; returning the state lets
// feed() and closed() fail and return in one step.
HttpResponseReader::State HttpResponseReader::fail(std::string why) {
    state_ = State::failed;
    error_ = std::move(why);
    body_.clear();
    return state_;
}

HttpResponseReader::State HttpResponseReader::feed(std::string_view bytes) {
    if (state_ != State::reading) return state_;
    // received_ never exceeds cap_, so the subtraction cannot wrap. With a cap of 65536 and 65000
    // received, 536 more bytes pass and 537 fail the whole answer.
    if (bytes.size() > cap_ - received_) return fail(kTooLarge);
    received_ += bytes.size();
    if (!inBody_) {
        head_.append(bytes);
        if (!headersDone()) return state_;
    } else {
        pending_.append(bytes);
    }
    readBody();
    return state_;
}

bool HttpResponseReader::headersDone() {
    std::size_t end = head_.find("\r\n\r\n");
    std::size_t skip = 4;
    // Lines may end in a bare line feed, so the earlier of the two blank-line forms ends the head;
    // otherwise a blank line inside the body could be taken for it.
    if (const std::size_t lf = head_.find("\n\n"); lf != std::string::npos && (end == std::string::npos || lf < end)) {
        end = lf;
        skip = 2;
    }
    if (end == std::string::npos) return false;
    // Body bytes that arrived along with the head; feed() runs readBody() on them at once, so an
    // answer that came in one piece can finish in that same call.
    pending_ = head_.substr(end + skip);
    const std::string_view head(head_.data(), end);
    inBody_ = true;

    std::size_t lineEnd = head.find('\n');
    const std::string_view statusLine = trim(head.substr(0, lineEnd));
    // "HTTP/1.1 200 OK"
    if (!statusLine.starts_with("HTTP/1.") || statusLine.size() < 12 || statusLine[8] != ' ') {
        fail("not an HTTP answer");
        return false;
    }
    const std::string_view code = statusLine.substr(9, 3);
    // Parsing must consume all three characters: 20x stops at the x and is refused, as is 099 for
    // being below 100.
    if (std::from_chars(code.data(), code.data() + 3, status_).ptr != code.data() + 3 || status_ < 100) {
        fail("not an HTTP answer");
        return false;
    }
    while (lineEnd != std::string_view::npos) {
        const std::size_t start = lineEnd + 1;
        lineEnd = head.find('\n', start);
        const std::string_view line = trim(head.substr(start, lineEnd == std::string_view::npos ? head.npos : lineEnd - start));
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string name = lower(trim(line.substr(0, colon)));
        const std::string_view value = trim(line.substr(colon + 1));
        if (name == "content-length") {
            std::size_t n = 0;
            if (std::from_chars(value.data(), value.data() + value.size(), n).ptr != value.data() + value.size()) {
                fail("not an HTTP answer");
                return false;
            }
            hasLength_ = true;
            length_ = n;
        } else if (name == "transfer-encoding") {
            chunked_ = lower(value).find("chunked") != std::string::npos;
        } else if (name == "location") {
            location_ = std::string(value);
        }
    }
    if (hasLength_ && length_ > httpMaxBody) {
        fail(kTooLarge);
        return false;
    }
    return true;
}

void HttpResponseReader::readBody() {
    if (state_ != State::reading) return;
    if (!chunked_) {
        body_.append(pending_);
        pending_.clear();
        if (body_.size() > httpMaxBody) {
            fail(kTooLarge);
            return;
        }
        if (hasLength_ && body_.size() >= length_) {
            // Bytes past the stated length are cut: with length 5, hello!! becomes hello.
            body_.resize(length_);
            state_ = State::done;
        }
        // No body after these, whatever follows.
        if (status_ == 204 || status_ == 304 || (status_ >= 100 && status_ < 200)) state_ = State::done;
        return;
    }
    for (;;) {
        if (inChunk_) {
            // A chunk may span several calls: of 5 bytes with 3 here, 3 are moved, chunkLeft_
            // becomes 2 and the loop leaves until more arrive.
            const std::size_t take = std::min(chunkLeft_, pending_.size());
            body_.append(pending_, 0, take);
            pending_.erase(0, take);
            chunkLeft_ -= take;
            if (body_.size() > httpMaxBody) {
                fail(kTooLarge);
                return;
            }
            if (chunkLeft_ > 0) return;
            // The chunk's own line end.
            if (pending_.size() < 2) return;
            pending_.erase(0, pending_.starts_with("\r\n") ? 2 : 1);
            inChunk_ = false;
        }
        const std::size_t nl = pending_.find('\n');
        if (nl == std::string::npos) return;
        std::string_view sizeText = trim(std::string_view(pending_).substr(0, nl));
        // A chunk extension is cut off before the hexadecimal size is read: 1a;x=1 gives 26.
        sizeText = sizeText.substr(0, sizeText.find(';'));
        std::size_t n = 0;
        const auto [p, ec] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), n, 16);
        if (ec != std::errc() || p != sizeText.data() + sizeText.size() || sizeText.empty()) {
            fail("not an HTTP answer");
            return;
        }
        pending_.erase(0, nl + 1);
        if (n == 0) {
            // The last chunk: trailers, if any, are not wanted.
            state_ = State::done;
            return;
        }
        // Bounds a single chunk; the sum over chunks is held by the body_ check above.
        if (n > httpMaxBody) {
            fail(kTooLarge);
            return;
        }
        chunkLeft_ = n;
        inChunk_ = true;
    }
}

HttpResponseReader::State HttpResponseReader::closed() {
    if (state_ != State::reading) return state_;
    if (!inBody_) return fail("the connection closed before the answer");
    // Only a body with neither chunks nor an unmet length may end with the connection; a chunked
    // one still being read has not seen its zero-size chunk.
    if (chunked_ || (hasLength_ && body_.size() < length_)) return fail("the connection closed before the whole answer");
    state_ = State::done;
    return state_;
}

}  // namespace orvex
