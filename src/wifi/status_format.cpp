/*
 * Converts raw status numbers into label texts, colours and picture names. The functions keep no
 * state and depend only on their arguments, so they can be called in any order. Quantities stay
 * integers in hundredths or tenths and are split with division and remainder, which keeps float
 * rounding out of the texts. For the state, power and network codes an unknown value gives an
 * empty string, which the display code takes as leave unchanged.
 */
#include "wifi/status_format.h"

#include <cstdio>

namespace orvex {

ColoredText batteryText(std::uint8_t dianliang, std::uint8_t power, std::uint16_t batv) {
    ColoredText t;
    // Bit 7 is the low-battery flag and the lower seven bits are the charge: 0x94 is 148, shown as
    // a red "20%". All seven lower bits set reads "NO" with either flag.
    if (dianliang & 0x80) {
        t.color = colors::red;
        t.text = dianliang == 0xFF ? "NO" : std::to_string(dianliang - 128) + "%";
    } else {
        t.color = colors::black;
        t.text = dianliang == 0x7F ? "NO" : std::to_string(dianliang) + "%";
    }
    // Replaces the text only; the red or black chosen above stays.
    if (power == 1 || power == 2) t.text = voltsText(batv, 100, "v");
    return t;
}

// The word counts tenths of a degree from -20: 400 gives 20.0.
float temperatureCelsius(std::uint16_t wendu) { return float(wendu & 0x7FFF) / 10.0f - 20.0f; }

ColoredText temperatureText(std::uint16_t wendu) {
    // Whole tenths from the word itself, so no float rounding shows.
    const int tenths = int(wendu & 0x7FFF) - 200;
    // The sign is written separately because -5 / 10 is 0 and would lose it: word 195 gives -5
    // tenths and "-0.5℃".
    const int a = tenths < 0 ? -tenths : tenths;
    std::string s = (tenths < 0 ? "-" : "") + std::to_string(a / 10) + "." + std::to_string(a % 10) + "℃";
    return {s, overTemperature(wendu) ? colors::red : colors::black};
}

int signalBars(std::uint8_t x) {
    if (x <= 55) return 5;
    if (x <= 65) return 4;
    if (x <= 76) return 3;
    if (x <= 85) return 2;
    if (x <= 95) return 1;
    return 0;
}

std::string signalSprite(std::uint8_t xinhao) { return "xinhao" + std::to_string(signalBars(xinhao)) + "sprite"; }

std::string powerSprite(std::uint8_t power) {
    switch (power) {
        case 0: return "usbdisconnectsprite";
        case 1: return "usbcdgsprite";
        case 2: return "usbcdrsprite";
        case 3: return "usbconnectsprite";
        default: return {};
    }
}

std::string stateSprite(std::uint8_t zt) {
    static constexpr const char* names[] = {"ztidesprite",     "ztlxdksprite", "ztzxdksprite",   "ztzxpausesprite",
                                            "ztlxpausesprite", "ztdownsprite", "ztpreviewsprite"};
    // The table is indexed by zt, so a new state needs both an entry and a higher bound.
    return zt < 7 ? names[zt] : std::string();
}

std::string netstateText(std::uint8_t n) {
    switch (n) {
        case 0: return "WIFI1-H";
        case 1: return "WIFI2-H";
        case 2:
        case 10: return "AP";
        case 8: return "WIFI1-L";
        case 9: return "WIFI2-L";
        default: return {};
    }
}

std::string modelSprite(std::uint8_t color) {
    return "q1c_" + std::to_string(color >= 1 && color <= 14 ? int(color) : 1);
}

std::string voltsText(std::uint16_t cv, std::uint16_t floor, const char* unit) {
    if (cv < floor) return std::string("0.00") + unit;
    char buf[16];
    // The remainder is padded to two digits: 1205 gives "12.05".
    std::snprintf(buf, sizeof buf, "%u.%02u", unsigned(cv / 100), unsigned(cv % 100));
    return buf + std::string(unit);
}

std::string progressText(int ibfb) {
    const bool neg = ibfb < 0;
    const int a = neg ? -ibfb : ibfb;
    std::string s = (neg ? "-" : "") + std::to_string(a / 100);
    const int frac = a % 100;
    // Drops trailing zeros but keeps a leading one: 1230 gives "12.3%" and 1205 gives "12.05%".
    if (frac != 0) {
        s += "." + std::to_string(frac / 10);
        if (frac % 10 != 0) s += std::to_string(frac % 10);
    }
    return s + "%";
}

std::string clockText(int t) {
    if (t < 0) t = 0;
    return std::to_string(t / 36000) + ":" + std::to_string(t % 36000 / 600) + ":" + std::to_string(t % 600 / 10) +
           "." + std::to_string(t % 10);
}

std::string hmsText(int s) {
    if (s < 0) s = 0;
    return std::to_string(s / 3600) + ":" + std::to_string(s % 3600 / 60) + ":" + std::to_string(s % 60);
}

std::string speedText(int speed, bool isdownsp, int sytime) {
    std::string s = "Speed:" + std::to_string(speed) + (isdownsp ? "KB/S  " : "P/S  ");
    // 65535 s is a little over 18 hours; from that value on the fixed text replaces the time.
    return s + (sytime > 65534 ? ">18hour" : hmsText(sytime));
}

}  // namespace orvex
