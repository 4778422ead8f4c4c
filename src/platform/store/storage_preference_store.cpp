/*
 * Keeps preferences in an in-memory mirror and copies each change to a string storage as tagged
 * text. A setter or delete changes the mirror first, then adds the key to unsaved_ and tries to
 * write out that whole set. Only key names wait there: the value is taken from the mirror at the
 * moment of writing, so a key changed several times while writes are refused goes out once, with
 * its latest value.
 */
#include "platform/store/storage_preference_store.h"

#include <charconv>
#include <set>

#include "platform/core/log.h"

namespace engine {
namespace {

// The tag keeps the type apart from the text: the number 5 becomes "i:5" and the string "5"
// becomes "s:5", so decode gives back what was set.
std::string encode(const PreferenceValue& value) {
    if (const int* number = std::get_if<int>(&value)) return "i:" + std::to_string(*number);
    return "s:" + std::get<std::string>(value);
}

// Text after "s:" is taken as it is, even when empty. A number must fill the whole rest: "i:42"
// gives 42, while "i:", "i:42x" and a value outside the range of int give nullopt, as does an
// unknown tag.
std::optional<PreferenceValue> decode(const std::string& stored) {
    if (stored.rfind("s:", 0) == 0) return PreferenceValue(stored.substr(2));
    if (stored.rfind("i:", 0) != 0) return std::nullopt;
    int number = 0;
    const char* first = stored.data() + 2;
    const char* last = stored.data() + stored.size();
    const auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc() || end != last || first == last) return std::nullopt;
    return PreferenceValue(number);
}

class StoragePreferenceStore final : public PreferenceStore {
public:
    // Needs a non-null storage. The mirror exists before the storage is asked, so when it is
    // unavailable the store still works, starting out empty.
    explicit StoragePreferenceStore(std::unique_ptr<KeyValueStorage> storage)
        : storage_(std::move(storage)), mirror_(makeMemoryPreferenceStore()) {
        std::string reason;
        if (!storage_->available(reason)) {
            reportTrouble("cannot be used (" + reason + ")");
            return;
        }
        load();
    }

    std::optional<int> getInt(const std::string& key) const override { return mirror_->getInt(key); }
    std::optional<std::string> getString(const std::string& key) const override { return mirror_->getString(key); }
    bool hasKey(const std::string& key) const override { return mirror_->hasKey(key); }
    std::vector<std::pair<std::string, PreferenceValue>> all() const override { return mirror_->all(); }

    void setInt(const std::string& key, int value) override {
        mirror_->setInt(key, value);
        save(key);
    }
    void setString(const std::string& key, const std::string& value) override {
        mirror_->setString(key, value);
        save(key);
    }
    void deleteKey(const std::string& key) override {
        mirror_->deleteKey(key);
        save(key);
    }
    void deleteAll() override {
        // The names are collected before the mirror is cleared, since afterwards it can no longer
        // list them. Being absent from the mirror is what makes saveUnsaved remove them.
        for (const auto& [key, value] : mirror_->all()) unsaved_.insert(key);
        mirror_->deleteAll();
        // Keys of ours that the mirror never loaded (unreadable ones) go too.
        for (const std::string& key : storageKeysOfOurs()) unsaved_.insert(key);
        saveUnsaved();
    }

private:
    void load() {
        int skipped = 0;
        for (const std::string& key : storageKeysOfOurs()) {
            const std::optional<std::string> stored = storage_->read(std::string(kStoragePreferencePrefix) + key);
            const std::optional<PreferenceValue> value = stored ? decode(*stored) : std::nullopt;
            // Covers both a key that could not be read and a value that decode refused. The entry
            // is left in the storage and is simply absent from the mirror.
            if (!value) {
                ++skipped;
                continue;
            }
            if (const int* number = std::get_if<int>(&*value)) mirror_->setInt(key, *number);
            else mirror_->setString(key, std::get<std::string>(*value));
        }
        if (skipped > 0)
            DebugLog::error("Browser storage: skipped " + std::to_string(skipped) + " unreadable preference entries");
    }

    // Returns the names without the prefix, "ringblade/volume" as "volume", so callers put it back
    // before they touch the storage.
    std::vector<std::string> storageKeysOfOurs() const {
        std::vector<std::string> ours;
        const std::string prefix = kStoragePreferencePrefix;
        for (const std::string& key : storage_->keys())
            if (key.rfind(prefix, 0) == 0) ours.push_back(key.substr(prefix.size()));
        return ours;
    }

    void save(const std::string& key) {
        unsaved_.insert(key);
        saveUnsaved();
    }

    /// Writes every change not yet kept; earlier refused ones ride along.
    void saveUnsaved() {
        std::string reason;
        if (!storage_->available(reason)) {
            reportTrouble("cannot be used (" + reason + ")");
            return;
        }
        // A key leaves the set only after the storage has accepted it. If a, b and c wait and b is
        // refused, a is done while b and c stay for the next change.
        for (auto it = unsaved_.begin(); it != unsaved_.end();) {
            const std::string storageKey = std::string(kStoragePreferencePrefix) + *it;
            const bool present = mirror_->hasKey(*it);
            bool ok = false;
            if (present) {
                const auto value = mirror_->getInt(*it) ? PreferenceValue(*mirror_->getInt(*it))
                                                        : PreferenceValue(*mirror_->getString(*it));
                ok = storage_->write(storageKey, encode(value), reason);
            } else {
                ok = storage_->remove(storageKey, reason);
            }
            if (!ok) {
                reportTrouble("refused to keep preference \"" + *it + "\" (" + reason + ")");
                return;
            }
            it = unsaved_.erase(it);
        }
        // Reached only once the set is empty. Clearing the flag lets a later spell of trouble be
        // reported again.
        if (troubleReported_) {
            DebugLog::log("Browser storage takes writes again; every preference is kept");
            troubleReported_ = false;
        }
    }

    void reportTrouble(const std::string& what) {
        if (troubleReported_) return;
        troubleReported_ = true;
        DebugLog::error("Browser storage " + what + "; keeping preferences in memory for this run");
    }

    std::unique_ptr<KeyValueStorage> storage_;
    std::unique_ptr<PreferenceStore> mirror_;
    // Names, without the prefix, of keys whose stored state may lag behind the mirror, deleted
    // ones included.
    std::set<std::string> unsaved_;
    bool troubleReported_ = false;
};

}  // namespace

std::unique_ptr<PreferenceStore> makeStoragePreferenceStore(std::unique_ptr<KeyValueStorage> storage) {
    return std::make_unique<StoragePreferenceStore>(std::move(storage));
}

}  // namespace engine
