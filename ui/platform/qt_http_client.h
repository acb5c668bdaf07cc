#pragma once
// The HTTP client of the desktop app on Qt Network: one GET at a time of a
// small text file, answered from the event loop.
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QSet>

#include "platform/http_client.h"

class QNetworkReply;

namespace orvex {

class QtHttpClient final : public QObject, public HttpClient {
    Q_OBJECT

public:
    // A request that has no answer after this long fails.
    static constexpr int timeoutMs = 15000;

    explicit QtHttpClient(QObject* parent = nullptr);
    ~QtHttpClient() override;

    void get(const std::string& url, Done done) override;

private:
    QNetworkAccessManager nam_;
    QSet<QNetworkReply*> replies_;
};

}  // namespace orvex
