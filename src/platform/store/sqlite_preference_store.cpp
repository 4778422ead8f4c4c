#include "platform/store/sqlite_preference_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "platform/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Kind = PreferenceFileProblem::Kind;

// The kind column: which of the two value columns holds the value.
constexpr int kKindInteger = 0;
constexpr int kKindText = 1;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS preferences ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " int_value INTEGER,"
    " text_value TEXT)";

std::string describe(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    const char* detail = db ? sqlite3_errmsg(db) : nullptr;
    if (detail && text != detail) text += std::string(": ") + detail;
    return text;
}

/// Sorts an SQLite failure into what we may do about the file. Only what SQLite itself calls
/// damage counts as damage; a full disk, an I/O error, a file or folder we may not write, a
/// lock or a companion file we cannot open say nothing about the player's data, which is kept.
Kind classify(int rc) {
    switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Kind::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Kind::Locked;
    default:
        return Kind::Unavailable;
    }
}

bool fail(PreferenceFileProblem* problem, Kind kind, std::string reason) {
    problem->kind = kind;
    problem->reason = std::move(reason);
    return false;
}

bool failWith(PreferenceFileProblem* problem, sqlite3* db, int rc) { return fail(problem, classify(rc), describe(db, rc)); }

/// Runs a fixed statement (no parameters) and returns the text of its first row's first column,
/// or an empty string when it yields no row.
bool queryText(sqlite3* db, const char* sql, std::string* firstValue, PreferenceFileProblem* problem) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        return failWith(problem, db, rc);
    }
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        *firstValue = text ? reinterpret_cast<const char*>(text) : "";
    } else {
        firstValue->clear();
    }
    // Drain the rest so that the statement's own errors surface here.
    while (rc == SQLITE_ROW) rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) return failWith(problem, db, rc);
    return true;
}

/// Checks a fresh connection and creates the table when missing. Nothing here changes a file that
/// holds something else, so a file we refuse is moved aside exactly as we found it.
bool checkAndCreate(sqlite3* db, PreferenceFileProblem* problem) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kPreferenceBusyTimeoutMs);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    if (sqlite3_db_readonly(db, "main") == 1) return fail(problem, Kind::Unavailable, "the file is read-only");
    std::string value;
    if (!queryText(db, "PRAGMA trusted_schema = OFF", &value, problem)) return false;
    if (!queryText(db, "PRAGMA quick_check", &value, problem)) return false;
    if (value != "ok") return fail(problem, Kind::Damaged, "integrity check failed: " + value);
    // A database that holds tables but not ours belongs to something else: ours is not added to
    // it, and it is moved aside as it is.
    std::string otherTable;
    if (!queryText(db,
                   "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"
                   " AND NOT EXISTS (SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'preferences')",
                   &otherTable, problem))
        return false;
    if (!otherTable.empty())
        return fail(problem, Kind::Damaged, "not a preferences file: it holds other tables (\"" + otherTable + "\")");
    char* message = nullptr;
    int rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        std::string reason = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        return fail(problem, classify(rc), reason);
    }
    return true;
}

/// Switches a checked connection to the WAL journal, synced at checkpoints.
bool useWalJournal(sqlite3* db, PreferenceFileProblem* problem) {
    std::string value;
    if (!queryText(db, "PRAGMA journal_mode = WAL", &value, problem)) return false;
    if (value != "wal") return fail(problem, Kind::Unavailable, "cannot switch to the WAL journal (got \"" + value + "\")");
    // NORMAL: a commit is in the log (written, not yet flushed to the medium) when the write
    // returns, so it survives a crash or kill of the program; only a power cut or a crash of the
    // system itself can take the last few writes back. FULL flushed the log at every commit: a
    // 600 s autoplay run made 69 such flushes, about 8 ms each on our disk (half a frame per coin
    // picked up, more on a phone's flash), against 12 at checkpoints now.
    return queryText(db, "PRAGMA synchronous = NORMAL", &value, problem);
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(statement, column)));
}

