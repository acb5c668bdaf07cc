/*
 * Starts GET requests and hands each outcome to its done callback from the event loop. get() turns
 * away anything but http and https addresses and keeps the running reply in replies_; the finished
 * handler removes it, builds the HttpResult and calls done. The destructor cancels what is left in
 * replies_, and those callbacks are never called.
 */
#include "platform/qt_http_client.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace orvex {

QtHttpClient::QtHttpClient(QObject* parent) : QObject(parent) {}

QtHttpClient::~QtHttpClient() {
    // No answer may reach a caller after the client is gone.
    for (QNetworkReply* r : std::as_const(replies_)) {
        // Comes before abort(), which emits finished at once; the handler would otherwise call
        // done and change replies_ during this loop.
        disconnect(r, nullptr, this, nullptr);
        r->abort();
        r->deleteLater();
    }
}

void QtHttpClient::get(const std::string& url, Done done) {
    const QUrl u(QString::fromStdString(url), QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    if (!u.isValid() || u.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // Refused here too, and still answered later, never from inside get().
        QTimer::singleShot(0, this, [done = std::move(done)] {
            HttpResult r;
            r.error = "not a web address";
            done(r);
        });
        return;
    }
    QNetworkRequest req(u);
    req.setTransferTimeout(timeoutMs);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = nam_.get(req);
    replies_.insert(reply);
    auto tooLarge = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::readyRead, this, [reply, tooLarge] {
        // Nothing reads the body before finished, so bytesAvailable() counts all that has arrived.
        // The flag is set before abort() because the finished handler reads it.
        if (!*tooLarge && std::size_t(reply->bytesAvailable()) > httpMaxBody) {
            *tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, tooLarge, done = std::move(done)] {
        replies_.remove(reply);
        reply->deleteLater();
        HttpResult r;
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (*tooLarge) {
            r.error = "the answer is too large";
        } else if (reply->error() != QNetworkReply::NoError) {
            r.error = reply->errorString().toStdString();
        } else {
            // One byte past the limit is enough to tell a body of exactly httpMaxBody, which
            // passes, from a longer one.
            const QByteArray body = reply->read(qint64(httpMaxBody) + 1);
            if (std::size_t(body.size()) > httpMaxBody) {
                r.error = "the answer is too large";
            } else {
                r.networkError = false;
                r.body = body.toStdString();
            }
        }
        done(r);
    });
}

}  // namespace orvex
