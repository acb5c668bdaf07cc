#pragma once
// PNG and JPEG through libpng and libjpeg: the codec of the CLI, the
// simulator and the tests, where no Qt is present.
#include "platform/picture_codec.h"

namespace orvex {

class PngJpegCodec final : public PictureCodec {
public:
    DecodeResult decode(const std::vector<std::uint8_t>& bytes, int maxSide = 8192,
                        std::int64_t maxPixels = std::int64_t(8192) * 8192) override;
    DecodeResult decodeRows(const std::vector<std::uint8_t>& bytes, PictureRowSink& sink, int maxSide = 8192,
                            std::int64_t maxPixels = std::int64_t(8192) * 8192) override;
    std::vector<std::uint8_t> encodePng(const Picture& picture) override;
    std::vector<std::uint8_t> encodePngQuickly(const Picture& picture) override;
    // JPEG of an RGB24 or RGBA32 picture (alpha dropped); for tests and samples.
    std::vector<std::uint8_t> encodeJpeg(const Picture& picture, int quality = 90);
};

}  // namespace orvex
