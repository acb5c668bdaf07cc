// The two job preparations on a small work area and a fake machine: the wait
// notice and its frames, the headers as the machine receives them, the
// automatic offline mode, the limits and the failures that send nothing.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "job/ble_long_header.h"
#include "job/items.h"
#include "support/app_harness.h"

using namespace orvex;
using orvex::testing::AppHarness;

namespace {

const Endpoint kMachine{0xC0A80132, 3333};

const std::string kWait = "Calculating the most time saving path, the program pause response, please wait";
const std::string kBleSlow = "Bluetooth transmission speed is slow,recommended to use online engraving";
const std::string kTooLarge = "The file is too large, please use online engraving";
const std::string kTooManyPackets = "The data is out of range and cannot be engraved(max wifi:62MB , bt-10MB)";

// CRC-32/MPEG-2 worked out bit by bit, apart from the job's own code, so that the header is
// checked against the standard. It starts from all ones, takes the high bit first and has no final
// inversion, so it differs from the common zip CRC; no bytes at all give 0xFFFFFFFF.
std::uint32_t mpeg2crc(const std::uint8_t* p, std::size_t n) {
    std::uint32_t r = 0xFFFFFFFF;
    for (std::size_t i = 0; i < n; ++i) {
        r ^= std::uint32_t(p[i]) << 24;
        for (int b = 0; b < 8; ++b) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
    }
    return r;
}

using Bytes = std::vector<std::uint8_t>;
// The readers take the low byte first: 0x80 0x02 reads as 640. They index without a check, so the
// vector must reach past the last byte of the field.
int u16(const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8; }
std::uint32_t u24(const Bytes& b, std::size_t at) { return std::uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16); }
// The top byte is widened to unsigned before the shift; as a promoted int, a value of 128 or more
// would be shifted into the sign bit.
std::uint32_t u32(const Bytes& b, std::size_t at) { return u24(b, at) | std::uint32_t(b[at + 3]) << 24; }

// A picture of w x h engraved pixels in random tones: one point per pixel.
std::unique_ptr<tp> noisepicture(int x, int y, int w, int h, std::uint32_t seed) {
    // The generator's sequence is fixed by the C++ standard, so a seed stands for the same picture
    // on each run and platform.
    std::mt19937 rng(seed);
    std::vector<std::vector<int>> tones(std::size_t(h), std::vector<int>(std::size_t(w), 0));
    // Tones stay within 0 to 243. From 244 on a pixel counts as too light to engrave, and the
    // point counts the tests expect, such as 40000 for 200 x 200, would no longer hold.
    for (auto& row : tones)
        for (int& t : row) t = int(rng() % 244);
    return testitems::picture(x, y, tones);
}

// A G-code item whose point list is n points long, with a 10 x 10 picture.
// Random points over the whole 16-bit range make blocks that do not shrink; a
// repeated point packs tight.
std::unique_ptr<tp> gcodepoints(std::size_t n, bool random) {
    auto t = testitems::gcode(0, 0, {});
    std::mt19937 rng(7);
    // x, y and lx must end up equally long, since entry i of the three together is one point.
    t->x.resize(n, 5);
    t->y.resize(n, 5);
    t->lx.assign(n, 1);
    if (random)
        for (std::size_t i = 0; i < n; ++i) {
            t->x[i] = std::int32_t(rng() & 0xFFFF);
            t->y[i] = std::int32_t(rng() & 0xFFFF);
        }
    return t;
}

// Entries that make exactly `blocks` full blocks of a packable list, marker included.
std::size_t pointsforblocks(int blocks) { return std::size_t(blocks) * std::size_t(defaulpoint) - 1; }

