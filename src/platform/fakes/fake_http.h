#pragma once
// An HTTP client that keeps every request until the test answers it.
#include <deque>
#include <string>
#include <utility>

#include "platform/http_client.h"

namespace orvex {

class FakeHttp final : public HttpClient {
public:
    struct Pending {
        std::string url;
        Done done;
    };
    std::deque<Pending> pending;
    int requests = 0;

    void get(const std::string& url, Done done) override {
        ++requests;
        pending.push_back({url, std::move(done)});
    }
    // Answers the oldest request; false when none waits.
    bool answer(int status, std::string body) {
        HttpResult r;
        r.status = status;
        r.networkError = status < 200 || status >= 300;
        if (!r.networkError) r.body = std::move(body);
        else r.error = "HTTP " + std::to_string(status);
        return finish(std::move(r));
    }
    bool fail(std::string why) {
        HttpResult r;
        r.error = std::move(why);
        return finish(std::move(r));
    }

private:
    bool finish(HttpResult r) {
        if (pending.empty()) return false;
        Pending p = std::move(pending.front());
        pending.pop_front();
        p.done(r);
        return true;
    }
};

}  // namespace orvex
