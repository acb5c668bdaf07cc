/*
 * Builds the finished label texts of the data page from the two records, and the short text of the
 * voltage check. dataPageTexts fixes the language once, then appends name and text pairs through
 * put, using the small formatters for numbers, hex and times. It only reads its input and keeps no
 * state. Every label is produced with or without a machine; only the version text depends on the
 * connection.
 */
#include "machine/data_labels.h"

#include <cstdio>

#include "job/model_table.h"

namespace orvex {

namespace {

// Takes unsigned values only: a negative number would come out as a huge one, so the signed fields
// go to std::to_string directly.
std::string n(std::uint64_t v) { return std::to_string(v); }
std::string hex(std::uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "%X", unsigned(v));
    return b;
}
// 36000 tenths make an hour, 600 a minute and 10 a second; leftover tenths are dropped and nothing
// is padded. With colons, 45678 gives 1 hour, 9678 / 600 = 16 minutes and 78 / 10 = 7 seconds,
// shown as 1:16:7.
std::string hms(std::uint32_t t, const char* a, const char* b, const char* c) {
    return n(t / 36000) + a + n((t % 36000) / 600) + b + n((t % 600) / 10) + c;
}
std::string hms(std::uint32_t t) { return hms(t, ":", ":", ""); }

// Both lists must keep the same 14 entries in the same order, since one index picks from either.
const char* const kColorsCn[] = {"黑", "银", "灰", "棕", "红", "橙", "黄", "绿", "青", "蓝", "紫", "粉红", "粉紫", "金"};
const char* const kColorsEn[] = {"black", "silver", "grey",   "brown", "red",  "orange",      "yellow",
                                 "green", "cyan",   "blue",   "purple", "pink", "Pink Purple", "golden"};

}  // namespace

