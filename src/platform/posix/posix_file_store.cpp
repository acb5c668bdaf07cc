/*
 * Reads whole files up to a size limit and replaces files so that the path names either the old
 * content or the complete new one. replace writes a temporary file beside the target, syncs it,
 * renames it over the target and then syncs the folder; that order is what keeps the old file
 * whole if a step fails. setAside renames a file to a free numbered name. Failures come back as
 * values, not exceptions.
 */
#include "platform/posix/posix_file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace orvex {

namespace {

// "a/b.txt" gives "a", "/b.txt" gives "/" and "b.txt" gives ".", so the result is never empty for
// a path that names a file.
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Every missing folder on the way, as mkdir -p.
bool makeFolders(const std::string& folder) {
    if (folder.empty()) return false;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    const std::string parent = folderOf(folder);
    // Parents come first. The recursion ends at a folder that exists or at "/", which is its own
    // parent.
    if (parent != folder && !makeFolders(parent)) return false;
    // EEXIST counts as success because another process may make the folder between the stat and
    // this call.
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// write may take only part of the data: after 4096 of 10,000 bytes the loop goes on at offset
// 4096. The descriptor stays open for the caller to sync and close.
bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

}  // namespace

std::string PosixFileStore::defaultDataFolder() {
    // A relative value is passed over, as the result would then depend on the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/orvex";
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    return std::string(home) + "/.local/share/orvex";
}

FileRead PosixFileStore::read(const std::string& path, std::size_t maxBytes) {
    FileRead r;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        r.error = errno == ENOENT ? FileReadError::Missing : FileReadError::Unreadable;
        return r;
    }
    struct stat st {};
    // Asks the open descriptor, not the path, so the file checked is the file read even if the
    // name is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        r.error = FileReadError::Unreadable;
        return r;
    }
    if (std::uint64_t(st.st_size) > maxBytes) {
        ::close(fd);
        r.error = FileReadError::TooLarge;
        return r;
    }
    std::vector<std::uint8_t> bytes(std::size_t(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // An error or an early end, when the file shrank, leaves done short of the size and is
        // reported as Unreadable below.
        if (n <= 0) break;
        done += std::size_t(n);
    }
    // A file that grew while read is refused rather than cut short.
    std::uint8_t extra = 0;
    const bool grew = done == bytes.size() && ::read(fd, &extra, 1) > 0;
    ::close(fd);
    if (done != bytes.size() || grew) {
        r.error = grew ? FileReadError::TooLarge : FileReadError::Unreadable;
        return r;
    }
    r.bytes = std::move(bytes);
    return r;
}

bool PosixFileStore::replace(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::string folder = folderOf(path);
    if (!makeFolders(folder)) return false;
    // A name of its own, so two writers never share a half-written file.
    std::string tmp = path + ".XXXXXX";
    // mkstemp writes the chosen name into tmp, which the rename and the unlink below rely on.
    // Being in the target's folder, the file can be renamed without crossing file systems.
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) return false;
    // mkstemp makes it private; a replaced file keeps its own mode, a new one
    // is readable as the user's other files are.
    struct stat old {};
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    // The sync comes before the rename; otherwise a crash could leave the path naming a file whose
    // data never reached the disk.
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    // close stands first so that it runs even when ok is already false.
    ok = (::close(fd) == 0) && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself last. A failure here is not reported, as the new
    // content is already in place.
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

std::string PosixFileStore::setAside(const std::string& path) {
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path + ".damaged-" + std::to_string(n);
        struct stat st {};
        // lstat also sees a dangling link as a taken name; rename would silently replace whatever
        // stood there.
        if (::lstat(aside.c_str(), &st) == 0) continue;
        // A failed rename gives an empty string at once, without trying further numbers.
        return std::rename(path.c_str(), aside.c_str()) == 0 ? aside : std::string();
    }
    return {};
}

}  // namespace orvex
