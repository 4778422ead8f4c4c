/*
 * Implements the in-memory store as a sorted map and forwards the static Preferences calls to the
 * store installed in the current context. That slot starts with a memory store, and install
 * replaces it. Typed reads give nothing for a missing key or a value of the other type, and the
 * static getters turn that into the caller's default.
 */
#include "platform/store/preferences.h"

#include <map>

#include "platform/core/context.h"

namespace engine {
namespace {

/// A sorted map of values; the file store keeps one of these as its mirror, so both stores read
/// and sort the same way.
class MemoryPreferenceStore final : public PreferenceStore {
public:
    std::optional<int> getInt(const std::string& key) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        // No conversion between types: after setString("a", "5"), getInt("a") gives nothing,
        // although hasKey("a") is true.
        if (const int* value = std::get_if<int>(&it->second)) return *value;
        return std::nullopt;
    }
    std::optional<std::string> getString(const std::string& key) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        if (const std::string* value = std::get_if<std::string>(&it->second)) return *value;
        return std::nullopt;
    }
    void setInt(const std::string& key, int value) override { values_[key] = value; }
    void setString(const std::string& key, const std::string& value) override { values_[key] = value; }
    bool hasKey(const std::string& key) const override { return values_.count(key) != 0; }
    void deleteKey(const std::string& key) override { values_.erase(key); }
    void deleteAll() override { values_.clear(); }
    std::vector<std::pair<std::string, PreferenceValue>> all() const override {
        return {values_.begin(), values_.end()};
    }

private:
    // std::less<std::string> compares bytes, the same order as SQLite's BINARY collation.
    std::map<std::string, PreferenceValue> values_;
};

// The slot is filled from construction on, because store() dereferences it without a null check.
struct InstalledStore {
    std::unique_ptr<PreferenceStore> store = makeMemoryPreferenceStore();
};
std::unique_ptr<PreferenceStore>& installedStore() { return context().get<InstalledStore>().store; }

}  // namespace

std::unique_ptr<PreferenceStore> makeMemoryPreferenceStore() { return std::make_unique<MemoryPreferenceStore>(); }

PreferenceStore& Preferences::store() { return *installedStore(); }

void Preferences::install(std::unique_ptr<PreferenceStore> store) {
    // The assignment destroys the previous store, so a reference taken from store() earlier must
    // not be used after this.
    installedStore() = store ? std::move(store) : makeMemoryPreferenceStore();
}

int Preferences::GetInt(const std::string& key, int defaultValue) {
    return store().getInt(key).value_or(defaultValue);
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
    return store().getString(key).value_or(defaultValue);
}

void Preferences::SetInt(const std::string& key, int value) { store().setInt(key, value); }
void Preferences::SetString(const std::string& key, const std::string& value) { store().setString(key, value); }
bool Preferences::HasKey(const std::string& key) { return store().hasKey(key); }
void Preferences::DeleteKey(const std::string& key) { store().deleteKey(key); }

// Begin and end each look up the installed store, so the same store must stay installed while a
// Batch lives for the two calls to pair up.
Preferences::Batch::Batch() { store().beginBatch(); }
Preferences::Batch::~Batch() { store().endBatch(); }

}  // namespace engine
