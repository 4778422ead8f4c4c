#pragma once
// The SQLite-backed preference store behind openFilePreferenceStore. Private to the platform
// library and its tests: the game reaches the store only through preferences.h.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/store/preferences.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// How long one statement waits for another connection's lock before it gives up, in
/// milliseconds: well inside a frame, so a file held by another process never stalls play; the
/// write stays in memory and goes out with a later one.
inline constexpr int kPreferenceBusyTimeoutMs = 5;
/// How often a store whose file could not be opened tries it again, at a write, in seconds.
inline constexpr double kPreferenceRetrySeconds = 2.0;

/// Why a preference file could not be opened as it is.
struct PreferenceFileProblem {
    enum class Kind {
        /// Another connection holds the file locked: it is in use, so it is left alone.
        Locked,
        /// Trouble that says nothing about the data (disk full, I/O error, read-only file or
        /// folder, permissions, a folder or pipe where a file goes): the file is left alone.
        Unavailable,
        /// The file itself is damaged (not a database, corrupted, not our layout, another
        /// program's tables): it is moved aside.
        Damaged,
    };
    Kind kind = Kind::Damaged;
    std::string reason;
};

/// One SQLite file in WAL mode with synchronous=FULL: every write is committed and synced
/// before it returns. All values are also kept in a sorted in-memory mirror, which answers every
/// read; a write that fails is logged once and stays in the mirror (and is retried with the next
/// write), so the running game never sees a value go back.
class SqlitePreferenceStore final : public PreferenceStore {
public:
    /// Opens (creating when missing) the file at path and loads it. Returns null and fills
    /// *problem when the file cannot be used; the caller decides what to do with it.
    static std::unique_ptr<SqlitePreferenceStore> open(const std::string& path, PreferenceFileProblem* problem);
    ~SqlitePreferenceStore() override;

    std::optional<int> getInt(const std::string& key) const override;
    std::optional<std::string> getString(const std::string& key) const override;
    void setInt(const std::string& key, int value) override;
    void setString(const std::string& key, const std::string& value) override;
    bool hasKey(const std::string& key) const override;
    void deleteKey(const std::string& key) override;
    void deleteAll() override;
    std::vector<std::pair<std::string, PreferenceValue>> all() const override;
    bool flush() override;
    void beginBatch() override;
    void endBatch() override;

    /// The open connection, for tests that reach behind the store (limit its size, read pragmas).
    /// Owned by the store, valid while it lives.
    sqlite3* connection() const { return db_; }
    /// Number of changes held only in memory because writing them failed.
    size_t unsavedChangeCount() const { return unsavedKeys_.size() + (unsavedClear_ ? 1 : 0); }

private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    SqlitePreferenceStore(sqlite3* db, std::string path);
    bool prepareStatements(PreferenceFileProblem* problem);
    bool loadRows(PreferenceFileProblem* problem);
    /// Writes the mirror's value of each key (deleting absent ones), after clearing the table when
    /// asked, in one transaction. Returns false and sets *error on failure.
    bool writeKeys(const std::vector<std::string>& keys, bool clearFirst, std::string* error);
    bool writeKey(const std::string& key, std::string* error);
    /// Saves the change to key (or a full clear) together with every earlier unsaved change; inside
    /// a batch it is only gathered.
    void save(const std::string* key, bool clear);
    /// Writes every gathered or unsaved change in one transaction, logging the first failure of a
    /// spell of trouble (what names the change).
    void commit(const std::string& what);
    /// Writes what is kept in memory only; true when nothing is left unsaved.
    bool writeUnsaved(std::string* error);

    sqlite3* db_ = nullptr;
    std::string path_;
    std::unique_ptr<PreferenceStore> mirror_;
    Statement selectAll_, replaceInt_, replaceText_, deleteOne_, deleteEvery_;
    std::set<std::string> unsavedKeys_;
    bool unsavedClear_ = false;
    bool failureReported_ = false;
    int batchDepth_ = 0;
};

}  // namespace engine
