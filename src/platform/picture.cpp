#include "platform/picture.h"

namespace orvex {

int bytesPerPixel(PixelLayout layout) {
    switch (layout) {
        case PixelLayout::RGBA32:
        case PixelLayout::ARGB32:
        case PixelLayout::BGRA32: return 4;
        case PixelLayout::RGB24: return 3;
        case PixelLayout::RGB565: return 2;
        case PixelLayout::Grey8: return 1;
    }
    return 4;
}

const char* layoutName(PixelLayout layout) {
    switch (layout) {
        case PixelLayout::RGBA32: return "RGBA32";
        case PixelLayout::ARGB32: return "ARGB32";
        case PixelLayout::RGB24: return "RGB24";
        case PixelLayout::Grey8: return "R8";
        case PixelLayout::RGB565: return "RGB565";
        case PixelLayout::BGRA32: return "BGRA32";
    }
    return "unknown";
}

Picture::Picture(int width, int height, PixelLayout layout)
    : width_(width < 0 ? 0 : width), height_(height < 0 ? 0 : height), layout_(layout),
      data_(std::size_t(width_) * std::size_t(height_) * std::size_t(bytesPerPixel(layout)), 0) {}

}  // namespace orvex