/// Runs a prepared write statement once and makes it ready for the next use.
int runOnce(sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc;
}

int bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

/// Copies one row of "SELECT key, kind, int_value, text_value" into values. An integer beyond
/// 32 bits reads as the nearest 32-bit value; a row whose kind and value do not match is not read.
bool loadRow(sqlite3_stmt* statement, PreferenceStore& values) {
    const std::string key = columnText(statement, 0);
    const int kind = sqlite3_column_int(statement, 1);
    if (kind == kKindInteger && sqlite3_column_type(statement, 2) == SQLITE_INTEGER) {
        const sqlite3_int64 value = sqlite3_column_int64(statement, 2);
        values.setInt(key, int(std::clamp<sqlite3_int64>(value, INT_MIN, INT_MAX)));
        return true;
    }
    if (kind == kKindText && sqlite3_column_type(statement, 3) != SQLITE_NULL) {
        values.setString(key, columnText(statement, 3));
        return true;
    }
    return false;
}

bool pathExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm"};

/// Renames path and its -wal/-shm to "<path>.broken-<n>" (plus the same suffixes) with the first
/// free n. Returns the new name of the main file, or nothing with *error set.
std::optional<std::string> moveAside(const std::string& path, std::string* error) {
    std::string aside;
    for (int n = 1;; ++n) {
        if (n > 10000) {
            *error = "no free .broken-<n> name";
            return std::nullopt;
        }
        aside = path + ".broken-" + std::to_string(n);
        bool taken = pathExists(aside);
        for (const char* suffix : kCompanionSuffixes) taken = taken || pathExists(aside + suffix);
        if (!taken) break;
    }
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        *error = "cannot rename it: " + ec.message();
        return std::nullopt;
    }
    for (const char* suffix : kCompanionSuffixes) {
        const std::string companion = path + suffix;
        if (!pathExists(companion)) continue;
        fs::rename(companion, aside + suffix, ec);
        // An old log left beside a fresh file would be replayed into it, so it must go one way
        // or the other.
        if (ec) fs::remove(companion, ec);
        if (ec) {
            *error = "cannot move " + companion + ": " + ec.message();
            return std::nullopt;
        }
    }
    return aside;
}

/// What sits at path: nothing, a regular file, or something SQLite must not open (a directory,
/// a named pipe whose read would wait for ever, a device).
enum class Entry { Missing, RegularFile, Other };

Entry entryAt(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return pathExists(path) ? Entry::Other : Entry::Missing;
    if (ec) return Entry::Other;
    return status.type() == fs::file_type::regular ? Entry::RegularFile : Entry::Other;
}

/// The files SQLite may open beside the store: a pipe at any of them would hold its open up.
constexpr const char* kOpenedCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

/// Refuses, before SQLite opens anything, a file or companion that is not a regular file, and a
/// file, companion or folder we may not read and write: SQLite would otherwise make -wal/-shm files
/// that copy the file's read-only mode and stay in the way after the player has mended it.
bool checkEntries(const std::string& path, PreferenceFileProblem* problem) {
    if (entryAt(path) == Entry::Other) return fail(problem, Kind::Unavailable, path + " is not a regular file");
    for (const char* suffix : kOpenedCompanionSuffixes)
        if (entryAt(path + suffix) == Entry::Other)
            return fail(problem, Kind::Unavailable, path + suffix + " is not a regular file");
    auto refused = [](const std::string& file) -> const char* {
        if (::access(file.c_str(), R_OK) != 0) return "cannot be read";
        return ::access(file.c_str(), W_OK) != 0 ? "cannot be written" : nullptr;
    };
    if (entryAt(path) == Entry::RegularFile)
        if (const char* what = refused(path))
            return fail(problem, Kind::Unavailable, std::string("the file ") + what + " (" + std::strerror(errno) + ")");
    for (const char* suffix : kOpenedCompanionSuffixes)
        if (entryAt(path + suffix) == Entry::RegularFile)
            if (const char* what = refused(path + suffix))
                return fail(problem, Kind::Unavailable, path + suffix + " " + what + " (" + std::strerror(errno) + ")");
    std::string folder = fs::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    if (fs::is_directory(folder) && ::access(folder.c_str(), W_OK | X_OK) != 0)
        return fail(problem, Kind::Unavailable, "the folder " + folder + " cannot be written (" + std::strerror(errno) + ")");
    return true;
}

