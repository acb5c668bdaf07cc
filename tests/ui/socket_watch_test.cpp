// The driver reads the socket as soon as a datagram arrives, on a real
// loopback socket, without waiting for the receive loop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "driver/app_driver.h"
#include "platform/fakes/fake_network.h"
#include "platform/posix/posix_udp.h"
#include "support/app_harness.h"

using namespace orvex;

namespace {

constexpr std::uint32_t kLoopback = 0x7F000001;

// The request number an answer echoes; 0 when there is no answer.
std::uint32_t netcountOf(const std::vector<std::uint8_t>& answer) {
    return answer.size() >= 11 ? rd32(answer.data() + 5) : 0;
}

class SocketWatch : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakeNetInterfaces noInterfaces;  // nothing to broadcast to
    std::unique_ptr<AppDriver> driver;
    PosixUdpSocket machine;

    void SetUp() override {
        const QString path = dir.filePath(QStringLiteral("preferences"));
        {
            FilePrefs p(path.toStdString());
            p.setInt("language", 2);
            ASSERT_TRUE(p.save());
        }
        DriverOptions o;
        o.prefsPath = path;
        o.runTimers = false;
        o.net = &noInterfaces;
        driver = std::make_unique<AppDriver>(o);
        ASSERT_TRUE(driver->load());
        ASSERT_NE(driver->app()->u.socket(), nullptr);
        ASSERT_TRUE(machine.bind({kLoopback, 0}));
    }

    // Sends a machine request to the app and returns the answer, if one
    // comes back while events are handled (the receive loop never runs).
    std::vector<std::uint8_t> exchange(std::uint32_t netcount) {
        const Endpoint app{kLoopback, driver->app()->u.socket()->localEndpoint().port};
        const auto request = orvex::testing::frame(0x80 | 4, 0x0A000001, netcount, {0, 0, 0, 0, 0, 0, 0});
        EXPECT_TRUE(machine.sendTo(app, request.data(), request.size()));
        for (int i = 0; i < 200 && machine.available() == 0; ++i) QCoreApplication::processEvents();
        std::vector<std::uint8_t> answer(1460);
        Endpoint from;
        const int n = machine.available() ? machine.receive(answer.data(), answer.size(), from) : -1;
        answer.resize(n < 0 ? 0 : std::size_t(n));
        return answer;
    }
};

}  // namespace

TEST_F(SocketWatch, ArrivingRequestIsAnsweredWithoutTheReceiveLoop) {
    EXPECT_TRUE(driver->watchingSocket());
    const auto answer = exchange(77);
    ASSERT_GE(answer.size(), 11u);
    EXPECT_EQ(answer[0] & 0xC0, 0xC0) << "an answer";
    EXPECT_EQ(netcountOf(answer), 77u) << "to the request sent";
}

TEST_F(SocketWatch, RenewedSocketIsWatchedAfterTheNextReceivePeriod) {
    driver->app()->u.renewudps();
    driver->runRe();
    EXPECT_TRUE(driver->watchingSocket());
    EXPECT_EQ(netcountOf(exchange(78)), 78u);
}

TEST_F(SocketWatch, SocketIsLeftAloneWhileTheOtherLinkIsActive) {
    driver->app()->u.nowisudp = false;
    driver->runRe();
    EXPECT_FALSE(driver->watchingSocket());
    EXPECT_TRUE(exchange(79).empty());

    driver->app()->u.nowisudp = true;
    driver->runRe();
    EXPECT_TRUE(driver->watchingSocket());
    // The waiting request is read now; a fresh one is answered at once.
    EXPECT_EQ(netcountOf(exchange(80)), 79u);
}
