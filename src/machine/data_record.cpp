/*
 * Converts the factory and data records between structs and their fixed byte layouts, and wraps
 * both in one image with an id and a checksum. In the image the id sits at byte 0, the checksum at
 * 4, the factory record at 8 and the data record at 56. Reading checks length and checksum before
 * it decodes anything; writing fills both records first and computes the checksum last.
 */
#include "machine/data_record.h"

#include <cstring>

#include "protocol/bytes.h"
#include "protocol/crc.h"

namespace orvex {

FactoryRecord factoryFromBytes(const std::uint8_t* b) {
    FactoryRecord r;
    r.rid = rd32(b);
    r.mac = rd32(b + 4);
    r.scday = rd16(b + 8);
    r.color = rd16(b + 10);
    r.power = rd16(b + 12);
    r.xcenterstp = rd16(b + 14);
    r.ycenterstp = rd16(b + 16);
    r.xl500stp = rd16(b + 18);
    r.xr500stp = rd16(b + 20);
    // The cast restores the sign: a stored 0xFD is -3, not 253.
    r.leftp = std::int8_t(b[22]);
    r.rightp = std::int8_t(b[23]);
    r.upp = std::int8_t(b[24]);
    r.downp = std::int8_t(b[25]);
    r.advconver = rd16(b + 26);
    r.re510 = rd16(b + 28);
    r.da85 = b[30];
    r.pcb_version = b[31];
    std::memcpy(r.unread.data(), b + 32, r.unread.size());
    return r;
}

FactoryBytes factoryToBytes(const FactoryRecord& r) {
    FactoryBytes out{};
    std::uint8_t* b = out.data();
    wr32(b, r.rid);
    wr32(b + 4, r.mac);
    wr16(b + 8, r.scday);
    wr16(b + 10, r.color);
    wr16(b + 12, r.power);
    wr16(b + 14, r.xcenterstp);
    wr16(b + 16, r.ycenterstp);
    wr16(b + 18, r.xl500stp);
    wr16(b + 20, r.xr500stp);
    b[22] = std::uint8_t(r.leftp);
    b[23] = std::uint8_t(r.rightp);
    b[24] = std::uint8_t(r.upp);
    b[25] = std::uint8_t(r.downp);
    wr16(b + 26, r.advconver);
    wr16(b + 28, r.re510);
    b[30] = r.da85;
    b[31] = r.pcb_version;
    std::memcpy(b + 32, r.unread.data(), r.unread.size());
    return out;
}

namespace {

// The one list of offsets for both directions, so reading and writing cannot drift apart. The
// callbacks get an offset and the field; Rec is deduced as const when writing. The 24-bit counters
// are packed three bytes apart, so a changed width shifts all that follows, up to the unread bytes
// at 67.
template <class Rec, class F4, class F3>
void dataLayout(Rec& r, F4 u32, F3 u24) {
    u32(0, r.dbootcount);
    u32(4, r.dbatstartuptime);
    u32(8, r.dpowerstartuptime);
    u32(12, r.dbatdktime);
    u32(16, r.dpowerdktime);
    u32(20, r.dlaserontime);
    u32(24, r.dbatcdtime);
    u32(28, r.dmotorxstp);
    u32(32, r.dmotorystp);
    u24(36, r.dzxdkcount);
    u24(39, r.dlxdkcount);
    u24(42, r.dpreviewcount);
    u24(45, r.dsavecount);
    u24(48, r.delxcount);
    u24(51, r.desdcount);
    u24(54, r.dbtncount);
    u24(57, r.dbatbootcount);
    u32(60, r.dlaseroncount);
    u24(64, r.dedatacount);
}

}  // namespace

DataRecord dataFromBytes(const std::uint8_t* b) {
    DataRecord r;
    dataLayout(
        r, [&](std::size_t at, std::uint32_t& v) { v = rd32(b + at); },
        [&](std::size_t at, std::uint32_t& v) { v = rd24(b + at); });
    std::memcpy(r.unread.data(), b + 67, r.unread.size());
    return r;
}

DataBytes dataToBytes(const DataRecord& r) {
    DataBytes out{};
    std::uint8_t* b = out.data();
    // The mask drops what three bytes cannot hold: 0x1000005 goes out as 5 and reads back as 5.
    dataLayout(
        r, [&](std::size_t at, const std::uint32_t& v) { wr32(b + at, v); },
        [&](std::size_t at, const std::uint32_t& v) { wr24(b + at, v & 0xFFFFFF); });
    std::memcpy(b + 67, r.unread.data(), r.unread.size());
    return out;
}

// Bytes past the first 132 are ignored. The refusal pointer may be null when the caller does not
// want the reason.
std::optional<DataImage> readDataImage(const std::uint8_t* image, std::size_t n, ImageRefusal* refusal) {
    if (!image || n < dataimagelen) {
        if (refusal) refusal->why = {"机器数据不完整，未显示", "The machine's records arrived incomplete and are not shown"};
        return std::nullopt;
    }
    DataImage img;
    img.iddata = rd32(image);
    img.crcdata = rd32(image + 4);
    // The checksum covers the 124 bytes after the two header words, so a changed id is not noticed
    // here.
    if (crc::getcrc(image, 8, dataimagelen - 8) != img.crcdata) {
        if (refusal)
            refusal->why = {"机器数据校验错误，未显示，请重试",
                            "The machine's records failed their checksum and are not shown; please try again"};
        return std::nullopt;
    }
    img.factory = factoryFromBytes(image + 8);
    img.data = dataFromBytes(image + 56);
    return img;
}

std::array<std::uint8_t, dataimagelen> writeDataImage(std::uint32_t id, const FactoryRecord& f, const DataRecord& d) {
    std::array<std::uint8_t, dataimagelen> out{};
    wr32(out.data(), id);
    const FactoryBytes fb = factoryToBytes(f);
    const DataBytes db = dataToBytes(d);
    std::memcpy(out.data() + 8, fb.data(), fb.size());
    std::memcpy(out.data() + 56, db.data(), db.size());
    // Must come after both copies, because it sums the bytes they put in place.
    wr32(out.data() + 4, crc::getcrc(out.data(), 8, dataimagelen - 8));
    return out;
}

}  // namespace orvex