/// Reads every row of a file we may not write, without changing it. Tries the main file alone
/// (immutable) when no log can hold newer values and no other process holds it, then a read-only
/// connection. Returns false when the values could not be read for certain.
bool readValuesWithoutWriting(const std::string& path, bool fileIsLocked, PreferenceStore& into) {
    if (entryAt(path) != Entry::RegularFile) return false;
    std::error_code ec;
    const std::string log = path + "-wal";
    const bool logMayHoldValues = entryAt(log) == Entry::RegularFile && fs::file_size(log, ec) > 0;
    struct Attempt {
        std::string name;
        int flags;
    };
    std::vector<Attempt> attempts;
    // Reading the main file alone ignores locks too: never while another process may be writing.
    // It creates nothing beside the file, so it goes first.
    if (!logMayHoldValues && !fileIsLocked) {
        // A URI so that the main file is read as it stands, without a log or shared memory.
        std::string escaped;
        for (char c : fs::absolute(path, ec).string()) {
            if (c == '%' || c == '?' || c == '#') {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", unsigned(static_cast<unsigned char>(c)));
                escaped += hex;
            } else {
                escaped += c;
            }
        }
        attempts.push_back({"file:" + escaped + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI});
    }
    if (entryAt(log) != Entry::Other && entryAt(path + "-shm") != Entry::Other && entryAt(path + "-journal") != Entry::Other)
        attempts.push_back({path, SQLITE_OPEN_READONLY});
    for (const Attempt& attempt : attempts) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(attempt.name.c_str(), &db, attempt.flags, nullptr);
        bool read = false;
        auto values = makeMemoryPreferenceStore();
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, kPreferenceBusyTimeoutMs);
            sqlite3_stmt* statement = nullptr;
            rc = sqlite3_prepare_v2(db, "SELECT key, kind, int_value, text_value FROM preferences", -1, &statement, nullptr);
            if (rc == SQLITE_OK) {
                while ((rc = sqlite3_step(statement)) == SQLITE_ROW) loadRow(statement, *values);
                read = rc == SQLITE_DONE;
            } else {
                // No table yet: an empty file is a fresh store with nothing in it.
                std::string noTable;
                PreferenceFileProblem ignored;
                read = queryText(db, "SELECT count(*) FROM sqlite_schema", &noTable, &ignored) && noTable == "0";
            }
            sqlite3_finalize(statement);
        }
        sqlite3_close_v2(db);
        if (read) {
            for (const auto& [key, value] : values->all()) {
                if (const int* number = std::get_if<int>(&value)) into.setInt(key, *number);
                else into.setString(key, std::get<std::string>(value));
            }
            return true;
        }
    }
    return false;
}

std::string describeSaving(bool valuesRead) {
    return valuesRead ? "playing on with its values in memory and saving them when it can be written again"
                      : "playing on in memory for this run; the file is left as it is";
}

/// The store of a file in trouble: the values live in memory, and every change is kept to be
/// written once the file opens again. An attempt is made at a write at most every
/// kPreferenceRetrySeconds, and once more at flush() and at the end. When the file's values could
/// not be read, nothing is ever written to it: this run's values are not the player's.
class PendingPreferenceStore final : public PreferenceStore {
public:
    PendingPreferenceStore(std::string path, std::unique_ptr<PreferenceStore> values, bool mayWrite)
        : path_(std::move(path)), values_(std::move(values)), mayWrite_(mayWrite),
          lastAttempt_(std::chrono::steady_clock::now()) {}
    ~PendingPreferenceStore() override { flush(); }

