#pragma once
// The preference store over a plain string key-value storage (the browser's localStorage).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/preferences.h"

namespace engine {

/// A storage of string values under string keys that may refuse a write (full, or switched off
/// by the user). Every accepted write is kept at once.
class KeyValueStorage {
public:
    virtual ~KeyValueStorage() = default;
    /// False when the storage cannot be used at all; reason says why.
    virtual bool available(std::string& reason) const = 0;
    virtual std::vector<std::string> keys() const = 0;
    virtual std::optional<std::string> read(const std::string& key) const = 0;
    /// False (with the reason) when the write was refused.
    virtual bool write(const std::string& key, const std::string& value, std::string& reason) = 0;
    virtual bool remove(const std::string& key, std::string& reason) = 0;
};

/// Keys of the store sit in the storage under this prefix, so the page's own keys stay apart.
inline constexpr const char* kStoragePreferencePrefix = "ringblade/";
/// A batch of several changes is first kept whole under this key (one write: the commit), then
/// written out key by key, then removed; a batch found here at start was cut short and is
/// written out again.
inline constexpr const char* kStoragePreferenceBatchKey = "ringblade:batch";

/// The preference store kept in a KeyValueStorage: integers as "i:<decimal>", strings as
/// "s:<text>". Reads come from an in-memory mirror loaded at start; every change is written
/// through at once. A storage that is missing or refuses a write is reported once (one error
/// line naming the reason) and play goes on from memory; each later change retries every change
/// not yet kept, so the storage catches up as soon as it takes writes again. The changes of a
/// batch are committed as one record (kStoragePreferenceBatchKey).
std::unique_ptr<PreferenceStore> makeStoragePreferenceStore(std::unique_ptr<KeyValueStorage> storage);

}  // namespace engine
