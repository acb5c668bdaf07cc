#include "cli/machine_line.h"

#include <cstdio>

#include "cli/utf8_text.h"
#include "job/model_table.h"
#include "wifi/status_format.h"

namespace orvex::cli {

std::string stateName(int zt) {
    static constexpr const char* names[] = {"idle",          "engraving-offline", "engraving-online", "paused-online",
                                            "paused-offline", "downloading",       "previewing"};
    return zt >= 0 && zt < 7 ? names[zt] : "state-" + std::to_string(zt);
}

std::string oneLine(const std::string& s) {
    std::string out = s;
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative, compare
    // below 0x20 and turn into spaces.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return out;
}

std::string machineHeader() { return "id\tname\tmodel\tfirmware\tstate\tbattery\tsignal\tendpoint"; }

std::string machineLine(const client& c) { return machineLine(c, toString(c.ip)); }

Json machineJson(const client& c, const std::string& endpoint) {
    char id[16];
    std::snprintf(id, sizeof id, "0x%08X", unsigned(c.id));
    const bool known = c.model != 0;
    Json j = Json::object();
    j["id"] = id;
    j["name"] = known ? validUtf8(c.names, InvalidBytes::Replace) : "unsupported";
    j["model"] = known ? m::mname(c.model) : "model-" + std::to_string(c.id >> 24);
    j["firmware"] = known ? Json(c.version) : Json(nullptr);
    j["state"] = known ? Json(stateName(c.zt)) : Json(nullptr);
    j["battery"] = known ? Json(batteryText(c.dianliang, c.power, c.batv).text) : Json(nullptr);
    j["signal"] = known ? Json(signalBars(c.xinhao)) : Json(nullptr);
    j["endpoint"] = known ? Json(endpoint) : Json(nullptr);
    return j;
}

std::string machineLine(const client& c, const std::string& endpoint) {
    char id[16];
    std::snprintf(id, sizeof id, "0x%08X", unsigned(c.id));
    const bool known = c.model != 0;
    std::string line = std::string(id) + "\t" + oneLine(known ? c.names : "unsupported") + "\t" +
                       (known ? m::mname(c.model) : "model-" + std::to_string(c.id >> 24)) + "\t";
    // Five dashes stand for firmware, state, battery, signal and endpoint, which keeps the row at
    // eight columns. Id 0x01000042 with model 0 reads "model-1".
    if (!known) return line + "-\t-\t-\t-\t-";
    return line + std::to_string(c.version) + "\t" + stateName(c.zt) + "\t" +
           batteryText(c.dianliang, c.power, c.batv).text + "\t" + std::to_string(signalBars(c.xinhao)) + "/5\t" +
           endpoint;
}

}  // namespace orvex::cli