    std::optional<int> getInt(const std::string& key) const override { return values_->getInt(key); }
    std::optional<std::string> getString(const std::string& key) const override { return values_->getString(key); }
    bool hasKey(const std::string& key) const override { return values_->hasKey(key); }
    std::vector<std::pair<std::string, PreferenceValue>> all() const override { return values_->all(); }

    void setInt(const std::string& key, int value) override {
        values_->setInt(key, value);
        changed(&key);
    }
    void setString(const std::string& key, const std::string& value) override {
        values_->setString(key, value);
        changed(&key);
    }
    void deleteKey(const std::string& key) override {
        values_->deleteKey(key);
        changed(&key);
    }
    void deleteAll() override {
        values_->deleteAll();
        changed(nullptr);
    }

    void beginBatch() override {
        ++batchDepth_;
        if (file_) file_->beginBatch();
    }
    void endBatch() override {
        if (batchDepth_ == 0) return;
        --batchDepth_;
        if (file_) {
            file_->endBatch();
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (batchDepth_ == 0 && mayWrite_ && !changedKeys_.empty() &&
            now - lastAttempt_ >= std::chrono::duration<double>(kPreferenceRetrySeconds))
            reconnect();
    }

    bool flush() override {
        if (file_) return file_->flush();
        if (!mayWrite_ || (changedKeys_.empty() && !cleared_)) return changedKeys_.empty() && !cleared_;
        return reconnect();
    }

private:
    void changed(const std::string* key) {
        if (file_) {
            passOn(key);
            return;
        }
        if (key) {
            changedKeys_.insert(*key);
        } else {
            cleared_ = true;
            changedKeys_.clear();
        }
        // The file is taken up again only between batches, so a batch goes to it whole.
        const auto now = std::chrono::steady_clock::now();
        if (batchDepth_ == 0 && mayWrite_ && now - lastAttempt_ >= std::chrono::duration<double>(kPreferenceRetrySeconds))
            reconnect();
    }

    void passOn(const std::string* key) {
        if (!key) {
            file_->deleteAll();
        } else if (auto number = values_->getInt(*key)) {
            file_->setInt(*key, *number);
        } else if (auto text = values_->getString(*key)) {
            file_->setString(*key, *text);
        } else {
            file_->deleteKey(*key);
        }
    }

    bool reconnect() {
        lastAttempt_ = std::chrono::steady_clock::now();
        PreferenceFileProblem problem;
        auto file = SqlitePreferenceStore::open(path_, &problem);
        if (!file) {
            // Something else now sits there: leave it alone for the rest of the run.
            if (problem.kind == PreferenceFileProblem::Kind::Damaged) mayWrite_ = false;
            return false;
        }
        file_ = std::move(file);
        file_->beginBatch();
        if (cleared_) passOn(nullptr);
        for (const std::string& key : changedKeys_) passOn(&key);
        file_->endBatch();
        changedKeys_.clear();
        cleared_ = false;
        const bool saved = file_->unsavedChangeCount() == 0;
        if (saved) DebugLog::log("Preferences file " + path_ + " can be written again; this run's changes are saved");
        return saved;
    }

    std::string path_;
    std::unique_ptr<PreferenceStore> values_;
    bool mayWrite_;
    std::chrono::steady_clock::time_point lastAttempt_;
    std::set<std::string> changedKeys_;
    bool cleared_ = false;
    int batchDepth_ = 0;
    std::unique_ptr<SqlitePreferenceStore> file_;
};

std::unique_ptr<PreferenceStore> makePendingPreferenceStore(std::string path, std::unique_ptr<PreferenceStore> values,
                                                            bool mayWrite) {
    return std::make_unique<PendingPreferenceStore>(std::move(path), std::move(values), mayWrite);
}

std::unique_ptr<PreferenceStore> openOrFallBack(const std::string& path, PreferenceStoreOpenReport& report) {
    report = {};
    const bool existed = pathExists(path);
    PreferenceFileProblem problem;
    if (auto store = SqlitePreferenceStore::open(path, &problem)) return store;
    report.reason = problem.reason;
    const std::string head = "Preferences file " + path;
    // A file we did not find is not ours to move; neither is one that another process holds.
    if (problem.kind == Kind::Damaged && existed) {
        std::string moveError;
        if (auto aside = moveAside(path, &moveError)) {
            report.movedAside = true;
            report.movedAsideTo = *aside;
            PreferenceFileProblem freshProblem;
            if (auto fresh = SqlitePreferenceStore::open(path, &freshProblem)) {
                DebugLog::fault(head + " is damaged (" + problem.reason + "); moved it aside to " + *aside +
                                " and started with defaults");
                return fresh;
            }
            DebugLog::fault(head + " is damaged (" + problem.reason + "); moved it aside to " + *aside +
                            ", but a fresh file failed too (" + freshProblem.reason +
                            "); keeping preferences in memory for this run");
        } else {
            DebugLog::fault(head + " is damaged (" + problem.reason + ") and cannot be moved aside (" + moveError +
                            "); keeping preferences in memory for this run");
        }
        report.memoryOnly = true;
        return makeMemoryPreferenceStore();
    }
    // Trouble, not damage: the file is kept. Its values are read where that is possible without
    // writing, and saved again once the file can be written.
    auto values = makeMemoryPreferenceStore();
    const bool valuesRead = existed ? readValuesWithoutWriting(path, problem.kind == Kind::Locked, *values) : true;
    // A file the player may not even read is not said to be one we cannot write.
    const bool unreadable = existed && entryAt(path) == Entry::RegularFile && ::access(path.c_str(), R_OK) != 0;
    const char* what = problem.kind == Kind::Locked ? " is in use by another process ("
                       : unreadable                 ? " cannot be read ("
                                                    : " cannot be written (";
    DebugLog::fault(head + what + problem.reason + "); " + describeSaving(valuesRead));
    report.memoryOnly = true;
    report.valuesRead = valuesRead;
    return makePendingPreferenceStore(path, std::move(values), valuesRead);
}

}  // namespace

