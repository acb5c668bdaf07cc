#pragma once
// The project files of the menu: "saveprojectbtn" (Ctrl+S: the file last
// saved or opened, else as "saveprojectasbtn"), "saveprojectasbtn"
// (Ctrl+Shift+S: a save dialog) and "openprojectbtn". A project that is
// refused leaves the work area as it was and says why on the status line.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvex {

class App;

class ProjectMenu {
public:
    explicit ProjectMenu(App& app);
    void bind();

    void save();
    void saveAs();
    void open();
    // Writes the work area to path (".orvex" added when it has no such end).
    bool saveTo(std::string path);
    // A project file's bytes onto the work area (the open dialogs, Ctrl+O).
    bool openBytes(const std::vector<std::uint8_t>& bytes, const std::string& path);
    const std::string& currentPath() const { return current_; }

private:
    App& app_;
    std::string current_;
    // Dialog answers may come after this context is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace orvex
