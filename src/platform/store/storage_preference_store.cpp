/*
 * Keeps typed preferences as tagged strings in a key-value storage, with an in-memory mirror that
 * answers reads. A change goes to the mirror first and its key into a set of unsaved keys; outside
 * a batch the set is written out at once, inside one when the outermost batch ends. The writer
 * looks values up in the mirror at that moment, so the set holds names and no values. When several
 * keys are pending, a JSON record of them goes out before the single keys, and construction
 * replays such a record after loading the plain entries.
 */
#include "platform/store/storage_preference_store.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/log.h"

namespace engine {
namespace {

// The tag keeps the type: the integer 5 becomes "i:5" and the string "5" becomes "s:5".
std::string encode(const PreferenceValue& value) {
    if (const int* number = std::get_if<int>(&value)) return "i:" + std::to_string(*number);
    return "s:" + std::get<std::string>(value);
}

// Gives nothing for text without a known tag; load then skips the entry, while replayBatch deletes
// the key.
std::optional<PreferenceValue> decode(const std::string& stored) {
    if (stored.rfind("s:", 0) == 0) return PreferenceValue(stored.substr(2));
    if (stored.rfind("i:", 0) != 0) return std::nullopt;
    int number = 0;
    const char* first = stored.data() + 2;
    const char* last = stored.data() + stored.size();
    const auto [end, error] = std::from_chars(first, last, number);
    // The whole rest must be one int: "i:12x" stops before the end, "i:" has no digits, and a
    // number beyond int's range sets error.
    if (error != std::errc() || end != last || first == last) return std::nullopt;
    return PreferenceValue(number);
}

class StoragePreferenceStore final : public PreferenceStore {
public:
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
        // The mirror must change before save, which reads the value to write from it.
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
        // Names are gathered before the mirror is cleared. Afterwards storedForm finds nothing for
        // them, so saveUnsaved turns them into removals.
        for (const auto& [key, value] : mirror_->all()) unsaved_.insert(key);
        mirror_->deleteAll();
        // Keys of ours that the mirror never loaded (unreadable ones) go too.
        for (const std::string& key : storageKeysOfOurs()) unsaved_.insert(key);
        if (batchDepth_ == 0) saveUnsaved();
    }
    void beginBatch() override { ++batchDepth_; }
    void endBatch() override {
        // An endBatch without a beginBatch is ignored. With two nested batches the depth goes from
        // 2 to 1 and returns, then from 1 to 0 and writes.
        if (batchDepth_ == 0 || --batchDepth_ > 0) return;
        saveUnsaved();
    }

private:
    void load() {
        int skipped = 0;
        for (const std::string& key : storageKeysOfOurs()) {
            const std::optional<std::string> stored = storage_->read(std::string(kStoragePreferencePrefix) + key);
            const std::optional<PreferenceValue> value = stored ? decode(*stored) : std::nullopt;
            // The unreadable entry stays in the storage; setting its key replaces it, and
            // deleteKey or deleteAll removes it.
            if (!value) {
                ++skipped;
                continue;
            }
            if (const int* number = std::get_if<int>(&*value)) mirror_->setInt(key, *number);
            else mirror_->setString(key, std::get<std::string>(*value));
        }
        if (skipped > 0)
            DebugLog::error("Browser storage: skipped " + std::to_string(skipped) + " unreadable preference entries");
        replayBatch();
    }

    std::vector<std::string> storageKeysOfOurs() const {
        std::vector<std::string> ours;
        const std::string prefix = kStoragePreferencePrefix;
        // The batch key has a colon where the prefix has a slash, so it is not taken for a
        // preference here.
        for (const std::string& key : storage_->keys())
            if (key.rfind(prefix, 0) == 0) ours.push_back(key.substr(prefix.size()));
        return ours;
    }

    void save(const std::string& key) {
        unsaved_.insert(key);
        if (batchDepth_ == 0) saveUnsaved();
    }

    /// The stored form of a key's value in the mirror; nothing when the key is absent.
    std::optional<std::string> storedForm(const std::string& key) const {
        if (auto number = mirror_->getInt(key)) return encode(*number);
        if (auto text = mirror_->getString(key)) return encode(*text);
        return std::nullopt;
    }

