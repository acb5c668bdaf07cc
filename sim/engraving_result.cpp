/*
 * Turns a job's record into a picture and a JSON summary on disk. rasterise passes over the
 * engraved entries twice, first to measure their bounding box and pick a scale, then to draw them
 * through Canvas. writeResult takes the raster already held in the result and writes it before the
 * summary, so the summary names a picture only once its file has been written. File names carry
 * the job number, which lastResultNumber reads back.
 */
#include "sim/engraving_result.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/posix/png_jpeg_codec.h"

namespace orvex::sim {

const char* outcomeName(JobOutcome o) {
    switch (o) {
        case JobOutcome::Completed: return "completed";
        case JobOutcome::Stored: return "stored";
        case JobOutcome::Stopped: return "stopped";
        case JobOutcome::Replaced: return "replaced";
        case JobOutcome::Failed: return "failed";
        case JobOutcome::Interrupted: return "interrupted";
    }
    return "?";
}

// Type 64 gives 0 and type 4 gives 240, so even the lightest point stands out from the white 255
// background. Types outside the range are clamped to its ends.
std::uint8_t greyOf(std::uint8_t type) {
    const int t = std::clamp<int>(type, pointtype::lightest, pointtype::darkest);
    // The inverse of darkness = 64 - tone / 4.
    return std::uint8_t((pointtype::darkest - t) * 4);
}

namespace {

bool engraves(std::uint8_t type) { return type < pointtype::marker; }

// Maps job coordinates to pixels of a picture it only refers to, so the picture must outlive it.
class Canvas {
public:
    Canvas(Picture& p, const RasterPlacement& at) : p_(p), at_(at) {}

    void plot(int x, int y, std::uint8_t grey) {
        const int cx = (x - at_.minx) / at_.scale;
        const int cy = (y - at_.miny) / at_.scale;
        if (cx < 0 || cy < 0 || cx >= p_.width() || cy >= p_.height()) return;
        // The row at miny is the last one stored. Keeping the minimum lets the darkest mark win in
        // whatever order the points come, which matters once several points share a pixel at a
        // scale above 1.
        std::uint8_t* px = p_.pixel(cx, p_.height() - 1 - cy);  // rows bottom first
        *px = std::min(*px, grey);
    }
    // Both ends are drawn, and a line within one pixel is plotted once because the end test
    // follows the plot. From pixel (0,0) to (3,1) it marks (0,0), (1,0), (2,1) and (3,1).
    void line(int x0, int y0, int x1, int y1) {
        // Bresenham in canvas pixels.
        int ax = (x0 - at_.minx) / at_.scale, ay = (y0 - at_.miny) / at_.scale;
        const int bx = (x1 - at_.minx) / at_.scale, by = (y1 - at_.miny) / at_.scale;
        const int dx = std::abs(bx - ax), dy = -std::abs(by - ay);
        const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            // Converted back to job coordinates because plot divides by the scale again; the round
            // trip gives exactly ax and ay.
            plot(ax * at_.scale + at_.minx, ay * at_.scale + at_.miny, 0);
            if (ax == bx && ay == by) break;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                ax += sx;
            }
            if (e2 <= dx) {
                err += dx;
                ay += sy;
            }
        }
    }

private:
    Picture& p_;
    RasterPlacement at_;
};

}  // namespace

