// The factory and data records: byte tables, their image and checksum, and
// the data page's texts in both languages.
#include <gtest/gtest.h>

#include <map>

#include "machine/data_labels.h"
#include "machine/data_record.h"
#include "protocol/bytes.h"
#include "protocol/crc.h"

using namespace orvex;

namespace {

// Collects the label texts by name so that tests can look them up in any order. A name occurring
// twice would be merged, and the count of 28 checked below would then fall short. Language 1 is
// Chinese and 2 is English.
std::map<std::string, std::string> page(const DataPageInput& in, int language) {
    std::map<std::string, std::string> m;
    for (const auto& [k, v] : dataPageTexts(in, language)) m[k] = v;
    return m;
}

}  // namespace

TEST(FactoryRecordCodec, FieldsSitAtTheirOffsetsLowByteFirst) {
    FactoryBytes b{};
    wr32(&b[0], 0x00ABCDEF);
    wr32(&b[4], 0x12345678);
    // The date is packed as year << 9 | month << 5 | day: 23 * 512 + 3 * 32 + 15 = 11887 = 0x2E6F.
    wr16(&b[8], 0x2E6F);
    // The bits above the colour are all set, so a reader that forgets the mask would not get 3.
    wr16(&b[10], 0xFFE3);
    // The top two bits hold class 3, and what remains is 0x1F4, or 500.
    wr16(&b[12], 0xC1F4);
    wr16(&b[14], 30001);
    wr16(&b[16], 29999);
    wr16(&b[18], 931);
    wr16(&b[20], 929);
    // These four bytes are signed, so 0xFF and 0x80 have to come out negative.
    b[22] = 0xFF;  // -1
    b[23] = 0x80;  // -128
    b[24] = 0x7F;
    b[25] = 0x01;
    wr16(&b[26], 745);
    wr16(&b[28], 510);
    b[30] = 85;
    b[31] = 3;
    // Byte 40 belongs to no field checked here; it has to be carried along for the final
    // comparison to hold.
    b[40] = 0x5A;
    const FactoryRecord f = factoryFromBytes(b.data());
    EXPECT_EQ(f.rid, 0x00ABCDEFu);
    EXPECT_EQ(f.mac, 0x12345678u);
    EXPECT_EQ(f.year(), 23);
    EXPECT_EQ(f.month(), 3);
    EXPECT_EQ(f.day(), 15);
    EXPECT_EQ(f.qcolor(), 3) << "the colour is five bits of the low byte";
    EXPECT_EQ(f.power100(), 500);
    EXPECT_EQ(f.powermode(), 2) << "class 3 counts as 2";
    EXPECT_EQ(f.xcenterstp, 30001);
    EXPECT_EQ(f.ycenterstp, 29999);
    EXPECT_EQ(f.xl500stp, 931);
    EXPECT_EQ(f.xr500stp, 929);
    EXPECT_EQ(f.leftp, -1);
    EXPECT_EQ(f.rightp, -128);
    EXPECT_EQ(f.upp, 127);
    EXPECT_EQ(f.downp, 1);
    EXPECT_EQ(f.advconver, 745);
    EXPECT_EQ(f.re510, 510);
    EXPECT_EQ(f.da85, 85);
    EXPECT_EQ(f.pcb_version, 3);
    EXPECT_EQ(factoryToBytes(f), b) << "the unread tail survives the round trip";
}

// The layout is not uniform: nine four-byte words fill 0 to 35, eight three-byte counters fill 36
// to 59, then a word stands at 60 and a last three-byte counter at 64. Values such as 0x800000 and
// 0xFFFFFF show that a set top bit is not taken as a sign.
TEST(DataRecordCodec, FourAndThreeByteCountersSitAtTheirOffsets) {
    DataBytes b{};
    const std::pair<std::size_t, std::uint32_t> words[] = {{0, 0xFFFFFFFF}, {4, 1},  {8, 0x01020304}, {12, 36000},
                                                           {16, 0x80000000}, {20, 36610}, {24, 7},  {28, 45000},
                                                           {32, 25000},      {60, 999}};
    for (const auto& [at, v] : words) wr32(&b[at], v);
    const std::pair<std::size_t, std::uint32_t> triples[] = {{36, 0xFFFFFF}, {39, 1}, {42, 0x010203}, {45, 4},
                                                             {48, 5},        {51, 6}, {54, 0x800000}, {57, 8},
                                                             {64, 9}};
    for (const auto& [at, v] : triples) wr24(&b[at], v);
    // Byte 70 lies past the last counter and has to survive the round trip too.
    b[70] = 0xEE;
    const DataRecord d = dataFromBytes(b.data());
    EXPECT_EQ(d.dbootcount, 0xFFFFFFFFu);
    EXPECT_EQ(d.dbatstartuptime, 1u);
    EXPECT_EQ(d.dpowerstartuptime, 0x01020304u);
    EXPECT_EQ(d.dbatdktime, 36000u);
    EXPECT_EQ(d.dpowerdktime, 0x80000000u);
    EXPECT_EQ(d.dlaserontime, 36610u);
    EXPECT_EQ(d.dbatcdtime, 7u);
    EXPECT_EQ(d.dmotorxstp, 45000u);
    EXPECT_EQ(d.dmotorystp, 25000u);
    EXPECT_EQ(d.dzxdkcount, 0xFFFFFFu);
    EXPECT_EQ(d.dlxdkcount, 1u);
    EXPECT_EQ(d.dpreviewcount, 0x010203u);
    EXPECT_EQ(d.dsavecount, 4u);
    EXPECT_EQ(d.delxcount, 5u);
    EXPECT_EQ(d.desdcount, 6u);
    EXPECT_EQ(d.dbtncount, 0x800000u);
    EXPECT_EQ(d.dbatbootcount, 8u);
    EXPECT_EQ(d.dlaseroncount, 999u);
    EXPECT_EQ(d.dedatacount, 9u);
    EXPECT_EQ(dataToBytes(d), b);
}

