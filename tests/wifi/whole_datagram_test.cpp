// Only whole datagrams are framed: a datagram longer than the receive buffer
// is refused even when its length field names the part that fits.
#include "link_fixture.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

const Endpoint kM1{0xC0A80120, 3333};

class WholeDatagrams : public LinkTest {
protected:
    // A findreply of `size` bytes whose length field says `field`, waiting
    // in the application's socket as the network would hand it over.
    void arrive(std::size_t size, std::uint16_t field, std::uint32_t id) {
        Desc d;
        d.name = "big";
        std::vector<std::uint8_t> dg = frame(0x82, id, seq++, findReplyPayload(d));
        dg.resize(size, 0x20);
        wr16(dg.data() + 9, field);
        auto* s = h.fake.net.socketAt(app->u.socket()->localEndpoint().port);
        ASSERT_NE(s, nullptr);
        s->inbox.push_back({kM1, s->localEndpoint(), dg});
        app->u.drain();
    }
};

TEST_F(WholeDatagrams, TheFakeSocketReportsTheRealSizeOfACutDatagram) {
    FakeNetwork net;
    auto a = net.create(), b = net.create();
    ASSERT_TRUE(a->bind({0, 4000}));
    ASSERT_TRUE(b->bind({0, 4001}));
    std::vector<std::uint8_t> big(1500, 7);
    ASSERT_TRUE(a->sendTo({0x7F000001, 4001}, big.data(), big.size()));
    std::uint8_t buf[1460];
    Endpoint from;
    EXPECT_EQ(b->receive(buf, sizeof buf, from), 1500);
    EXPECT_EQ(b->receive(buf, sizeof buf, from), -1);
}

TEST_F(WholeDatagrams, ALongerDatagramWhoseLengthFieldNamesTheBufferIsRefused) {
    startApp();
    arrive(1500, 1460, q1id(1));
    EXPECT_TRUE(app->u.listclient.empty());
    EXPECT_EQ(sentCount(0xC1), 0) << "not even answered";
    arrive(1460, 1460, q1id(2));  // whole, and as long as the buffer holds
    ASSERT_EQ(app->u.listclient.size(), 1u);
    EXPECT_EQ(app->u.listclient[0]->id, q1id(2));
}

TEST_F(WholeDatagrams, ALengthFieldThatDiffersFromTheRealSizeIsRefused) {
    startApp();
    for (const auto& [size, field] : {std::pair<std::size_t, std::uint16_t>{60, 59}, {60, 61}, {1461, 1461},
                                      {65507, 65507}})
        arrive(size, field, q1id(3));
    EXPECT_TRUE(app->u.listclient.empty());
}

}  // namespace
