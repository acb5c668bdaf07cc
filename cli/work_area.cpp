#include "cli/work_area.h"

#include <fstream>
#include <iterator>

#include <iostream>

#include "gcode/loadgcode.h"
#include "platform/posix/png_jpeg_codec.h"
#include "platform/resources.h"

namespace orvex::cli {

namespace {

constexpr std::size_t maxFileBytes = std::size_t(256) << 20;

bool readAll(const std::string& path, std::vector<std::uint8_t>& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read '" + path + "'";
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || std::size_t(size) > maxFileBytes) {
        error = "'" + path + "' is too large";
        return false;
    }
    in.seekg(0);
    out.resize(std::size_t(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size)) {
        error = "cannot read '" + path + "'";
        return false;
    }
    return true;
}

const char* decodeProblem(DecodeError e) {
    switch (e) {
        case DecodeError::Empty: return "is empty";
        case DecodeError::NotAPicture: return "is neither a PNG nor a JPEG picture";
        case DecodeError::Damaged: return "is a damaged picture";
        case DecodeError::TooLarge: return "is a picture larger than 8192 pixels a side";
        case DecodeError::None: break;
    }
    return "cannot be read";
}

}  // namespace

bool isGcodeFile(const std::string& path) { return hasExtension(path, {".gcode", ".nc", ".txt"}); }

void applySettings(App& app, const JobSettings& s) {
    F& f = app.f;
    f.easystartcheckbox.setValueWithoutNotify(false);
    f.jdzbcheckbox.setValueWithoutNotify(s.absolute);
    auto put = [](Input& field, const std::optional<std::string>& v) {
        if (v) field.setValueWithoutNotify(*v);
    };
    put(f.dktimenum, s.time);
    put(f.dklaserAnum, s.power);
    put(f.dkcinum, s.repeat);
    put(f.cuttimenum, s.cutTime);
    put(f.cutlaserAnum, s.cutPower);
    put(f.cutcinum, s.cutRepeat);
    if (s.fill) f.fscombox.setValueWithoutNotify(std::stoi(*s.fill));
    f.listisok = false;
}

void applyDither(App& app, const JobSettings& s) {
    if (!s.dither) return;
    const auto mode = ditherNamed(*s.dither);
    F& f = app.f;
    if (!mode) return;
    if (!f.nowtp || f.nowtp->isgc) {
        std::cerr << "orvex-cli: --dither applies to pictures; the G-code drawing is engraved as it is\n";
        return;
    }
    f.dithercombox.setValue(int(*mode));
}

bool composeWorkArea(App& app, const std::string& path, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!readAll(path, bytes, error)) return false;
    F& f = app.f;
    if (isGcodeFile(path)) {
        GcodeMachine gm;
        gm.pointmm = f.pointmm;
        gm.maxhcxmm = f.maxhcxmm;
        gm.maxhcymm = f.maxhcymm;
        gm.centerpointx = f.centerpointx;
        gm.centerpointy = f.centerpointy;
        gm.jdzb = f.jdzbcheckbox.isOn();
        GcodeLoadResult r = loadgcodeitem(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), gm);
        if (!r.ok()) {
            error = "'" + path + "': " + r.message().pick(app.u.language);
            return false;
        }
        f.listtp.push_back(std::move(r.item));
        f.listisok = false;
        f.findpo();
        return true;
    }
    PngJpegCodec codec;
    DecodeResult d = codec.decode(bytes);
    if (!d.picture) {
        error = "'" + path + "' " + decodeProblem(d.error);
        return false;
    }
    app.u.setzttext("", false, 0);
    if (!f.loadtp(d.picture, true, true, false)) {
        const std::string why = app.u.zttext.text();
        error = "'" + path + "': " + (why.empty() ? "the picture has nothing to engrave" : why);
        return false;
    }
    return true;
}

}  // namespace orvex::cli
