/*
 * Stands in for the platform's media and resource services with public containers that a test
 * fills and reads back. Pick requests are only queued, and their callbacks run when the test calls
 * answer(). Permission requests and album saves instead call back before they return, with the
 * outcome set by a flag. File reads come from a map, and packaged folders are filtered and sorted
 * on each lookup.
 */
#pragma once
// The gallery, file picker, albums and packaged files of the tests: answers
// are given by the test when it chooses, so every step is explicit.
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/media_picker.h"
#include "platform/resources.h"

namespace orvex {

class FakeMedia final : public MediaPicker {
public:
    // Unlisted rights are granted.
    std::map<MediaRight, MediaPermission> permissions;
    bool grantOnRequest = true;
    std::vector<MediaRight> requested;

    // Set by the test alone: queued picks do not raise it, and pickFile() queues even while it is
    // true.
    bool busy = false;
    struct Pick {
        bool gallery = false;
        bool save = false;  // a save dialog; title holds the suggested name
        std::string title;
        std::string mime;
        PathAnswer answer;
    };
    std::deque<Pick> picks;  // open, oldest first

    std::map<std::string, std::vector<std::uint8_t>> files;
    // The limit of each readFile() call, recorded even when the read yields nothing.
    std::vector<std::size_t> readLimits;

    struct Saved {
        std::vector<std::uint8_t> png;
        std::string album;
        std::string fileName;
    };
    std::vector<Saved> saved;
    bool saveSucceeds = true;

    MediaPermission permission(MediaRight r) override {
        auto it = permissions.find(r);
        return it == permissions.end() ? MediaPermission::Granted : it->second;
    }
    // A refusal leaves permissions untouched, so a right that is not listed still reads as granted
    // from permission() afterwards.
    void requestPermission(MediaRight r, Done granted) override {
        requested.push_back(r);
        if (grantOnRequest) permissions[r] = MediaPermission::Granted;
        granted(grantOnRequest);
    }
    void pickImage(const std::string& title, const std::string& mime, PathAnswer answer) override {
        picks.push_back({true, false, title, mime, std::move(answer)});
    }
    bool filePickerBusy() override { return busy; }
    void pickFile(const std::string& mime, PathAnswer answer) override {
        picks.push_back({false, false, {}, mime, std::move(answer)});
    }
    void pickSaveFile(const std::string& mime, const std::string& suggestedName, PathAnswer answer) override {
        picks.push_back({false, true, suggestedName, mime, std::move(answer)});
    }
    std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, std::size_t maxBytes) override {
        readLimits.push_back(maxBytes);
        auto it = files.find(path);
        // The limit is inclusive: with maxBytes 4, a file of 4 bytes is returned and one of 5
        // gives nullopt, just as a missing path does.
        if (it == files.end() || it->second.size() > maxBytes) return std::nullopt;
        return it->second;
    }
    std::optional<std::uint64_t> fileSize(const std::string& path) override {
        auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return it->second.size();
    }
    void saveToAlbum(const std::vector<std::uint8_t>& png, const std::string& album, const std::string& fileName,
                     Done done) override {
        if (saveSucceeds) saved.push_back({png, album, fileName});
        done(saveSucceeds);
    }

    // Answers the oldest open pick; false when none is open.
    bool answer(std::optional<std::string> path) {
        if (picks.empty()) return false;
        // Taken off the queue before the callback runs, so a callback that opens another pick adds
        // it behind those still waiting.
        Pick p = std::move(picks.front());
        picks.pop_front();
        p.answer(std::move(path));
        return true;
    }
};

class MemoryResources final : public Resources {
public:
    std::map<std::string, std::vector<ResourceFile>> folders;
    std::vector<ResourceFile> folder(const std::string& name, const std::vector<std::string>& extensions) override {
        std::vector<ResourceFile> out;
        auto it = folders.find(name);
        if (it == folders.end()) return out;
        for (const ResourceFile& f : it->second)
            if (hasExtension(f.name, extensions)) out.push_back(f);
        // Sorted by name, so the result does not depend on the order in which the test listed the
        // files.
        std::sort(out.begin(), out.end(), [](const ResourceFile& a, const ResourceFile& b) { return a.name < b.name; });
        return out;
    }
};

}  // namespace orvex
