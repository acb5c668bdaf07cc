#pragma once
// The preference store as this run sees it: the stored file, with a few
// texts overridden for this run only (probe addresses from the command
// line). Overrides are never written, so a one-off run does not replace
// what the user keeps; setting an overridden key is the user's own choice
// and goes to the file as usual.
#include <map>
#include <string>

#include "platform/prefs.h"

namespace orvex {

class RunPrefs final : public PrefStore {
public:
    explicit RunPrefs(PrefStore& stored) : stored_(stored) {}

    void overrideString(const std::string& key, const std::string& value) { overrides_[key] = value; }

    bool hasKey(const std::string& key) const override { return overrides_.count(key) || stored_.hasKey(key); }
    int getInt(const std::string& key, int def = 0) const override { return stored_.getInt(key, def); }
    float getFloat(const std::string& key, float def = 0) const override { return stored_.getFloat(key, def); }
    std::string getString(const std::string& key, const std::string& def = {}) const override {
        auto it = overrides_.find(key);
        return it != overrides_.end() ? it->second : stored_.getString(key, def);
    }
    void setInt(const std::string& key, int v) override {
        overrides_.erase(key);
        stored_.setInt(key, v);
    }
    void setFloat(const std::string& key, float v) override {
        overrides_.erase(key);
        stored_.setFloat(key, v);
    }
    void setString(const std::string& key, const std::string& v) override {
        overrides_.erase(key);
        stored_.setString(key, v);
    }
    bool save() override { return stored_.save(); }
    // The run's overrides belong to the command line, not to the store.
    void deleteAll() override { stored_.deleteAll(); }

private:
    PrefStore& stored_;
    std::map<std::string, std::string> overrides_;
};

}  // namespace orvex
