#pragma once
// PNG and JPEG through Qt's image readers, for the desktop application.
// It answers as the libpng/libjpeg codec does: the same refusals for empty,
// foreign, damaged and oversized files, the same RGBA pictures with the
// bottom row first. Needs no display.
#include "platform/picture_codec.h"

namespace orvex {

class QtPictureCodec final : public PictureCodec {
public:
    DecodeResult decode(const std::vector<std::uint8_t>& bytes, int maxSide = 8192) override;
    std::vector<std::uint8_t> encodePng(const Picture& picture) override;
};

// Whether the chunks of a PNG file are whole: each one's length fits, its
// checksum matches, and the file ends with its closing chunk. Qt's reader
// shows a cut or spoiled file as far as it got instead of refusing it.
bool pngChunksIntact(const std::vector<std::uint8_t>& bytes);

// Whether a JPEG file reaches its end marker after its scan data began.
bool jpegReachesEnd(const std::vector<std::uint8_t>& bytes);

}  // namespace orvex
