/*
 * Serves gallery picks, file picks and album saves from the desktop's file system, with the actual
 * choosing handed to the injected dialog callback. A pick passes the caller's answer through that
 * callback, and a missing callback answers at once with nothing. File and save picks share one
 * busy flag, which is raised before the dialog opens and dropped when it answers. Album saves run
 * to the end inside the call: folders first, then a free name, then a write under a temporary name
 * that is linked into place.
 */
#include "platform/posix/desktop_media.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace orvex {

namespace {

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Creates one level only, so the parent must exist already; saveToAlbum makes the pictures folder
// before the album for this reason. A folder that is already there counts as success, a plain file
// of that name does not.
bool makeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) == 0) return true;
    struct stat st {};
    return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A write may take fewer bytes than asked: with 10 bytes and a first result of 4, the next call
// sends the remaining 6 from offset 4.
bool writeAll(int fd, const std::vector<std::uint8_t>& data) {
    std::size_t off = 0;
    while (off < data.size()) {
        const ssize_t n = ::write(fd, data.data() + off, data.size() - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        off += std::size_t(n);
    }
    return true;
}

// Writes beside the target and links it into place, so a half-written file
// never carries the album's name and an existing file is never replaced.
bool writeNew(const std::string& target, const std::vector<std::uint8_t>& data) {
    const std::string tmp = target + ".part";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // The data is flushed before the link, so the album's name appears only once the bytes are
    // written out.
    const bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    ::close(fd);
    // Unlike a rename, link fails when the target exists, which covers a file created after
    // freeName looked. Removing the temporary name afterwards leaves the linked file whole.
    const bool linked = ok && ::link(tmp.c_str(), target.c_str()) == 0;
    ::unlink(tmp.c_str());
    return linked;
}

}  // namespace

DesktopMedia::DesktopMedia(std::string picturesFolder, Chooser chooser)
    : pictures_(std::move(picturesFolder)), chooser_(std::move(chooser)) {}

std::string DesktopMedia::defaultPicturesFolder() {
    // A variable that is set but empty counts as unset.
    if (const char* x = std::getenv("XDG_PICTURES_DIR"); x && *x) return x;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/Pictures";
    return {};
}

std::string DesktopMedia::freeName(const std::string& folder, const std::string& fileName) {
    std::string path = folder + "/" + fileName;
    if (!exists(path)) return path;
    // Splits at the last dot: a taken "a.tar.gz" is followed by "a.tar-1.gz". Without a dot the
    // number goes at the end.
    const auto dot = fileName.rfind('.');
    const std::string stem = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : fileName.substr(dot);
    for (int n = 1; n < 100000; ++n) {
        path = folder + "/" + stem + "-" + std::to_string(n) + ext;
        if (!exists(path)) return path;
    }
    // An empty result means that every number was taken; saveToAlbum reports it as a failed save.
    return {};
}

void DesktopMedia::pickImage(const std::string&, const std::string& mime, PathAnswer answer) {
    if (!chooser_) {
        answer(std::nullopt);
        return;
    }
    chooser_(Dialog::Gallery, pictures_, mime, std::move(answer));
}

void DesktopMedia::pickFile(const std::string& mime, PathAnswer answer) {
    if (!chooser_) {
        answer(std::nullopt);
        return;
    }
    busy_ = true;
    // The dialog may answer later; the picker stays busy until it does.
    auto shared = std::make_shared<PathAnswer>(std::move(answer));
    chooser_(Dialog::File, {}, mime, [this, shared](std::optional<std::string> path) {
        // Cleared before the answer runs, so that the answer may open another pick. The callback
        // holds this object's address, so the object must outlive the open dialog.
        busy_ = false;
        (*shared)(std::move(path));
    });
}

void DesktopMedia::pickSaveFile(const std::string& mime, const std::string& suggestedName, PathAnswer answer) {
    if (!chooser_) {
        answer(std::nullopt);
        return;
    }
    busy_ = true;
    auto shared = std::make_shared<PathAnswer>(std::move(answer));
    chooser_(Dialog::Save, suggestedName, mime, [this, shared](std::optional<std::string> path) {
        busy_ = false;
        (*shared)(std::move(path));
    });
}

std::optional<std::vector<std::uint8_t>> DesktopMedia::readFile(const std::string& path, std::size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // Checked before the buffer is allocated; a file of exactly maxBytes is accepted.
    if (size < 0 || std::uint64_t(size) > maxBytes) return std::nullopt;
    in.seekg(0, std::ios::beg);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // An empty file gives an empty vector, not a failure.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    return bytes;
}

std::optional<std::uint64_t> DesktopMedia::fileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return std::uint64_t(st.st_size);
}

void DesktopMedia::saveToAlbum(const std::vector<std::uint8_t>& png, const std::string& album,
                               const std::string& fileName, Done saved) {
    // With an empty pictures folder the album path would begin at the file system's root.
    if (pictures_.empty() || png.empty() || album.find('/') != std::string::npos ||
        fileName.find('/') != std::string::npos) {
        saved(false);
        return;
    }
    const std::string folder = pictures_ + "/" + album;
    if (!makeFolder(pictures_) || !makeFolder(folder)) {
        saved(false);
        return;
    }
    const std::string target = freeName(folder, fileName);
    saved(!target.empty() && writeNew(target, png));
}

}  // namespace orvex
