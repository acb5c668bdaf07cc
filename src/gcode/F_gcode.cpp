// G-code drawings becoming items on the work area: a file from the picker
// or a sample of the library's G-code page.
#include <memory>
#include <optional>
#include <string>

#include "app/app.h"
#include "app/F.h"
#include "gcode/gcode_file_text.h"
#include "gcode/loadgcode.h"
#include "workspace/memory_guard.h"

namespace orvex {

namespace {

// Line-by-line drawings for a 100 mm field stay far below this; a larger
// file is a photograph engraved as G-code or not G-code at all, and would
// cost the phone hundreds of megabytes to draw.
constexpr std::size_t maxgcodefile = std::size_t(32) << 20;
constexpr const char* gcodemime = "text/plain";

const Text filerequestfailed{"申请访问文件失败，请允许", "Failed to request access to the file, please allow"};
const Text filedenied{"没有访问文件权限，请手动设置", "No permission to access the file, please set it manually"};
const Text openfailed{"gcode文件打开失败", "Failed open gcode file"};
const Text nottext{"gcode文件打开失败：不是文本文件", "Failed open gcode file: it is not a text file"};

Text toolarge() {
    const std::string mb = std::to_string(maxgcodefile >> 20);
    return {"gcode文件打开失败：文件大于" + mb + "MB，不是可以雕刻的图形",
            "Failed open gcode file: it is larger than " + mb + " MB, too large to be a drawing"};
}

}  // namespace

void F::intgcode() {
    hooks.loadgcode = [this](const std::string& text, bool needup) { loadgcode(text, needup); };
    w_.get<Button>("pickgcodebtn").onPress = [this] { pickgcode(); };
}

void F::pickgcode() {
    app_.u.vibrateIfEnabled();
    MediaPicker* media = app_.services.media;
    if (!media || media->filePickerBusy()) return;
    std::weak_ptr<int> alive = alive_;
    auto pick = [this, media, alive] {
        media->pickFile(gcodemime, [this, alive](std::optional<std::string> path) {
            if (alive.expired() || !path) return;
            loadgcodefile(*path);
        });
    };
    switch (media->permission(MediaRight::ReadFiles)) {
        case MediaPermission::Granted: pick(); break;
        case MediaPermission::MustAsk:
            media->requestPermission(MediaRight::ReadFiles, [this, alive, pick](bool granted) {
                if (alive.expired()) return;
                if (granted)
                    pick();
                else
                    app_.m.open(app_.u.tr(filerequestfailed), 1, 0);
            });
            break;
        case MediaPermission::Denied: app_.m.open(app_.u.tr(filedenied), 1, 2); break;
    }
}

void F::loadgcodefile(const std::string& path) {
    MediaPicker* media = app_.services.media;
    if (!media) return;
    const auto bytes = media->readFile(path, maxgcodefile);
    if (!bytes) {
        const auto size = media->fileSize(path);
        app_.m.open(app_.u.tr(size && *size > maxgcodefile ? toolarge() : openfailed), 1, 0);
        return;
    }
    const auto text = gcodefiletext(*bytes);
    if (!text) {
        app_.m.open(app_.u.tr(nottext), 1, 0);
        return;
    }
    loadgcode(*text, true);
}

tp* F::loadgcode(std::string_view gstring, bool needup) {
    return addgcodeitem([&](const GcodeMachine& machine) { return loadgcodeitem(gstring, machine); }, needup);
}

tp* F::addgcodeitem(const std::function<GcodeLoadResult(const GcodeMachine&)>& load, bool needup) {
    WorkAreaUndo::Step step(app_.undo);

    const GcodeMachine machine{pointmm, maxhcxmm, maxhcymm, centerpointx, centerpointy, jdzbcheckbox.isOn()};
    GcodeLoadResult r;
    if (!withinMemory([&] { r = load(machine); })) {
        shownotice(kOutOfMemoryText);
        return nullptr;
    }
    if (!r.ok()) {
        app_.u.setzttext(r.message().pick(app_.u.language), false, 60);
        return nullptr;
    }
    // Only a drawing that was read replaces the work area.
    if (needup && singlepiccheckbox.isOn()) deletepic(0, false);

    listisok = false;
    listtp.push_back(std::move(r.item));
    tp& t = *listtp.back();
    t.selected = false;
    t.widgetPrefix.clear();
    // The reader has fitted and placed it.
    showitem(t);
    nowtp = &t;
    if (needup) {
        upxssetting();
        findpo();
        if (!jdzbcheckbox.isOn()) scroll0();
        if (!singlepiccheckbox.isOn()) selectitem(t);
        tpcount.setText(std::to_string(listtp.size()));
    }
    return &t;
}

}  // namespace orvex
