// Transfers cut to fit the link's frames: 34 points to a packet, 128 image
// bytes to an answer, the long offline header in pieces, the settings
// record in two parts each way, and the firmware-update start.
#include <algorithm>
#include <cstring>

#include "app/app.h"
#include "ble/ble.h"
#include "job/job_pieces.h"
#include "protocol/bytes.h"

namespace orvex {

namespace {
constexpr std::size_t blepacketpoints = 34;
constexpr int blechunkbytes = 128;
const Text kSetSd{"设置成功,永久保存", "Permanently save settings"};
const Text kSetRam{"设置成功,临时保存", "Temporarily save settings"};
const Text kSetErase{"已成功恢复出厂设置", "Factory settings restored successfully"};
}  // namespace

// Fills replysbuf and returns the reply's length. Bytes 4 to 6 of the request must repeat the size
// of the loaded list; otherwise the answer is stop, so points of a different list are not sent.
std::uint16_t ble::zxdownanswer(std::span<const std::uint8_t> f) {
    const PointList& l = app_.f.list;
    if (f.size() < 9 || l.empty() || rd24(f.data() + 4) != l.size()) {
        replysbuf[0] = o::stop;
        return bleheaderlen;
    }
    replysbuf[0] = o::zxdown;
    // The first four bytes are the reply's header, and the packet's points follow it.
    return std::uint16_t(4 + writePointPacket(l, blepacketpoints, f.data() + 7, replysbuf.data() + 4));
}

std::uint16_t ble::lxdownanswer(std::span<const std::uint8_t> f) {
    JobImage& im = app_.f.image;
    // Ten bytes leave three after the 24-bit length for writeImageChunk() to read.
    if (f.size() < 10 || int(rd24(f.data() + 4)) != im.allsmalllength4k) {
        replysbuf[0] = o::stop;
        return bleheaderlen;
    }
    const std::size_t n = writeImageChunk(im, blechunkbytes, f.data() + 7, replysbuf.data() + 4);
    if (n == 0) {
        replysbuf[0] = o::stop;
        return bleheaderlen;
    }
    // Set only once a chunk has really been written; deintfind() clears it again.
    app_.u.needquickdowmbfb = true;
    replysbuf[0] = o::lxdown;
    return std::uint16_t(4 + n);
}

void ble::nextHeaderPiece(std::uint8_t marker) {
    const std::vector<std::uint8_t> next = blenextpayload(app_.f.blelx, marker);
    // An empty payload means no piece follows this marker, and the exchange ends without a
    // request.
    if (!next.empty()) sendRequest(o::intlxdk, next.data(), next.size());
}

// The factory record fits one answer, while the user record takes two: part 0 fills bytes 0 to 131
// and asks for part 1, which fills 132 to 251. The hook is called only after the last part.
void ble::onSettingsAnswer(std::span<const std::uint8_t> f) {
    if (f.size() < 5) return;
    auto& hooks = app_.u.hooks;
    if (f[4] == o::getsettingfac_data) {
        // Zeroed first, so a short answer leaves zeros in the tail of the 132 bytes handed on.
        databuf.fill(0);
        const std::size_t n = std::min<std::size_t>(132, f.size() - 5);
        std::copy_n(f.begin() + 5, n, databuf.begin());
        if (hooks.settingsReceived) hooks.settingsReceived(o::getsettingfac_data, databuf.data(), 132);
        return;
    }
    if (f[4] != o::getsettinguser || f.size() < 6) return;
    const std::size_t n = f.size() - 6;
    if (f[5] == 0) {
        // Only part 0 clears the buffer; clearing it for part 1 would lose the first 132 bytes.
        settingbuf.fill(0);
        std::copy_n(f.begin() + 6, std::min<std::size_t>(132, n), settingbuf.begin());
        const std::uint8_t p[2] = {o::getsettinguser, 1};
        sendRequest(o::getsetting, p, 2);
    } else if (f[5] == 1) {
        std::copy_n(f.begin() + 6, std::min<std::size_t>(120, n), settingbuf.begin() + 132);
        if (hooks.settingsReceived) hooks.settingsReceived(o::getsettinguser, settingbuf.data(), 252);
    }
}

// Sends the record's second half at once and keeps the first half in btwbuf, behind the image id
// and checksum, until onSetSettingAnswer() asks for it. Returns false for a wrong length or a sub
// above 1.
bool ble::sendSettingsRecord(std::uint8_t sub, std::span<const std::uint8_t> record, std::uint32_t imageId,
                             std::uint32_t recordCrc) {
    if (record.size() != std::size_t(o::settinglen) || sub > 1) return false;
    btwbuf.fill(0);
    wr32(btwbuf.data(), imageId);
    wr32(btwbuf.data() + 4, recordCrc);
    std::copy_n(record.begin(), 120, btwbuf.begin() + 8);
    // Two leading bytes and 120 record bytes make 122.
    std::uint8_t p[122];
    p[0] = sub;
    p[1] = 0;
    std::copy_n(record.begin() + 120, 120, p + 2);
    return sendRequest(o::setsetting, p, sizeof p);
}

void ble::onSetSettingAnswer(std::span<const std::uint8_t> f) {
    if (f.size() < 5) return;
    const std::uint8_t sub = f[4];
    if (sub == o::setsettingusererase) {
        status(kSetErase, false, 60);
        return;
    }
    if ((sub != 0 && sub != 1) || f.size() < 6) return;
    // An answer of 0 calls for the held part: 8 bytes of id and checksum plus 120 record bytes,
    // 128 in all. An answer of 1 ends the transfer, and only then is success shown.
    if (f[5] == 0) {
        std::uint8_t p[130];
        p[0] = sub;
        p[1] = 1;
        std::copy_n(btwbuf.begin(), 128, p + 2);
        sendRequest(o::setsetting, p, sizeof p);
    } else if (f[5] == 1) {
        status(sub == o::setsettingusersd ? kSetSd : kSetRam, false, 60);
    }
}

// The eight bytes are a leading 1, the image length in three bytes and its checksum in four.
void ble::intota() {
    const JobImage& im = app_.f.image;
    std::uint8_t p[8];
    p[0] = 1;
    wr24(p + 1, std::uint32_t(im.allsmalllength4k));
    wr32(p + 4, im.crcota);
    sendRequest(o::intota, p, sizeof p);
}

}  // namespace orvex
