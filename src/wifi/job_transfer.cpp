// The machine pulls its job: point packets for an online job, image chunks
// for an offline job or a firmware image, each answered at once from the
// work area's buffers; and the download progress they leave behind.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/udp.h"
#include "job/job_pieces.h"
#include "protocol/bytes.h"

namespace orvex {

namespace {
constexpr std::size_t packetpoints = 200;
constexpr int chunkbytes = 1024;

std::uint16_t stopanswer(std::uint8_t* answer) {
    answer[0] = o::stop;
    return headerlen;
}
}  // namespace

std::uint16_t udp::zxdownanswer(const std::uint8_t* data, std::size_t len, std::uint8_t* answer) {
    const PointList& l = app_.f.list;
    if (len < 16 || l.empty() || rd24(data + 11) != l.size()) return stopanswer(answer);
    // Packets of this link hold 200 points whatever the other link counted.
    answer[0] = o::zxdown;
    return std::uint16_t(11 + writePointPacket(l, packetpoints, data + 14, answer + 11));
}

std::uint16_t udp::lxdownanswer(const std::uint8_t* data, std::size_t len, std::uint8_t* answer) {
    JobImage& im = app_.f.image;
    if (len < 17 || int(rd24(data + 11)) != im.allsmalllength4k) return stopanswer(answer);
    const std::size_t n = writeImageChunk(im, chunkbytes, data + 14, answer + 11);
    if (n == 0) return stopanswer(answer);
    needquickdowmbfb = true;
    answer[0] = o::lxdown;
    return std::uint16_t(11 + n);
}

void udp::refreshProgress() {
    if (otaing != 0) {
        // After the machine's report the panel keeps its outcome.
        if (otaing == 1) showFirmwareProgress();
        return;
    }
    if (!nowonline || !nowclient || nowclient->zt != zt::ztlxdowning) return;
    const JobImage& im = app_.f.image;
    std::string text = "0%";
    if (im.allsmalllength4k != 0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f%%", double(im.smalldownindex) / im.allsmalllength4k * 100);
        text = buf;
    }
    app_.widgets.get<Label>("nowbfblabel").setText(text);
}

}  // namespace orvex
