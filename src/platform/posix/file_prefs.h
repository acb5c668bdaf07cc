#pragma once
// Preferences kept in one text file. A save writes a new file beside the old
// one and renames it over, so a crash or a full disk leaves the previous
// preferences intact. A file that cannot be read is set aside, not
// overwritten: the app starts on defaults and says so. A path that is not a
// file (a folder, a device) is refused: never read, renamed or written.
#include <string>

#include "platform/prefs.h"

namespace orvex {

class FilePrefs final : public MemoryPrefs {
public:
    explicit FilePrefs(std::string path);
    bool save() override;
    // Where a damaged file was moved to; empty when the file loaded cleanly.
    const std::string& setAsidePath() const { return setAside_; }
    // Why the path cannot hold preferences; empty when it can.
    const std::string& refusal() const { return refusal_; }
    static std::string refusalFor(const std::string& path);
    const std::string& path() const { return path_; }

    static std::string serialise(const std::map<std::string, Value>& values);
    // False when the text is not a preference file of ours.
    static bool parse(const std::string& text, std::map<std::string, Value>& out);

private:
    std::string path_;
    std::string setAside_;
    std::string refusal_;
};

}  // namespace orvex
