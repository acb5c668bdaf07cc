/*
 * Puts a firmware file into the buffer that offline jobs also use. The machine and the file's size
 * and first byte are judged before the image is touched, so a refusal there leaves a loaded job
 * intact. After that the file is copied with padding, checksummed and checked once more.
 */
#include "job/cotabuf.h"

#include <algorithm>
#include <cstring>

#include "protocol/crc.h"

namespace orvex {

namespace {

CotaStatus check(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return CotaStatus::nofile;
    if (bytes.size() <= otaminlength) return CotaStatus::toosmall;
    // The limit is itself a multiple of 4, so rounding an accepted size up cannot pass it or
    // overflow 24 bits.
    if (bytes.size() > otamaxlength) return CotaStatus::toolarge;
    if (bytes[0] != otafirstbyte) return CotaStatus::badheader;
    return CotaStatus::ok;
}

}  // namespace

CotaStatus cotabuf(JobImage& image, std::uint8_t model, std::uint8_t pcbversion, std::span<const std::uint8_t> file,
                   std::string_view filename) {
    if (model != 1 || pcbversion != 1) return CotaStatus::wrongmachine;
    if (const CotaStatus st = check(file); st != CotaStatus::ok) return st;
    // The user picks the file, so a file of the same name may have changed
    // since it was loaded: the loaded image is kept only if its bytes match.
    if (image.otabufok && image.otafilename == filename &&
        std::size_t(image.allsmalllength4k) == std::size_t(round4(int(file.size()))) &&
        image.allsmallbuf.size() >= file.size() && std::equal(file.begin(), file.end(), image.allsmallbuf.begin()))
        return CotaStatus::ok;

    // Both flags drop before the buffer is overwritten; otabufok returns only once the padded copy
    // passes.
    image.lxbufisok = false;
    image.otabufok = false;
    image.allsmalllength4k = round4(int(file.size()));
    image.allsmallbuf.assign(std::size_t(image.allsmalllength4k), 0xFF);
    std::memcpy(image.allsmallbuf.data(), file.data(), file.size());
    // A file of 100001 bytes is summed over 100004, the last three being 0xFF.
    image.crcota = crc::getcrc(image.allsmallbuf.data(), std::size_t(image.allsmalllength4k));

    const CotaStatus again = check({image.allsmallbuf.data(), image.allsmallbuf.size()});
    if (again != CotaStatus::ok) return again;
    image.otabufok = true;
    image.otafilename = std::string(filename);
    return CotaStatus::ok;
}

}  // namespace orvex
