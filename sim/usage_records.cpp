/*
 * Keeps the factory and usage figures of the simulated machine, starting from fixed values for a
 * machine already in use. advance() turns the times it is handed into running, charging and
 * engraving time, while boot() and job() add to the counters. Times are counted in tenths of a
 * second.
 */
#include "sim/usage_records.h"

#include <algorithm>

#include "protocol/o.h"

namespace orvex::sim {

namespace {
// Keeps a counter to 24 bits: 0xFFFFFF plus 1 wraps to 0.
std::uint32_t add24(std::uint32_t v, std::uint32_t d) { return (v + d) & 0xFFFFFF; }
}  // namespace

UsageRecords::UsageRecords(const SimOptions& o) {
    const std::uint32_t serial = o.serial & 0xFFFFFF;
    factory_.rid = serial;
    factory_.mac = 0xA4C10000u | (serial & 0xFFFF);
    // Years since 2000 start at bit 9, the month at bit 5 and the day at bit 0.
    factory_.scday = std::uint16_t((24 << 9) | (5 << 5) | 20);  // 2024-5-20
    factory_.color = o.color & 0x1F;
    factory_.power = std::uint16_t((1u << 14) | 500);
    factory_.pcb_version = o.pcb;
    factory_.re510 = 510;
    factory_.da85 = 85;
    factory_.leftp = -2;
    factory_.rightp = 3;
    factory_.upp = 1;
    factory_.downp = -1;
    // A machine that has seen some use.
    data_.dbootcount = 37;
    data_.dbatbootcount = 12;
    // 36000 tenths of a second are one hour, so this is 12 hours.
    data_.dbatstartuptime = 12 * 36000;
    data_.dpowerstartuptime = 30 * 36000;
    data_.dbatdktime = 3 * 36000;
    data_.dpowerdktime = 9 * 36000;
    data_.dlaserontime = 10 * 36000;
    data_.dbatcdtime = 20 * 36000;
    data_.dmotorxstp = 20000 * 140;
    data_.dmotorystp = 10000 * 95;
    data_.dzxdkcount = 21;
    data_.dlxdkcount = 54;
    data_.dpreviewcount = 80;
    data_.dsavecount = 3;
    data_.delxcount = 40;
    data_.desdcount = 14;
    data_.dbtncount = 260;
    data_.dlaseroncount = 1850000;
    data_.dedatacount = 2;
}

// The first call only sets the starting time and counts nothing.
void UsageRecords::advance(std::int64_t nowMs, std::uint8_t power, bool engraving) {
    if (!lastMs_) {
        lastMs_ = nowMs;
        return;
    }
    if (nowMs == *lastMs_) {
        // The machine's other side at the same moment: the step engraved if either side did.
        if (engraving && !lastEngraving_) (lastOnBattery_ ? data_.dbatdktime : data_.dpowerdktime) += lastTenths_;
        lastEngraving_ = lastEngraving_ || engraving;
        return;
    }
    // A time that runs backwards is ignored and lastMs_ stays, so no stretch is counted twice.
    if (nowMs < *lastMs_) return;
    carryMs_ += nowMs - *lastMs_;
    lastMs_ = nowMs;
    const auto tenths = std::uint32_t(carryMs_ / 100);
    // The rest under a tenth is carried on, so short polls lose nothing: two steps of 250 ms count
    // 2 tenths with 50 ms left, then 3.
    carryMs_ %= 100;
    const bool onBattery = power == 0;
    lastTenths_ = tenths;
    lastOnBattery_ = onBattery;
    lastEngraving_ = engraving;
    if (tenths == 0) return;
    (onBattery ? data_.dbatstartuptime : data_.dpowerstartuptime) += tenths;
    if (power == 1) data_.dbatcdtime += tenths;
    if (engraving) (onBattery ? data_.dbatdktime : data_.dpowerdktime) += tenths;
}

void UsageRecords::boot(bool onBattery) {
    ++data_.dbootcount;
    if (onBattery) data_.dbatbootcount = add24(data_.dbatbootcount, 1);
}

void UsageRecords::job(std::uint8_t mode, std::uint32_t engravingTenths, std::size_t points, bool stored) {
    // A job that was only stored adds to this one counter; the laser and motors did not run.
    if (stored) {
        data_.desdcount = add24(data_.desdcount, 1);
        return;
    }
    if (mode == o::mode_zx) data_.dzxdkcount = add24(data_.dzxdkcount, 1);
    else data_.dlxdkcount = add24(data_.dlxdkcount, 1);
    // Counted on top of dlxdkcount above, which these modes have already raised.
    if (mode == o::mode_ram_dk || mode == o::mode_dsd_dk) data_.delxcount = add24(data_.delxcount, 1);
    data_.dlaserontime += engravingTenths;
    // A point is a tenth of a millimetre: 2 X steps and 1 Y step, and the
    // laser is switched on about once a point.
    data_.dmotorxstp += std::uint32_t(points * 2);
    data_.dmotorystp += std::uint32_t(points);
    data_.dlaseroncount += std::uint32_t(points);
}

}  // namespace orvex::sim