std::vector<std::pair<std::string, std::string>> dataPageTexts(const DataPageInput& in, int language) {
    const bool cn = language == 1;
    const FactoryRecord& f = in.factory;
    const DataRecord& d = in.data;
    const bool q1model = in.model == q1;
    std::vector<std::pair<std::string, std::string>> out;
    auto put = [&](const char* name, std::string text) { out.emplace_back(name, std::move(text)); };

    std::string version = cn ? "版本:S" : "version:S";
    if (in.connected) {
        version += n(in.firmware) + " H" + n(f.pcb_version);
        if (!in.ip.empty()) version += " IP:" + in.ip;
    } else {
        // Without a machine both numbers read 0, even if the factory record holds a board version.
        version += "0 H0";
    }
    const std::string mac = (cn ? "网络号:" : "nid:") + hex(f.mac);
    put("modellabel", (cn ? "型号:" : "model:") + m::mname(in.model) + "  " + version);
    put("versionlabel", version);
    put("idlabel", (cn ? "序列号:" : "id:") + hex(f.rid) + "  " + mac);
    put("maclabel", mac);
    put("scdaylabel", cn ? "生产日期:20" + n(f.year()) + "年" + n(f.month()) + "月" + n(f.day()) + "日"
                         : "manufacture date:20" + n(f.year()) + "-" + n(f.month()) + "-" + n(f.day()));
    // The index counts from 1; 0 and 15 to 31 show a question mark instead of reading past the
    // list.
    const int qc = f.qcolor();
    put("colorlabel", std::string(cn ? "颜色:" : "color:") +
                          (qc >= 1 && qc <= 14 ? (cn ? kColorsCn : kColorsEn)[qc - 1] : "?"));
    // The std::string must come first: a literal plus a char would move the pointer instead of
    // appending. powermode() stays within 0..2, so the letter index is in range; a power of 0x8064
    // shows 100p:H100.
    put("power100label", std::string("100p:") + "MLH"[f.powermode()] + n(f.power100()));
    put("xclabel", "xc:" + n(f.xcenterstp));
    put("yclabel", "yc:" + n(f.ycenterstp));
    put("xllabel", "xl:" + n(f.xl500stp));
    put("xrlabel", "xr:" + n(f.xr500stp));
    put("yulabel", "lrp:" + std::to_string(f.leftp) + " , " + std::to_string(f.rightp));
    put("ydlabel", "udp:" + std::to_string(f.upp) + " , " + std::to_string(f.downp));
    put("advconverlabel", (cn ? "电压校准:" : "V calibration:") + n(f.advconver));
    put("reconverlabel", (cn ? "温度校准:" : "T calibration:") + n(f.re510) + " , " + n(f.da85));

    const std::uint32_t powerBoots = d.dbootcount - d.dbatbootcount;
    if (q1model)
        put("bootcountlabel", cn ? "开机次数:" + n(d.dbootcount) + " 电池:" + n(d.dbatbootcount) + " 电源:" + n(powerBoots)
                                 : "Boot counts:" + n(d.dbootcount) + " B:" + n(d.dbatbootcount) + " P:" + n(powerBoots));
    else
        put("bootcountlabel", (cn ? "开机次数:" : "Boot counts:") + n(d.dbootcount));

    // The record holds only the battery and power parts, so the total is formed here; just the q1
    // model shows all three.
    auto split = [&](const char* cnHead, const char* enHead, std::uint32_t bat, std::uint32_t power) {
        const std::uint32_t all = bat + power;
        if (q1model)
            return cn ? cnHead + hms(all) + " 电池:" + hms(bat) + " 电源:" + hms(power)
                      : enHead + hms(all) + " B:" + hms(bat) + " P:" + hms(power);
        return (cn ? cnHead : enHead) + hms(all);
    };
    put("startuptimelabel", split("开机时长:", "Start up time:", d.dbatstartuptime, d.dpowerstartuptime));
    put("dktimelabel", split("雕刻时长:", "engraving hours:", d.dbatdktime, d.dpowerdktime));
    put("laserontimelabel", cn ? "激光时长:" + hms(d.dlaserontime, "小时", "分钟", "秒")
                               : "laser on hours:" + hms(d.dlaserontime));
    put("cdtimelabel", cn ? "充电时长:" + hms(d.dbatcdtime, "小时", "分钟", "秒") : "charge hours:" + hms(d.dbatcdtime));
    // Each axis is cut to whole metres before adding, so the total matches the parts shown: 50000
    // x steps and 25000 y steps give 2 + 2 = 4.
    const std::uint32_t x = d.dmotorxstp / 20000, y = d.dmotorystp / 10000;
    put("xystplabel", cn ? "移动距离:" + n(std::uint32_t(x + y)) + " x:" + n(x) + " y:" + n(y) + " 米"
                         : "Moving distance:" + n(std::uint32_t(x + y)) + " x:" + n(x) + " y:" + n(y) + "m");
    const std::uint32_t jobs = d.dzxdkcount + d.dlxdkcount;
    put("dkcountlabel", cn ? "雕刻次数:" + n(jobs) + " 在线:" + n(d.dzxdkcount) + " 离线:" + n(d.dlxdkcount)
                           : "engraving counts:" + n(jobs) + " online:" + n(d.dzxdkcount) + " offline:" + n(d.dlxdkcount));
    put("previewcountlabel", (cn ? "预览次数:" : "Preview counts:") + n(d.dpreviewcount));
    put("btncountlabel", (cn ? "按键次数:" : "Press button counts:") + n(d.dbtncount));
    put("savecountlabel", (cn ? "设置次数:" : "Save counts:") + n(d.dsavecount) + " d:" + n(d.dedatacount));
    put("elxcountlabel", (cn ? "临时文件:" : "Storage Temp counts:") + n(d.delxcount));
    put("esdcountlabel", (cn ? "脱机文件:" : "Storage SD counts:") + n(d.desdcount));
    put("laseroncountlabel", cn ? "激光次数:" + n(d.dlaseroncount / 1000) + "千"
                                : "laser on counts:" + n(d.dlaseroncount / 1000) + "k");
    return out;
}

// 0, 1 and 2 are status codes; any other value is shown as the plain number.
std::string voltageCheckText(std::uint32_t adjiao) {
    switch (adjiao) {
        case 0: return "No power";
        case 1: return "Busy now";
        case 2: return "Charging";
        default: return std::to_string(adjiao);
    }
}

}  // namespace orvex
