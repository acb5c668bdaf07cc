#pragma once
// The gallery and albums of a desktop: the user's Pictures folder stands for
// the gallery, and an album is a folder inside it. Choosing a file is the
// driver's dialog (a Qt file dialog in the app); without one every pick is
// answered as cancelled. Permissions are the file system's, so they are
// always granted here and a file that cannot be read says so when read.
#include <functional>
#include <string>

#include "platform/media_picker.h"

namespace orvex {

class DesktopMedia final : public MediaPicker {
public:
    enum class Dialog { Gallery, File, Save };
    // Shows a file dialog starting in startFolder (empty: the dialog's own
    // choice; a save dialog: the suggested file) for files of the MIME
    // type; answers once.
    using Chooser = std::function<void(Dialog, const std::string& startFolder, const std::string& mime, PathAnswer)>;

    explicit DesktopMedia(std::string picturesFolder, Chooser chooser = {});

    MediaPermission permission(MediaRight) override { return MediaPermission::Granted; }
    void requestPermission(MediaRight, Done granted) override { granted(true); }
    void pickImage(const std::string& title, const std::string& mime, PathAnswer answer) override;
    bool filePickerBusy() override { return busy_; }
    void pickFile(const std::string& mime, PathAnswer answer) override;
    void pickSaveFile(const std::string& mime, const std::string& suggestedName, PathAnswer answer) override;
    std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, std::size_t maxBytes) override;
    std::optional<std::uint64_t> fileSize(const std::string& path) override;
    void saveToAlbum(const std::vector<std::uint8_t>& png, const std::string& album, const std::string& fileName,
                     Done saved) override;

    const std::string& picturesFolder() const { return pictures_; }
    // XDG_PICTURES_DIR, else "Pictures" in the home folder; empty without a home.
    static std::string defaultPicturesFolder();
    // The file an album save would write now: the name itself, or the first
    // "stem-N.ext" that does not exist yet.
    static std::string freeName(const std::string& folder, const std::string& fileName);

private:
    std::string pictures_;
    Chooser chooser_;
    bool busy_ = false;
};

}  // namespace orvex