TEST(DataImageRead, AGoodImageIsTakenAndABadChecksumOrShortImageRefused) {
    FactoryRecord f;
    f.rid = 0x123456;
    DataRecord d;
    d.dbootcount = 42;
    auto img = writeDataImage(0x01000001, f, d);
    // The checksum stands at offset 4 and covers the 124 bytes from offset 8, so 8 + 124 = 132 is
    // the full image. The id in the first four bytes is not part of it.
    EXPECT_EQ(rd32(img.data() + 4), crc::getcrc(img.data(), 8, 124));
    const auto got = readDataImage(img.data(), img.size());
    ASSERT_TRUE(got);
    EXPECT_EQ(got->iddata, 0x01000001u);
    EXPECT_EQ(got->factory, f);
    EXPECT_EQ(got->data, d);

    ImageRefusal why;
    // One byte short of 132, with the contents still intact, so the length alone causes the
    // refusal.
    EXPECT_FALSE(readDataImage(img.data(), 131, &why));
    EXPECT_FALSE(why.why.en.empty());
    // Offset 100 lies in the range the checksum covers, so one flipped bit is enough to break it.
    img[100] ^= 0x10;
    // Cleared so that the text left by the first refusal cannot satisfy the next check.
    why = {};
    EXPECT_FALSE(readDataImage(img.data(), img.size(), &why));
    EXPECT_NE(why.why.en.find("checksum"), std::string::npos);
}

// Gives each test a connected model 1 with counters chosen so that totals, splits and rounding can
// be told apart. GoogleTest builds a new fixture for each test, so a test may change the input
// freely.
class DataPage : public ::testing::Test {
protected:
    DataPageInput in;
    void SetUp() override {
        in.model = 1;
        in.connected = true;
        in.firmware = 3;
        in.ip = "192.168.1.9";
        in.factory.scday = 0x2E6F;
        in.factory.power = 0xC1F4;
        in.factory.pcb_version = 2;
        in.factory.mac = 0xBEEF;
        in.factory.color = 0x0D;
        in.factory.leftp = -3;
        in.factory.rightp = 4;
        // Durations count tenths of a second: 36610 is 3661 seconds, shown as 1:1:1.
        in.data.dlaserontime = 36610;
        in.data.dbatcdtime = 600;
        // Both axes have to show 2 metres from different step counts, so they cannot share one
        // scale.
        in.data.dmotorxstp = 45000;
        in.data.dmotorystp = 25000;
        // One below a thousand, so the label in thousands shows 0 and proves that it rounds down.
        in.data.dlaseroncount = 999;
        in.data.dbootcount = 10;
        in.data.dbatbootcount = 3;
        in.data.dbatstartuptime = 36000;
        in.data.dpowerstartuptime = 610;
        in.data.dzxdkcount = 2;
        in.data.dlxdkcount = 5;
        in.data.dsavecount = 7;
        in.data.dedatacount = 1;
    }
};