void SqlitePreferenceStore::StatementDeleter::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SqlitePreferenceStore::SqlitePreferenceStore(sqlite3* db, std::string path)
    : db_(db), path_(std::move(path)), mirror_(makeMemoryPreferenceStore()) {}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    // Once more at the end, for what a passing problem kept in memory.
    std::string error;
    if (!writeUnsaved(&error))
        std::fprintf(stderr, "ERROR: %zu preference changes could not be saved to %s (%s)\n", unsavedChangeCount(),
                     path_.c_str(), error.c_str());
    selectAll_.reset();
    replaceInt_.reset();
    replaceText_.reset();
    deleteOne_.reset();
    deleteEvery_.reset();
    // The last connection to close checkpoints the log into the file and removes it.
    sqlite3_close_v2(db_);
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::open(const std::string& path,
                                                                   PreferenceFileProblem* problem) {
    if (!checkEntries(path, problem)) return nullptr;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        fail(problem, (rc & 0xff) == SQLITE_CANTOPEN && !pathExists(path) ? Kind::Unavailable : classify(rc),
             describe(db, rc));
        sqlite3_close_v2(db);
        return nullptr;
    }
    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(db, path));
    // The statements are prepared before the journal is switched: a table of another layout fails
    // them, and the file is then still untouched.
    if (!checkAndCreate(db, problem) || !store->prepareStatements(problem) || !useWalJournal(db, problem) ||
        !store->loadRows(problem))
        return nullptr;
    return store;
}

