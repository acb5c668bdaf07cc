#pragma once
// Whole files by path: the work area kept in the user's data folder and the
// project files the user names. A file is replaced atomically, so a crash
// leaves either the old file or the new one, never a part.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvex {

enum class FileReadError {
    None,
    Missing,   // no such file
    TooLarge,  // more bytes than asked for
    Unreadable,
};

struct FileRead {
    std::optional<std::vector<std::uint8_t>> bytes;  // set when read
    FileReadError error = FileReadError::None;
};

class FileStore {
public:
    virtual ~FileStore() = default;
    // The application's folder of the user's data; empty: nothing is kept.
    virtual std::string dataFolder() const = 0;
    // Refuses a file of more than maxBytes before reading it.
    virtual FileRead read(const std::string& path, std::size_t maxBytes) = 0;
    // Writes beside the file, then renames over it; false leaves the old file.
    virtual bool replace(const std::string& path, const std::vector<std::uint8_t>& bytes) = 0;
    // Moves the file out of the way under a name of its own beside it: the
    // new path, or empty when it could not be moved.
    virtual std::string setAside(const std::string& path) = 0;
};

}  // namespace orvex
