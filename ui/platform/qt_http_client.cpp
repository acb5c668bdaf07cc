/*
 * Fetches a web address over a raw socket and follows redirections until there is a final status,
 * an error or a timeout. get() queues the start, and an HttpExchange then opens a socket, sends
 * the request, feeds the bytes to an HttpResponseReader and lets settle() decide between waiting,
 * following and ending. The client keeps running exchanges in a set; end() takes an exchange out
 * of it before the caller is answered. Destroying the client drops its exchanges without an
 * answer.
 */
#include "platform/qt_http_client.h"

#include <QSslSocket>
#include <QTimer>
#include <memory>

#include "platform/http_response.h"

namespace orvex {

namespace {

bool webAddress(const QUrl& u) {
    const QString scheme = u.scheme().toLower();
    return u.isValid() && !u.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

}  // namespace

// One GET and the redirections it leads to, on one deadline.
class HttpExchange final : public QObject {
public:
    HttpExchange(QtHttpClient& client, HttpClient::Done done) : QObject(&client), client_(client), done_(std::move(done)) {
        deadline_.setSingleShot(true);
        connect(&deadline_, &QTimer::timeout, this, [this] { end(failure("no answer in time")); });
    }
    void start(QUrl url, int deadlineMs) {
        // Started here and not in open(), which runs again for a redirection, so further hops use
        // up the time that is left.
        deadline_.start(deadlineMs);
        open(std::move(url));
    }
    // Gone before its end: nobody is called.
    void drop() {
        done_ = nullptr;
        closeSocket();
    }

private:
    static HttpResult failure(const std::string& why, int status = 0) {
        HttpResult r;
        r.error = why;
        r.status = status;
        return r;
    }

    void open(QUrl url) {
        closeSocket();
        url_ = std::move(url);
        reader_ = HttpResponseReader();
        socket_ = new QSslSocket(this);
        // The handlers below capture this pointer and compare it with socket_, so a signal from a
        // socket that a redirection has replaced is ignored.
        QSslSocket* s = socket_;
        const bool tls = url_.scheme().toLower() == QLatin1String("https");
        // The address's own port wins; without one, https gives 443 and http gives 80.
        const quint16 port = quint16(url_.port(tls ? 443 : 80));
        // Over TLS the connection is up before the handshake is done, so the request waits for
        // encrypted; a plain socket never emits that and sends from here.
        connect(s, &QSslSocket::connected, this, [this, s, tls] {
            if (!tls) send(s);
        });
        connect(s, &QSslSocket::encrypted, this, [this, s] { send(s); });
        connect(s, &QSslSocket::readyRead, this, [this, s] { read(s); });
        connect(s, &QSslSocket::disconnected, this, [this, s] { closedBy(s); });
        connect(s, &QSslSocket::errorOccurred, this, [this, s](QAbstractSocket::SocketError e) {
            if (s != socket_) return;
            // The request asks for the connection to be closed after the answer, so the server
            // hanging up is an expected end and not a failure by itself.
            if (e == QAbstractSocket::RemoteHostClosedError) {
                closedBy(s);
                return;
            }
            end(failure(s->errorString().toStdString()));
        });
        if (tls)
            s->connectToHostEncrypted(url_.host(), port);
        else
            s->connectToHost(url_.host(), port);
    }

    void send(QSslSocket* s) {
        if (s != socket_) return;
        QByteArray path = url_.path(QUrl::FullyEncoded).toLatin1();
        if (path.isEmpty()) path = "/";
        if (url_.hasQuery()) path += "?" + url_.query(QUrl::FullyEncoded).toLatin1();
        QByteArray host = url_.host(QUrl::FullyEncoded).toLatin1();
        // A Host header names the port only when the address spells one out: port 8080 gives
        // "host:8080", a default port just "host".
        if (url_.port() != -1) host += ":" + QByteArray::number(url_.port());
        // The identity encoding asks for an uncompressed body, since nothing here unpacks one.
        s->write("GET " + path + " HTTP/1.1\r\nHost: " + host +
                 "\r\nAccept: */*\r\nAccept-Encoding: identity\r\nConnection: close\r\nUser-Agent: orvex\r\n\r\n");
    }

