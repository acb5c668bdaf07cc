// The simulated machine's settings record (RAM and SD copies), its factory
// and data records, and the voltage check, spoken to byte by byte.
#include <cstring>

#include "protocol/crc.h"
#include "sim_fixture.h"

using namespace orvex;
using namespace orvex::sim;
using namespace orvex::sim::testing;

namespace {

// The settings answer taken apart: the machine's id, the checksums of the RAM and SD copies, and
// the record itself.
struct Image {
    std::uint32_t id, crcram, crcsd;
    std::vector<std::uint8_t> record;  // 240 bytes
    // The name field is 20 bytes and has no closing zero when a name fills it, so the length is
    // searched for within those 20 bytes.
    std::string name() const { return std::string(reinterpret_cast<const char*>(record.data()), strnlen(reinterpret_cast<const char*>(record.data()), 20)); }
};

class SimSettings : public SimOnFakeNet {
protected:
    void SetUp() override {
        SimOptions o;
        o.name = "Bench Q1";
        o.restartMs = 500;
        start(o);
    }
    Image settings() {
        request(o::getsetting, {o::getsettinguser});
        const Received r = exchange();
        EXPECT_EQ(r.first(), 0xCF);
        // 11 bytes of frame, 1 of subcommand, and 252 of image, which are three 4 byte numbers and
        // the 240 byte record.
        EXPECT_EQ(r.bytes.size(), 11u + 1 + 252);
        EXPECT_EQ(r.at(11), 0);
        Image img{};
        // The size check above does not stop the function, so a short answer is given up here
        // before the fixed offsets read past its end.
        if (r.bytes.size() < 264) return img;
        img.id = rd32(&r.bytes[12]);
        img.crcram = rd32(&r.bytes[16]);
        img.crcsd = rd32(&r.bytes[20]);
        img.record.assign(r.bytes.begin() + 24, r.bytes.end());
        return img;
    }
    // setsetting with the record and a checksum (its own unless told).
    Received save(std::uint8_t sub, const std::vector<std::uint8_t>& record, std::optional<std::uint32_t> sum = {},
                  std::optional<std::uint32_t> forId = {}) {
        // The payload is 1 byte of subcommand, 4 of id, 4 of checksum and then the record, which
        // must be 240 bytes long. The defaults make a valid save; the two optional arguments let a
        // test spoil one of them at a time.
        std::vector<std::uint8_t> p(9 + 240);
        p[0] = sub;
        wr32(&p[1], forId.value_or(sim->id()));
        wr32(&p[5], sum.value_or(crc::getcrc(record.data(), 240)));
        std::copy(record.begin(), record.end(), p.begin() + 9);
        request(o::setsetting, p);
        return exchange();
    }
    std::vector<std::uint8_t> renamed(std::vector<std::uint8_t> record, const std::string& name, std::uint16_t code) {
        // The whole field is cleared first, or the end of a longer old name would remain behind a
        // shorter new one. The new name must fit in 20 bytes. The record is passed by value, so
        // the caller's copy stays as it was.
        std::fill(record.begin(), record.begin() + 20, 0);
        std::memcpy(record.data(), name.data(), name.size());
        wr16(&record[180], code);
        return record;
    }
    Description discovered() {
        probe();
        poll();
        for (const Received& r : received())
            if (r.code() == o::findreply) return describeFindreply(r);
        ADD_FAILURE() << "no findreply";
        return {};
    }
    void restart() {
        sim->restart(now);
        // After the restart call the machine's pending fac message is answered, so that it does
        // not stay open. The 600 ms that follow go past the restart time of 500 ms set in SetUp.
        for (const Received& r : [&] { poll(); return received(); }())
            if (r.code() == o::fac) answer(r, 0);
        advance(600);
        ASSERT_EQ(sim->power(), PowerState::On);
    }
};

}  // namespace

TEST_F(SimSettings, TheImageCarriesTheIdBothChecksumsAndTheRecord) {
    const Image img = settings();
    EXPECT_EQ(img.id, sim->id());
    EXPECT_EQ(img.crcram, crc::getcrc(img.record.data(), 240));
    EXPECT_EQ(img.crcsd, img.crcram) << "both copies agree at first";
    EXPECT_EQ(img.name(), "Bench Q1");
    // These four bytes close the record and lie inside the 240 that the checksum covers.
    for (std::size_t i = 236; i < 240; ++i) EXPECT_EQ(img.record[i], 0xFF);
}

TEST_F(SimSettings, ATemporarySaveChangesRamOnlyAndIsLostAtRestart) {
    const Image before = settings();
    const Received r = save(o::setsettinguserram, renamed(before.record, "Temp", 0));
    EXPECT_EQ(r.first(), 0xD0);
    EXPECT_EQ(r.at(11), o::setsettinguserram);
    const Image after = settings();
    EXPECT_EQ(after.name(), "Temp");
    EXPECT_NE(after.crcram, after.crcsd);
    EXPECT_EQ(after.crcsd, before.crcsd);
    EXPECT_EQ(discovered().name, "Temp") << "the record in use names the machine";
    // A restart loads the SD copy over the one in RAM, so the temporary name disappears.
    restart();
    EXPECT_EQ(settings().name(), "Bench Q1");
}

