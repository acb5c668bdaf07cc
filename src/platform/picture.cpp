/*
 * Works out how many bytes a picture needs and refuses sizes above a limit before any pixels are
 * allocated. The limit belongs to the thread and is changed for the lifetime of a
 * PictureAllocationLimit object.
 */
#include "platform/picture.h"

#include <limits>
#include <new>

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
        // This name differs from the enumerator: Grey8 is reported as R8.
        case PixelLayout::Grey8: return "R8";
        case PixelLayout::RGB565: return "RGB565";
        case PixelLayout::BGRA32: return "BGRA32";
    }
    return "unknown";
}

namespace {

// No limit by default; a limit set on one thread leaves the others alone.
thread_local std::size_t allocationLimit = std::numeric_limits<std::size_t>::max();

std::size_t checkedBytes(int width, int height, PixelLayout layout) {
    const std::size_t n = std::size_t(width < 0 ? 0 : width) * std::size_t(height < 0 ? 0 : height) *
                          std::size_t(bytesPerPixel(layout));
    // A size equal to the limit passes: 100 x 100 in RGB24 needs 30000 bytes, so a limit of 29999
    // throws.
    if (n > allocationLimit) throw std::bad_alloc();
    return n;
}

}  // namespace

// Keeps the earlier limit for the destructor, so nested limits must end in reverse order.
PictureAllocationLimit::PictureAllocationLimit(std::size_t maxBytes) : previous_(allocationLimit) {
    allocationLimit = maxBytes;
}

PictureAllocationLimit::~PictureAllocationLimit() { allocationLimit = previous_; }

std::size_t PictureAllocationLimit::current() { return allocationLimit; }

Picture::Picture(int width, int height, PixelLayout layout)
    : width_(width < 0 ? 0 : width), height_(height < 0 ? 0 : height), layout_(layout),
      data_(checkedBytes(width, height, layout), 0) {}

}  // namespace orvex
