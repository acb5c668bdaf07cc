#pragma once
// The HTTP client of the desktop app on Qt Network's sockets: one GET at a
// time of a small text file, answered from the event loop. It reads the
// answer itself so that one deadline covers the whole exchange and one cap
// covers headers and body together.
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include "platform/http_client.h"

namespace orvex {

class HttpExchange;

class QtHttpClient final : public QObject, public HttpClient {
    Q_OBJECT

public:
    // The whole exchange, redirections included, ends after `deadlineMs`.
    explicit QtHttpClient(QObject* parent = nullptr, int deadlineMs = httpDeadlineMs);
    ~QtHttpClient() override;

    void get(const std::string& url, Done done) override;

    static constexpr int maxRedirects = 5;

private:
    friend class HttpExchange;
    void finished(HttpExchange* exchange);

    int deadlineMs_;
    QSet<HttpExchange*> exchanges_;
};

}  // namespace orvex