bool SqlitePreferenceStore::prepareStatements(PreferenceFileProblem* problem) {
    struct Wanted {
        Statement* slot;
        const char* sql;
    };
    const Wanted wanted[] = {
        {&selectAll_, "SELECT key, kind, int_value, text_value FROM preferences"},
        {&replaceInt_, "INSERT OR REPLACE INTO preferences (key, kind, int_value, text_value) VALUES (?1, 0, ?2, NULL)"},
        {&replaceText_, "INSERT OR REPLACE INTO preferences (key, kind, int_value, text_value) VALUES (?1, 1, NULL, ?2)"},
        {&deleteOne_, "DELETE FROM preferences WHERE key = ?1"},
        {&deleteEvery_, "DELETE FROM preferences"},
    };
    for (const Wanted& each : wanted) {
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v3(db_, each.sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        each.slot->reset(statement);
        // A table of another layout under our name means the file is not ours.
        if ((rc & 0xff) == SQLITE_ERROR) return fail(problem, Kind::Damaged, "not our table layout: " + describe(db_, rc));
        if (rc != SQLITE_OK) return failWith(problem, db_, rc);
    }
    return true;
}

bool SqlitePreferenceStore::loadRows(PreferenceFileProblem* problem) {
    sqlite3_stmt* statement = selectAll_.get();
    int skipped = 0;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        if (!loadRow(statement, *mirror_)) ++skipped;
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE) return failWith(problem, db_, rc);
    if (skipped > 0)
        DebugLog::fault("Preferences file " + path_ + ": skipped " + std::to_string(skipped) +
                        " unreadable entries (they read as absent and stay in the file until written)");
    return true;
}

std::optional<int> SqlitePreferenceStore::getInt(const std::string& key) const { return mirror_->getInt(key); }
std::optional<std::string> SqlitePreferenceStore::getString(const std::string& key) const {
    return mirror_->getString(key);
}
bool SqlitePreferenceStore::hasKey(const std::string& key) const { return mirror_->hasKey(key); }
std::vector<std::pair<std::string, PreferenceValue>> SqlitePreferenceStore::all() const { return mirror_->all(); }

void SqlitePreferenceStore::setInt(const std::string& key, int value) {
    mirror_->setInt(key, value);
    save(&key, false);
}

void SqlitePreferenceStore::setString(const std::string& key, const std::string& value) {
    mirror_->setString(key, value);
    save(&key, false);
}

void SqlitePreferenceStore::deleteKey(const std::string& key) {
    mirror_->deleteKey(key);
    save(&key, false);
}

void SqlitePreferenceStore::deleteAll() {
    mirror_->deleteAll();
    save(nullptr, true);
}

namespace {

/// The kill tool's hook: with RINGBLADE_KILL_AT_STORE_WRITE=N the process kills itself just before
/// the N-th row this process writes (or clears) in a preference file, so that every point between
/// two writes can be tried.
void killHereWhenAsked() {
    static long writesBeforeKill = [] {
        const char* text = std::getenv("RINGBLADE_KILL_AT_STORE_WRITE");
        return text ? std::strtol(text, nullptr, 10) : 0L;
    }();
    if (writesBeforeKill <= 0) return;
    if (--writesBeforeKill == 0) std::raise(SIGKILL);
}

}  // namespace

bool SqlitePreferenceStore::writeKey(const std::string& key, std::string* error) {
    killHereWhenAsked();
    sqlite3_stmt* statement = nullptr;
    int rc = SQLITE_OK;
    if (auto number = mirror_->getInt(key)) {
        statement = replaceInt_.get();
        rc = bindText(statement, 1, key);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(statement, 2, *number);
    } else if (auto text = mirror_->getString(key)) {
        statement = replaceText_.get();
        rc = bindText(statement, 1, key);
        if (rc == SQLITE_OK) rc = bindText(statement, 2, *text);
    } else {
        statement = deleteOne_.get();
        rc = bindText(statement, 1, key);
    }
    if (rc == SQLITE_OK) rc = runOnce(statement);
    else sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE) return true;
    *error = describe(db_, rc);
    return false;
}

