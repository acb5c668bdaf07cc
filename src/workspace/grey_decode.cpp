/*
 * Turns decoded colour rows into grey levels as they arrive: decodeGrey hands the codec a sink
 * that allocates its picture in begin and fills one row per call, so begin must come first.
 */
#include "workspace/grey_decode.h"

#include "workspace/grey.h"

namespace orvex {

namespace {

class GreyRows final : public PictureRowSink {
public:
    PicturePtr picture;
    void begin(int width, int height) override { picture = makePicture(width, height, PixelLayout::Grey8); }
    void row(int y, const std::uint8_t* p) override {
        // The codec's row 0 goes to row height - 1: storage runs bottom first.
        std::uint8_t* d = picture->row(picture->height() - 1 - y);
        const int w = picture->width();
        for (int x = 0; x < w; ++x, p += 4) d[x] = std::uint8_t(blendTowardWhite(greyLevel(p[0], p[1], p[2]), p[3]));
    }
};

}  // namespace

DecodeResult decodeGrey(PictureCodec& codec, const std::vector<std::uint8_t>& bytes, int maxSide,
                        std::int64_t maxPixels) {
    GreyRows rows;
    DecodeResult r = codec.decodeRows(bytes, rows, maxSide, maxPixels);
    if (r.error == DecodeError::None) r.picture = std::move(rows.picture);
    return r;
}

}  // namespace orvex