    /// A batch record: every key with its stored form, null for a removed key.
    std::string batchRecord() const {
        nlohmann::json record = nlohmann::json::object();
        for (const std::string& key : unsaved_) {
            const auto stored = storedForm(key);
            record[key] = stored ? nlohmann::json(*stored) : nlohmann::json(nullptr);
        }
        // With the default handler, dump throws on text that is not valid UTF-8; replace puts
        // U+FFFD there instead.
        return record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }

    /// A batch cut short by the end of the page: its changes win over what the keys hold. They go
    /// into the mirror and are written out again (the record stays until they are).
    void replayBatch() {
        const std::optional<std::string> stored = storage_->read(kStoragePreferenceBatchKey);
        if (!stored) return;
        // Set before parsing, so that saveUnsaved gets past its early return and removes the
        // record even when it is unreadable and nothing is unsaved.
        recordStored_ = true;
        const nlohmann::json record = nlohmann::json::parse(*stored, nullptr, /*allow_exceptions=*/false);
        if (!record.is_object()) {
            DebugLog::error("Browser storage: an unreadable batch record was dropped");
            saveUnsaved();
            return;
        }
        for (const auto& [key, value] : record.items()) {
            const std::optional<PreferenceValue> decoded =
                value.is_string() ? decode(value.get<std::string>()) : std::nullopt;
            // A null marks a key removed in the batch; a string that decode rejects is handled the
            // same way.
            if (!decoded) mirror_->deleteKey(key);
            else if (const int* number = std::get_if<int>(&*decoded)) mirror_->setInt(key, *number);
            else mirror_->setString(key, std::get<std::string>(*decoded));
            unsaved_.insert(key);
        }
        saveUnsaved();
    }

    /// Writes every change not yet kept; earlier refused ones ride along. Several changes are
    /// committed by one write of their batch record first.
    void saveUnsaved() {
        std::string reason;
        if (!storage_->available(reason)) {
            reportTrouble("cannot be used (" + reason + ")");
            return;
        }
        if (unsaved_.empty() && !recordStored_) return;
        // A record left in the storage must be replaced or removed, or it would win at the next start.
        const bool asRecord = unsaved_.size() > 1 || recordStored_;
        // With a record of a, b and c, suppose a is written and b refused, leaving b and c
        // unsaved. If d is then set, the new record holds b, c and d; a can be left out because
        // its own key is up to date.
        if (!unsaved_.empty() && asRecord) {
            if (!storage_->write(kStoragePreferenceBatchKey, batchRecord(), reason)) {
                reportTrouble("refused to keep " + std::to_string(unsaved_.size()) + " preference changes (" + reason +
                              ")");
                return;
            }
            recordStored_ = true;
        }
        for (auto it = unsaved_.begin(); it != unsaved_.end();) {
            const std::string storageKey = std::string(kStoragePreferencePrefix) + *it;
            const auto stored = storedForm(*it);
            const bool ok = stored ? storage_->write(storageKey, *stored, reason) : storage_->remove(storageKey, reason);
            if (!ok) {
                // Committed in the record already when it was written: the rest goes out later.
                reportTrouble("refused to keep preference \"" + *it + "\" (" + reason + ")");
                return;
            }
            // A key leaves the set only after the storage took its change, so an early return
            // keeps the refused key and those after it for the next attempt.
            it = unsaved_.erase(it);
        }
        // Reached only with the set empty, so the record has done its work. If its removal fails,
        // the flag stays set and the next save deals with the record again.
        if (recordStored_ && storage_->remove(kStoragePreferenceBatchKey, reason)) recordStored_ = false;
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
    // Repeats merge: a key changed three times in a batch is written once, with the mirror's last
    // value.
    std::set<std::string> unsaved_;
    bool troubleReported_ = false;
    int batchDepth_ = 0;
    // True while a batch record is known to be in the storage; even a single change then goes
    // through the record.
    bool recordStored_ = false;
};

}  // namespace

std::unique_ptr<PreferenceStore> makeStoragePreferenceStore(std::unique_ptr<KeyValueStorage> storage) {
    return std::make_unique<StoragePreferenceStore>(std::move(storage));
}

}  // namespace engine
