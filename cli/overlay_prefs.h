#pragma once
// The user's preference file with a few values laid over it for this run
// only (the command line's probe addresses, a language for a front end
// without screens): reads see the overlay, saves write the file's own values
// and never the overlay.
#include <map>
#include <string>
#include <variant>

#include "platform/prefs.h"

namespace orvex::cli {

class OverlayPrefs final : public PrefStore {
public:
    explicit OverlayPrefs(PrefStore& base) : base_(base) {}
    void overlay(const std::string& key, MemoryPrefs::Value v) { over_[key] = std::move(v); }

    bool hasKey(const std::string& key) const override { return over_.count(key) || base_.hasKey(key); }
    int getInt(const std::string& key, int def) const override { return get<int>(key, def, &PrefStore::getInt); }
    float getFloat(const std::string& key, float def) const override {
        return get<float>(key, def, &PrefStore::getFloat);
    }
    std::string getString(const std::string& key, const std::string& def) const override {
        return get<std::string>(key, def, &PrefStore::getString);
    }
    // A value the application sets is its own again and stored as usual.
    void setInt(const std::string& key, int v) override { over_.erase(key), base_.setInt(key, v); }
    void setFloat(const std::string& key, float v) override { over_.erase(key), base_.setFloat(key, v); }
    void setString(const std::string& key, const std::string& v) override {
        over_.erase(key), base_.setString(key, v);
    }
    bool save() override { return base_.save(); }
    void deleteAll() override {
        over_.clear();
        base_.deleteAll();
    }

private:
    template <class T, class Getter>
    T get(const std::string& key, const T& def, Getter g) const {
        auto it = over_.find(key);
        if (it != over_.end())
            if (const T* v = std::get_if<T>(&it->second)) return *v;
        return (base_.*g)(key, def);
    }
    PrefStore& base_;
    std::map<std::string, MemoryPrefs::Value> over_;
};

}  // namespace orvex::cli
