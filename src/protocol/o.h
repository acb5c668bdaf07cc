/*
 * Names the numbers that travel in frames, so that sending and receiving code agree on them.
 * Sub-commands are grouped by the command they belong to and reuse values between groups, so one
 * means something only together with its command: 1 is getsettingfac_data under getsetting but
 * ufacreport under fac.
 */
#pragma once
// Command codes, sub-codes, engraving modes, machine states and record
// lengths shared by both links.
#include <cstdint>

namespace orvex {

// Command codes must stay within 0..31, because acceptDatagram() masks byte 0 with 0x1F and bits 6
// and 7 carry flags. A code of 33 would be read as 1.
struct o {
    // Command codes (low five bits of byte 0).
    static constexpr std::uint8_t find = 1;
    static constexpr std::uint8_t findreply = 2;
    static constexpr std::uint8_t report = 3;
    static constexpr std::uint8_t report_zt = 4;
    static constexpr std::uint8_t mcontrol = 5;
    static constexpr std::uint8_t start = 6;
    static constexpr std::uint8_t pause = 7;
    static constexpr std::uint8_t stop = 8;
    static constexpr std::uint8_t intzxdk = 9;
    static constexpr std::uint8_t zxdown = 10;
    static constexpr std::uint8_t intlxdk = 11;
    static constexpr std::uint8_t lxdown = 12;
    static constexpr std::uint8_t preview = 13;
    static constexpr std::uint8_t dkconfig = 14;
    static constexpr std::uint8_t getsetting = 15;
    static constexpr std::uint8_t setsetting = 16;
    static constexpr std::uint8_t intota = 18;
    static constexpr std::uint8_t fac = 19;

    // The user's search button probes with 2, the periodic search with 1.
    static constexpr std::uint8_t findprobe_user = 2;

    // mcontrol sub-commands.
    static constexpr std::uint8_t mc_shutdown = 's';
    static constexpr std::uint8_t mc_restart = 'r';
    static constexpr std::uint8_t mc_battery = 'b';
    // Case matters in these letters: 'F' and 'f' are two different sub-commands.
    static constexpr std::uint8_t mc_fan = 'F';
    static constexpr std::uint8_t mc_calibrate = 'f';
    static constexpr std::uint8_t mc_laser = 'l';

    // dkconfig sub-commands.
    static constexpr std::uint8_t dk_sdparams = 11;
    static constexpr std::uint8_t dk_liveparams = 9;
    static constexpr std::uint8_t dk_sddelete = 99;

    // getsetting / setsetting sub-commands.
    static constexpr std::uint8_t getsettinguser = 0;
    static constexpr std::uint8_t getsettingfac_data = 1;
    static constexpr std::uint8_t setsettingusersd = 0;
    static constexpr std::uint8_t setsettinguserram = 1;
    static constexpr std::uint8_t setsettingusererase = 99;

    // Factory sub-commands of fac.
    static constexpr std::uint8_t ufacreport = 1;
    static constexpr std::uint8_t ucu = 2;
    static constexpr std::uint8_t ucled = 3;
    static constexpr std::uint8_t uc420 = 4;
    static constexpr std::uint8_t uctem = 5;
    static constexpr std::uint8_t ucfind = 6;
    static constexpr std::uint8_t uclaser = 7;
    static constexpr std::uint8_t ucmos = 8;
    static constexpr std::uint8_t umove = 9;
    static constexpr std::uint8_t ujiaogcsh = 10;
    static constexpr std::uint8_t ujiaogo = 11;
    static constexpr std::uint8_t ujiaoset = 12;
    static constexpr std::uint8_t ufacsave = 13;

    // Engraving modes.
    static constexpr std::uint8_t mode_ram_dk = 0;
    static constexpr std::uint8_t mode_dsd_dk = 1;
    static constexpr std::uint8_t mode_dsd = 2;
    static constexpr std::uint8_t mode_dksd = 3;
    static constexpr std::uint8_t mode_psd = 4;
    static constexpr std::uint8_t mode_zx = 5;
    static constexpr std::uint8_t mode_lxauto = 255;

    // Record lengths.
    static constexpr int settinglen = 240;
    // Even the longest record, 240 bytes, fits one datagram with its header: 240 + 11 = 251, under
    // udpbuflen.
    static constexpr int datalen = 76;
    static constexpr int faclen = 48;
};

// Machine states, shared by both links.
struct zt {
    // A state byte that is zeroed reads as ztide.
    static constexpr std::uint8_t ztide = 0;
    static constexpr std::uint8_t ztlxdking = 1;
    static constexpr std::uint8_t ztzxdking = 2;
    // The pauses do not follow the order of the working states: zx uses 2 and 3, lx uses 1 and 4.
    // Compare by name rather than computing one state from another.
    static constexpr std::uint8_t ztzxpauseing = 3;
    static constexpr std::uint8_t ztlxpauseing = 4;
    static constexpr std::uint8_t ztlxdowning = 5;
    static constexpr std::uint8_t ztpreviewing = 6;
};

// Every datagram buffer of the application is this long; none is longer.
constexpr int udpbuflen = 1460;
constexpr std::uint16_t uport = 3333;
// One byte of code and flags, four of id, four of counter and two of length: 1 + 4 + 4 + 2 = 11.
// That leaves at most 1460 - 11 = 1449 bytes for a payload.
constexpr int headerlen = 11;

}  // namespace orvex