// Tests put items in the work area, start a preparation through f(), step it with frames() and
// then read what went out: datagrams from h.fake.net.sent on WiFi, or ble once useble() has
// replaced the Bluetooth hooks. SetUp leaves a connected machine on WiFi, an empty record of sent
// datagrams and, as no item has been added, nothing to engrave.
class Preparation : public ::testing::Test {
protected:
    AppHarness h;
    App* app = nullptr;
    // The App refers to this object through u.nowclient and does not own it, so it lives in the
    // fixture, beside the App, and not in a test's local scope.
    client machine;
    struct BleFrame {
        std::uint8_t code;
        Bytes payload;
    };
    std::vector<BleFrame> ble;
    int bleclears = 0;

    void SetUp() override {
        app = &h.start();
        machine.id = 0x01000042;
        machine.ip = kMachine;
        machine.online = 2;
        app->u.listclient.clear();
        app->u.nowclient = &machine;
        app->u.setNowonline(true);
        // Forgets what starting up and going online sent, so that the counts in a test cover its
        // own requests.
        h.fake.net.sent.clear();
    }
    F& f() { return app->f; }
    void add(std::unique_ptr<tp> t) { f().listtp.push_back(std::move(t)); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app->frame({});
    }
    // Requests of this code that went to the machine, whole datagrams.
    std::vector<Bytes> sent(std::uint8_t code) const {
        std::vector<Bytes> out;
        // A request carries its code with the top bit set in byte 0. Datagrams to other addresses
        // are passed over.
        for (const auto& d : h.fake.net.sent)
            if (d.to == kMachine && d.bytes[0] == (0x80 | code)) out.push_back(d.bytes);
        return out;
    }
    // Counts both header kinds, so a total of 1 together with one header of the expected code
    // shows that the other kind was not sent.
    std::size_t headers() const { return sent(o::intzxdk).size() + sent(o::intlxdk).size(); }
    // Eleven bytes stand before the payload, so the datagram must be at least that long: a 28-byte
    // online request leaves 17 bytes, a 13-byte SD card request 2.
    static Bytes payload(const Bytes& d) { return {d.begin() + 11, d.end()}; }
    // Compares just the start of the text, because the offline notice over Bluetooth has a second
    // line. With the Chinese texts this is false even while the notice is up.
    bool noticeup() const { return app->m.isopen && app->m.text.text().rfind(kWait, 0) == 0; }
    // Runs one preparation to its end on WiFi and gives its header's payload.
    Bytes offlinepayload(std::uint8_t mode) {
        f().intlxdk(mode);
        // WiFi needs two frames to show the notice, build and send; the third is spare.
        frames(3);
        const auto s = sent(o::intlxdk);
        // An empty result means that no header went out, so a caller has to check for it before
        // reading fields.
        return s.empty() ? Bytes{} : payload(s.back());
    }
    // Call it before starting the preparation that is to use the link. From then on headers land
    // in ble instead of the network record, and returning true from send reports the frame as
    // accepted.
    void useble() {
        app->u.nowisudp = false;
        f().blejob.connected = [] { return true; };
        f().blejob.clearreply = [this] { ++bleclears; };
        f().blejob.send = [this](std::uint8_t code, const std::uint8_t* p, std::size_t n) {
            // The bytes are copied, as the pointer is good only for the duration of the call.
            ble.push_back({code, Bytes(p, p + n)});
            return true;
        };
    }
};

// --- the wait notice ---------------------------------------------------------

