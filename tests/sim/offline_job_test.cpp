// Offline jobs: the block-table header and its checks, the image pulled in
// chunks, every block checked against its checksum and decoded, the job kept
// in memory, in the cache or on the SD card, and engraved.
#include "app_side.h"

using namespace orvex;
using namespace orvex::sim;
using namespace orvex::sim::testing;

namespace {

// Offers block-coded jobs to a simulated machine and follows them from the header through the
// chunked download and the block checks to the store and the engraving. The fixture gives the
// image to the application side before it sends the header, since the machine pulls chunks from
// there once it accepts. Tests that spoil something do so at a chosen stage, in the header, the
// block table, the coded data or the bytes on their way, and then check that the job ends with the
// matching fault and that no completion is reported.
class OfflineJob : public JobOnFakeNet {
protected:
    // Offers the job; the answer to the header.
    Received offer(std::uint8_t mode, const PointList& pts, const Values& v = {}) {
        image = imageOf(pts);
        side->image = bytesOf(image);
        return ask(o::intlxdk, offlineHeader(mode, image, v));
    }
    // Kept after the offer so that a test can look at its blocks or build the same header again.
    JobImage image;
};

struct ModeCase {
    const char* label;
    std::uint8_t mode;
    PointList points;
    int blocks;
    Store store;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.label; }

class OfflineModes : public OfflineJob, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(OfflineModes, DownloadsChecksEveryBlockAndEngravesThePointsSent) {
    const ModeCase& c = GetParam();
    begin();
    const PointList& pts = c.points;
    const Received a = offer(c.mode, pts);
    // Checks the premise of the case: the points must really code into the number of blocks it is
    // meant to cover.
    ASSERT_EQ(image.blockcount, c.blocks);
    EXPECT_EQ(a.first(), 0xCB);
    EXPECT_EQ(a.at(11), zt::ztlxdowning);
    EXPECT_EQ(a.at(12), c.mode);
    ASSERT_TRUE(runUntil([&] { return idle(); }, 60000));

    const EngravingResult* r = engine().lastResult();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->outcome, JobOutcome::Completed);
    EXPECT_EQ(r->received.listx, pts.listx);
    EXPECT_EQ(r->received.listy, pts.listy);
    EXPECT_EQ(r->received.lists, pts.lists);
    EXPECT_EQ(r->engraved, pts.size());
    EXPECT_EQ(r->blocks, c.blocks);
    // Blocks are counted as they pass, so a job that skipped a check would fall short here.
    EXPECT_EQ(r->crcPassed, c.blocks);
    EXPECT_EQ(r->crcFailed, 0);
    // Chunks hold 1024 bytes and the last may be shorter, so the count rounds up: 2049 bytes take
    // 3.
    EXPECT_EQ(sim->counters().chunksTaken, (side->image.size() + 1023) / 1024);
    // Downloaded, then engraving, then done, each with the job's mode.
    ASSERT_EQ(side->reports.size(), 2u);
    EXPECT_EQ(side->reports[0].zt, zt::ztlxdking);
    EXPECT_EQ(side->reports[0].mode, c.mode);
    EXPECT_EQ(side->reports[1].zt, zt::ztide);
    EXPECT_EQ(side->reports[1].mode, c.mode);
    EXPECT_EQ(side->reports[1].progress, 10000);
    ASSERT_TRUE(engine().stores().at(c.store).has_value());
    EXPECT_EQ(engine().stores().at(c.store)->points.lists, pts.lists);
}

