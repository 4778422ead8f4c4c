#pragma once
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

/// One stored value: a 32-bit integer or a string.
using PreferenceValue = std::variant<int, std::string>;

/// The key-value store behind the player's data. Every write is durable when it returns, except
/// inside a batch: there the writes are gathered and made durable together, all or none, when the
/// outermost batch ends. Reads inside a batch see its pending writes.
/// A key holds one value; writing an integer over a string (or back) replaces it.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;
    virtual std::optional<int> getInt(const std::string& key) const = 0;
    virtual std::optional<std::string> getString(const std::string& key) const = 0;
    virtual void setInt(const std::string& key, int value) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual bool hasKey(const std::string& key) const = 0;
    virtual void deleteKey(const std::string& key) = 0;
    virtual void deleteAll() = 0;
    /// Every key with its value, sorted by key (the state file lists them).
    virtual std::vector<std::pair<std::string, PreferenceValue>> all() const = 0;
    /// Tries once more to save what could not be saved (the host calls it at exit). True when
    /// nothing is left unsaved.
    virtual bool flush() { return true; }
    /// Starts gathering writes; batches nest, and only the outermost end commits.
    virtual void beginBatch() {}
    /// Ends the innermost batch; ending the outermost one commits every write gathered in it as
    /// one. An end without a begin does nothing.
    virtual void endBatch() {}
};

/// A store kept in memory only (tests).
std::unique_ptr<PreferenceStore> makeMemoryPreferenceStore();

/// A store in one SQLite file (WAL journal). Never throws, never crashes, never blocks a frame.
/// - A damaged file (not a database, corrupt, not our layout, another program's tables) is moved
///   aside (its name gains ".broken-<n>"), one clear error line is logged, and the store starts
///   empty.
/// - Trouble that is not damage (a full disk, an I/O error, a read-only file or folder, missing
///   rights, a lock held by another process, a folder or pipe where the file or its -wal/-shm go)
///   never moves the file: its values are read where that can be done without writing, play goes
///   on in memory with one line, and the changes are written once the file can be opened again
///   (tried at writes, at flush() and at the end). A file whose values could not be read is never
///   written in that run.
/// Error lines go to the debug log and to standard error, naming the file.
/// *recoveredFromDamage (when given) tells whether the file had to be moved aside.
std::unique_ptr<PreferenceStore> openFilePreferenceStore(const std::string& path, bool* recoveredFromDamage = nullptr);

/// What happened while a preference file was opened (the long form of recoveredFromDamage).
struct PreferenceStoreOpenReport {
    /// The file (with its -wal/-shm) was moved aside to movedAsideTo and a fresh file started.
    bool movedAside = false;
    std::string movedAsideTo;
    /// The file could not be used as it is: the values live in memory for now.
    bool memoryOnly = false;
    /// With memoryOnly: the file's values were read (or there was no file), so this run starts
    /// from them and saves its changes once the file can be written.
    bool valuesRead = false;
    /// Why the file could not be used as it was; empty when it opened cleanly.
    std::string reason;
};

/// As above, filling *report; never null.
std::unique_ptr<PreferenceStore> openFilePreferenceStore(const std::string& path, PreferenceStoreOpenReport& report);

/// The store the game uses; an in-memory store until the host installs another.
class Preferences {
public:
    static PreferenceStore& store();
    /// Takes ownership; a null store installs a fresh in-memory one.
    static void install(std::unique_ptr<PreferenceStore> store);

    static int GetInt(const std::string& key, int defaultValue = 0);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);

    /// One player action's writes as one commit: every key written while a Batch lives (on the
    /// installed store) is saved together when the outermost Batch ends, so a kill or a crash
    /// keeps all of them or none. Nested Batches join the outer one.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };
};

}  // namespace engine
