/*
 * Converts the settings record between its 240 stored bytes and named fields, and packs those
 * bytes for the image, the setsetting request and the Bluetooth LE parts. One offset table,
 * layout, drives both directions, so an offset changed there changes for reading and writing
 * alike. An incoming image must pass a length and a checksum test before it is decoded; the
 * packing functions take encoded bytes, not a SettingsRecord. No state is shared between calls.
 */
#include "machine/settings_record.h"

#include <algorithm>
#include <cstring>

#include "protocol/bytes.h"
#include "protocol/crc.h"

namespace orvex {

namespace {

std::string readText(const std::uint8_t* p, std::size_t width) {
    // The width test comes first: a text that fills its field has no terminating zero, and the
    // scan must not run into the next field.
    std::size_t n = 0;
    while (n < width && p[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

void writeText(std::uint8_t* p, std::size_t width, const std::string& s) {
    // Zeroing first gives a short text its terminator and padding; a 20-byte name fills its field
    // and gets neither.
    std::memset(p, 0, width);
    std::memcpy(p, s.data(), std::min(width, s.size()));
}

// The record's layout, once for both directions.
template <class Bytes, class Rec, class Text, class B1, class B2>
void layout(Bytes* b, Rec& r, Text text, B1 u8, B2 u16) {
    // The offsets are literals and leave no gaps: sta1 at 20 with 30 bytes ends where sta1psk
    // starts, at 50, and the reserved bytes end at 236 + 4 = 240.
    text(0, maxnamelen, r.name);
    text(20, maxwifilen, r.sta1);
    text(50, maxwifilen, r.sta1psk);
    text(80, maxwifilen, r.sta2);
    text(110, maxwifilen, r.sta2psk);
    text(140, 20, r.ap);
    text(160, 20, r.bt);
    u16(180, r.safecodejm);
    u8(182, r.morennet);
    u8(183, r.needsf);
    u8(184, r.direct);
    u16(185, r.movespeedx);
    u16(187, r.cutspeedx);
    u16(189, r.golicspeedx);
    u16(191, r.previewspeedx);
    u16(193, r.findspeedx);
    u16(195, r.movespeedy);
    u16(197, r.cutspeedy);
    u16(199, r.golicspeedy);
    u16(201, r.previewspeedy);
    u16(203, r.findspeedy);
    u8(205, r.xskaidelay);
    u8(206, r.yskaidelay);
    u8(207, r.guandelay);
    u8(208, r.previewA);
    u8(209, r.previewpwm);
    u8(210, r.temprotect);
    u8(211, r.temrestart);
    u16(212, r.shutdownpower);
    u16(214, r.shutdownbat);
    u8(216, r.batrecdv);
    u8(217, r.batcmv);
    u8(218, r.batlowdv);
    u8(219, r.batnodv);
    u8(220, r.btn01);
    u8(221, r.btn23);
    u8(222, r.btn45);
    u8(223, r.need224);
    u8(224, r.previewmaxtime);
    u8(225, r.sdpreviewlx_djsspeed);
    u8(226, r.btsbtnlx_longtime);
    u8(227, r.wifiappower);
    u8(228, r.fandk_cd);
    u8(229, r.fanide);
    u8(230, r.temfanstartDK);
    u8(231, r.temfanstopDK);
    u8(232, r.temfanstartCD);
    u8(233, r.temfanstopCD);
    u8(234, r.temfanstartIDE);
    u8(235, r.temfanstopIDE);
    // Carried through unchanged, so that decoding and re-encoding a record keeps these bytes.
    for (std::size_t i = 0; i < 4; ++i) u8(236 + i, r.reserved[i]);
    (void)b;
}

}  // namespace

SettingsRecord settingsFromBytes(const std::uint8_t* b) {
    SettingsRecord r;
    layout(
        b, r, [&](std::size_t at, std::size_t w, std::string& s) { s = readText(b + at, w); },
        [&](std::size_t at, std::uint8_t& v) { v = b[at]; }, [&](std::size_t at, std::uint16_t& v) { v = rd16(b + at); });
    return r;
}

SettingsBytes settingsToBytes(const SettingsRecord& rec) {
    SettingsBytes out{};
    std::uint8_t* b = out.data();
    layout(
        b, rec, [&](std::size_t at, std::size_t w, const std::string& s) { writeText(b + at, w, s); },
        [&](std::size_t at, const std::uint8_t& v) { b[at] = v; },
        [&](std::size_t at, const std::uint16_t& v) { wr16(b + at, v); });
    return out;
}

std::uint32_t settingsCrc(const SettingsBytes& record) { return crc::getcrc(record.data(), record.size()); }

std::optional<SettingsImage> readSettingsImage(const std::uint8_t* image, std::size_t n, ImageRefusal* refusal) {
    // Tested before any read; bytes beyond the first 252 are ignored.
    if (!image || n < settingsimagelen) {
        if (refusal) refusal->why = {"机器设置数据不完整，未显示", "The machine's settings arrived incomplete and are not shown"};
        return std::nullopt;
    }
    SettingsImage img;
    img.id = rd32(image);
    img.crcram = rd32(image + 4);
    img.crcsd = rd32(image + 8);
    std::memcpy(img.bytes.data(), image + settingsrecordat, img.bytes.size());
    // Computed over the raw bytes, because decoding drops whatever follows a text's first zero and
    // a re-encoded record could give another checksum. Only crcram is compared; crcsd is just
    // passed on.
    if (settingsCrc(img.bytes) != img.crcram) {
        if (refusal)
            refusal->why = {"机器设置数据校验错误，未显示，请重试",
                            "The machine's settings failed their checksum and are not shown; please try again"};
        return std::nullopt;
    }
    img.record = settingsFromBytes(img.bytes.data());
    return img;
}

std::array<std::uint8_t, settingsimagelen> writeSettingsImage(std::uint32_t id, std::uint32_t crcram,
                                                                std::uint32_t crcsd, const SettingsBytes& record) {
    std::array<std::uint8_t, settingsimagelen> out{};
    wr32(out.data(), id);
    wr32(out.data() + 4, crcram);
    wr32(out.data() + 8, crcsd);
    std::memcpy(out.data() + settingsrecordat, record.data(), record.size());
    return out;
}

// The parts fill the array exactly: 1 + 4 + 4 + 240 = 249.
std::array<std::uint8_t, 249> setsettingPayload(std::uint8_t sub, std::uint32_t id, const SettingsBytes& record) {
    std::array<std::uint8_t, 249> p{};
    p[0] = sub;
    wr32(p.data() + 1, id);
    wr32(p.data() + 5, settingsCrc(record));
    std::memcpy(p.data() + 9, record.data(), record.size());
    return p;
}

// The cut at byte 120 falls inside sta2psk (110..139), so neither part decodes alone; the checksum
// in part 1 covers the whole record.
BleSettingParts bleSettingParts(std::uint32_t id, const SettingsBytes& record) {
    BleSettingParts parts;
    std::memcpy(parts.part0.data(), record.data() + 120, 120);
    wr32(parts.part1.data(), id);
    wr32(parts.part1.data() + 4, settingsCrc(record));
    std::memcpy(parts.part1.data() + 8, record.data(), 120);
    return parts;
}

}  // namespace orvex