    void read(QSslSocket* s) {
        if (s != socket_) return;
        while (s->bytesAvailable() > 0 && reader_.state() == HttpResponseReader::State::reading) {
            // Never more than the cap allows, plus one to tell it was passed.
            const QByteArray b = s->read(qint64(std::min<std::size_t>(reader_.room() + 1, 16384)));
            if (b.isEmpty()) break;
            reader_.feed(std::string_view(b.constData(), std::size_t(b.size())));
        }
        settle();
    }

    void closedBy(QSslSocket* s) {
        if (s != socket_) return;
        if (s->bytesAvailable() > 0) read(s);
        if (reader_.state() == HttpResponseReader::State::reading) reader_.closed();
        settle();
    }

    void settle() {
        switch (reader_.state()) {
            case HttpResponseReader::State::reading: return;
            case HttpResponseReader::State::failed: end(failure(reader_.error(), reader_.status())); return;
            case HttpResponseReader::State::done: break;
        }
        const int status = reader_.status();
        // A 3xx without a location, such as 304, falls through and ends as an error with its
        // status.
        if (status >= 300 && status < 400 && !reader_.location().empty()) {
            // A relative location is resolved against the current address: "/b" received from
            // "/a/x" leads to "/b" on the same host with the same scheme.
            const QUrl next = url_.resolved(QUrl(QString::fromStdString(reader_.location())));
            // Never from a secure address to a plain one.
            const bool downgrade = url_.scheme().toLower() == QLatin1String("https") &&
                                   next.scheme().toLower() != QLatin1String("https");
            if (!webAddress(next) || downgrade) {
                end(failure("a redirection that is not followed", status));
                return;
            }
            // The count grows before the test, so the fifth redirection is still followed and the
            // sixth ends the exchange.
            if (++redirects_ > QtHttpClient::maxRedirects) {
                end(failure("too many redirections", status));
                return;
            }
            open(next);
            return;
        }
        HttpResult r;
        r.status = status;
        if (status >= 200 && status < 300) {
            // Cleared only for a 2xx answer; a 404 leaves it as it was, with the error "HTTP 404"
            // and no body.
            r.networkError = false;
            r.body = reader_.body();
        } else {
            r.error = "HTTP " + std::to_string(status);
        }
        end(r);
    }

    void closeSocket() {
        if (!socket_) return;
        QSslSocket* s = socket_;
        // Cleared and disconnected before abort(), which can emit disconnected at once and would
        // otherwise come back into this exchange.
        socket_ = nullptr;
        s->disconnect(this);
        s->abort();
        // Deleted later because this often runs inside one of the socket's own signals.
        s->deleteLater();
    }

    void end(const HttpResult& r) {
        deadline_.stop();
        closeSocket();
        // The callback is taken out first and called last, when the timer and socket are stopped
        // and the client has forgotten this exchange.
        HttpClient::Done done = std::move(done_);
        done_ = nullptr;
        client_.finished(this);
        if (done) done(r);
    }

    QtHttpClient& client_;
    HttpClient::Done done_;
    QTimer deadline_;
    QUrl url_;
    QSslSocket* socket_ = nullptr;
    HttpResponseReader reader_;
    int redirects_ = 0;
};

QtHttpClient::QtHttpClient(QObject* parent, int deadlineMs) : QObject(parent), deadlineMs_(deadlineMs) {}

QtHttpClient::~QtHttpClient() {
    // No answer may reach a caller after the client is gone.
    for (HttpExchange* e : std::as_const(exchanges_)) e->drop();
}

void QtHttpClient::finished(HttpExchange* exchange) {
    exchanges_.remove(exchange);
    // The exchange is still running its end() when it calls this, so it may not be deleted on the
    // spot.
    exchange->deleteLater();
}

// Both timers below are bound to this client, so a request whose turn has not come when the client
// is destroyed is never answered.
void QtHttpClient::get(const std::string& url, Done done) {
    const QUrl u(QString::fromStdString(url), QUrl::StrictMode);
    if (!webAddress(u)) {
        // Refused here too, and still answered later, never from inside get().
        QTimer::singleShot(0, this, [done = std::move(done)] {
            HttpResult r;
            r.error = "not a web address";
            done(r);
        });
        return;
    }
    // Started from the event loop, so no answer comes from inside get().
    QTimer::singleShot(0, this, [this, u, done = std::move(done)]() mutable {
        auto* e = new HttpExchange(*this, std::move(done));
        exchanges_.insert(e);
        e->start(u, deadlineMs_);
    });
}

}  // namespace orvex
