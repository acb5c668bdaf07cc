/*
 * Keeps a path-to-bytes map behind the file store interface, so whole files are read, replaced and
 * set aside without a disk, and two flags make replacing or setting aside fail with the map
 * unchanged.
 */
#pragma once
// Files held in memory for the tests; a test may make writes fail.
#include <map>

#include "platform/file_store.h"

namespace orvex {

class MemoryFileStore final : public FileStore {
public:
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::string folder = "/data";
    bool writesFail = false;
    bool setAsideFails = false;
    // Successful replace() calls only; setAside() does not count.
    int writes = 0;

    std::string dataFolder() const override { return folder; }
    FileRead read(const std::string& path, std::size_t maxBytes) override {
        FileRead r;
        auto it = files.find(path);
        if (it == files.end())
            r.error = FileReadError::Missing;
        else if (it->second.size() > maxBytes)
            r.error = FileReadError::TooLarge;
        else
            r.bytes = it->second;
        return r;
    }
    bool replace(const std::string& path, const std::vector<std::uint8_t>& bytes) override {
        if (writesFail) return false;
        ++writes;
        files[path] = bytes;
        return true;
    }
    std::string setAside(const std::string& path) override {
        auto it = files.find(path);
        if (it == files.end() || setAsideFails) return {};
        // Takes the first free number: with a.damaged-1 present, a moves to a.damaged-2, so
        // earlier copies are not overwritten.
        for (int n = 1;; ++n) {
            const std::string aside = path + ".damaged-" + std::to_string(n);
            if (files.count(aside)) continue;
            // Inserting into a std::map keeps existing iterators valid, so the old entry can still
            // be erased through its iterator.
            files[aside] = std::move(it->second);
            files.erase(it);
            return aside;
        }
    }
};

}  // namespace orvex
