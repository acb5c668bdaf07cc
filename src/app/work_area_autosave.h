#pragma once
// Keeps the work area in the user's data folder ("work-area.orvex", the
// project format) so that nothing composed is lost: written atomically at
// most once a second while it changes and when the context ends, read back
// at start (after a crash, a restart for another language, the next day).
// A file that cannot be read is set aside with a notice on the status line
// and the work area starts empty.
#include <map>
#include <string>
#include <vector>

#include "project/project_file.h"
#include "workspace/undo_history.h"

namespace orvex {

class App;

class WorkAreaAutosave {
public:
    static constexpr int ticksBetweenWrites = 10;  // one second of ticks
    static constexpr const char* fileName = "work-area.orvex";
    explicit WorkAreaAutosave(App& app);

    // The kept work area back onto the work area, at start.
    void restore();
    // Every tick: writes once a second when the work area changed.
    void tick();
    // Writes now when anything changed since the last write.
    void flush();
    // Where the work area is kept; empty when there is no data folder.
    std::string path() const;
    int writes() const { return writes_; }

private:
    App& app_;
    bool armed_ = false;  // restore ran and the file may be written
    int ticks_ = 0;
    int writes_ = 0;
    bool failureShown_ = false;
    WorkAreaSnapshot saved_;
    std::map<std::string, std::string> savedValues_;
    PictureFiles files_;
    std::vector<std::uint8_t> unwritten_;  // encoded, not yet in the file
    bool changed() const;
    void remember();
};

}  // namespace orvex
