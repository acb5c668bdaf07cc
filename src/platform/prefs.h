/*
 * Defines the interface for stored settings and a version that keeps them in one map from key to
 * variant. Setters replace the value together with its type, and getters look at the type held at
 * that moment. Changes and saving are separate steps: a setter touches only the map, and save is
 * called afterwards.
 */
#pragma once
// Persistent key-value store of integers, floats and texts.
#include <map>
#include <string>
#include <variant>

namespace orvex {

class PrefStore {
public:
    virtual ~PrefStore() = default;
    virtual bool hasKey(const std::string& key) const = 0;
    virtual int getInt(const std::string& key, int def = 0) const = 0;
    virtual float getFloat(const std::string& key, float def = 0) const = 0;
    virtual std::string getString(const std::string& key, const std::string& def = {}) const = 0;
    virtual void setInt(const std::string& key, int v) = 0;
    virtual void setFloat(const std::string& key, float v) = 0;
    virtual void setString(const std::string& key, const std::string& v) = 0;
    // True when the values are on durable storage.
    virtual bool save() = 0;
    // Removes the keys themselves, so later reads give the callers' defaults.
    virtual void deleteAll() = 0;
};

// Values held in memory; the base of the file store and the tests' store.
class MemoryPrefs : public PrefStore {
public:
    using Value = std::variant<int, float, std::string>;
    bool hasKey(const std::string& key) const override { return values_.count(key) != 0; }
    int getInt(const std::string& key, int def = 0) const override;
    float getFloat(const std::string& key, float def = 0) const override;
    std::string getString(const std::string& key, const std::string& def = {}) const override;
    // A key has one value whatever its type: setting an int over a text discards the text.
    void setInt(const std::string& key, int v) override { values_[key] = v; }
    void setFloat(const std::string& key, float v) override { values_[key] = v; }
    void setString(const std::string& key, const std::string& v) override { values_[key] = v; }
    // Writes nothing; it counts the call, which saveCount reports.
    bool save() override { ++saves_; return true; }
    void deleteAll() override { values_.clear(); }
    int saveCount() const { return saves_; }
    const std::map<std::string, Value>& values() const { return values_; }

protected:
    std::map<std::string, Value> values_;
    // deleteAll leaves this count as it is.
    int saves_ = 0;
};

}  // namespace orvex
