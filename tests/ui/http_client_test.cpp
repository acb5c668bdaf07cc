// The app's HTTP client against servers on loopback that answer, redirect,
// trickle a byte at a time and stream headers without end: the deadline
// covers the whole exchange and the cap covers headers and body together.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/qt_http_client.h"

using namespace orvex;

namespace {

// Serves each connection with `serve` once its request has arrived.
class LocalServer {
public:
    std::function<void(QTcpSocket*)> serve;
    qint64 written = 0;  // by the streaming servers
    bool peerClosed = false;

    LocalServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::disconnected, [this] { peerClosed = true; });
                auto request = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, [this, s, request] {
                    const bool had = request->contains("\r\n\r\n");
                    request->append(s->readAll());
                    if (!had && request->contains("\r\n\r\n")) {
                        lastRequest = *request;
                        serve(s);
                    }
                });
            }
        });
    }
    std::string url(const char* path) const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
    }
    QByteArray lastRequest;

private:
    QTcpServer server_;
};

// Runs the event loop until the answer came; false after `guardMs` without one.
bool await(const bool& got, int guardMs = 20000) {
    QElapsedTimer t;
    t.start();
    while (!got && t.elapsed() < guardMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return got;
}

struct Asked {
    bool got = false;
    HttpResult result;
};

void ask(QtHttpClient& client, const std::string& url, Asked& a) {
    client.get(url, [&a](const HttpResult& r) {
        a.result = r;
        a.got = true;
    });
}

TEST(QtHttpClient, AnAnswerAndARedirectionAreRead) {
    LocalServer server;
    server.serve = [&](QTcpSocket* s) {
        if (server.lastRequest.startsWith("GET /old "))
            s->write("HTTP/1.1 301 Moved\r\nLocation: /new\r\nContent-Length: 0\r\n\r\n");
        else
            s->write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nv2.7\r\n0\r\n\r\n");
    };
    QtHttpClient client;
    Asked a;
    ask(client, server.url("/old"), a);
    EXPECT_FALSE(a.got) << "never answered from inside get()";
    ASSERT_TRUE(await(a.got));
    EXPECT_FALSE(a.result.networkError) << a.result.error;
    EXPECT_EQ(a.result.status, 200);
    EXPECT_EQ(a.result.body, "v2.7");
    EXPECT_TRUE(server.lastRequest.startsWith("GET /new HTTP/1.1\r\n")) << server.lastRequest.toStdString();
    EXPECT_TRUE(server.lastRequest.contains("\r\nHost: 127.0.0.1:")) << server.lastRequest.toStdString();
}

TEST(QtHttpClient, AnErrorStatusIsAFailureWithItsStatus) {
    LocalServer server;
    server.serve = [](QTcpSocket* s) { s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!"); };
    QtHttpClient client;
    Asked a;
    ask(client, server.url("/v"), a);
    ASSERT_TRUE(await(a.got));
    EXPECT_TRUE(a.result.networkError);
    EXPECT_EQ(a.result.status, 404);
    EXPECT_TRUE(a.result.body.empty());
}

TEST(QtHttpClient, AServerTricklingAByteAtATimeIsCutOffAtTheDeadline) {
    // A byte every fifth of the deadline: an idle timeout would never fire.
    constexpr int deadlineMs = 1500;
    LocalServer server;
    QTimer trickle;
    server.serve = [&](QTcpSocket* s) {
        s->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
        QObject::connect(&trickle, &QTimer::timeout, s, [&, s] {
            if (s->state() == QAbstractSocket::ConnectedState) server.written += s->write("x", 1);
        });
        trickle.start(deadlineMs / 5);
    };
    QtHttpClient client(nullptr, deadlineMs);
    Asked a;
    ask(client, server.url("/slow"), a);
    ASSERT_TRUE(await(a.got));
    EXPECT_TRUE(a.result.networkError);
    EXPECT_EQ(a.result.error, "no answer in time");
    EXPECT_GE(server.written, 2) << "the trickle was going on";
    EXPECT_TRUE(await(server.peerClosed)) << "the connection is closed";
}

TEST(QtHttpClient, HeadersWithoutEndAreCutOffAtTheCap) {
    LocalServer server;
    const QByteArray pad = "X-Pad: " + QByteArray(1000, 'a') + "\r\n";
    server.serve = [&](QTcpSocket* s) {
        s->write("HTTP/1.1 200 OK\r\n");
        auto more = [&, s] {
            // A few lines at a time, for as long as anyone reads.
            while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 65536 &&
                   server.written < (qint64(256) << 20))
                server.written += s->write(pad);
        };
        QObject::connect(s, &QTcpSocket::bytesWritten, s, more);
        more();
    };
    QtHttpClient client;
    Asked a;
    ask(client, server.url("/endless"), a);
    ASSERT_TRUE(await(a.got));
    EXPECT_TRUE(a.result.networkError);
    EXPECT_EQ(a.result.error, "the answer is too large");
    EXPECT_TRUE(await(server.peerClosed)) << "the connection is closed";
    // What the kernel's buffers took beside the 64 KiB read; far from the flood.
    EXPECT_LT(server.written, qint64(32) << 20);
}

}  // namespace
