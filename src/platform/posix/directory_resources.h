#pragma once
// Packaged files read from a folder on disk (the samples folder beside the
// program, or in the source tree while developing).
#include <string>

#include "platform/resources.h"

namespace orvex {

class DirectoryResources final : public Resources {
public:
    explicit DirectoryResources(std::string root) : root_(std::move(root)) {}
    // Files larger than this are left out; no packaged file comes near it.
    static constexpr std::size_t maxFileBytes = std::size_t(64) << 20;
    std::vector<ResourceFile> folder(const std::string& name, const std::vector<std::string>& extensions) override;
    const std::string& root() const { return root_; }

private:
    std::string root_;
};

}  // namespace orvex