TEST_F(Preparation, WaitNoticeIsShownAWholeFrameBeforeTheListIsBuiltAndClosedAfter) {
    struct Case {
        const char* name;
        std::function<void(F&)> start;
        std::uint8_t code;
    } cases[] = {
        {"online", [](F& f) { f.intzxdk(); }, o::intzxdk},
        {"offline", [](F& f) { f.intlxdk(o::mode_dsd_dk); }, o::intlxdk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f().listtp.clear();
        f().list.clear();
        // Marks the point list as out of date. Without this the second case could reuse the list
        // of the first and skip the notice altogether.
        f().listisok = false;
        h.fake.net.sent.clear();
        add(testitems::solid(10, 10, 20, 20, 0));
        c.start(f());
        EXPECT_TRUE(noticeup());
        EXPECT_FALSE(app->m.ok.visible());
        EXPECT_FALSE(app->m.no.visible());
        EXPECT_TRUE(f().preparing());
        EXPECT_TRUE(f().list.empty());
        // The first frame leaves the notice on screen with nothing calculated yet; the second
        // builds the list, which blocks the program, then closes the notice and sends.
        frames(1);
        EXPECT_TRUE(noticeup());
        EXPECT_EQ(headers(), 0u);
        EXPECT_TRUE(f().list.empty());
        frames(1);
        EXPECT_FALSE(app->m.isopen);
        EXPECT_FALSE(f().preparing());
        // 20 x 20 pixels make 400 points, and the item's marker is one entry more.
        EXPECT_EQ(f().list.size(), 401u);
        EXPECT_EQ(sent(c.code).size(), 1u);
        EXPECT_EQ(headers(), 1u);
        EXPECT_TRUE(app->routines.empty());
    }
}

TEST_F(Preparation, StartingTheSameJobAgainSkipsTheNoticeAndSendsAtOnce) {
    add(noisepicture(0, 0, 30, 30, 1));
    const Bytes first = offlinepayload(o::mode_ram_dk);
    ASSERT_FALSE(first.empty());
    h.fake.net.sent.clear();
    // The list and the image are still valid, so the header leaves within this call; no frame is
    // run before the checks.
    f().intlxdk(o::mode_ram_dk);
    EXPECT_FALSE(app->m.isopen);
    ASSERT_EQ(sent(o::intlxdk).size(), 1u);
    EXPECT_EQ(payload(sent(o::intlxdk)[0]), first);
    // The online job uses the same point list, so it needs no wait after an offline one either.
    f().intzxdk();
    EXPECT_FALSE(app->m.isopen);
    EXPECT_EQ(sent(o::intzxdk).size(), 1u);
}

TEST_F(Preparation, BluetoothWaitsOneMoreFrameAndItsOfflineNoticeAdvisesOnline) {
    struct Case {
        bool online;
        int language;
        std::string text;
    } cases[] = {
        {false, 2, kWait + "\n" + kBleSlow},
        {true, 2, kWait},
        {false, 1, "正在计算最省时间路径，程序暂停响应，请等待\n蓝牙传输速度较慢,建议使用在线雕刻"},
        {true, 1, "正在计算最省时间路径，程序暂停响应，请等待"},
    };
    useble();
    add(testitems::solid(0, 0, 5, 5, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        app->u.language = c.language;
        // The work area does not change between the cases, so the list has to be marked stale or
        // the later ones would send at once without a notice.
        f().listisok = false;
        ble.clear();
        if (c.online)
            f().intzxdk();
        else
            f().intlxdk(o::mode_ram_dk);
        EXPECT_EQ(app->m.text.text(), c.text);
        EXPECT_TRUE(app->m.isopen);
        // Two frames would be enough on WiFi; over Bluetooth the header appears in the third.
        frames(2);
        EXPECT_TRUE(ble.empty());
        EXPECT_TRUE(app->m.isopen);
        frames(1);
        EXPECT_FALSE(app->m.isopen);
        ASSERT_EQ(ble.size(), 1u);
        EXPECT_EQ(ble[0].code, c.online ? o::intzxdk : o::intlxdk);
    }
    EXPECT_TRUE(h.fake.net.sent.empty());
}

// --- headers as the machine reads them ---------------------------------------

TEST_F(Preparation, OfflineHeaderCarriesTheBoxValuesAndABlockTableThatMatchesTheImage) {
    add(noisepicture(30, 40, 200, 200, 2));
    f().dktimenum.setValueWithoutNotify("10");
    f().dklaserAnum.setValueWithoutNotify("80");
    f().cuttimenum.setValueWithoutNotify("5");
    f().cutlaserAnum.setValueWithoutNotify("60");
    f().intlxdk(o::mode_dsd);
    frames(2);
    const auto s = sent(o::intlxdk);
    ASSERT_EQ(s.size(), 1u);
    const Bytes& d = s[0];
    const Bytes p = payload(d);
    const int b = p[5];
    ASSERT_GT(b, 1);
    // 44 bytes are fixed, 11 before the payload and 33 in it. Each block adds 8: two for its coded
    // length, two for its point count and four for its checksum.
    ASSERT_EQ(d.size(), 44u + 8 * std::size_t(b));
    EXPECT_EQ(u16(d, 9), int(d.size()));
    EXPECT_EQ(p[0], o::mode_dsd);
    // The checksum in bytes 1 to 4 covers the payload from byte 5 to the end; the mode in byte 0
    // lies outside it.
    EXPECT_EQ(u32(p, 1), mpeg2crc(p.data() + 5, p.size() - 5));
    EXPECT_EQ(u24(p, 6), 40001u);
    const JobImage& img = f().image;
    EXPECT_EQ(int(u24(p, 9)), img.allsmalllength4k);
    const int box[] = {30, 40, 229, 239, 130, 140};  // minx, miny, maxx, maxy, middlex, middley
    // The maxima are the last engraved column and row, not one past them: 30 + 200 - 1 = 229. The
    // middle is 30 + 200 / 2 = 130.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(u16(p, 12 + 2 * i), box[i]) << "field " << i;
    // Times travel in 64ths of the value in the box: 10 becomes 640 and 5 becomes 320.
    EXPECT_EQ(u16(p, 24), 640);
    EXPECT_EQ(u16(p, 26), 320);
    EXPECT_EQ((Bytes(p.begin() + 28, p.begin() + 33)), (Bytes{80, 0, 60, 0, 0}));

    // Each table entry describes the block where it lies in the image.
    std::size_t offset = 0, points = 0;
    for (std::size_t i = 0; i < std::size_t(b); ++i) {
        // The table is three arrays in a row, not one record per block: the coded lengths, then
        // the point counts, then the checksums. With two blocks they start at 33, 37 and 41.
        const std::size_t coded = std::size_t(u16(p, 33 + 2 * i));
        const std::size_t n = std::size_t(u16(p, 33 + 2 * std::size_t(b) + 2 * i));
        // A coded length of 0 marks a block stored unpacked, at 5 bytes a point, so 1000 points
        // would take 5000 bytes.
        const std::size_t stored = coded ? coded : 5 * n;
        // Must stop the test here, as the checksum below would otherwise read past the image.
        ASSERT_LE(offset + stored, img.allsmallbuf.size());
        EXPECT_EQ(u32(p, 33 + 4 * std::size_t(b) + 4 * i), mpeg2crc(img.allsmallbuf.data() + offset, stored))
            << "block " << i;
        // Blocks start at multiples of 4: one of 4097 bytes puts the next 4100 further on. The
        // checksum covers the stored bytes without this padding.
        offset += (stored + 3) / 4 * 4;
        points += n;
    }
    EXPECT_EQ(points, 40001u);
    EXPECT_EQ(int(offset), img.allsmalllength4k);
}

TEST_F(Preparation, OnlineHeaderCountsEntriesAndPacketsForTheLink) {
    add(testitems::solid(100, 60, 20, 20, 0));  // 400 points and the marker
    f().easystartcheckbox.setValueWithoutNotify(true);
    f().edktimeslider.setValueWithoutNotify(1.5);
    f().intzxdk();
    frames(2);
    const auto s = sent(o::intzxdk);
    ASSERT_EQ(s.size(), 1u);
    ASSERT_EQ(s[0].size(), 28u);
    const Bytes p = payload(s[0]);
    EXPECT_EQ(u24(p, 0), 401u);
    EXPECT_EQ(u16(p, 3), 3);
    EXPECT_EQ(f().packetcount, 3);
    EXPECT_EQ(u16(p, 5), 110);  // middle of columns 100..119
    EXPECT_EQ(u16(p, 7), 70);
    // The slider's 1.5 uses the same scale of 64 as the offline times: 1.5 x 64 = 96.
    EXPECT_EQ(u16(p, 9), 96);   // 1.5 ms
    EXPECT_EQ(u16(p, 11), 32);
    EXPECT_EQ((Bytes(p.begin() + 13, p.end())), (Bytes{100, 0, 100, 0}));

    // The same job over Bluetooth LE: the same 17 bytes but for 34-point packets.
    useble();
    f().intzxdk();
    // No frames are run, because the list from the WiFi job is still valid and the header goes out
    // within the call.
    ASSERT_EQ(ble.size(), 1u);
    ASSERT_EQ(ble[0].payload.size(), 17u);
    // 401 entries in packets of 34 fill 11 and leave 27 over, so the count is rounded up to 12.
    EXPECT_EQ(u16(ble[0].payload, 3), 12);
    EXPECT_EQ(f().packetcount, 12);
    EXPECT_EQ(Bytes(ble[0].payload.begin() + 5, ble[0].payload.end()), Bytes(p.begin() + 5, p.end()));
}

TEST_F(Preparation, AutomaticOfflineModeTakesMemoryForOneSmallBlockAndTheCacheOtherwise) {
    struct Case {
        int side;
        std::uint8_t mode;
    } cases[] = {{20, o::mode_ram_dk}, {200, o::mode_dsd_dk}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        f().listtp.clear();
        f().listisok = false;
        h.fake.net.sent.clear();
        add(noisepicture(0, 0, c.side, c.side, 3));
        // Set to automatic beforehand, so the later check shows that the preparation writes the
        // mode it chose back to the App.
        app->intdkmode = o::mode_lxauto;
        const Bytes p = offlinepayload(o::mode_lxauto);
        ASSERT_FALSE(p.empty());
        // The header names the mode that was chosen, not the automatic one: 401 entries fit one
        // block, while the 40001 of the larger picture need several.
        EXPECT_EQ(p[0], c.mode);
        EXPECT_EQ(app->intdkmode, c.mode);
        EXPECT_EQ(p[5], f().image.blockcount);
    }
}

TEST_F(Preparation, SdCardModesSendTheShortFormWithoutBuildingAnything) {
    for (std::uint8_t mode : {o::mode_dksd, o::mode_psd}) {
        SCOPED_TRACE(int(mode));
        h.fake.net.sent.clear();
        f().previewcombox.setValueWithoutNotify(7);
        // Starts from a value other than 0, so the check below shows that sending the short form
        // resets it.
        app->u.needdkconfigtime = 4;
        f().intlxdk(mode);  // an empty work area is no obstacle
        EXPECT_FALSE(app->m.isopen);
        // No frame has run since the call: these modes have no list to wait for and send at once.
        const auto s = sent(o::intlxdk);
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].size(), 13u);
        EXPECT_EQ(payload(s[0]), (Bytes{mode, 7}));
        EXPECT_EQ(app->u.needdkconfigtime, 0);
        EXPECT_TRUE(f().list.empty());
        EXPECT_TRUE(app->routines.empty());
    }
}

