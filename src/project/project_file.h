#pragma once
// The saved work area (the file kept in the data folder, and the user's
// "*.orvex" project files): a ZIP archive holding "project.json" (the
// format's name and version, the engraving values, every item's fields)
// and beside it each item's pictures as PNG and its runs as little-endian
// arrays. docs/PROJECT-FORMAT.md describes it. Reading checks every size
// before it unpacks or allocates, and refuses rather than guesses.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/text.h"
#include "platform/picture_codec.h"
#include "project/zip_container.h"
#include "workspace/tp.h"

namespace orvex {

inline constexpr const char* kProjectFormatName = "orvex-project";
inline constexpr int kProjectVersion = 1;
// The file dialogs' type of project files.
inline constexpr const char* kProjectMime = "application/x-orvex";
// The bytes open an archive (pictures never do).
inline bool looksLikeProject(const std::vector<std::uint8_t>& b) {
    return b.size() >= 4 && b[0] == 'P' && b[1] == 'K' && b[2] == 3 && b[3] == 4;
}

struct Project {
    std::vector<tp> items;  // drawing order, bottom first
    int selected = -1;      // index into items; -1 none
    // The engraving values by the name of the work screen's control.
    std::map<std::string, std::string> values;
};

// PNG files of pictures already written: a picture is never changed once
// an item holds it, so its file can be written again as it is.
class PictureFiles {
public:
    // The PNG of p; empty when the codec failed.
    const std::vector<std::uint8_t>& png(const PicturePtr& p, PictureCodec& codec);
    // Forgets the files of pictures no longer alive.
    void prune();

private:
    struct Held {
        std::weak_ptr<Picture> picture;
        std::uint64_t revision = 0;
        std::vector<std::uint8_t> png;
    };
    std::map<const Picture*, Held> held_;
};

// The archive's bytes; empty when a picture could not be encoded.
std::vector<std::uint8_t> writeProject(const Project& p, PictureCodec& codec, PictureFiles* cache = nullptr);

enum class ProjectError {
    None,
    Damaged,        // not an archive, a broken entry, a field missing or out of range
    NotAProject,    // an archive, but not of this format
    Newer,          // written by a newer version of the format
    TooLarge,       // unpacks to more than the limits
    BadName,        // a name that would leave its folder
    PictureTooLarge,
};

struct ProjectLimits {
    ZipLimits zip;
    std::uint64_t maxManifestBytes = std::uint64_t(16) << 20;
    std::size_t maxItems = 1000;
    int maxPictureSide = 8192;
    std::int64_t maxPicturePixels = std::int64_t(8192) * 8192;
    std::uint64_t maxRunBytes = std::uint64_t(256) << 20;  // one item's runs
};

struct ProjectRead {
    std::optional<Project> project;
    ProjectError error = ProjectError::None;
    std::string detail;  // which entry or field, for the message
};

ProjectRead readProject(const std::vector<std::uint8_t>& bytes, PictureCodec& codec, const ProjectLimits& limits = {});

// What the user is told about a refusal.
Text projectErrorText(ProjectError e);

}  // namespace orvex
