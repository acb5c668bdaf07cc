#pragma once
// Files through POSIX calls; the data folder is made on first write.
#include "platform/file_store.h"

namespace orvex {

class PosixFileStore final : public FileStore {
public:
    explicit PosixFileStore(std::string dataFolder) : data_(std::move(dataFolder)) {}
    std::string dataFolder() const override { return data_; }
    FileRead read(const std::string& path, std::size_t maxBytes) override;
    bool replace(const std::string& path, const std::vector<std::uint8_t>& bytes) override;
    std::string setAside(const std::string& path) override;

    // $XDG_DATA_HOME/orvex, else ~/.local/share/orvex; empty without a home.
    static std::string defaultDataFolder();

private:
    std::string data_;
};

}  // namespace orvex
