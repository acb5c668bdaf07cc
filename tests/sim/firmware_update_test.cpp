// Firmware updates: the offer, the image pulled like an offline job, the
// length and checksum check, and the outcome the machine reports.
#include "app_side.h"

using namespace orvex;
using namespace orvex::sim;
using namespace orvex::sim::testing;

namespace {

// The fixed seed gives the same bytes on every run, so a failure can be repeated. The size must be
// at least 1, because the first byte is overwritten.
std::vector<std::uint8_t> firmwareImage(std::size_t n) {
    std::vector<std::uint8_t> img(n);
    SeededRandom r(3);
    for (auto& b : img) b = std::uint8_t(r.uniform(0, 255));
    img[0] = 0xE9;
    return img;
}

// Byte 11 = 1, length (24), CRC (32).
std::vector<std::uint8_t> offer(std::uint32_t length, std::uint32_t crc) {
    std::vector<std::uint8_t> p(8);
    p[0] = 1;
    // Three bytes hold the length, so the largest image an offer can announce is 16777215 bytes.
    wr24(&p[1], length);
    wr32(&p[4], crc);
    return p;
}

struct UpdateCase {
    const char* label;
    bool otaFail;
    // 0 leaves the checksum correct; any other value announces one that the image cannot meet.
    std::uint32_t crcFlip;  // xored into the announced checksum
    // 1 when the machine accepts the image, 0 when it reports failure.
    std::uint8_t outcome;
};

void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.label; }

class FirmwareUpdates : public JobOnFakeNet, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(FirmwareUpdates, PullTheWholeImageAndReportTheOutcome) {
    const UpdateCase& c = GetParam();
    SimOptions o;
    o.otaFail = c.otaFail;
    begin(o);
    // Not a multiple of 1024: 97 full blocks leave 676 bytes, so the short last block is covered
    // too.
    side->image = firmwareImage(100004);
    const std::uint32_t crc = crc::getcrc(side->image.data(), side->image.size());
    const Received a = ask(o::intota, offer(std::uint32_t(side->image.size()), crc ^ c.crcFlip));
    // The offer itself gets a bare acknowledgement. The outcome comes later, as a request from the
    // machine under the same code.
    EXPECT_EQ(a.first(), 0xD2);
    EXPECT_EQ(a.bytes.size(), 11u);
    ASSERT_TRUE(runUntil([&] { return !side->requestsOf(o::intota).empty(); }, 10000));
    // Gives the application's answer time to arrive, and a repeated outcome time to show up in the
    // count below.
    run(50);

    const auto outcome = side->requestsOf(o::intota);
    ASSERT_EQ(outcome.size(), 1u);
    EXPECT_EQ(outcome[0].bytes.size(), 12u);
    EXPECT_EQ(outcome[0].at(11), c.outcome);
    // One request per block, rounded up to 98, which also shows that no block was asked for twice.
    EXPECT_EQ(side->requestsOf(o::lxdown).size(), (side->image.size() + 1023) / 1024);
    ASSERT_TRUE(engine().lastFirmware().has_value());
    // The received bytes are kept even when the update is rejected, so a failed case can still
    // compare them.
    EXPECT_EQ(engine().lastFirmware()->image, side->image);
    EXPECT_EQ(engine().lastFirmware()->accepted, c.outcome == 1);
    EXPECT_EQ(sim->state().zt, zt::ztide);
    EXPECT_EQ(sim->pendingRequests(), 0u);  // the outcome was answered
    // Updates share the pull mechanism with offline jobs but must not be counted as jobs.
    EXPECT_EQ(engine().jobsSeen(), 0);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, FirmwareUpdates,
                         ::testing::Values(UpdateCase{"good_image", false, 0, 1},
                                           UpdateCase{"checksum_mismatch", false, 0x100, 0},
                                           UpdateCase{"machine_told_to_fail", true, 0, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

class FirmwareOffer : public JobOnFakeNet {
protected:
    void SetUp() override { begin(); }
};

TEST_F(FirmwareOffer, ShowsTheTransferAsADownloadWhileItRuns) {
    side->image = firmwareImage(200000);
    // The application holds back its data, so the machine stalls with its first requests open
    // until release() lets them be answered.
    side->serveData = false;
    ask(o::intota, offer(200000, crc::getcrc(side->image.data(), side->image.size())));
    run(20);
    side->release();
    run(20);
    const Status s = statusNow();
    EXPECT_EQ(s.zt, zt::ztlxdowning);
    EXPECT_TRUE(s.isdownsp);
    // Progress is in hundredths of a percent. Four blocks of 1024 bytes have arrived, so 4096 *
    // 10000 / 200000 gives 204, about 2 percent.
    EXPECT_EQ(s.progress, 4 * 1024 * 10000 / 200000);
}

TEST_F(FirmwareOffer, CancelStopsThePullWithoutAnOutcome) {
    side->image = firmwareImage(200000);
    side->serveData = false;
    ask(o::intota, offer(200000, crc::getcrc(side->image.data(), side->image.size())));
    run(20);
    // A first byte of 0 in place of 1 withdraws the offer.
    ask(o::intota, {0});
    // The data for the four open requests arrives after the cancel. It must neither restart the
    // pull nor produce an outcome, so the count stays at 4.
    side->release();
    run(1000);
    EXPECT_EQ(side->requestsOf(o::lxdown).size(), 4u);
    EXPECT_TRUE(side->requestsOf(o::intota).empty());
    EXPECT_EQ(sim->state().zt, zt::ztide);
}

struct RefusalCase {
    const char* label;
    std::uint32_t length;
    bool jobRunning;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.label; }

class FirmwareRefusal : public JobOnFakeNet, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(FirmwareRefusal, ReportsFailureAtOnceAndPullsNothing) {
    begin();
    if (GetParam().jobRunning) {
        side->points = samplePoints(30, 20);
        ask(o::intzxdk, onlineHeader(side->points.size()));
    }
    // The checksum can be arbitrary, because the refusal comes before any data that could be
    // compared with it.
    ask(o::intota, offer(GetParam().length, 0x12345678));
    run(50);
    // Even a refusal is reported through the outcome request, so the application has a single
    // place to look for the result.
    const auto outcome = side->requestsOf(o::intota);
    ASSERT_EQ(outcome.size(), 1u);
    EXPECT_EQ(outcome[0].at(11), 0);
    EXPECT_TRUE(side->requestsOf(o::lxdown).empty());
    // The refused offer must leave a running job running, and must not start one on an idle
    // machine.
    EXPECT_EQ(engine().jobRunning(), GetParam().jobRunning);
}

INSTANTIATE_TEST_SUITE_P(Offers, FirmwareRefusal,
                         ::testing::Values(RefusalCase{"empty_image", 0, false},
                                           RefusalCase{"during_a_job", 100004, true}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
