#pragma once
// The machine's 240-byte settings record and the 252-byte image a
// getsetting 0 answer carries. Fields hold the stored form (temperatures
// + 20, shutdown times x 10, voltages - 250, the access code encoded); what
// the user sees and types is the field table's business (settings_fields.h).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "app/text.h"

namespace orvex {

inline constexpr std::size_t settingsimagelen = 252;
inline constexpr std::size_t settingsrecordat = 12;  // the record's first byte in the image

// Widths of the text fields, in bytes.
inline constexpr std::size_t maxnamelen = 20;
inline constexpr std::size_t maxwifilen = 30;

struct SettingsRecord {
    // Texts as UTF-8, cut at their width in bytes; the zero padding is not kept.
    std::string name;     // 0, 20
    std::string sta1;     // 20, 30
    std::string sta1psk;  // 50, 30
    std::string sta2;     // 80, 30
    std::string sta2psk;  // 110, 30
    std::string ap;       // 140, 20
    std::string bt;       // 160, 20
    std::uint16_t safecodejm = 0;  // 180: the access code, encoded; 0 = none
    std::uint8_t morennet = 0;     // 182: default network
    std::uint8_t needsf = 0;       // 183: flags
    std::uint8_t direct = 0;       // 184: direction
    std::uint16_t movespeedx = 0, cutspeedx = 0, golicspeedx = 0, previewspeedx = 0, findspeedx = 0;  // 185..194
    std::uint16_t movespeedy = 0, cutspeedy = 0, golicspeedy = 0, previewspeedy = 0, findspeedy = 0;  // 195..204
    std::uint8_t xskaidelay = 0, yskaidelay = 0, guandelay = 0;  // 205..207
    std::uint8_t previewA = 0, previewpwm = 0;                    // 208, 209
    std::uint8_t temprotect = 0, temrestart = 0;                  // 210, 211: degrees + 20
    std::uint16_t shutdownpower = 0, shutdownbat = 0;             // 212, 214: entry x 10
    std::uint8_t batrecdv = 0, batcmv = 0, batlowdv = 0, batnodv = 0;  // 216..219: entry - 250
    std::uint8_t btn01 = 0, btn23 = 0, btn45 = 0;                 // 220..222: two keys a byte
    std::uint8_t need224 = 0;                                     // 223: flags
    std::uint8_t previewmaxtime = 0;                              // 224
    std::uint8_t sdpreviewlx_djsspeed = 0;                        // 225
    std::uint8_t btsbtnlx_longtime = 0;                           // 226
    std::uint8_t wifiappower = 0;                                 // 227
    std::uint8_t fandk_cd = 0;                                    // 228
    std::uint8_t fanide = 0;                                      // 229
    std::uint8_t temfanstartDK = 0, temfanstopDK = 0;             // 230, 231: degrees + 20
    std::uint8_t temfanstartCD = 0, temfanstopCD = 0;             // 232, 233
    std::uint8_t temfanstartIDE = 0, temfanstopIDE = 0;           // 234, 235
    std::array<std::uint8_t, 4> reserved{0xFF, 0xFF, 0xFF, 0xFF};  // 236..239

    bool operator==(const SettingsRecord&) const = default;
};

using SettingsBytes = std::array<std::uint8_t, 240>;

// The two directions of the codec. Texts longer than their width are cut at
// the width in bytes (a multi-byte character may be cut).
SettingsRecord settingsFromBytes(const std::uint8_t* record240);
SettingsBytes settingsToBytes(const SettingsRecord& r);

// The masks of the two flag bytes.
struct needsfbit {
    static constexpr std::uint8_t sta1safe = 1, sta2safe = 2, apsafe = 4, btsafe = 8, needfind = 16,
                                  btnlxdkoffnet = 32, autocd = 64, isjibian = 128;
};
struct need224bit {
    static constexpr std::uint8_t enwifi = 1, enap = 2, enbt = 4, enbts = 8, cmduankai = 16, previewedneedfind = 32,
                                  enwifisleep = 64, cdbnosleep = 128;
};

struct SettingsImage {
    std::uint32_t id = 0;  // byte 3 is the model
    std::uint32_t crcram = 0;
    std::uint32_t crcsd = 0;
    SettingsBytes bytes{};
    SettingsRecord record;
    std::uint8_t model() const { return std::uint8_t(id >> 24); }
};

// Why an image was refused; empty text when it was taken.
struct ImageRefusal {
    Text why;
};

// Reads a getsetting 0 answer's image of `n` bytes. A short image or one whose
// record does not match its RAM checksum is refused with the reason.
std::optional<SettingsImage> readSettingsImage(const std::uint8_t* image, std::size_t n, ImageRefusal* refusal = nullptr);
// The image a machine sends: id, both checksums, the record.
std::array<std::uint8_t, settingsimagelen> writeSettingsImage(std::uint32_t id, std::uint32_t crcram,
                                                                std::uint32_t crcsd, const SettingsBytes& record);

std::uint32_t settingsCrc(const SettingsBytes& record);

// The setsetting request's payload from datagram byte 11: the sub-command,
// the id, the record's checksum and the record (249 bytes, 260 with the header).
std::array<std::uint8_t, 249> setsettingPayload(std::uint8_t sub, std::uint32_t id, const SettingsBytes& record);

// The record in the two parts of the Bluetooth LE link: part 0 carries
// record bytes 120..239 and goes first; part 1 (btwbuf) carries the id, the
// checksum and record bytes 0..119.
struct BleSettingParts {
    std::array<std::uint8_t, 120> part0{};
    std::array<std::uint8_t, 128> part1{};
};
BleSettingParts bleSettingParts(std::uint32_t id, const SettingsBytes& record);

}  // namespace orvex
