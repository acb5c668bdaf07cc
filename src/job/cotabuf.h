#pragma once
// Loads a firmware image into the job image buffer for an update.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "job/job_image.h"
#include "job/status_text.h"

namespace orvex {

inline constexpr std::size_t otaminlength = 100000;       // an image must be longer
inline constexpr std::size_t otamaxlength = 0xFFFFFC;     // its padded length travels as 24 bits
inline constexpr std::uint8_t otafirstbyte = 0xE9;

inline constexpr StatusText otaloadfailtext{"升级文件加载失败，无法升级",
                                            "Failed to load the upgrade file, unable to upgrade"};

enum class CotaStatus {
    ok,
    wrongmachine,  // only model 1 with board version 1 takes this image
    nofile,        // nothing could be read
    toosmall,
    toolarge,
    badheader,     // the first byte is not 0xE9
};

// Checks the file's bytes and, when they pass, loads them padded with 0xFF to
// a multiple of 4 into allsmallbuf (clearing lxbufisok), with crcota over the
// padded length. An image already loaded under the same name and with the same
// bytes is kept as it is.
CotaStatus cotabuf(JobImage& image, std::uint8_t model, std::uint8_t pcbversion, std::span<const std::uint8_t> file,
                   std::string_view filename);

}  // namespace orvex