// --- limits and failures -----------------------------------------------------

TEST_F(Preparation, JobTooLargeForTheImageShowsTheMessageAndSendsNothing) {
    struct Case {
        const char* name;
        std::size_t points;
        bool random;
    } cases[] = {
        {"over 1728 KiB of blocks that do not shrink", 28 * std::size_t(defaulpoint), true},
        {"more than 128 blocks", pointsforblocks(128) + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f().listtp.clear();
        f().listisok = false;
        h.fake.net.sent.clear();
        // The two cases meet different limits. The random points fail on the image's size with 28
        // blocks; the repeated point packs small but, with its marker, is one entry more than 128
        // full blocks and would need a 129th.
        add(gcodepoints(c.points, c.random));
        f().intlxdk(o::mode_lxauto);
        frames(2);
        EXPECT_EQ(headers(), 0u);
        // The box that is open now is the message, which has replaced the wait notice and can be
        // confirmed.
        EXPECT_TRUE(app->m.isopen);
        EXPECT_EQ(app->m.text.text(), kTooLarge);
        EXPECT_TRUE(app->m.ok.visible());
        EXPECT_FALSE(app->m.no.visible());
        EXPECT_FALSE(f().image.lxbufisok);
        // Closes the message, so that the next case does not start with a box already open.
        app->m.okbtn();
    }
}

TEST_F(Preparation, OneHundredTwentyEightFullBlocksStillGoOut) {
    add(gcodepoints(pointsforblocks(128), false));
    const Bytes p = offlinepayload(o::mode_dsd);
    // With the marker the list is exactly 128 full blocks, the most that is accepted: 33 + 8 x 128
    // = 1057 bytes of payload.
    ASSERT_EQ(p.size(), 33u + 8 * 128);
    EXPECT_EQ(p[5], 128);
    EXPECT_FALSE(app->m.isopen);
}

TEST_F(Preparation, OnlineJobBeyond65535PacketsIsRefusedWithTheMessage) {
    // Over Bluetooth LE the limit is 65535 packets of 34 points.
    useble();
    struct Case {
        std::size_t entries;
        bool sent;
    } cases[] = {{65535u * 34, true}, {65535u * 34 + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        f().listtp.clear();
        f().listisok = false;
        ble.clear();
        // 65535 x 34 = 2228190 entries fill the last packet number that a 16-bit field can hold;
        // one more entry would need packet 65536.
        add(gcodepoints(c.entries - 1, false));  // the G-code marker is an entry too
        f().intzxdk();
        frames(3);
        if (c.sent) {
            ASSERT_EQ(ble.size(), 1u);
            EXPECT_EQ(u16(ble[0].payload, 3), 65535);
            EXPECT_FALSE(app->m.isopen);
        } else {
            EXPECT_TRUE(ble.empty());
            EXPECT_TRUE(app->m.isopen);
            EXPECT_EQ(app->m.text.text(), kTooManyPackets);
            EXPECT_TRUE(app->m.ok.visible());
            EXPECT_FALSE(app->m.no.visible());
            app->m.okbtn();
        }
    }
}

TEST_F(Preparation, NothingHappensWithoutAConnection) {
    add(testitems::solid(0, 0, 10, 10, 0));
    struct Case {
        const char* name;
        std::function<void()> cut;
    } cases[] = {
        {"offline link", [this] { app->u.setNowonline(false); }},
        {"no machine", [this] { app->u.nowclient = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.cut();
        // Takes one mode that builds a job and one that sends the short form, as the two leave by
        // different ways and both have to check the connection.
        for (std::uint8_t mode : {o::mode_ram_dk, o::mode_dksd}) f().intlxdk(mode);
        f().intzxdk();
        EXPECT_FALSE(app->m.isopen);
        EXPECT_TRUE(app->routines.empty());
        EXPECT_TRUE(f().list.empty());
        EXPECT_TRUE(h.fake.net.sent.empty());
        // Each case cuts the connection in its own way, so both parts are restored before the
        // next.
        app->u.nowclient = &machine;
        app->u.setNowonline(true);
    }
}

TEST_F(Preparation, LinkLostWhileTheNoticeIsUpClosesItAndSendsNothing) {
    add(testitems::solid(0, 0, 10, 10, 0));
    f().intlxdk(o::mode_ram_dk);
    ASSERT_TRUE(noticeup());
    // The connection was there at the start and goes during the wait, so the preparation has to
    // look again before it sends.
    app->u.setNowonline(false);
    frames(3);
    EXPECT_FALSE(app->m.isopen);
    EXPECT_TRUE(h.fake.net.sent.empty());
    EXPECT_FALSE(f().preparing());
}

TEST_F(Preparation, NothingToEngraveStopsWithTheReasonAndNoHeader) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::string status;
    } cases[] = {
        {"empty work area", [] {}, "No image"},
        // Silence here left the user waiting for a job that never started.
        {"only blank and too light pixels", [this] { add(testitems::picture(0, 0, {{-1, 250}, {244, -1}})); },
         "Nothing to engrave"},
        {"larger than the machine", [this] { add(testitems::solid(0, 0, 1050, 10, 0)); },
         "The size exceeds the range of machine engraving"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f().listtp.clear();
        f().listisok = false;
        // Emptied so that the text found at the end comes from this case and not from the one
        // before.
        app->u.zttext.setText("");
        c.setup();
        // Both preparations run on the same work area, as each has to stop before its header. A
        // tone of -1 is blank and 244 is already too light, so the second case has pixels but no
        // points.
        f().intzxdk();
        frames(2);
        f().intlxdk(o::mode_dsd_dk);
        frames(2);
        EXPECT_EQ(headers(), 0u);
        EXPECT_FALSE(app->m.isopen);
        EXPECT_EQ(app->u.zttext.text(), c.status);
    }
}

TEST_F(Preparation, EveryPendingRequestIsDroppedAtTheStart) {
    add(testitems::solid(0, 0, 10, 10, 0));
    ASSERT_TRUE(app->u.sendorder(o::report));
    ASSERT_TRUE(app->u.sendorder(o::pause));
    f().intlxdk(o::mode_ram_dk);
    // The two pending requests are gone before a frame has run, so the call itself drops them and
    // not the later build.
    EXPECT_EQ(app->u.replylist.pendingCount(), 0);
    frames(2);
    // The one request pending now is the new header, which has not been answered yet.
    EXPECT_EQ(app->u.replylist.pendingCount(), 1);
    EXPECT_FALSE(app->u.checkreply(o::intlxdk));

    useble();
    f().intzxdk();
    // On this link the waiting replies are dropped through the clearreply hook, once for one
    // start.
    EXPECT_EQ(bleclears, 1);
}

TEST_F(Preparation, ANewStartWhileOneWaitsTakesItsPlace) {
    struct Case {
        const char* name;
        std::function<void(F&)> second;
        Bytes expect;  // code, then the payload's first byte
    } cases[] = {
        {"online after offline", [](F& f) { f.intzxdk(); }, {o::intzxdk, 17}},  // 16 points and the marker
        {"offline to the SD card after online", [](F& f) { f.intlxdk(o::mode_dsd); }, {o::intlxdk, o::mode_dsd}},
        {"engrave the SD file after offline", [](F& f) { f.intlxdk(o::mode_dksd); }, {o::intlxdk, o::mode_dksd}},
    };
    std::function<void(F&)> first[] = {[](F& f) { f.intlxdk(o::mode_lxauto); }, [](F& f) { f.intzxdk(); },
                                       [](F& f) { f.intlxdk(o::mode_ram_dk); }};
    // first[i] belongs to cases[i], so the two arrays must keep the same length and order.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        f().listtp.clear();
        f().listisok = false;
        h.fake.net.sent.clear();
        add(testitems::solid(0, 0, 4, 4, 0));
        first[i](f());
        ASSERT_TRUE(noticeup());
        c.second(f());
        // More frames than either preparation needs, so a replaced one that was still waiting
        // would show up as a second datagram.
        frames(4);
        ASSERT_EQ(h.fake.net.sent.size(), 1u);
        const Bytes& d = h.fake.net.sent[0].bytes;
        EXPECT_EQ(d[0] & 0x1F, c.expect[0]);
        // Byte 11 is the first of the payload: the low byte of the entry count, 17, for an online
        // header, or the mode for an offline one.
        EXPECT_EQ(d[11], c.expect[1]);
        EXPECT_FALSE(app->m.isopen);
        EXPECT_TRUE(app->routines.empty());
    }
}

TEST_F(Preparation, AMessageShownOverTheNoticeIsLeftStanding) {
    add(testitems::solid(0, 0, 4, 4, 0));
    f().intlxdk(o::mode_ram_dk);
    // Another message takes over the box while the preparation waits. When it ends it may close
    // its own notice but not this one, and the header goes out all the same.
    app->m.open("firmware question", 2, 4);
    frames(2);
    EXPECT_EQ(sent(o::intlxdk).size(), 1u);
    EXPECT_TRUE(app->m.isopen);
    EXPECT_EQ(app->m.text.text(), "firmware question");
}

TEST_F(Preparation, ConfirmingTheRunningJobQuestionStartsThePreparationOfTheMode) {
    struct Case {
        std::uint8_t mode;
        std::uint8_t code;
    } cases[] = {{o::mode_zx, o::intzxdk}, {o::mode_lxauto, o::intlxdk}, {o::mode_dksd, o::intlxdk}};
    add(testitems::solid(0, 0, 4, 4, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        h.fake.net.sent.clear();
        // The confirmation takes its mode from here: the online one starts intzxdk, the others
        // intlxdk with that mode.
        app->intdkmode = c.mode;
        app->m.open("In the process of engraving, whether to stop the current engraving and start a new engraving", 2,
                    1);
        app->m.okbtn();
        frames(2);
        ASSERT_EQ(headers(), 1u);
        EXPECT_EQ(sent(c.code).size(), 1u);
    }
}

// --- Bluetooth LE headers ----------------------------------------------------

TEST_F(Preparation, BluetoothSendsShortHeadersWholeAndLongOnesFromTheirFirstPiece) {
    useble();
    struct Case {
        int blocks;
        // A header is 33 + 8 x blocks bytes, and up to 177, that is 18 blocks, it goes whole. With
        // 19 blocks it has 185, so the 8 bytes past the first 177 go ahead behind a marker byte, 9
        // in all; 20 blocks make it 17.
        std::size_t firstlen;  // frame payload
        std::uint8_t first;    // its byte 0: the mode or the piece marker
        int count;
    } cases[] = {{19, 9, 100, 1}, {20, 17, 100, 1}, {18, 177, o::mode_dsd, 0}, {1, 41, o::mode_dsd, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocks);
        f().listtp.clear();
        f().listisok = false;
        ble.clear();
        add(gcodepoints(pointsforblocks(c.blocks), false));
        f().intlxdk(o::mode_dsd);
        frames(3);
        ASSERT_EQ(ble.size(), 1u);
        EXPECT_EQ(ble[0].code, o::intlxdk);
        EXPECT_EQ(ble[0].payload.size(), c.firstlen);
        EXPECT_EQ(ble[0].payload[0], c.first);
        EXPECT_EQ(f().image.blockcount, c.blocks);
        EXPECT_EQ(f().blelx.blelxcount, c.count);
        if (c.count) {
            // The head that follows the last piece is the whole header's start.
            const Bytes head = blenextpayload(f().blelx, std::uint8_t(99 + c.count));
            // With one piece the number passed in is 99 + 1 = 100, that piece's marker, and the
            // head comes back at once. Its block count still gives the full number, 19 or 20,
            // though part of the table went ahead.
            ASSERT_EQ(head.size(), 177u);
            EXPECT_EQ(head[0], o::mode_dsd);
            EXPECT_EQ(head[5], c.blocks);
        }
    }
    EXPECT_TRUE(h.fake.net.sent.empty());
}

TEST_F(Preparation, BluetoothSdCardModesSendTwoBytes) {
    useble();
    f().previewcombox.setValueWithoutNotify(3);
    f().intlxdk(o::mode_psd);
    // No frames are needed here either: the extra Bluetooth frame belongs to the wait notice,
    // which the SD card modes do not show.
    ASSERT_EQ(ble.size(), 1u);
    EXPECT_EQ(ble[0].payload, (Bytes{o::mode_psd, 3}));
}

}  // namespace
