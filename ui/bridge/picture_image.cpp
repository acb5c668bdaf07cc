/*
 * Copies pixels between core pictures and Qt images one row at a time, reversing the row order on
 * the way. Towards Qt, each core layout is rearranged into RGBA bytes, with full alpha for layouts
 * that have none. The way back lets Qt convert to RGBA first, so a single copy loop is enough.
 */
#include "bridge/picture_image.h"

#include <cstring>

namespace orvex {

QImage toQImage(const Picture& p) {
    if (p.empty()) return {};
    const int w = p.width(), h = p.height();
    QImage out(w, h, QImage::Format_RGBA8888);
    // Qt gives a null image when it cannot allocate the pixels.
    if (out.isNull()) return {};
    for (int y = 0; y < h; ++y) {
        // With h = 3, output row 0 reads source row 2.
        const std::uint8_t* src = p.row(h - 1 - y);
        auto* dst = reinterpret_cast<std::uint8_t*>(out.scanLine(y));
        switch (p.layout()) {
            case PixelLayout::RGBA32:
                for (int x = 0; x < w; ++x, src += 4, dst += 4) {
                    // The colour bytes a blank may still hold are dropped, so blanks come out
                    // identical.
                    if (src[3] == 0) {
                        std::memset(dst, 0, 4);
                    } else {
                        std::memcpy(dst, src, 4);
                    }
                }
                break;
            case PixelLayout::ARGB32:
                for (int x = 0; x < w; ++x, src += 4, dst += 4) {
                    // Alpha is the first byte in this layout, so the test looks at src[0] and the
                    // colours move one place down.
                    if (src[0] == 0) {
                        std::memset(dst, 0, 4);
                    } else {
                        dst[0] = src[1];
                        dst[1] = src[2];
                        dst[2] = src[3];
                        dst[3] = src[0];
                    }
                }
                break;
            case PixelLayout::BGRA32:
                for (int x = 0; x < w; ++x, src += 4, dst += 4) {
                    if (src[3] == 0) {
                        std::memset(dst, 0, 4);
                    } else {
                        // Red and blue trade places; green and alpha stay.
                        dst[0] = src[2];
                        dst[1] = src[1];
                        dst[2] = src[0];
                        dst[3] = src[3];
                    }
                }
                break;
            case PixelLayout::RGB24:
                for (int x = 0; x < w; ++x, src += 3, dst += 4) {
                    std::memcpy(dst, src, 3);
                    // The source has no alpha, and its step is three bytes against four in the
                    // output.
                    dst[3] = 255;
                }
                break;
            case PixelLayout::Grey8:
                for (int x = 0; x < w; ++x, ++src, dst += 4) {
                    dst[0] = dst[1] = dst[2] = *src;
                    dst[3] = 255;
                }
                break;
            case PixelLayout::RGB565:
                for (int x = 0; x < w; ++x, src += 2, dst += 4) {
                    // The low byte is stored first. Red takes the top five bits, green the middle
                    // six and blue the low five.
                    const unsigned v = unsigned(src[0]) | (unsigned(src[1]) << 8);
                    const unsigned r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
                    // Adding half the divisor rounds to the nearest level: 16 gives 4095 / 31 =
                    // 132, where plain division would give 131. The ends stay exact, 0 to 0 and 31
                    // to 255.
                    dst[0] = std::uint8_t((r * 255 + 15) / 31);
                    dst[1] = std::uint8_t((g * 255 + 31) / 63);
                    dst[2] = std::uint8_t((b * 255 + 15) / 31);
                    dst[3] = 255;
                }
                break;
        }
    }
    return out;
}

PicturePtr fromQImage(const QImage& image) {
    if (image.isNull()) return nullptr;
    // After this every row holds four bytes per pixel in RGBA order, whatever the input format
    // was, which the row copy below relies on.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    const int w = rgba.width(), h = rgba.height();
    auto pic = makePicture(w, h, PixelLayout::RGBA32);
    for (int y = 0; y < h; ++y) std::memcpy(pic->row(h - 1 - y), rgba.constScanLine(y), std::size_t(w) * 4);
    return pic;
}

}  // namespace orvex
