// The tick while connected: the clock runs between reports, and the heat
// and battery hints repeat while their flags stay set.
#include "app/app.h"
#include "app/udp.h"
#include "wifi/status_format.h"

namespace orvex {

namespace {
// onlineTick compares the displayed text with the end of kHeatPause, so in both languages this
// text must stay the tail of kHeatPause.
const Text kWaitingCool{"等待温度降低", "temperature to decrease"};
const Text kCurrentTemp{"当前温度:", "Current temperature:"};
const Text kHeatPause{"高温暂停,正在等待温度降低", "High temperature paused, waiting for the temperature to decrease"};
const Text kLowBattery{"低电量", "Low battery"};
const Text kTryMode{"试用模式, 未连接", "try mode, not connected"};
const Text kShutDown{"机器已经关机", "the machine has been shut down"};
const Text kDisconnected{"已断开连接，可能机器已经关机", "Disconnected, maybe the machine has been shut down"};

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

// Needs nowclient to be set, since it is dereferenced straight away.
void udp::onlineTick() {
    client& c = *nowclient;
    // dktime is in tenths of a second, so each tick in these states adds 0.1 s until the next
    // report overwrites it.
    if (c.zt == 1 || c.zt == 2 || c.zt == 5) {
        dktime += 1;
        updatatime();
    }
    if (overTemperature(c.wendu)) {
        hightemtime += 1;
        // hightemtime also grows in other states, so the hint may come on the first hot tick after
        // entering state 3 or 4.
        if (hightemtime > 40 && (c.zt == 3 || c.zt == 4)) {
            hightemtime = 0;
            // Alternates two messages: a displayed pause text is followed by the current
            // temperature, anything else by the pause text.
            if (endsWith(zttext.text(), tr(kWaitingCool)))
                setzttext(tr(kCurrentTemp) + app_.widgets.get<Label>("nowwendulabel").text(), true, 60);
            else
                setzttext(kHeatPause, true, 60);
        }
    }
    if (lowBattery(c.dianliang)) {
        lowdianliangtime += 1;
        // The comparison is strict: the hint comes on the 41st low-battery tick in states 1 and 2,
        // otherwise on the 81st.
        const int limit = (c.zt == 1 || c.zt == 2) ? 40 : 80;
        if (lowdianliangtime > limit) {
            lowdianliangtime = 0;
            setzttext(kLowBattery, true, 60);
        }
    }
}

void udp::tsdisconnect() {
    if (isshiyong) {
        setzttext(kTryMode, false, 60);
        return;
    }
    if (nowisudp ? nowonline : (hooks.bleConnected && hooks.bleConnected())) return;
    if (nowclient && nowclient->online == 255)
        setzttext(kShutDown, false, 60);
    else
        setzttext(kDisconnected, false, 60);
}

}  // namespace orvex