TEST_F(SimSettings, APermanentSaveSurvivesARestartAndRenamesTheMachinesDiscovery) {
    // The code is stored in its encoded form, and discovery must report that same form and not the
    // plain number.
    const std::uint16_t encoded = encodeAccessCode(4321);
    const Received r = save(o::setsettingusersd, renamed(settings().record, "Workshop", encoded));
    EXPECT_EQ(r.at(11), o::setsettingusersd);
    restart();
    const Image img = settings();
    EXPECT_EQ(img.name(), "Workshop");
    EXPECT_EQ(img.crcram, img.crcsd);
    const Description d = discovered();
    EXPECT_EQ(d.name, "Workshop");
    EXPECT_EQ(d.safecodejm, encoded);
}

TEST_F(SimSettings, ARecordThatDoesNotMatchItsChecksumIsRefusedAndChangesNothing) {
    const Image before = settings();
    const auto rec = renamed(before.record, "Broken", 0);
    // Flipping one bit of the correct checksum leaves the record itself intact, so the mismatch is
    // the one possible reason for the refusal.
    const Received r = save(o::setsettingusersd, rec, crc::getcrc(rec.data(), 240) ^ 1);
    EXPECT_EQ(r.first(), 0xC0) << "a bare acknowledgement: no success is reported";
    EXPECT_EQ(sim->counters().settingsRefused, 1u);
    EXPECT_EQ(settings().record, before.record);
    // Here the checksum is correct and just the id is wrong, which tests the second reason for a
    // refusal by itself.
    const Received other = save(o::setsettingusersd, rec, std::nullopt, sim->id() ^ 0x10);
    EXPECT_EQ(other.first(), 0xC0) << "a record for another machine";
    EXPECT_EQ(sim->counters().settingsRefused, 2u);
}

TEST_F(SimSettings, FactoryResetRestoresBothCopies) {
    // Taken from a machine that has saved nothing yet, so this is the factory state the reset has
    // to bring back, including the name given in SetUp.
    const Image before = settings();
    save(o::setsettingusersd, renamed(before.record, "Gone", 99));
    request(o::setsetting, {o::setsettingusererase});
    const Received r = exchange();
    EXPECT_EQ(r.first(), 0xD0);
    EXPECT_EQ(r.at(11), 99);
    const Image after = settings();
    EXPECT_EQ(after.record, before.record);
    EXPECT_EQ(after.crcsd, before.crcsd);
}

TEST_F(SimSettings, TheDataImageIsChecksummedAndItsCountersGrowWithTimeAndBoots) {
    auto data = [&] {
        request(o::getsetting, {o::getsettingfac_data});
        const Received r = exchange();
        EXPECT_EQ(r.first(), 0xCF);
        EXPECT_EQ(r.bytes.size(), 11u + 1 + 132);
        EXPECT_EQ(r.at(11), 1);
        std::vector<std::uint8_t> img(r.bytes.begin() + 12, r.bytes.end());
        // The checksum at offset 4 covers the 124 bytes from offset 8 to the end of the 132 byte
        // image. It leaves out the id and itself.
        EXPECT_EQ(rd32(&img[4]), crc::getcrc(img.data(), 8, 124));
        return img;
    };
    const auto first = data();
    EXPECT_EQ(rd32(&first[0]), sim->id());
    EXPECT_EQ(rd32(&first[8]), 0x5A0001u) << "the serial number";
    advance(3000);
    restart();
    const auto later = data();
    EXPECT_EQ(rd32(&later[56]), rd32(&first[56]) + 1) << "one more boot";
    // The two counters are added up before comparing, so it does not matter which of them grew. A
    // rise of 30 for three seconds means they count tenths of a second.
    const std::uint32_t onBefore = rd32(&first[60]) + rd32(&first[64]);
    const std::uint32_t onAfter = rd32(&later[60]) + rd32(&later[64]);
    EXPECT_GE(onAfter, onBefore + 30) << "three seconds and more switched on";
}

TEST_F(SimSettings, TheVoltageCheckAnswersWithAReading) {
    request(o::fac, {o::uc420});
    const Received r = exchange();
    EXPECT_EQ(r.first(), 0xD3);
    // The size is 11 + 1 + 2, and it must be certain before the two byte reading at offset 12 is
    // taken.
    ASSERT_EQ(r.bytes.size(), 14u);
    EXPECT_EQ(r.at(11), o::uc420);
    EXPECT_EQ(rd16(&r.bytes[12]), 2) << "the default machine charges its battery";
}
