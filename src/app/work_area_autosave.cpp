#include "app/work_area_autosave.h"

#include "app/app.h"
#include "app/work_area_state.h"

namespace orvex {

namespace {
const Text kSetAside{"保存的工作区已损坏，已移到一旁：", "The kept work area was damaged and has been set aside: "};
const Text kKeptUnreadable{"保存的工作区无法读取，也无法移开；本次不会保存工作区",
                           "The kept work area cannot be read or moved; the work area is not kept this time"};
const Text kWriteFailed{"工作区无法保存到数据文件夹", "The work area could not be kept in the data folder"};
// A kept work area holds at most what a project may.
constexpr std::size_t kMaxKeptBytes = std::size_t(1) << 30;
}  // namespace

WorkAreaAutosave::WorkAreaAutosave(App& app) : app_(app) {}

std::string WorkAreaAutosave::path() const {
    FileStore* files = app_.services.files;
    if (!files || files->dataFolder().empty()) return {};
    return files->dataFolder() + "/" + fileName;
}

void WorkAreaAutosave::restore() {
    const std::string where = path();
    if (where.empty() || !app_.services.codec) return;
    FileStore& files = *app_.services.files;
    FileRead r = files.read(where, kMaxKeptBytes);
    if (r.error == FileReadError::Missing) {
        armed_ = true;
        remember();
        return;
    }
    ProjectRead p;
    if (r.bytes) p = readProject(*r.bytes, *app_.services.codec);
    if (!p.project) {
        const std::string aside = files.setAside(where);
        if (aside.empty()) {
            // Writing now would overwrite what may still be the user's work.
            app_.u.setzttext(kKeptUnreadable, false, 300);
            return;
        }
        app_.u.setzttext(app_.u.tr(kSetAside) + aside, false, 300);
        armed_ = true;
        remember();
        return;
    }
    replaceWorkArea(app_, std::move(*p.project), false);
    armed_ = true;
    remember();
}

bool WorkAreaAutosave::changed() const {
    const auto items = itemsInDrawingOrder(app_);
    if (!UndoHistory::same(saved_, items)) return true;
    int selected = -1;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == app_.f.nowtp) selected = int(i);
    return selected != saved_.selected || engravingValues(app_) != savedValues_;
}

void WorkAreaAutosave::remember() {
    const auto items = itemsInDrawingOrder(app_);
    saved_ = UndoHistory().capture(items, app_.f.nowtp);
    savedValues_ = engravingValues(app_);
}

void WorkAreaAutosave::tick() {
    if (++ticks_ < ticksBetweenWrites) return;
    ticks_ = 0;
    flush();
}

void WorkAreaAutosave::flush() {
    if (!armed_) return;
    if (changed()) {
        unwritten_ = writeProject(captureWorkArea(app_), *app_.services.codec, &files_);
        files_.prune();
        remember();
    } else if (unwritten_.empty()) {
        return;
    }
    // A failed write is tried again with the same bytes: nothing is encoded
    // again until the work area changes.
    if (unwritten_.empty() || !app_.services.files->replace(path(), unwritten_)) {
        // Once per run of failures, or the status line would show nothing else.
        if (!failureShown_) app_.u.setzttext(kWriteFailed, false, 300);
        failureShown_ = true;
        return;
    }
    failureShown_ = false;
    ++writes_;
    unwritten_.clear();
}

}  // namespace orvex
