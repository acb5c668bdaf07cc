/*
 * Turns the path given to a job verb into a checked JobFile, or into nullopt with a one-line
 * reason in `error`. The file is read whole into memory and then tried in a fixed order: project,
 * SVG, picture, and G-code for whatever is left, so an earlier match hides the later ones.
 * Projects, pictures and G-code are tried out here before they are accepted.
 */
#include "cli/job_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <new>

#include "gcode/loadgcode.h"
#include "platform/posix/png_jpeg_codec.h"
#include "platform/resources.h"
#include "workspace/grey_decode.h"
#include "workspace/item.h"

namespace orvex::cli {

namespace {

// 256 MiB. The limit is compared before the buffer is sized, so a larger file costs no memory; one
// of exactly this size still passes.
constexpr std::size_t maxFileBytes = std::size_t(256) << 20;

bool readAll(const std::string& path, std::vector<std::uint8_t>& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read '" + path + "'";
        return false;
    }
    in.seekg(0, std::ios::end);
    // tellg gives -1 once the stream has failed. That must be caught while the value is signed,
    // since the cast to size_t below would make it a huge number.
    const std::streamoff size = in.tellg();
    if (size < 0) {
        error = "cannot read '" + path + "' (is it a folder?)";
        return false;
    }
    if (std::size_t(size) > maxFileBytes) {
        error = "'" + path + "' is too large";
        return false;
    }
    in.seekg(0);
    out.resize(std::size_t(size));
    // An empty file succeeds with an empty `out`, and readJobFile words that refusal. A read that
    // comes up short fails the stream, so a file that shrank since it was measured is refused.
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size)) {
        error = "cannot read '" + path + "'";
        return false;
    }
    return true;
}

// The second half of a sentence that the caller begins with the quoted path.
const char* decodeProblem(DecodeError e) {
    switch (e) {
        case DecodeError::Empty: return "is empty";
        case DecodeError::NotAPicture: return "is neither a PNG nor a JPEG picture";
        case DecodeError::Damaged: return "is a damaged picture";
        case DecodeError::TooLarge: return "is a picture larger than 8192 pixels a side";
        case DecodeError::None: break;
    }
    return "cannot be read";
}

}  // namespace

bool looksLikePicture(const std::vector<std::uint8_t>& b) {
    static constexpr std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length is tested first because std::equal reads eight bytes of `b` without looking at
    // its end.
    if (b.size() >= sizeof png && std::equal(std::begin(png), std::end(png), b.begin())) return true;
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

std::optional<JobFile> readJobFile(const std::string& path, std::string& error, SvgUse svg) {
    JobFile f;
    f.path = path;
    std::vector<std::uint8_t> bytes;
    if (!readAll(path, bytes, error)) return std::nullopt;
    if (bytes.empty()) {
        error = "'" + path + "' is empty";
        return std::nullopt;
    }
    // Either sign is enough: an archive under another name is still read as a project, and a
    // spoiled .orvex gets a project error instead of falling through to G-code.
    if (looksLikeProject(bytes) || hasExtension(path, {".orvex"})) {
        PngJpegCodec codec;
        ProjectRead r = readProject(bytes, codec);
        if (!r.project) {
            error = "'" + path + "': " + projectErrorText(r.error).en + (r.detail.empty() ? "" : " (" + r.detail + ")");
            return std::nullopt;
        }
        if (r.project->items.empty()) {
            error = "'" + path + "': the project has nothing to engrave";
            return std::nullopt;
        }
        f.project = std::move(r.project);
        return f;
    }
    if (hasExtension(path, {".svg"})) {
        if (!readSvgFile(bytes, svg, f, error)) {
            error = "'" + path + "': " + error;
            return std::nullopt;
        }
        return f;
    }
    // A file named as a picture is one, so that a spoiled picture is
    // refused as such rather than read as text.
    f.picture = looksLikePicture(bytes) || hasExtension(path, {".png", ".jpg", ".jpeg"});
    if (!f.picture) {
        // Drawn once against the default range only to find a text that
        // draws nothing; the machine's own range places it later.
        const GcodeLoadResult r =
            loadgcodeitem(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), GcodeMachine{});
        if (!r.ok()) {
            error = "'" + path + "' is read as G-code: " + r.message().en;
            return std::nullopt;
        }
        f.text = std::move(bytes);
        return f;
    }
    // Only grey levels are ever read of a picture: one byte a pixel.
    PngJpegCodec codec;
    DecodeResult d;
    try {
        d = decodeGrey(codec, bytes, kMaxPictureSide);
        // Swapping with an empty vector releases the memory at once, where clear() would keep the
        // capacity. The trial item is then built without the file's bytes beside the grey levels,
        // which take 64 MiB at 8192 by 8192 pixels.
        std::vector<std::uint8_t>().swap(bytes);
        // A picture with nothing to engrave is refused as the work area would.
        if (d.picture) {
            // The trial item is dropped when this block ends; the job keeps the decoded picture
            // alone.
            if (ItemResult trial = makeItem(d.picture, false); !trial.item) {
                error = "'" + path + "': " +
                        (trial.notice ? trial.notice->en : std::string("the picture has nothing to engrave"));
                return std::nullopt;
            }
        }
    } catch (const std::bad_alloc&) {
        error = "'" + path + "': not enough memory for the picture";
        return std::nullopt;
    }
    // A null picture is what marks a failed decode; `d.error` only picks the words.
    if (!d.picture) {
        error = "'" + path + "' " + decodeProblem(d.error);
        return std::nullopt;
    }
    f.decoded = std::move(d.picture);
    return f;
}

}  // namespace orvex::cli
