#pragma once
// The project's container: a ZIP archive in memory through libzip. Reading
// treats the bytes as hostile: every name and every declared size is
// checked before one byte is unpacked, and an entry never unpacks past
// the size it declared.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvex {

struct ZipEntry {
    std::string name;
    const std::vector<std::uint8_t>* bytes = nullptr;  // held by the caller until written
    bool compress = true;  // false for what is compressed already (PNG)
};

// The archive's bytes; empty when libzip failed.
std::vector<std::uint8_t> writeZip(const std::vector<ZipEntry>& entries);

struct ZipLimits {
    std::size_t maxEntries = 8192;  // a manifest and six files for each of 1000 items
    std::uint64_t maxEntryBytes = std::uint64_t(512) << 20;
    std::uint64_t maxTotalBytes = std::uint64_t(1) << 30;
};

enum class ZipError {
    None,
    Damaged,   // not an archive, inconsistent, a checksum or size mismatch
    TooLarge,  // more entries or unpacked bytes than the limits
    BadName,   // a name that would leave the archive's folder
};

// A name inside the folder: relative, no "." or ".." part, no empty part,
// no backslash or control character.
bool safeEntryName(const std::string& name);

class ZipReader {
public:
    // Opens and checks the directory: names and declared sizes.
    explicit ZipReader(const std::vector<std::uint8_t>& bytes, ZipLimits limits = {});
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    ZipError error() const { return error_; }
    bool has(const std::string& name) const { return index_.count(name) != 0; }
    // The declared unpacked size of an entry.
    std::optional<std::uint64_t> size(const std::string& name) const;
    // Unpacks one entry; nothing when absent, damaged or larger than declared
    // (the error then says which).
    std::optional<std::vector<std::uint8_t>> read(const std::string& name);

private:
    struct Entry {
        std::uint64_t index;
        std::uint64_t size;
    };
    void* zip_ = nullptr;
    ZipError error_ = ZipError::None;
    std::map<std::string, Entry> index_;
};

}  // namespace orvex
