#include "platform/store/sqlite_preference_store.h"

#include <sqlite3.h>

#include <climits>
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

/// Sorts an SQLite failure at open time into what we may do about the file.
Kind classify(int rc) {
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Kind::Locked;
    case SQLITE_FULL:
    case SQLITE_NOMEM:
        return Kind::Unavailable;
    default:
        return Kind::Damaged;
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
    if (sqlite3_db_readonly(db, "main") == 1) return fail(problem, Kind::Damaged, "the file is read-only");
    std::string value;
    if (!queryText(db, "PRAGMA trusted_schema = OFF", &value, problem)) return false;
    if (!queryText(db, "PRAGMA quick_check", &value, problem)) return false;
    if (value != "ok") return fail(problem, Kind::Damaged, "integrity check failed: " + value);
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
    if (value != "wal") return fail(problem, Kind::Damaged, "cannot switch to the WAL journal (got \"" + value + "\")");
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
                DebugLog::error(head + " could not be used (" + problem.reason + "); moved it aside to " + *aside +
                                " and started with defaults");
                return fresh;
            }
            DebugLog::error(head + " could not be used (" + problem.reason + "); moved it aside to " + *aside +
                            ", but a fresh file failed too (" + freshProblem.reason +
                            "); keeping preferences in memory for this run");
        } else {
            DebugLog::error(head + " could not be used (" + problem.reason + ") nor moved aside (" + moveError +
                            "); keeping preferences in memory for this run");
        }
    } else if (problem.kind == Kind::Locked) {
        DebugLog::error(head + " is in use by another process (" + problem.reason +
                        "); keeping preferences in memory for this run and leaving the file as it is");
    } else {
        DebugLog::error(head + " could not be opened (" + problem.reason +
                        "); keeping preferences in memory for this run");
    }
    report.memoryOnly = true;
    return makeMemoryPreferenceStore();
}

}  // namespace

void SqlitePreferenceStore::StatementDeleter::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SqlitePreferenceStore::SqlitePreferenceStore(sqlite3* db, std::string path)
    : db_(db), path_(std::move(path)), mirror_(makeMemoryPreferenceStore()) {}

SqlitePreferenceStore::~SqlitePreferenceStore() {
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
        if (rc != SQLITE_OK) return failWith(problem, db_, rc);
    }
    return true;
}

bool SqlitePreferenceStore::loadRows(PreferenceFileProblem* problem) {
    sqlite3_stmt* statement = selectAll_.get();
    int skipped = 0;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const std::string key = columnText(statement, 0);
        const int kind = sqlite3_column_int(statement, 1);
        if (kind == kKindInteger && sqlite3_column_type(statement, 2) == SQLITE_INTEGER) {
            const sqlite3_int64 value = sqlite3_column_int64(statement, 2);
            if (value >= INT_MIN && value <= INT_MAX) {
                mirror_->setInt(key, int(value));
                continue;
            }
        } else if (kind == kKindText && sqlite3_column_type(statement, 3) != SQLITE_NULL) {
            mirror_->setString(key, columnText(statement, 3));
            continue;
        }
        ++skipped;
    }
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE) return failWith(problem, db_, rc);
    if (skipped > 0)
        DebugLog::error("Preferences file " + path_ + ": skipped " + std::to_string(skipped) + " unreadable entries");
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

bool SqlitePreferenceStore::writeKey(const std::string& key, std::string* error) {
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
    // Earlier failed changes ride along, so the file catches up as soon as writing works again.
    const std::vector<std::string> keys(unsavedKeys_.begin(), unsavedKeys_.end());
    std::string error;
    if (writeKeys(keys, unsavedClear_, &error)) {
        unsavedKeys_.clear();
        unsavedClear_ = false;
        return;
    }
    const std::string what = key ? "preference \"" + *key + "\"" : std::string("the cleared preferences");
    DebugLog::error("Could not save " + what + " to " + path_ + " (" + error + "); keeping it in memory for this run");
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
