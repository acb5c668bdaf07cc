// The machine pulls its job: point packets for an online job, image chunks
// for an offline job or a firmware image, each answered at once from the
// work area's buffers; and the download progress they leave behind.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/udp.h"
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
    const std::size_t packets = (l.size() + packetpoints - 1) / packetpoints;
    const std::size_t p = std::min<std::size_t>(rd16(data + 14), packets - 1);
    const std::size_t first = p * packetpoints;
    const std::size_t n = std::min(packetpoints, l.size() - first);
    answer[0] = o::zxdown;
    answer[11] = data[14];  // the index as asked, even when clamped
    answer[12] = data[15];
    answer[13] = std::uint8_t(n);
    std::uint8_t* xs = answer + 14;
    std::uint8_t* ys = xs + 2 * n;
    std::uint8_t* ts = ys + 2 * n;
    for (std::size_t i = 0; i < n; ++i) {
        wr16(xs + 2 * i, std::uint32_t(l.listx[first + i]));
        wr16(ys + 2 * i, std::uint32_t(l.listy[first + i]));
        ts[i] = l.lists[first + i];
    }
    return std::uint16_t(14 + 5 * n);
}

std::uint16_t udp::lxdownanswer(const std::uint8_t* data, std::size_t len, std::uint8_t* answer) {
    JobImage& im = app_.f.image;
    const int total = im.allsmalllength4k;
    if (len < 17 || int(rd24(data + 11)) != total) return stopanswer(answer);
    const int offset = int(rd24(data + 14));
    im.smalldownindex = offset;
    const int c = offset + chunkbytes <= total ? chunkbytes : total - offset;
    if (c <= 0 || std::size_t(total) > im.allsmallbuf.size()) return stopanswer(answer);
    needquickdowmbfb = true;
    answer[0] = o::lxdown;
    std::memcpy(answer + 11, data + 14, 3);
    wr16(answer + 14, std::uint32_t(c));
    std::memcpy(answer + 16, im.allsmallbuf.data() + offset, std::size_t(c));
    return std::uint16_t(16 + c);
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
