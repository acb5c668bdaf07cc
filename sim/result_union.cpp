/*
 * Joins what several runs engraved into one picture, by either of two ways. From results in
 * memory, engravedUnion strings the engraved points together and unionRaster draws them in one
 * pass. From saved results, readResultPicture loads each summary with its picture, and
 * combinePictures lays these on a common grid and keeps the darkest value of each pixel. The
 * placement, an origin and a scale, ties pixels to engraving coordinates throughout. Failures come
 * back as a null picture or an empty optional.
 */
#include "sim/result_union.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/posix/png_jpeg_codec.h"

namespace orvex::sim {

// Keeps the order of the runs and skips null entries. A run that received 500 points and engraved
// 300 adds 301 entries: the marker and the first 300 points.
PointList engravedUnion(const std::vector<const EngravingResult*>& runs) {
    PointList all;
    for (const EngravingResult* r : runs) {
        if (!r) continue;
        // The smaller count keeps the loop inside the received lists, whatever the engraved figure
        // says.
        const std::size_t n = std::min(r->engraved, r->received.size());
        // A run ends its predecessor's run state before its own entries.
        all.push(0, 0, pointtype::marker);
        for (std::size_t i = 0; i < n; ++i) all.push(r->received.listx[i], r->received.listy[i], r->received.lists[i]);
    }
    return all;
}

// The list is already cut to what was engraved, so it is drawn to its full length.
PicturePtr unionRaster(const std::vector<const EngravingResult*>& runs, RasterPlacement* placement) {
    const PointList all = engravedUnion(runs);
    return rasterise(all, all.size(), placement);
}


// Gives null for an empty list, a missing or non-grey picture, differing or non-positive scales,
// or origins off the common grid. placement may be null and is written only on success.
PicturePtr combinePictures(const std::vector<PlacedPicture>& parts, RasterPlacement* placement) {
    int minx = INT_MAX, miny = INT_MAX, maxx = INT_MIN, maxy = INT_MIN, scale = 0;
    for (const PlacedPicture& p : parts) {
        if (!p.picture || p.picture->layout() != PixelLayout::Grey8) return nullptr;
        // Zero means no part has been seen yet. The first part sets the scale for all, and the
        // next line refuses it if it is not positive.
        if (scale == 0) scale = p.placement.scale;
        if (p.placement.scale != scale || scale <= 0) return nullptr;
        minx = std::min(minx, p.placement.minx);
        miny = std::min(miny, p.placement.miny);
        // Pixels times scale gives coordinates, and the edge is exclusive: origin 100, width 50
        // and scale 2 end at 200.
        maxx = std::max(maxx, p.placement.minx + p.picture->width() * scale);
        maxy = std::max(maxy, p.placement.miny + p.picture->height() * scale);
    }
    // With no parts the bounds still hold their extreme start values, and subtracting those would
    // overflow.
    if (scale == 0) return nullptr;
    // Each picture's origin must fall on the common grid.
    for (const PlacedPicture& p : parts)
        if ((p.placement.minx - minx) % scale != 0 || (p.placement.miny - miny) % scale != 0) return nullptr;
    // These divisions are exact, since origins and sizes are multiples of the scale apart. At
    // scale 2, parts at x 100 (50 wide) and x 150 (40 wide) span 100 to 230, so w is 65 and the
    // second part starts at column 25.
    const int w = (maxx - minx) / scale, h = (maxy - miny) / scale;
    auto out = makePicture(w, h, PixelLayout::Grey8);
    // White is the largest grey value, so under the minimum below it gives way to whatever a part
    // holds.
    std::fill_n(out->data(), out->byteSize(), std::uint8_t(255));
    for (const PlacedPicture& p : parts) {
        const int ox = (p.placement.minx - minx) / scale, oy = (p.placement.miny - miny) / scale;
        for (int r = 0; r < p.picture->height(); ++r)
            for (int c = 0; c < p.picture->width(); ++c) {
                // Rows are stored bottom row first; r counts from the top.
                const std::uint8_t g = *p.picture->pixel(c, p.picture->height() - 1 - r);
                // The target row is flipped like the source row, with oy counted from the top.
                // Where parts overlap the darker pixel wins: 200 over 80 leaves 80.
                std::uint8_t* d = out->pixel(ox + c, h - 1 - (oy + r));
                *d = std::min(*d, g);
            }
    }
    out->touch();
    if (placement) *placement = {minx, miny, scale};
    return out;
}

// On failure error says why; on success it is left as it was.
std::optional<PlacedPicture> readResultPicture(const std::string& jsonPath, std::string& error) {
    namespace fs = std::filesystem;
    std::ifstream in(jsonPath, std::ios::binary);
    if (!in) {
        error = "cannot read " + jsonPath;
        return std::nullopt;
    }
    // The final false turns parse exceptions off; broken text gives a discarded value instead,
    // which the next check catches.
    const auto json = nlohmann::json::parse(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(),
                                            nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = jsonPath + " is not a result summary";
        return std::nullopt;
    }
    const auto name = json.find("picture");
    const auto origin = json.find("pictureOrigin");
    const auto scale = json.find("pictureScale");
    // The order matters: each entry is found before it is read, and the array's size is known
    // before it is indexed. The get calls further down would throw on a wrong type.
    const bool placed = name != json.end() && name->is_string() && origin != json.end() && origin->is_array() &&
                        origin->size() == 2 && (*origin)[0].is_number_integer() &&
                        (*origin)[1].is_number_integer() && scale != json.end() && scale->is_number_integer();
    if (!placed) {
        error = jsonPath + " names no picture (nothing was engraved)";
        return std::nullopt;
    }
    const std::string file = name->get<std::string>();
    // Has to come before the join below, because path's / operator drops the folder when the right
    // side is absolute.
    if (file.empty() || file.find('/') != std::string::npos || file == "." || file == "..") {
        error = jsonPath + " names a picture outside its folder";
        return std::nullopt;
    }
    // The picture lies beside its summary; a name with a folder in it is not one of ours.
    const fs::path png = fs::path(jsonPath).parent_path() / file;
    std::ifstream pin(png, std::ios::binary);
    // The extra parentheses around the first iterator are needed; without them this line would
    // declare a function.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(pin)), std::istreambuf_iterator<char>());
    PngJpegCodec codec;
    DecodeResult d = codec.decode(bytes, maxRasterSide);
    if (!d.picture) {
        error = "cannot read the picture " + png.string();
        return std::nullopt;
    }
    // Written as grey; read back as RGBA.
    PlacedPicture p;
    p.picture = makePicture(d.picture->width(), d.picture->height(), PixelLayout::Grey8);
    // Grey has equal red, green and blue, so the first channel is enough. Rows keep their stored
    // order.
    for (int y = 0; y < d.picture->height(); ++y)
        for (int x = 0; x < d.picture->width(); ++x) *p.picture->pixel(x, y) = d.picture->pixel(x, y)[0];
    p.placement = {(*origin)[0].get<int>(), (*origin)[1].get<int>(), scale->get<int>()};
    // combinePictures would refuse such a scale too, but only with a null picture and no reason.
    if (p.placement.scale <= 0) {
        error = jsonPath + " has no usable scale";
        return std::nullopt;
    }
    return p;
}

}  // namespace orvex::sim
