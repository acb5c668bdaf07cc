#pragma once
// The phone's photo gallery, its file picker and its photo albums, as the
// work area uses them. Each request is answered once, on the main thread,
// after the user has finished; an answer may also come at once. This is the
// shape of a file dialog's accepted / rejected signals too.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvex {

enum class MediaPermission {
    Denied,   // refused for good: only the system's settings page can change it
    Granted,
    MustAsk,  // ask the user first
};

enum class MediaRight {
    ReadImages,   // the gallery's pictures
    WriteImages,  // saving into an album
    ReadFiles,    // the file picker
};

class MediaPicker {
public:
    using PathAnswer = std::function<void(std::optional<std::string> path)>;  // nothing: cancelled
    using Done = std::function<void(bool ok)>;

    virtual ~MediaPicker() = default;

    virtual MediaPermission permission(MediaRight right) = 0;
    virtual void requestPermission(MediaRight right, Done granted) = 0;

    // The gallery: one image, filtered by MIME type ("image/*").
    virtual void pickImage(const std::string& title, const std::string& mime, PathAnswer answer) = 0;

    // The file picker: one file of the MIME type. Busy while a pick is open.
    virtual bool filePickerBusy() = 0;
    virtual void pickFile(const std::string& mime, PathAnswer answer) = 0;

    // A save dialog for one file of the MIME type, offering suggestedName
    // (a name or a path); answers the path chosen. Busy as the file picker.
    virtual void pickSaveFile(const std::string& mime, const std::string& suggestedName, PathAnswer answer) = 0;

    // The bytes of a picked file; nothing when it cannot be read or holds
    // more than maxBytes.
    virtual std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, std::size_t maxBytes) = 0;
    // The size in bytes of a picked file, to tell a file too large for
    // readFile from one that cannot be read; nothing when unknown.
    virtual std::optional<std::uint64_t> fileSize(const std::string&) { return std::nullopt; }

    // Stores a PNG file in the named album under the file name (or a free
    // name beside it, so that no earlier picture is overwritten).
    virtual void saveToAlbum(const std::vector<std::uint8_t>& png, const std::string& album,
                             const std::string& fileName, Done saved) = 0;
};

}  // namespace orvex
