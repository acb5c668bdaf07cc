#include "machine/settings_fields.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "job/model_table.h"
#include "wifi/access_code.h"

namespace orvex {

namespace {

using R = SettingsRecord;

// The exceptions to a plain lo..hi range: CutY takes another range on the q1 model, and FanStop
// has a gap between 45 and 50.
enum class Special { None, CutY, FanStop };

// Where a field lives in the record and how its entry is turned into bits.
struct Access {
    // Exactly one of the three member pointers is set for each field. The others stay null and
    // must not be followed.
    std::string R::*text = nullptr;
    std::uint8_t R::*u8 = nullptr;
    std::uint16_t R::*u16 = nullptr;
    // Number: stored = entry * mul + add, the entry clamped to lo..hi first.
    long add = 0, mul = 1, lo = 0, hi = 0;
    // Read by numberRange, applyEntry and checkEntry; the display ignores it.
    Special special = Special::None;
    // Choice: the index in bits shift.. of width bits; shown as def when not
    // below the option count. Flag: the mask. A flag shown as a choice:
    // flagIndex is the index that means "set".
    int shift = 0, bits = 8, def = 0;
    // Several flags share one byte, so a write may change only the bits in this mask.
    std::uint8_t mask = 0;
    int flagIndex = -1;
};

// Two parallel lists: the entry at a given index in one belongs to the same index in the other.
struct Table {
    std::vector<SettingField> fields;
    std::vector<Access> access;
};

// Returns the whole byte or word, with any neighbouring fields still in it. Not for text fields,
// where both number pointers are null.
unsigned raw(const Access& a, const R& r) { return a.u8 ? unsigned(r.*a.u8) : unsigned(r.*a.u16); }
// The casts keep only the low 8 or 16 bits, so callers clamp or mask the value first.
void setRaw(const Access& a, R& r, unsigned v) {
    if (a.u8) r.*a.u8 = std::uint8_t(v);
    else r.*a.u16 = std::uint16_t(v);
}

// Gives a braced list a type, so that auto can hold the result and the same options can serve
// several fields.
std::vector<Text> texts(std::initializer_list<Text> t) { return t; }

// Names for scripts and people; the widget names stay accepted for scripts
// written against them.
struct Readable {
    const char* key;
    const char* name;
    const char* unit;
};
constexpr Readable kReadable[] = {
    {"nametextbox", "machine_name", ""},
    {"sta1textbox", "wifi_name", ""},
    {"sta1psktextbox", "wifi_password", ""},
    {"sta1safec", "wifi_asks_access_code", ""},
    {"sta2textbox", "wifi2_name", ""},
    {"sta2psktextbox", "wifi2_password", ""},
    {"sta2safec", "wifi2_asks_access_code", ""},
    {"aptextbox", "hotspot_name", ""},
    {"apsafec", "hotspot_asks_access_code", ""},
    {"bttextbox", "bluetooth_name", ""},
    {"btsafec", "bluetooth_asks_access_code", ""},
    {"safetextbox", "access_code", ""},
    {"morennetcom", "default_network", ""},
    {"enwific", "wifi_on", ""},
    {"enapc", "hotspot_on", ""},
    {"enbtc", "bluetooth_on", ""},
    {"enbtsc", "bluetooth_advertising_on", ""},
    {"enwifisleepcom", "wifi_sleep", ""},
    {"wifipowercom", "wifi_transmit_power", ""},
    {"appowercom", "hotspot_transmit_power", ""},
    {"movespeedxnum", "x_move_speed", ""},
    {"cutspeedxnum", "x_engrave_speed", ""},
    {"golicspeedxnum", "x_home_speed", ""},
    {"previewspeedxnum", "x_preview_speed", ""},
    {"findspeedxnum", "x_find_speed", ""},
    {"movespeedynum", "y_move_speed", ""},
    {"cutspeedynum", "y_engrave_speed", ""},
    {"golicspeedynum", "y_home_speed", ""},
    {"previewspeedynum", "y_preview_speed", ""},
    {"findspeedynum", "y_find_speed", ""},
    {"xskaidelaynum", "x_start_delay", ""},
    {"yskaidelaynum", "y_start_delay", ""},
    {"guandelaynum", "laser_off_delay", ""},
    {"previewAnum", "preview_laser_power", ""},
    {"previewpwmnum", "preview_laser_pwm", ""},
    {"previewmaxtimenum", "preview_max_time", ""},
    {"directComboBox", "direction", ""},
    {"sdpreviewlxComboBox", "sd_preview_kind", ""},
    {"djsspeedcom", "countdown_speed", ""},
    {"temprotectnum", "over_temperature_pause", "°C"},
    {"temrestartnum", "resume_temperature", "°C"},
    {"shutdownpowernum", "shutdown_time_external_power", ""},
    {"shutdownbatnum", "shutdown_time_battery", ""},
    {"batrecdvnum", "battery_voltage_1", ""},
    {"batcmvnum", "battery_voltage_2", ""},
    {"batlowdvnum", "battery_voltage_3", ""},
    {"batnodvnum", "battery_voltage_4", ""},
    {"btn0com", "key_0", ""},
    {"btn1com", "key_1", ""},
    {"btn2com", "key_2", ""},
    {"btn3com", "key_3", ""},
    {"btn4com", "key_4", ""},
    {"btn5com", "key_5", ""},
    {"btsbtnlxComboBox", "key_action", ""},
    {"btsbtnlongtimecom", "long_press_time", ""},
    {"fandkcom", "fan_while_engraving", ""},
    {"fancdcom", "fan_while_charging", ""},
    {"fanidecom", "fan_while_idle", ""},
    {"temfanstartnumDK", "fan_start_engraving", "°C"},
    {"temfanstopnumDK", "fan_stop_engraving", "°C"},
    {"temfanstartnumCD", "fan_start_charging", "°C"},
    {"temfanstopnumCD", "fan_stop_charging", "°C"},
    {"temfanstartnumIDE", "fan_start_idle", "°C"},
    {"temfanstopnumIDE", "fan_stop_idle", "°C"},
    {"needfindc", "find_origin_at_power_on", ""},
    {"btnlxdkoffnetc", "key_jobs_leave_network", ""},
    {"autocdc", "automatic_charging", ""},
    {"jibianc", "edge_mode", ""},
    {"cmduankaic", "disconnect_on_command", ""},
    {"previewedneedfindc", "find_origin_after_preview", ""},
    {"cdbnosleepc", "no_sleep_while_charging", ""},
};

const Table& table() {
    static const Table t = [] {
        Table t;
        auto add = [&](SettingField f, Access a) {
            t.fields.push_back(std::move(f));
            t.access.push_back(a);
        };
        auto text = [&](const char* key, int page, Text label, std::string R::*m, std::size_t width, bool secret) {
            Access a;
            a.text = m;
            add({key, FieldKind::Text, page, std::move(label), secret, width, {}}, a);
        };
        auto number8 = [&](const char* key, int page, Text label, std::uint8_t R::*m, long lo, long hi, long addv,
                           Special sp = Special::None) {
            Access a;
            a.u8 = m;
            a.lo = lo;
            a.hi = hi;
            a.add = addv;
            a.special = sp;
            add({key, FieldKind::Number, page, std::move(label), false, 0, {}}, a);
        };
        auto number16 = [&](const char* key, int page, Text label, std::uint16_t R::*m, long lo, long hi,
                            long mul = 1, Special sp = Special::None) {
            Access a;
            a.u16 = m;
            a.lo = lo;
            a.hi = hi;
            a.mul = mul;
            a.special = sp;
            add({key, FieldKind::Number, page, std::move(label), false, 0, {}}, a);
        };
        auto choice = [&](const char* key, int page, Text label, std::uint8_t R::*m, int shift, int bits, int def,
                          std::vector<Text> options) {
            Access a;
            a.u8 = m;
            a.shift = shift;
            a.bits = bits;
            a.def = def;
            add({key, FieldKind::Choice, page, std::move(label), false, 0, std::move(options)}, a);
        };
        auto flag = [&](const char* key, int page, Text label, std::uint8_t R::*m, std::uint8_t mask) {
            Access a;
            a.u8 = m;
            a.mask = mask;
            add({key, FieldKind::Flag, page, std::move(label), false, 0, {}}, a);
        };
        auto flagChoice = [&](const char* key, int page, Text label, std::uint8_t R::*m, std::uint8_t mask,
                              int setIndex, std::vector<Text> options) {
            Access a;
            a.u8 = m;
            a.mask = mask;
            a.flagIndex = setIndex;
            add({key, FieldKind::Choice, page, std::move(label), false, 0, std::move(options)}, a);
        };

        const auto power = texts({{"自动", "Auto"}, {"低", "Low"}, {"中", "Medium"}, {"高", "High"}});
        const auto fan = texts({{"关闭", "Off"},
                                {"开启", "On"},
                                {"低速", "Low"},
                                {"中速", "Medium"},
                                {"高速", "High"},
                                {"按温度", "By temperature"}});
        const auto keys = texts({{"无", "None"},
                                 {"激光指示", "Laser pointer"},
                                 {"开始/暂停", "Start / pause"},
                                 {"预览", "Preview"},
                                 {"停止", "Stop"},
                                 {"风扇", "Fan"},
                                 {"关机", "Shut down"}});

        // Page 1: networks, names, access code.
        text("nametextbox", 1, {"机器名称", "Machine name"}, &R::name, maxnamelen, false);
        text("sta1textbox", 1, {"WIFI1 名称", "WIFI1 name"}, &R::sta1, maxwifilen, false);
        text("sta1psktextbox", 1, {"WIFI1 密码", "WIFI1 password"}, &R::sta1psk, maxwifilen, true);
        flag("sta1safec", 1, {"WIFI1 需要访问码", "WIFI1 asks for the access code"}, &R::needsf, needsfbit::sta1safe);
        text("sta2textbox", 1, {"WIFI2 名称", "WIFI2 name"}, &R::sta2, maxwifilen, false);
        text("sta2psktextbox", 1, {"WIFI2 密码", "WIFI2 password"}, &R::sta2psk, maxwifilen, true);
        flag("sta2safec", 1, {"WIFI2 需要访问码", "WIFI2 asks for the access code"}, &R::needsf, needsfbit::sta2safe);
        text("aptextbox", 1, {"热点名称", "Hotspot name"}, &R::ap, 20, false);
        flag("apsafec", 1, {"热点需要访问码", "Hotspot asks for the access code"}, &R::needsf, needsfbit::apsafe);
        text("bttextbox", 1, {"蓝牙名称", "Bluetooth name"}, &R::bt, 20, false);
        flag("btsafec", 1, {"蓝牙需要访问码", "Bluetooth asks for the access code"}, &R::needsf, needsfbit::btsafe);
        {
            Access a;
            a.u16 = &R::safecodejm;
            add({"safetextbox", FieldKind::AccessCode, 1, {"访问码 (0-65535)", "Access code (0-65535)"}, true, 0, {}},
                a);
        }
        choice("morennetcom", 1, {"默认网络", "Default network"}, &R::morennet, 0, 8, 6,
               texts({{"WIFI1", "WIFI1"},
                      {"WIFI2", "WIFI2"},
                      {"热点", "Hotspot"},
                      {"蓝牙", "Bluetooth"},
                      {"WIFI1, 再 WIFI2", "WIFI1, then WIFI2"},
                      {"WIFI, 再热点", "WIFI, then hotspot"},
                      {"自动", "Automatic"}}));
        flag("enwific", 1, {"启用 WIFI", "WIFI on"}, &R::need224, need224bit::enwifi);
        flag("enapc", 1, {"启用热点", "Hotspot on"}, &R::need224, need224bit::enap);
        flag("enbtc", 1, {"启用蓝牙", "Bluetooth on"}, &R::need224, need224bit::enbt);
        flag("enbtsc", 1, {"启用蓝牙广播", "Bluetooth advertising on"}, &R::need224, need224bit::enbts);
        flagChoice("enwifisleepcom", 1, {"WIFI 休眠", "WIFI sleep"}, &R::need224, need224bit::enwifisleep, 1,
                   texts({{"不休眠", "Stay awake"}, {"空闲时休眠", "Sleep when idle"}}));
        choice("wifipowercom", 1, {"WIFI 发射功率", "WIFI transmit power"}, &R::wifiappower, 0, 4, 0, power);
        choice("appowercom", 1, {"热点发射功率", "Hotspot transmit power"}, &R::wifiappower, 4, 4, 1, power);

        // Page 2: motion.
        number16("movespeedxnum", 2, {"X 移动速度", "X move speed"}, &R::movespeedx, 1300, 10000);
        number16("cutspeedxnum", 2, {"X 切割速度", "X cut speed"}, &R::cutspeedx, 2000, 10000);
        number16("golicspeedxnum", 2, {"X 回零速度", "X golic speed"}, &R::golicspeedx, 2500, 10000);
        number16("previewspeedxnum", 2, {"X 预览速度", "X preview speed"}, &R::previewspeedx, 1300, 4000);
        number16("findspeedxnum", 2, {"X 寻找速度", "X find speed"}, &R::findspeedx, 1000, 4000);
        number16("movespeedynum", 2, {"Y 移动速度", "Y move speed"}, &R::movespeedy, 1300, 10000);
        number16("cutspeedynum", 2, {"Y 切割速度", "Y cut speed"}, &R::cutspeedy, 2000, 10000, 1, Special::CutY);
        number16("golicspeedynum", 2, {"Y 回零速度", "Y golic speed"}, &R::golicspeedy, 2500, 10000);
        number16("previewspeedynum", 2, {"Y 预览速度", "Y preview speed"}, &R::previewspeedy, 1300, 4000);
        number16("findspeedynum", 2, {"Y 寻找速度", "Y find speed"}, &R::findspeedy, 1000, 4000);
        number8("xskaidelaynum", 2, {"X 启动延时", "X start delay"}, &R::xskaidelay, 0, 250, 0);
        number8("yskaidelaynum", 2, {"Y 启动延时", "Y start delay"}, &R::yskaidelay, 0, 250, 0);
        number8("guandelaynum", 2, {"关激光延时", "Laser-off delay"}, &R::guandelay, 0, 250, 0);
        number8("previewAnum", 2, {"预览激光功率", "Preview laser power"}, &R::previewA, 0, 10, 0);
        number8("previewpwmnum", 2, {"预览激光 PWM", "Preview laser PWM"}, &R::previewpwm, 0, 255, 0);
        number8("previewmaxtimenum", 2, {"预览最长时间", "Preview maximum time"}, &R::previewmaxtime, 0, 255, 0);
        choice("directComboBox", 2, {"方向", "Direction"}, &R::direct, 0, 8, 0,
               texts({{"正常", "Normal"}, {"X 镜像", "Mirror X"}, {"Y 镜像", "Mirror Y"}, {"旋转 180°", "Rotate 180°"}}));
        choice("sdpreviewlxComboBox", 2, {"SD 预览方式", "SD preview kind"}, &R::sdpreviewlx_djsspeed, 0, 5, 0,
               texts({{"框型", "Box"}, {"轮廓", "Outline"}, {"中心", "Centre"}}));
        choice("djsspeedcom", 2, {"倒计时速度", "Countdown speed"}, &R::sdpreviewlx_djsspeed, 5, 2, 1,
               texts({{"慢", "Slow"}, {"正常", "Normal"}, {"快", "Fast"}}));

        // Page 3: temperatures, power, keys, fan, behaviour.
        number8("temprotectnum", 3, {"高温暂停 (°C)", "Over-temperature pause (°C)"}, &R::temprotect, 35, 55, 20);
        number8("temrestartnum", 3, {"恢复温度 (°C)", "Resume temperature (°C)"}, &R::temrestart, 30, 50, 20);
        number16("shutdownpowernum", 3, {"外接电源自动关机时间", "Shutdown time on external power"}, &R::shutdownpower,
                 0, 6553, 10);
        number16("shutdownbatnum", 3, {"电池自动关机时间", "Shutdown time on battery"}, &R::shutdownbat, 0, 6553, 10);
        number8("batrecdvnum", 3, {"电池电压 1", "Battery voltage 1"}, &R::batrecdv, 250, 505, -250);
        number8("batcmvnum", 3, {"电池电压 2", "Battery voltage 2"}, &R::batcmv, 250, 505, -250);
        number8("batlowdvnum", 3, {"电池电压 3", "Battery voltage 3"}, &R::batlowdv, 250, 505, -250);
        number8("batnodvnum", 3, {"电池电压 4", "Battery voltage 4"}, &R::batnodv, 250, 505, -250);
        choice("btn0com", 3, {"按键 0", "Key 0"}, &R::btn01, 0, 4, 2, keys);
        choice("btn1com", 3, {"按键 1", "Key 1"}, &R::btn01, 4, 4, 1, keys);
        choice("btn2com", 3, {"按键 2", "Key 2"}, &R::btn23, 0, 4, 4, keys);
        choice("btn3com", 3, {"按键 3", "Key 3"}, &R::btn23, 4, 4, 5, keys);
        choice("btn4com", 3, {"按键 4", "Key 4"}, &R::btn45, 0, 4, 6, keys);
        choice("btn5com", 3, {"按键 5", "Key 5"}, &R::btn45, 4, 4, 0, keys);
        choice("btsbtnlxComboBox", 3, {"按键动作", "Key action"}, &R::btsbtnlx_longtime, 0, 4, 0,
               texts({{"预览-雕刻", "Preview - Engraving"},
                      {"雕刻", "Engraving"},
                      {"短按雕刻长按预览", "Short press engraving,long press preview"},
                      {"短按预览长按雕刻", "Short press preview,long press engrave"}}));
        choice("btsbtnlongtimecom", 3, {"长按时间", "Long-press time"}, &R::btsbtnlx_longtime, 4, 2, 1,
               texts({{"1 秒", "1 s"}, {"2 秒", "2 s"}, {"3 秒", "3 s"}}));
        choice("fandkcom", 3, {"雕刻时风扇", "Fan while engraving"}, &R::fandk_cd, 0, 3, 1, fan);
        choice("fancdcom", 3, {"充电时风扇", "Fan while charging"}, &R::fandk_cd, 3, 3, 5, fan);
        choice("fanidecom", 3, {"空闲时风扇", "Fan while idle"}, &R::fanide, 0, 3, 4, fan);
        number8("temfanstartnumDK", 3, {"雕刻时风扇启动温度 (°C)", "Fan start while engraving (°C)"}, &R::temfanstartDK,
                25, 50, 20);
        number8("temfanstopnumDK", 3, {"雕刻时风扇停止温度 (°C)", "Fan stop while engraving (°C)"}, &R::temfanstopDK,
                20, 50, 20, Special::FanStop);
        number8("temfanstartnumCD", 3, {"充电时风扇启动温度 (°C)", "Fan start while charging (°C)"}, &R::temfanstartCD,
                25, 50, 20);
        number8("temfanstopnumCD", 3, {"充电时风扇停止温度 (°C)", "Fan stop while charging (°C)"}, &R::temfanstopCD,
                20, 50, 20, Special::FanStop);
        number8("temfanstartnumIDE", 3, {"空闲时风扇启动温度 (°C)", "Fan start while idle (°C)"}, &R::temfanstartIDE,
                25, 50, 20);
        number8("temfanstopnumIDE", 3, {"空闲时风扇停止温度 (°C)", "Fan stop while idle (°C)"}, &R::temfanstopIDE,
                20, 50, 20, Special::FanStop);
        flag("needfindc", 3, {"开机寻找原点", "Find the origin at power-on"}, &R::needsf, needsfbit::needfind);
        flag("btnlxdkoffnetc", 3, {"按键离线雕刻时断开网络", "Key-started offline jobs leave the network"}, &R::needsf,
             needsfbit::btnlxdkoffnet);
        flag("autocdc", 3, {"自动充电", "Automatic charging"}, &R::needsf, needsfbit::autocd);
        flagChoice("jibianc", 3, {"极边", "Edge mode"}, &R::needsf, needsfbit::isjibian, 0,
                   texts({{"开启", "On"}, {"关闭", "Off"}}));
        flag("cmduankaic", 3, {"命令断开", "Disconnect on command"}, &R::need224, need224bit::cmduankai);
        flag("previewedneedfindc", 3, {"预览后寻找原点", "Find the origin after a preview"}, &R::need224,
             need224bit::previewedneedfind);
        flag("cdbnosleepc", 3, {"充电时不休眠", "No sleep while charging"}, &R::need224, need224bit::cdbnosleep);
        for (SettingField& f : t.fields)
            for (const Readable& r : kReadable)
                if (std::string_view(f.key) == r.key) {
                    f.name = r.name;
                    f.unit = r.unit;
                }
        return t;
    }();
    return t;
}

// Finds the partner entry from the position of f in the table, so f must be a reference to the
// table's own element. A copy of a field would give a meaningless index.
const Access& accessOf(const SettingField& f) {
    const Table& t = table();
    return t.access[std::size_t(&f - t.fields.data())];
}

// Expects lo <= hi; otherwise hi wins.
long clampl(long v, long lo, long hi) { return std::min(hi, std::max(lo, v)); }

// Signed, so that it compares properly with an index that may be negative.
int optionCount(const SettingField& f) { return int(f.options.size()); }

}  // namespace

const std::vector<SettingField>& settingFields() { return table().fields; }

const SettingField* findSettingField(const std::string& key) {
    for (const SettingField& f : settingFields())
        if (key == f.key || key == f.name) return &f;
    return nullptr;
}

// Reads a whole number without ever refusing: outer white space and one sign are accepted, while
// empty text, a lone sign or any other character gives 0. So " -12 " is -12 but "3.5" is 0, and
// applyEntry then clamps that 0 into the field's range.
long lenientWhole(const std::string& s) {
    std::size_t i = 0, e = s.size();
    while (i < e && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    while (e > i && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    bool neg = false;
    // The increment steps over the sign in the same move that notes whether it was a minus.
    if (i < e && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    if (i == e) return 0;
    long v = 0;
    for (; i < e; ++i) {
        if (s[i] < '0' || s[i] > '9') return 0;
        v = std::min(v * 10 + (s[i] - '0'), 1000000000L);  // far beyond every field's range
    }
    return neg ? -v : v;
}

// Keeps 20 to 45, raises anything lower to 20 and turns everything from 46 up into 50. An entry of
// 47 therefore becomes 50, not 45.
long fanStopClamp(long c) { return c < 20 ? 20 : c >= 46 ? 50 : c; }

// The one source of limits for both checkEntry and applyEntry, so the two agree on what fits. For
// fan stop fields the limits do not show the gap below 50.
Range numberRange(const SettingField& f, int model) {
    const Access& a = accessOf(f);
    if (a.special == Special::CutY && model == q1) return {4000, 20000};
    return {a.lo, a.hi};
}

// Fills either the text or the index, depending on the kind of field, and leaves the other at its
// default. Nothing is clamped, so a record from the machine can show a number outside the range an
// entry may have.
ShownValue shownValue(const SettingField& f, const SettingsRecord& r, std::uint16_t key) {
    const Access& a = accessOf(f);
    ShownValue v;
    switch (f.kind) {
        case FieldKind::Text: v.text = r.*a.text; break;
        case FieldKind::AccessCode: {
            const std::uint16_t code = decodeAccessCode(r.safecodejm, key);
            // Code 0 means no access code and shows as an empty box.
            v.text = code == 0 ? "" : std::to_string(code);
            break;
        }
        // Undoes the stored formula: a battery byte of 120 shows (120 + 250) / 1 = 370. The cast
        // to a signed type comes before the subtraction, so a stored 10 with offset 20 shows -10
        // instead of a huge number. The division drops any remainder, so a shutdown word of 125
        // shows 12.
        case FieldKind::Number: v.text = std::to_string((long(raw(a, r)) - a.add) / a.mul); break;
        case FieldKind::Choice:
            if (a.flagIndex >= 0) {
                // With flagIndex 0 a set bit gives 0 and a clear bit 1; with flagIndex 1 it is the
                // other way round.
                v.index = (r.*a.u8 & a.mask) ? a.flagIndex : 1 - a.flagIndex;
            } else {
                const int i = int((raw(a, r) >> a.shift) & ((1u << a.bits) - 1));
                // An unnamed stored value appears as the default, and saving the shown index then
                // writes that default over it.
                v.index = i < optionCount(f) ? i : a.def;
            }
            break;
        case FieldKind::Flag: v.index = (r.*a.u8 & a.mask) ? 1 : 0; break;
    }
    return v;
}

// Stores one entry and leaves all other fields of the record alone, even those in the same byte.
// Entries out of range are fitted in rather than refused; only a bad access code gives false.
bool applyEntry(const SettingField& f, SettingsRecord& r, const ShownValue& e, int model, std::uint16_t key) {
    const Access& a = accessOf(f);
    switch (f.kind) {
        case FieldKind::Text: {
            std::string s = e.text;
            if (s.size() > f.width) s.resize(f.width);
            r.*a.text = s;
            return true;
        }
        case FieldKind::AccessCode: {
            const auto enc = encodeEnteredCode(e.text, key);
            // Leaves before the write, so the record keeps its former code.
            if (!enc) return false;
            r.safecodejm = *enc;
            return true;
        }
        case FieldKind::Number: {
            const Range range = numberRange(f, model);
            long v = lenientWhole(e.text);
            // fanStopClamp brings its own limits of 20 and 50, so the range is not needed for
            // those fields.
            v = a.special == Special::FanStop ? fanStopClamp(v) : clampl(v, range.lo, range.hi);
            // The value is already clamped, so with the table's limits the result is never
            // negative and fits its member. An over-temperature entry of 60 is cut to 55 and
            // stored as 75.
            setRaw(a, r, unsigned(v * a.mul + a.add));
            return true;
        }
        case FieldKind::Choice:
            if (a.flagIndex >= 0) {
                // Any index other than flagIndex clears the bit, including one that is out of
                // range.
                if (e.index == a.flagIndex) r.*a.u8 = std::uint8_t(r.*a.u8 | a.mask);
                else r.*a.u8 = std::uint8_t(r.*a.u8 & ~a.mask);
            } else {
                // The mask covers just this field's bits, which are cleared before the new index
                // goes in. Setting key 5 to index 2 in a byte of 0x36 uses the mask 0xF0: 0x36
                // becomes 0x06, then 0x26, and key 4 keeps its 6.
                const unsigned m = ((1u << a.bits) - 1) << a.shift;
                // A missing selection of -1 turns into option 0.
                const unsigned i = unsigned(clampl(e.index, 0, optionCount(f) - 1));
                setRaw(a, r, (raw(a, r) & ~m) | ((i << a.shift) & m));
            }
            return true;
        case FieldKind::Flag:
            if (e.index) r.*a.u8 = std::uint8_t(r.*a.u8 | a.mask);
            else r.*a.u8 = std::uint8_t(r.*a.u8 & ~a.mask);
            return true;
    }
    return false;
}

// The strict counterpart of applyEntry: an empty result means the entry is acceptable, otherwise
// the text says why not. The messages start with a verb, so the caller has to put the field's name
// in front.
std::optional<std::string> checkEntry(const SettingField& f, const ShownValue& e, int model) {
    switch (f.kind) {
        case FieldKind::Text:
            if (e.text.size() > f.width)
                return "is " + std::to_string(e.text.size()) + " bytes long; at most " + std::to_string(f.width) +
                       " fit";
            return std::nullopt;
        case FieldKind::AccessCode:
            // Only success matters here; the encoded value is dropped, so no real key is needed.
            if (!encodeEnteredCode(e.text, 0)) return "takes a number from 0 to 65535 (0 or empty: no access code)";
            return std::nullopt;
        case FieldKind::Number: {
            const Range range = numberRange(f, model);
            const std::string& s = e.text;
            // Stricter than lenientWhole: a plus sign or a space is refused. The test for empty
            // text must come first because s[0] is read next, and a lone minus needs its own test
            // because all_of is true for the empty rest.
            const bool digits = !s.empty() && std::all_of(s.begin() + (s[0] == '-' ? 1 : 0), s.end(), [](char c) {
                return c >= '0' && c <= '9';
            }) && s != "-";
            const long v = digits ? lenientWhole(s) : 0;
            // Accepts exactly the values that fanStopClamp leaves unchanged, so 46 to 49 are
            // refused here.
            if (accessOf(f).special == Special::FanStop && digits && (v == 50 || (v >= 20 && v <= 45)))
                return std::nullopt;
            if (accessOf(f).special == Special::FanStop) return "takes a whole number from 20 to 45, or 50";
            if (!digits || v < range.lo || v > range.hi)
                return "takes a whole number from " + std::to_string(range.lo) + " to " + std::to_string(range.hi);
            return std::nullopt;
        }
        case FieldKind::Choice:
            if (e.index < 0 || e.index >= optionCount(f))
                return "takes an index from 0 to " + std::to_string(optionCount(f) - 1);
            return std::nullopt;
        case FieldKind::Flag:
            if (e.index != 0 && e.index != 1) return "takes true or false";
            return std::nullopt;
    }
    return std::nullopt;
}

namespace {

// Brings a name into a form fit for comparing: white space removed and ASCII letters in upper
// case, so " ab 1" becomes "AB1". Other bytes pass unchanged, which keeps Chinese characters
// whole.
std::string cleaned(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        // U+3000, the ideographic space: E3 80 80.
        if (i + 2 < s.size() && std::uint8_t(c) == 0xE3 && std::uint8_t(s[i + 1]) == 0x80 &&
            std::uint8_t(s[i + 2]) == 0x80) {
            // Skips two bytes here and the third through the loop's own step.
            i += 2;
            continue;
        }
        out += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    return out;
}

}  // namespace

// Replaces another model's name inside the entered name with this model's own. If own were AB1 and
// the other CD2, "my cd2" would become "MYAB1". Only the first other model that qualifies is
// replaced, and the result is then built from the cleaned text, without spaces and in upper case.
std::string machineNameFor(const std::string& entered, int model) {
    const std::string name = cleaned(entered);
    const std::string own = m::mname(model);
    for (std::uint8_t other : m::models) {
        if (other == model) continue;
        const std::string theirs = m::mname(other);
        if (name.find(theirs) == std::string::npos) continue;
        // Covers a model name that is part of a longer one: with own AB12 and other AB1, the name
        // AB12X contains both but is already right and must not turn into AB122X.
        if (name.find(own) != std::string::npos && own.size() >= theirs.size()) continue;
        std::string out;
        std::size_t at = 0;
        // The search goes on behind each hit in the source text, so the inserted name is never
        // searched again, even if it contains the other one.
        for (std::size_t hit; (hit = name.find(theirs, at)) != std::string::npos; at = hit + theirs.size())
            out += name.substr(at, hit - at) + own;
        return out + name.substr(at);
    }
    // Nothing had to be replaced, so the entry goes back exactly as typed, with its spaces and
    // case.
    return entered;
}

}  // namespace orvex