// Some figures are derived from others. Boots on mains power are 10 - 3 = 7, start-up time is
// 36000 + 610 tenths of a second, and engravings are 2 + 5 = 7. Values that the fixture leaves
// alone, such as the voltage calibration of 737, come from the record's own defaults.
TEST_F(DataPage, ShowsEveryLabelInChinese) {
    const auto p = page(in, 1);
    EXPECT_EQ(p.size(), 28u);
    EXPECT_EQ(p.at("scdaylabel"), "生产日期:2023年3月15日");
    EXPECT_EQ(p.at("power100label"), "100p:H500");
    EXPECT_EQ(p.at("laserontimelabel"), "激光时长:1小时1分钟1秒");
    EXPECT_EQ(p.at("cdtimelabel"), "充电时长:0小时1分钟0秒");
    EXPECT_EQ(p.at("xystplabel"), "移动距离:4 x:2 y:2 米");
    EXPECT_EQ(p.at("laseroncountlabel"), "激光次数:0千");
    EXPECT_EQ(p.at("colorlabel"), "颜色:粉紫");
    EXPECT_EQ(p.at("versionlabel"), "版本:S3 H2 IP:192.168.1.9");
    EXPECT_EQ(p.at("modellabel"), "型号:Q1  版本:S3 H2 IP:192.168.1.9");
    EXPECT_EQ(p.at("maclabel"), "网络号:BEEF");
    EXPECT_EQ(p.at("idlabel"), "序列号:1000000  网络号:BEEF");
    EXPECT_EQ(p.at("bootcountlabel"), "开机次数:10 电池:3 电源:7");
    EXPECT_EQ(p.at("startuptimelabel"), "开机时长:1:1:1 电池:1:0:0 电源:0:1:1");
    EXPECT_EQ(p.at("dkcountlabel"), "雕刻次数:7 在线:2 离线:5");
    EXPECT_EQ(p.at("savecountlabel"), "设置次数:7 d:1");
    EXPECT_EQ(p.at("advconverlabel"), "电压校准:737");
    EXPECT_EQ(p.at("reconverlabel"), "温度校准:0 , 0");
    EXPECT_EQ(p.at("yulabel"), "lrp:-3 , 4");
}

// The same input as in Chinese, so differences lie in the wording and formats: durations become
// 1:1:1 and the date 2023-3-15.
TEST_F(DataPage, ShowsEveryLabelInEnglish) {
    const auto p = page(in, 2);
    EXPECT_EQ(p.at("scdaylabel"), "manufacture date:2023-3-15");
    EXPECT_EQ(p.at("laserontimelabel"), "laser on hours:1:1:1");
    EXPECT_EQ(p.at("xystplabel"), "Moving distance:4 x:2 y:2m");
    EXPECT_EQ(p.at("laseroncountlabel"), "laser on counts:0k");
    EXPECT_EQ(p.at("colorlabel"), "color:Pink Purple");
    EXPECT_EQ(p.at("bootcountlabel"), "Boot counts:10 B:3 P:7");
    EXPECT_EQ(p.at("dktimelabel"), "engraving hours:0:0:0 B:0:0:0 P:0:0:0");
    EXPECT_EQ(p.at("previewcountlabel"), "Preview counts:0");
    EXPECT_EQ(p.at("btncountlabel"), "Press button counts:0");
    EXPECT_EQ(p.at("elxcountlabel"), "Storage Temp counts:0");
    EXPECT_EQ(p.at("esdcountlabel"), "Storage SD counts:0");
    EXPECT_EQ(p.at("advconverlabel"), "V calibration:737");
}

// The battery and mains parts disappear, but the start-up total is still the sum of both counters.
TEST_F(DataPage, OtherModelsShowTotalsOnly) {
    in.model = 3;
    const auto p = page(in, 2);
    EXPECT_EQ(p.at("bootcountlabel"), "Boot counts:10");
    EXPECT_EQ(p.at("startuptimelabel"), "Start up time:1:1:1");
    EXPECT_EQ(p.at("dktimelabel"), "engraving hours:0:0:0");
}

// The default records supply the numbers, such as 30000 and 930, while the unknown model and
// colour show a question mark. With no address given, the version text ends after the hardware
// number.
TEST_F(DataPage, WithoutAMachineTheInitialValuesAndVersionZeroShow) {
    DataPageInput none;
    const auto p = page(none, 2);
    EXPECT_EQ(p.at("idlabel"), "id:1000000  nid:0");
    EXPECT_EQ(p.at("versionlabel"), "version:S0 H0");
    EXPECT_EQ(p.at("modellabel"), "model:?  version:S0 H0");
    EXPECT_EQ(p.at("xclabel"), "xc:30000");
    EXPECT_EQ(p.at("xllabel"), "xl:930");
    EXPECT_EQ(p.at("colorlabel"), "color:?");
    EXPECT_EQ(page(none, 1).at("versionlabel"), "版本:S0 H0");
}

// 0, 1 and 2 are states rather than voltages; 3987 shows that a larger reading is passed through
// as digits.
TEST(VoltageCheck, NamesTheThreeStatesAndShowsOtherReadingsAsNumbers) {
    EXPECT_EQ(voltageCheckText(0), "No power");
    EXPECT_EQ(voltageCheckText(1), "Busy now");
    EXPECT_EQ(voltageCheckText(2), "Charging");
    EXPECT_EQ(voltageCheckText(3987), "3987");
}
