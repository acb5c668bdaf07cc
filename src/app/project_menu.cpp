/*
 * Saves the work area to a project file and loads one back, remembering the path of the last
 * success so that a plain save can skip the dialog. Both dialogs answer through callbacks, which
 * pass the chosen path or the file's bytes on to the methods that do the work and report on the
 * status line.
 */
#include "app/project_menu.h"

#include "app/app.h"
#include "app/work_area_state.h"
#include "project/project_file.h"

namespace orvex {

namespace {
const Text kSaved{"项目已保存：", "Project saved: "};
const Text kSaveFailed{"项目无法保存：", "The project could not be saved: "};
const Text kOpened{"项目已打开：", "Project opened: "};
const Text kUnreadable{"项目文件无法读取", "The project file cannot be read"};
const Text kNothingToSave{"工作区是空的，没有可保存的内容", "The work area is empty: there is nothing to save"};
// 2^30 bytes (1 GiB), the size limit handed to readFile when a project is opened.
constexpr std::size_t kMaxProjectFile = std::size_t(1) << 30;

// The length test comes first because the subtraction would wrap around for a string shorter than
// the tail.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

ProjectMenu::ProjectMenu(App& app) : app_(app) {}

void ProjectMenu::bind() {
    auto& w = app_.widgets;
    w.get<Button>("saveprojectbtn").onPress = [this] { save(); };
    w.get<Button>("saveprojectasbtn").onPress = [this] { saveAs(); };
    w.get<Button>("openprojectbtn").onPress = [this] { open(); };
}

void ProjectMenu::save() {
    app_.u.vibrateIfEnabled();
    if (current_.empty())
        saveAs();
    else
        saveTo(current_);
}

void ProjectMenu::saveAs() {
    MediaPicker* media = app_.services.media;
    if (!media || media->filePickerBusy()) return;
    if (app_.f.listtp.empty()) {
        app_.u.setzttext(kNothingToSave, false, 100);
        return;
    }
    // The callback holds only a weak reference, so it does not keep the token alive; once this
    // object is destroyed the token expires and the answer is dropped before any member is
    // touched.
    std::weak_ptr<int> alive = alive_;
    media->pickSaveFile(kProjectMime, current_.empty() ? "project.orvex" : current_,
                        [this, alive](std::optional<std::string> path) {
                            if (alive.expired() || !path || path->empty()) return;
                            saveTo(*path);
                        });
}

bool ProjectMenu::saveTo(std::string path) {
    // The match is case-sensitive: "cut.orvex" stays as it is, "cut" becomes "cut.orvex" and
    // "cut.ORVEX" becomes "cut.ORVEX.orvex".
    if (!endsWith(path, ".orvex")) path += ".orvex";
    FileStore* files = app_.services.files;
    PictureCodec* codec = app_.services.codec;
    std::vector<std::uint8_t> bytes;
    if (codec) bytes = writeProject(captureWorkArea(app_), *codec);
    // Empty bytes stand for failure too, whether there was no codec or the writer gave nothing,
    // and the store is then not called.
    if (!files || bytes.empty() || !files->replace(path, bytes)) {
        app_.u.setzttext(app_.u.tr(kSaveFailed) + baseName(path), false, 200);
        return false;
    }
    // Set only after a successful write, so a failed save keeps the previous target.
    current_ = path;
    app_.u.setzttext(app_.u.tr(kSaved) + baseName(path), false, 100);
    return true;
}

void ProjectMenu::open() {
    app_.u.vibrateIfEnabled();
    MediaPicker* media = app_.services.media;
    if (!media || media->filePickerBusy()) return;
    std::weak_ptr<int> alive = alive_;
    media->pickFile(kProjectMime, [this, alive, media](std::optional<std::string> path) {
        if (alive.expired() || !path) return;
        const auto bytes = media->readFile(*path, kMaxProjectFile);
        if (!bytes) {
            app_.u.setzttext(kUnreadable, false, 200);
            return;
        }
        openBytes(*bytes, *path);
    });
}

bool ProjectMenu::openBytes(const std::vector<std::uint8_t>& bytes, const std::string& path) {
    if (!app_.services.codec) return false;
    // The whole file is read into a separate project first; the work area is replaced only once
    // that has succeeded.
    ProjectRead r = readProject(bytes, *app_.services.codec);
    if (!r.project) {
        app_.u.setzttext(projectErrorText(r.error), false, 300);
        return false;
    }
    replaceWorkArea(app_, std::move(*r.project), true);
    // The next plain save goes back to this file.
    current_ = path;
    app_.u.setzttext(app_.u.tr(kOpened) + baseName(path), false, 100);
    return true;
}

}  // namespace orvex
