#pragma once
// What one job left behind: the points as the machine received them, how far
// it got, what its checks found, and a picture of what it engraved; written
// as job-NNNN.png and job-NNNN.json when the machine has somewhere to put them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "job/point_list.h"
#include "platform/picture.h"
#include "sim/job_params.h"

namespace orvex::sim {

enum class JobOutcome {
    Completed,    // engraved to the end
    Stored,       // downloaded to the SD card only
    Stopped,      // by the application
    Replaced,     // a new job took the machine
    Failed,       // bad data, or the application stopped answering
    Interrupted,  // the machine lost power
};

const char* outcomeName(JobOutcome o);

// Where the raster sits on the work area: pixel (0, 0) of the top row is
// (minx, miny); one pixel covers scale x scale points.
struct RasterPlacement {
    int minx = 0, miny = 0;
    int scale = 1;
};

struct EngravingResult {
    int number = 0;  // 1 for the machine's first job
    std::uint8_t mode = 0;
    JobOutcome outcome = JobOutcome::Completed;
    std::string detail;  // why it failed or stopped

    PointList received;          // the job's entries, markers included
    std::size_t engraved = 0;    // entries of `received` the head finished
    JobParams params;            // as they were at the end
    int blocks = 0;
    int crcPassed = 0;
    int crcFailed = 0;

    std::int64_t startMs = 0;
    std::int64_t endMs = 0;
    std::uint32_t engravingTenths = 0;  // the job clock
    std::int64_t engravingMs = 0;       // the head at work, downloads and pauses left out
    std::uint64_t repeatsSeen = 0;      // repeated requests and answers during the job
    std::uint64_t resends = 0;          // the machine's own requests resent during the job

    PicturePtr raster;  // Grey8; null when nothing was engraved
    RasterPlacement placement;
};

// The largest side of a raster; bigger jobs are drawn scaled down.
constexpr int maxRasterSide = 4096;

// White where nothing was engraved; picture points in the grey of their
// darkness (64 black .. 4 light), G-code runs as black lines between
// consecutive run points, isolated dots as black pixels. Covers the bounding
// box of the engraved points; null when there are none.
PicturePtr rasterise(const PointList& points, std::size_t engraved, RasterPlacement* placement = nullptr);

// The grey a picture point of this type is drawn in.
std::uint8_t greyOf(std::uint8_t type);

std::string resultFileStem(int number);  // "job-0001"
// The highest job number among the results already in dir; 0 when there are
// none (or no such folder), so a new run numbers its jobs after them.
int lastResultNumber(const std::string& dir);
std::string summaryJson(const EngravingResult& r, bool withPicture);

// Writes the picture (when there is one) and the summary into dir, creating
// it if needed. An error message, or empty on success.
std::string writeResult(const EngravingResult& r, const std::string& dir);

}  // namespace orvex::sim