bool SqlitePreferenceStore::writeKeys(const std::vector<std::string>& keys, bool clearFirst, std::string* error) {
    const bool transaction = clearFirst || keys.size() > 1;
    auto execute = [&](const char* sql) {
        int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) *error = describe(db_, rc);
        return rc == SQLITE_OK;
    };
    if (transaction && !execute("BEGIN IMMEDIATE")) return false;
    bool ok = true;
    if (clearFirst) {
        killHereWhenAsked();
        int rc = runOnce(deleteEvery_.get());
        if (rc != SQLITE_DONE) {
            *error = describe(db_, rc);
            ok = false;
        }
    }
    for (size_t i = 0; ok && i < keys.size(); ++i) ok = writeKey(keys[i], error);
    if (transaction) {
        if (ok) ok = execute("COMMIT");
        // Some failures (disk full, I/O) roll the transaction back by themselves.
        if (!ok && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return ok;
}

void SqlitePreferenceStore::save(const std::string* key, bool clear) {
    if (clear) {
        unsavedClear_ = true;
        unsavedKeys_.clear();
    }
    if (key) unsavedKeys_.insert(*key);
    if (batchDepth_ > 0) return;
    commit(key ? "preference \"" + *key + "\"" : std::string("the cleared preferences"));
}

void SqlitePreferenceStore::commit(const std::string& what) {
    std::string error;
    if (writeUnsaved(&error)) return;
    // One line per spell of trouble, not one per write: the game writes at every coin.
    if (failureReported_) return;
    failureReported_ = true;
    DebugLog::fault("Could not save " + what + " to " + path_ + " (" + error +
                    "); keeping it in memory and saving it with the next write");
}

void SqlitePreferenceStore::beginBatch() { ++batchDepth_; }

void SqlitePreferenceStore::endBatch() {
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    if (unsavedKeys_.size() == 1 && !unsavedClear_) commit("preference \"" + *unsavedKeys_.begin() + "\"");
    else commit(std::to_string(unsavedChangeCount()) + " preference changes");
}

bool SqlitePreferenceStore::writeUnsaved(std::string* error) {
    if (unsavedKeys_.empty() && !unsavedClear_) return true;
    // Earlier failed changes ride along, so the file catches up as soon as writing works again.
    const std::vector<std::string> keys(unsavedKeys_.begin(), unsavedKeys_.end());
    if (!writeKeys(keys, unsavedClear_, error)) return false;
    unsavedKeys_.clear();
    unsavedClear_ = false;
    if (failureReported_) {
        failureReported_ = false;
        DebugLog::log("Preferences file " + path_ + " can be written again; the changes kept in memory are saved");
    }
    return true;
}

bool SqlitePreferenceStore::flush() {
    std::string error;
    if (writeUnsaved(&error)) return true;
    DebugLog::fault(std::to_string(unsavedChangeCount()) + " preference changes could not be saved to " + path_ + " (" +
                    error + ")");
    failureReported_ = true;
    return false;
}

std::unique_ptr<PreferenceStore> openFilePreferenceStore(const std::string& path, PreferenceStoreOpenReport& report) {
    try {
        return openOrFallBack(path, report);
    } catch (const std::exception& e) {
        DebugLog::error("Preferences file " + path + " could not be opened (" + e.what() +
                        "); keeping preferences in memory for this run");
        report.memoryOnly = true;
        return makeMemoryPreferenceStore();
    }
}

std::unique_ptr<PreferenceStore> openFilePreferenceStore(const std::string& path, bool* recoveredFromDamage) {
    PreferenceStoreOpenReport report;
    auto store = openFilePreferenceStore(path, report);
    if (recoveredFromDamage) *recoveredFromDamage = report.movedAside;
    return store;
}

}  // namespace engine