PicturePtr rasterise(const PointList& pts, std::size_t engraved, RasterPlacement* placement) {
    engraved = std::min(engraved, pts.size());
    int minx = INT_MAX, miny = INT_MAX, maxx = INT_MIN, maxy = INT_MIN;
    for (std::size_t i = 0; i < engraved; ++i) {
        if (!engraves(pts.lists[i])) continue;
        minx = std::min(minx, pts.listx[i]);
        miny = std::min(miny, pts.listy[i]);
        maxx = std::max(maxx, pts.listx[i]);
        maxy = std::max(maxy, pts.listy[i]);
    }
    // Still at its start value when there were no entries or only markers; placement is then left
    // untouched.
    if (minx == INT_MAX) return nullptr;
    const int w = maxx - minx + 1, h = maxy - miny + 1;
    // Rounded up so the longer side fits: 4096 points keep scale 1, while 5000 give scale 2 and a
    // side of 2500 pixels.
    RasterPlacement at{minx, miny, (std::max(w, h) + maxRasterSide - 1) / maxRasterSide};
    auto pic = makePicture((w + at.scale - 1) / at.scale, (h + at.scale - 1) / at.scale, PixelLayout::Grey8);
    // The white fill has to come first, since plot can only darken a pixel.
    std::fill_n(pic->data(), pic->byteSize(), std::uint8_t(255));
    Canvas canvas(*pic, at);

    // While inRun is set, px and py hold the run point that the next line starts from.
    bool inRun = false;
    int px = 0, py = 0;
    for (std::size_t i = 0; i < engraved; ++i) {
        const std::uint8_t t = pts.lists[i];
        const int x = pts.listx[i], y = pts.listy[i];
        // Picture points are finished here and leave the run state as it was.
        if (t >= pointtype::lightest && t <= pointtype::darkest) {
            canvas.plot(x, y, greyOf(t));
            continue;
        }
        switch (t) {
            case pointtype::runstart:
                inRun = true;  // reached with the laser off: nothing drawn yet
                break;
            case pointtype::runinside:
            case pointtype::runend:
                // A run point with no start before it is drawn as a single pixel instead of a line
                // from an unrelated position.
                if (inRun)
                    canvas.line(px, py, x, y);
                else
                    canvas.plot(x, y, 0);
                // An inside point keeps the run open, even one that came without a start, so the
                // next point connects to it; an end point closes it.
                inRun = t == pointtype::runinside;
                break;
            case pointtype::dot:
                canvas.plot(x, y, 0);
                inRun = false;
                break;
            default:  // markers and unknown types
                inRun = false;
                break;
        }
        px = x;
        py = y;
    }
    pic->touch();
    if (placement) *placement = at;
    return pic;
}

// Four digits are a minimum: job 12345 becomes job-12345.
std::string resultFileStem(int number) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "job-%04d", number);
    return buf;
}

std::string summaryJson(const EngravingResult& r, bool withPicture) {
    std::size_t markers = 0;
    for (std::uint8_t t : r.received.lists) markers += t == pointtype::marker;
    nlohmann::ordered_json j;
    j["job"] = r.number;
    j["mode"] = r.mode;
    j["outcome"] = outcomeName(r.outcome);
    j["detail"] = r.detail;
    j["points"] = r.received.size();
    j["markers"] = markers;
    j["engraved"] = r.engraved;
    j["blocks"] = r.blocks;
    j["crcPassed"] = r.crcPassed;
    j["crcFailed"] = r.crcFailed;
    j["durationMs"] = r.endMs - r.startMs;
    j["engravingTenths"] = r.engravingTenths;
    j["repeatsSeen"] = r.repeatsSeen;
    j["resends"] = r.resends;
    j["params"] = paramsJson(r.params);
    // withPicture tells whether the file was written, so a raster alone is not enough to be named
    // here.
    if (withPicture && r.raster) {
        j["picture"] = resultFileStem(r.number) + ".png";
        j["pictureOrigin"] = {r.placement.minx, r.placement.miny};
        j["pictureScale"] = r.placement.scale;
    } else {
        j["picture"] = nullptr;
    }
    // A detail is the machine's own text; a bad byte must not spoil the file.
    return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

namespace {

bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(f);
}

}  // namespace

int lastResultNumber(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    int last = 0;
    // A missing folder sets ec and the loop never runs, giving 0; an error on the way ends it with
    // the highest number found so far.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::string ext = it->path().extension().string();
        if (name.rfind("job-", 0) != 0 || (ext != ".json" && ext != ".png")) continue;
        // For job-0012.json this takes 13 - 4 - 5 = 4 characters, "0012", which counts as 12.
        const std::string digits = name.substr(4, name.size() - 4 - ext.size());
        // Nine digits at most always fit an int, so stoi cannot throw.
        if (digits.empty() || digits.size() > 9 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        last = std::max(last, std::stoi(digits));
    }
    return last;
}

std::string writeResult(const EngravingResult& r, const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return "cannot create " + dir + ": " + ec.message();
    const fs::path stem = fs::path(dir) / resultFileStem(r.number);
    bool picture = false;
    if (r.raster) {
        PngJpegCodec codec;
        const std::vector<std::uint8_t> png = codec.encodePng(*r.raster);
        if (png.empty()) return "cannot encode the picture of job " + std::to_string(r.number);
        // concat changes the path it is called on, so each name is built on a copy of stem.
        if (!writeFile(fs::path(stem).concat(".png"), std::string(png.begin(), png.end())))
            return "cannot write " + fs::path(stem).concat(".png").string();
        picture = true;
    }
    if (!writeFile(fs::path(stem).concat(".json"), summaryJson(r, picture)))
        return "cannot write " + fs::path(stem).concat(".json").string();
    return {};
}

}  // namespace orvex::sim
