// Answers that report the machine's state or the outcome of a command.
#include "app/app.h"
#include "app/udp.h"
#include "protocol/bytes.h"
#include "wifi/status_format.h"

namespace orvex {

namespace {
const Text kBatteryOff{"电池已断开", "Battery disconnected"};
const Text kBatteryOn{"电池已连接", "Battery connected"};
const Text kOnBattery{"当前使用电池供电,无法断开电池",
                      "The battery is currently being used, and the battery cannot be disconnected "};
const Text kFanOn{"风扇开启", "Fan on"};
const Text kFanOff{"风扇关闭", "Fan off"};
const Text kStart{"开始", "Start"};
const Text kPause{"暂停", "Pause"};
const Text kStop{"停止", "Stop"};
const Text kOnlineStarted{"开始在线雕刻", "Start online engraving"};
const Text kOnlineFailed{"初始化在线雕刻失败", "Failed to initialize online engraving"};
const Text kMemSame{"内存中已有相同文件，跳过下载，开始离线雕刻",
                    "The same file is already in the memory, skip downloading and start offline engraving"};
const Text kMemDown{"开始下载文件到内存", "Start downloading files to memory"};
const Text kCacheSame{"缓存中已有相同文件，跳过下载，开始离线雕刻",
                      "The same file is already in the cache, skip downloading and start offline engraving"};
const Text kCacheDown{"开始下载文件到缓存", "Start downloading files to cache"};
const Text kSdDown{"开始下载文件到SD", "Start downloading files to SD"};
const Text kSdSame{"SD中已有相同文件，跳过此次下载", "The same file already exists in the SD, this download has been skipped"};
const Text kSdEngrave{"开始雕刻SD", "Start engraving SD"};
const Text kSdEmpty{"SD没有文件", "SD has no files"};
const Text kSdPreviewStop{"停止预览SD", "Stop previewing SD"};
const Text kSdPreviewStart{"开始预览SD", "Start to preview SD"};
const Text kNotABox{"注意预览位置不是框型", "Note that the preview position is not a box"};
const Text kPreviewStop{"停止预览", "Stop preview"};
// Compared with the text on screen in the preview branch below, so its wording must stay equal to
// what is displayed when the position is updated.
const Text kPreviewUpdate{"更新位置预览", "update preview position"};
const Text kPreviewStartShort{"开始预览", "Start preview"};
const Text kPreviewStart{"开始预览", "Start to preview"};
const Text kFileInUse{"文件使用中，无法删除", "The file is in use and cannot be deleted"};
const Text kFileDeleted{"成功删除离线雕刻文件", "Successfully deleted offline engraving file"};
const Text kNoFileToDelete{"SD卡中没有文件，无需删除", "No files in SD card, no need to delete"};
const Text kParamsSame{"雕刻参数没有变化，无需下载", "Engraving parameters have not changed, no need to download"};
const Text kParamsStored{"雕刻参数下载成功", "Engraving parameters downloaded successfully"};
const Text kParamsNoFile{"SD卡中没有文件，无需下载雕刻参数",
                         "No files in SD card, no need to download engraving parameters"};
const Text kSetRam{"设置成功,临时保存", "Temporarily save settings"};
const Text kSetSd{"设置成功,永久保存", "Permanently save settings"};
const Text kSetErase{"已成功恢复出厂设置", "Factory settings restored successfully"};
const Text kSetOther{"设置成功", "Set successfully"};

// The size test comes first because s.size() - tail.size() would wrap around for a tail longer
// than s.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
// States that mean a started job took hold: below, 1 goes with offline engraving, 2 with online
// engraving and 5 with downloading.
bool runningState(std::uint8_t zt) { return zt == 1 || zt == 2 || zt == 5; }
}  // namespace

// dkconfig and setsetting are answered first and return without touching nowclient. mcontrol
// returns before the state update because its byte 11 is a sub-command, not a state. For the
// remaining codes byte 11 is the machine state: it is stored first, and the texts are then chosen
// from the code and that state.
void udp::onAnswerState(std::uint8_t code, const std::uint8_t* data, std::size_t len) {
    // Texts of these answers do not need the connected machine.
    if (code == o::dkconfig) {
        // Byte 11 selects the command and byte 12 holds its result, so 13 bytes are the minimum. A
        // pair not listed here shows nothing.
        if (len < 13) return;
        const std::uint8_t r = data[12];
        if (data[11] == o::dk_sddelete) {
            if (r == 2) setzttext(kFileInUse, false, 60);
            else if (r == 1) setzttext(kFileDeleted, false, 60);
            else if (r == 0) setzttext(kNoFileToDelete, false, 60);
        } else if (data[11] == o::dk_sdparams) {
            if (r == 2) setzttext(kParamsSame, true, 60);
            else if (r == 1) setzttext(kParamsStored, true, 60);
            else if (r == 0) setzttext(kParamsNoFile, true, 60);
        }
        return;
    }
    if (code == o::setsetting) {
        // An answer too short to carry a sub-command becomes -1 and ends in the general success
        // text instead of being dropped.
        const int sub = len >= 12 ? data[11] : -1;
        if (sub == o::setsettinguserram) setzttext(kSetRam, false, 60);
        else if (sub == o::setsettingusersd) setzttext(kSetSd, false, 60);
        else if (sub == o::setsettingusererase) setzttext(kSetErase, false, 60);
        else setzttext(kSetOther, false, 60);
        return;
    }

    // From here on the connected machine's record is changed and byte 11 is read, hence both
    // conditions.
    if (!nowclient || len < 12) return;
    client& c = *nowclient;
    const std::uint8_t b11 = data[11];

    if (code == o::mcontrol) {
        if (len < 13) return;
        if (b11 == o::mc_battery) {
            const std::uint8_t p = data[12];
            // The picture is replaced only when the power source changes. A value without a sprite
            // keeps the old picture, although c.power already holds the new value. The text below
            // is shown for each answer, changed or not.
            if (p != c.power) {
                c.power = p;
                if (const std::string s = powerSprite(p); !s.empty())
                    app_.widgets.get<Image>("nowdianyapic").setSource(s);
            }
            // 0 means the machine is running from the battery, so a request to disconnect it was
            // refused. Values above 3 give no text.
            if (p == 3) setzttext(kBatteryOff, false, 60);
            else if (p == 1 || p == 2) setzttext(kBatteryOn, false, 60);
            else if (p == 0) setzttext(kOnBattery, false, 60);
        } else if (b11 == o::mc_fan) {
            setzttext(data[12] == 1 ? kFanOn : kFanOff, false, 60);
        }
        return;
    }

    // The record is updated before updatazt() runs and before a text is chosen, so the display and
    // the branches below work from the state in this answer.
    if (b11 != c.zt) {
        c.zt = b11;
        updatazt();
    }
    const std::uint8_t state = c.zt;

    switch (code) {
        case o::report_zt:
            if (hooks.playAnswer) hooks.playAnswer(state);
            return;
        case o::start:
        case o::pause:
        case o::stop:
            // Progress and time are optional, and each is guarded by its own length: 14 bytes
            // cover the 16-bit progress at 12-13, 17 bytes cover the 24-bit time at 14-16. A
            // 14-byte answer therefore updates the progress and leaves the time alone. Unchanged
            // values do not redraw.
            if (len >= 14 && int(rd16(data + 12)) != ibfb) {
                ibfb = rd16(data + 12);
                updatabfb();
            }
            if (len >= 17 && int(rd24(data + 14)) != dktime) {
                dktime = int(rd24(data + 14));
                updatatime();
            }
            setzttext(code == o::start ? kStart : code == o::pause ? kPause : kStop, false, 60);
            // The job is closed as stopped only once the machine reports idle. A stop answered
            // with another state shows the text but leaves the job open.
            if (code == o::stop && state == zt::ztide) app_.jobs.ended(JobEnd::stopped);
            return;
        default: break;
    }

    if (code == o::intzxdk || code == o::intlxdk) {
        // Progress and time restart from zero only when the machine really took the job. A refused
        // start, state 0, keeps the old figures on screen.
        if (runningState(state)) {
            ibfb = 0;
            dktime = 0;
            updatabfb();
            updatatime();
        }
    }
    // Without the hook the mode counts as 0, which leaves out the note that the preview is not a
    // box.
    const int previewMode = hooks.previewMode ? hooks.previewMode() : 0;
    if (code == o::intzxdk) {
        // Only state 2 confirms an online start, and state 0 means it failed and ends the job.
        // Other states leave both the text and the job as they are.
        if (state == 2) setzttext(kOnlineStarted, false, 60);
        else if (state == 0) {
            setzttext(kOnlineFailed, true, 60);
            app_.jobs.ended(JobEnd::failed);
        }
    } else if (code == o::intlxdk) {
        // Byte 12 says which kind of offline request is answered, and the state tells how it went.
        // For kinds 0 and 1, state 5 means the file is being downloaded, while state 1 means it
        // was already there and engraving has begun.
        if (len < 13) return;
        switch (data[12]) {
            case 0:
                if (state == 1) setzttext(kMemSame, true, 60);
                else if (state == 5) setzttext(kMemDown, true, 60);
                break;
            case 1:
                if (state == 1) setzttext(kCacheSame, true, 60);
                else if (state == 5) setzttext(kCacheDown, true, 60);
                break;
            // Unlike the two kinds above, each state other than 5 is taken as the file being on
            // the SD already.
            case 2: setzttext(state == 5 ? kSdDown : kSdSame, true, 60); break;
            case 3:
                if (state == 1) setzttext(kSdEngrave, true, 60);
                else if (state == 0) setzttext(kSdEmpty, false, 60);
                break;
            case 4:
                // State 0 means the SD preview has ended and 6 that it is running. Other states
                // change nothing.
                if (state == 0) {
                    setzttext(kSdPreviewStop, false, 60);
                } else if (state == 6) {
                    ismepreview = false;
                    std::string s = tr(kSdPreviewStart);
                    if (previewMode != 0) s += "\n" + tr(kNotABox);
                    setzttext(s, false, 60);
                }
                break;
            default: break;
        }
    } else if (code == o::preview) {
        if (state == 0) {
            setzttext(kPreviewStop, false, 60);
        } else if (state == 6) {
            // The text on screen serves as memory here: if it still ends with the position-update
            // message, this answer belongs to a moved preview and gets the short text without the
            // box note. Both sides must be in the same language, or the match fails and the full
            // text is shown.
            if (endsWith(zttext.text(), tr(kPreviewUpdate))) {
                setzttext(kPreviewStartShort, true, 60);
            } else {
                std::string s = tr(kPreviewStart);
                if (previewMode != 0) s += "\n" + tr(kNotABox);
                setzttext(s, false, 60);
            }
        }
    }
}

}  // namespace orvex