INSTANTIATE_TEST_SUITE_P(Modes, OfflineModes,
                         ::testing::Values(ModeCase{"memory", o::mode_ram_dk, samplePoints(30, 20), 1, Store::Memory},
                                           ModeCase{"cache_coded", o::mode_dsd_dk, samplePoints(140, 100), 2, Store::Cache},
                                           ModeCase{"cache_resized_blocks", o::mode_dsd_dk, noisyPoints(14000), 3, Store::Cache}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(OfflineJob, TheSameFileOfferedAgainIsEngravedWithoutADownload) {
    begin();
    const PointList pts = samplePoints(30, 20);
    offer(o::mode_dsd_dk, pts);
    ASSERT_TRUE(runUntil([&] { return idle(); }, 10000));
    // Counted before the second offer, so that one further chunk request would show.
    const std::size_t chunks = side->requestsOf(o::lxdown).size();

    const Received again = ask(o::intlxdk, offlineHeader(o::mode_dsd_dk, image));
    // The answer goes straight to engraving, without the ztlxdowning state of a first offer.
    EXPECT_EQ(again.at(11), zt::ztlxdking);
    EXPECT_EQ(again.at(12), o::mode_dsd_dk);
    ASSERT_TRUE(runUntil([&] { return idle(); }, 10000));
    EXPECT_EQ(side->requestsOf(o::lxdown).size(), chunks);
    // Reusing the stored file still makes a new job with its own number and result.
    EXPECT_EQ(engine().lastResult()->number, 2);
    EXPECT_EQ(engine().lastResult()->received.lists, pts.lists);
}

TEST_F(OfflineJob, DownloadOnlyToTheSdCardStoresWithoutEngraving) {
    begin();
    const PointList pts = samplePoints(30, 20);
    offer(o::mode_dsd, pts);
    ASSERT_TRUE(runUntil([&] { return idle(); }, 10000));
    const EngravingResult* r = engine().lastResult();
    EXPECT_EQ(r->outcome, JobOutcome::Stored);
    EXPECT_EQ(r->engraved, 0u);
    EXPECT_EQ(r->raster, nullptr);
    // With no engraving there is no ztlxdking report, just the idle one once the file is stored.
    ASSERT_EQ(side->reports.size(), 1u);
    EXPECT_EQ(side->reports[0].zt, zt::ztide);
    EXPECT_EQ(side->reports[0].mode, o::mode_dsd);
    EXPECT_EQ(engine().stores().at(Store::SdCard)->points.lists, pts.lists);
    // Offered again: the card already holds it.
    const Received again = ask(o::intlxdk, offlineHeader(o::mode_dsd, image));
    // Nothing is left to do, so the answer is idle, with the mode instead of the 255 that marks a
    // refusal.
    EXPECT_EQ(again.at(11), zt::ztide);
    EXPECT_EQ(again.at(12), o::mode_dsd);
}

// A block whose checksum does not match stops the job: the machine engraves
// nothing, keeps nothing, says so with an error event, and does not send the
// idle report that the application would read as "completed".
struct CorruptCase {
    const char* label;
    bool inHeader;  // the table's checksum is wrong, or a byte of the image changes on the way
};

void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.label; }

class BadBlock : public OfflineJob, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(BadBlock, IsDetectedAndFailsTheJob) {
    begin();
    const PointList pts = samplePoints(140, 100);
    image = imageOf(pts);
    // With two blocks, block 0 passes and block 1 fails, which gives the counts of one each below.
    ASSERT_EQ(image.blockcount, 2);
    side->image = bytesOf(image);
    const std::uint32_t spoilt = std::uint32_t(image.blockoffset(1)) + 5;  // a byte of block 1
    // The table entry is changed before offlineHeader() builds the header, so the header itself is
    // still accepted and the fault shows only when block 1 is checked.
    if (GetParam().inHeader)
        image.smallcrc[1] ^= 0x10;
    else
        side->tamper = [&](std::uint32_t offset, std::vector<std::uint8_t>& d) {
            // Finds the chunk that holds the byte, whose data follows 16 bytes of header and
            // offset fields. A byte at 9000 would be in the chunk at 8192, at d[16 + 808]. The
            // change is made whenever that chunk is sent, so asking again does not cure it.
            if (offset == spoilt / 1024 * 1024) d[16 + spoilt % 1024] ^= 0x01;
        };
    ask(o::intlxdk, offlineHeader(o::mode_dsd_dk, image));
    ASSERT_TRUE(runUntil([&] { return idle(); }, 20000));

    const EngravingResult* r = engine().lastResult();
    EXPECT_EQ(r->outcome, JobOutcome::Failed);
    EXPECT_EQ(r->crcPassed, 1);
    EXPECT_EQ(r->crcFailed, 1);
    EXPECT_EQ(r->engraved, 0u);
    EXPECT_EQ(sim->counters().blockCrcFailed, 1u);
    EXPECT_FALSE(engine().stores().at(Store::Cache).has_value());
    // The event carries the fault, the index of the block and the job's mode.
    EXPECT_EQ(errorEvents(), (std::vector<std::array<std::uint8_t, 3>>{{jobfault::blockCrc, 1, o::mode_dsd_dk}}));
    EXPECT_TRUE(side->reports.empty());
    // The application can still learn that the machine is idle by asking; just the unasked report
    // is held back.
    EXPECT_EQ(statusNow().zt, zt::ztide);
}

INSTANTIATE_TEST_SUITE_P(Where, BadBlock,
                         ::testing::Values(CorruptCase{"table", true}, CorruptCase{"image", false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(OfflineJob, ABlockThatMatchesItsChecksumButDoesNotDecodeFailsTheJob) {
    begin();
    const PointList pts = samplePoints(30, 20);
    image = imageOf(pts);
    ASSERT_NE(image.smallsize[0], 0);  // coded
    side->image = bytesOf(image);
    side->image[3] &= 0x7F;  // the first control word loses its marker bit
    // The checksum is taken again over the changed bytes, so the block passes that check and the
    // decoder has to find the fault.
    image.smallcrc[0] = crc::getcrc(side->image.data(), std::size_t(image.smallsize[0]));
    ask(o::intlxdk, offlineHeader(o::mode_ram_dk, image));
    ASSERT_TRUE(runUntil([&] { return idle(); }, 5000));
    EXPECT_EQ(engine().lastResult()->outcome, JobOutcome::Failed);
    EXPECT_EQ(engine().lastResult()->crcFailed, 0);
    EXPECT_EQ(sim->counters().blocksUndecodable, 1u);
    EXPECT_EQ(errorEvents(), (std::vector<std::array<std::uint8_t, 3>>{{jobfault::blockData, 0, o::mode_ram_dk}}));
}

struct HeaderFault {
    const char* label;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
    // True when the checksum is to be renewed after the change, so that the changed field and not
    // the checksum causes the refusal.
    bool recomputeCrc;
};

void PrintTo(const HeaderFault& c, std::ostream* os) { *os << c.label; }

class OfflineHeaderFaults : public OfflineJob, public ::testing::WithParamInterface<HeaderFault> {};

TEST_P(OfflineHeaderFaults, AreRefusedWithoutPullingAnything) {
    begin();
    image = imageOf(noisyPoints(14000));
    // The image has to exceed 24576 bytes for the too_large_for_memory case to be a fault.
    ASSERT_GT(image.allsmalllength4k, 24576);
    side->image = bytesOf(image);
    auto h = offlineHeader(o::mode_dsd_dk, image);
    GetParam().spoil(h);
    // Bytes 1 to 4 hold the checksum of everything from byte 5 on. Byte 0, the mode, is outside
    // it. The size is read after the change, so a shortened header gets a checksum over its new
    // length.
    if (GetParam().recomputeCrc) wr32(&h[1], crc::getcrc(h.data(), 5, h.size() - 5));
    const Received a = ask(o::intlxdk, h);
    EXPECT_EQ(a.at(11), zt::ztide);
    EXPECT_EQ(a.at(12), 255);  // stored nowhere
    // Gives the machine time to send a chunk request, which a refused header must not cause.
    run(500);
    EXPECT_TRUE(side->requestsOf(o::lxdown).empty());
    EXPECT_EQ(sim->counters().headersRefused, 1u);
    ASSERT_EQ(errorEvents().size(), 1u);
    EXPECT_EQ(errorEvents()[0][0], jobfault::header);
}

// The changes hit the block count at byte 5, the point count at 6, the image length at 9 and the
// block table from 33. For no_blocks the header is cut to 33 bytes, so that its length agrees with
// a count of zero.
INSTANTIATE_TEST_SUITE_P(
    Faults, OfflineHeaderFaults,
    ::testing::Values(
        HeaderFault{"checksum_wrong", [](auto& h) { h[20] ^= 1; }, false},
        HeaderFault{"one_byte_short", [](auto& h) { h.pop_back(); }, true},
        HeaderFault{"image_length_off_by_four", [](auto& h) { wr24(&h[9], rd24(&h[9]) + 4); }, true},
        HeaderFault{"point_count_off_by_one", [](auto& h) { wr24(&h[6], rd24(&h[6]) - 1); }, true},
        HeaderFault{"block_beyond_the_buffer", [](auto& h) { wr16(&h[33], 24580); }, true},
        HeaderFault{"no_blocks", [](auto& h) { h[5] = 0; h.resize(33); }, true},
        HeaderFault{"too_large_for_memory", [](auto& h) { h[0] = o::mode_ram_dk; }, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(OfflineJob, AStopAnswerDuringTheDownloadEndsTheJob) {
    begin();
    offer(o::mode_dsd_dk, noisyPoints(14000));
    side->image.resize(side->image.size() - 4);  // the application now holds another job
    ASSERT_TRUE(runUntil([&] { return idle(); }, 5000));
    EXPECT_EQ(engine().lastResult()->outcome, JobOutcome::Stopped);
    // Several chunk requests can be in flight at once and each may get a stop answer, so the
    // number is not fixed.
    EXPECT_GE(sim->counters().stopAnswers, 1u);
    EXPECT_TRUE(side->reports.empty());
}

struct ChunkWindowCase {
    int window;
    std::vector<std::uint32_t> offsets;
};

void PrintTo(const ChunkWindowCase& c, std::ostream* os) { *os << "window " << c.window; }

class ChunkWindow : public OfflineJob, public ::testing::WithParamInterface<ChunkWindowCase> {};

TEST_P(ChunkWindow, KeepsAtMostItsWindowOfChunkRequestsInFlight) {
    SimOptions o;
    o.window = GetParam().window;
    begin(o);
    // The application side holds its answers back, so the requests seen are those the machine
    // sends without getting any data.
    side->serveData = false;
    offer(o::mode_dsd_dk, noisyPoints(14000));
    run(100);
    EXPECT_EQ(side->asked(o::lxdown), GetParam().offsets);
    // Answered, they make room for as many more.
    side->release();
    run(20);
    EXPECT_EQ(side->held(), GetParam().offsets.size());
    // With a window of 4, the requests at 0 to 3072 are answered and 4 more follow, 8 in all. More
    // would mean that the window was exceeded.
    EXPECT_EQ(side->asked(o::lxdown).size(), 2 * GetParam().offsets.size());
}

// The names are built without the space that PrintTo writes, since gtest does not accept one in a
// test name.
INSTANTIATE_TEST_SUITE_P(Windows, ChunkWindow,
                         ::testing::Values(ChunkWindowCase{1, {0}}, ChunkWindowCase{4, {0, 1024, 2048, 3072}}),
                         [](const auto& info) { return "window" + std::to_string(info.param.window); });

}  // namespace
