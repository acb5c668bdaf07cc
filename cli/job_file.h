#pragma once
// The file of a job verb, read and checked before any machine is asked:
// a PNG or JPEG picture known by its first bytes (or named .png, .jpg,
// .jpeg), a project file (an archive, or named .orvex), an SVG drawing
// named .svg, anything else G-code
// (.gcode .nc .ngc .tap .gc .g .cnc .txt are all common).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "project/project_file.h"
#include "vector/polyline.h"

namespace orvex::cli {

struct JobFile {
    std::string path;
    bool picture = false;            // else G-code
    PicturePtr decoded;              // the picture, when it is one
    std::vector<std::uint8_t> text;  // the G-code text, when it is not
    // An SVG drawing: its lines (outline: engraved as a G-code item of them;
    // fill: `decoded` is its picture, refused where the lines would be).
    bool vector = false;
    VectorLines lines;
    std::optional<Project> project;  // a project file's work area
};

// How an SVG file is engraved: its lines, or its picture filled.
enum class SvgUse { outline, fill };

// Whether the bytes open as a PNG or a JPEG file does.
bool looksLikePicture(const std::vector<std::uint8_t>& bytes);

// Nothing, with the reason in `error`, when the file cannot make a job: it
// cannot be read, is empty, is a damaged or oversized picture, a picture
// with nothing to engrave, or G-code that draws nothing.
std::optional<JobFile> readJobFile(const std::string& path, std::string& error, SvgUse svg = SvgUse::outline);

// An SVG file's bytes read into `f` (the lines, and the picture for fill);
// false with the reason in `error`. Defined where Qt SVG is built in.
bool readSvgFile(const std::vector<std::uint8_t>& bytes, SvgUse use, JobFile& f, std::string& error);

}  // namespace orvex::cli
