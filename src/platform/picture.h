#pragma once
// A raster of 8-bit channels, rows stored bottom row first: row 0 is the
// lowest row as shown, pixel 0 of a row is the leftmost.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace orvex {

enum class PixelLayout : std::uint8_t {
    RGBA32,  // R, G, B, A
    ARGB32,  // A, R, G, B
    RGB24,   // R, G, B
    Grey8,   // one grey level
    RGB565,  // not used by the work area; decoders may hand it over
    BGRA32,
};

int bytesPerPixel(PixelLayout layout);
const char* layoutName(PixelLayout layout);

class Picture {
public:
    Picture() = default;
    Picture(int width, int height, PixelLayout layout);

    int width() const { return width_; }
    int height() const { return height_; }
    PixelLayout layout() const { return layout_; }
    int channels() const { return bytesPerPixel(layout_); }
    bool empty() const { return width_ == 0 || height_ == 0; }
    std::size_t byteSize() const { return data_.size(); }

    std::uint8_t* data() { return data_.data(); }
    const std::uint8_t* data() const { return data_.data(); }
    // Row y counted from the bottom.
    std::uint8_t* row(int y) { return data_.data() + std::size_t(y) * std::size_t(width_) * std::size_t(channels()); }
    const std::uint8_t* row(int y) const { return data_.data() + std::size_t(y) * std::size_t(width_) * std::size_t(channels()); }
    std::uint8_t* pixel(int x, int y) { return row(y) + std::size_t(x) * std::size_t(channels()); }
    const std::uint8_t* pixel(int x, int y) const { return row(y) + std::size_t(x) * std::size_t(channels()); }

    // Counts of pixel changes since the last upload; display adapters use it
    // to know when to refresh the shown copy.
    std::uint64_t revision() const { return revision_; }
    void touch() { ++revision_; }

private:
    int width_ = 0;
    int height_ = 0;
    PixelLayout layout_ = PixelLayout::RGBA32;
    std::vector<std::uint8_t> data_;
    std::uint64_t revision_ = 0;
};

// The largest picture allocation allowed, in bytes; a larger one throws
// std::bad_alloc as a failed allocation does. Tests lower it for a scope to
// show that no picture pass lets an allocation failure end the application.
class PictureAllocationLimit {
public:
    explicit PictureAllocationLimit(std::size_t maxBytes);
    ~PictureAllocationLimit();
    PictureAllocationLimit(const PictureAllocationLimit&) = delete;
    PictureAllocationLimit& operator=(const PictureAllocationLimit&) = delete;
    static std::size_t current();

private:
    std::size_t previous_;
};

// A picture may be held by an item and by the work area's undo steps at
// once: a pass that changes a picture makes a new one rather than writing
// into one an item already holds.
using PicturePtr = std::shared_ptr<Picture>;

inline PicturePtr makePicture(int width, int height, PixelLayout layout) {
    return std::make_shared<Picture>(width, height, layout);
}

}  // namespace orvex
