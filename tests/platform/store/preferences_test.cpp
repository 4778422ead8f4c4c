/*
 * Holds the memory and file stores to one shared contract, then puts the file store through kills,
 * damaged bytes, locks, a file that cannot grow and folders that cannot be made. Each fixture test
 * works in its own folder, and what was really saved is judged by opening the path again or
 * through a raw SQLite connection that bypasses the store. Errors are judged by counting lines in
 * DebugLog, which the whole process shares, so SetUp empties it and some tests empty it again
 * right before the step they watch.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/store/player_data_folder.h"
#include "platform/core/log.h"
#include "platform/store/preferences.h"
#include "platform/store/sqlite_preference_store.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using Entries = std::vector<std::pair<std::string, PreferenceValue>>;

/// A fresh folder per test, removed afterwards; the debug log starts empty.
class PreferenceFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ringblade-prefs-XXXXXX").string();
        // mkdtemp fills in the X's inside pattern itself, so pattern is the real folder name from
        // here on. A fatal failure here keeps the test body from running.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "prefs.sqlite").string();
        DebugLog::clear();
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload does not throw, so a failed clean-up cannot turn a passing test
        // into a failing one.
        fs::remove_all(dir_, ec);
    }

    static int errorLineCount() {
        int count = 0;
        for (const auto& line : DebugLog::lines()) count += line.isError ? 1 : 0;
        return count;
    }
    // Returns an empty string when there is no error line, so a search for a path in it fails
    // instead of crashing.
    static std::string firstErrorLine() {
        for (const auto& line : DebugLog::lines())
            if (line.isError) return line.text;
        return "";
    }

    fs::path dir_;
    std::string path_;
};

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A negative offset replaces the whole file. Otherwise only the bytes from the offset on are
// overwritten and the rest stays, which requires that the file exists.
void writeBytes(const std::string& path, const std::string& bytes, std::streamoff offset = -1) {
    std::fstream out;
    if (offset < 0) {
        out.open(path, std::ios::binary | std::ios::out | std::ios::trunc);
    } else {
        // Opening for input as well is what keeps the present contents; output alone would
        // truncate the file.
        out.open(path, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(offset);
    }
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

/// A raw connection beside the store, as another process would have it.
struct RawConnection {
    // This uses EXPECT because gtest's ASSERT macros return from the function and cannot be used
    // in a constructor.
    explicit RawConnection(const std::string& path) { EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK); }
    // Closing also rolls back a transaction that is still open.
    ~RawConnection() { sqlite3_close(db); }
    int exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    // Gives the first column of the first row. SQLite converts numbers to text, so a count
    // compares as "3"; a statement that fails or finds no row gives an empty string.
    std::string text(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        std::string result;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        return result;
    }
    sqlite3* db = nullptr;
};

// ---- The store contract, for the memory store and the file store alike ----

struct StoreKind {
    const char* name;
    // The memory kind ignores the path, so both kinds can run the same tests.
    std::function<std::unique_ptr<PreferenceStore>(const std::string& path)> open;
};

class PreferenceStoreContract : public PreferenceFileTest, public ::testing::WithParamInterface<StoreKind> {
protected:
    std::unique_ptr<PreferenceStore> open() { return GetParam().open(path_); }
};

// Absent is told apart from a stored 0 or an empty string: reads give nullopt, not a default
// value.
TEST_P(PreferenceStoreContract, MissingKeyReadsAsNothing) {
    auto store = open();
    EXPECT_FALSE(store->hasKey("Player's Coin"));
    EXPECT_EQ(store->getInt("Player's Coin"), std::nullopt);
    EXPECT_EQ(store->getString("Player's Coin"), std::nullopt);
    EXPECT_TRUE(store->all().empty());
}

// A key holds one entry whatever its type, so a write of the other type replaces the old value;
// all() at the end shows a single entry and no leftover.
TEST_P(PreferenceStoreContract, IntegerAndStringUnderOneKeyReplaceEachOther) {
    auto store = open();
    store->setInt("k", 7);
    store->setString("k", "seven");
    EXPECT_EQ(store->getInt("k"), std::nullopt);
    EXPECT_EQ(store->getString("k"), "seven");
    store->setInt("k", -3);
    EXPECT_EQ(store->getString("k"), std::nullopt);
    EXPECT_EQ(store->getInt("k"), -3);
    EXPECT_EQ(store->all(), (Entries{{"k", -3}}));
}

// The order is by bytes and not by number: "KnifeUnlock_10" comes before "KnifeUnlock_9" because
// '1' is less than '9', and 'K' and 'Z' come before 'a'.
TEST_P(PreferenceStoreContract, AllIsSortedByKeyBytes) {
    auto store = open();
    store->setInt("b", 2);
    store->setString("a", "one");
    store->setInt("Z", 26);  // capitals sort before lower case
    store->setInt("KnifeUnlock_10", 1);
    store->setInt("KnifeUnlock_9", 1);
    EXPECT_EQ(store->all(), (Entries{{"KnifeUnlock_10", 1}, {"KnifeUnlock_9", 1}, {"Z", 26}, {"a", "one"}, {"b", 2}}));
}

TEST_P(PreferenceStoreContract, DeleteKeyAndDeleteAll) {
    auto store = open();
    store->setInt("a", 1);
    store->setInt("b", 2);
    store->deleteKey("a");
    // Deleting a key that does not exist must do nothing and leave the others alone.
    store->deleteKey("never written");
    EXPECT_FALSE(store->hasKey("a"));
    EXPECT_EQ(store->all(), (Entries{{"b", 2}}));
    store->deleteAll();
    EXPECT_TRUE(store->all().empty());
    // Writing after deleteAll() shows that the store is emptied but still usable.
    store->setInt("c", 3);
    EXPECT_EQ(store->all(), (Entries{{"c", 3}}));
}

INSTANTIATE_TEST_SUITE_P(Stores, PreferenceStoreContract,
                         ::testing::Values(StoreKind{"Memory", [](const std::string&) { return makeMemoryPreferenceStore(); }},
                                           StoreKind{"File", [](const std::string& path) { return openFilePreferenceStore(path); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The static front ----

TEST(Preferences, FrontReadsDefaultsAndWritesThroughTheInstalledStore) {
    // The installed store is shared by the whole process, which is why this test ends by
    // installing nullptr, so that its values do not leak into others.
    Preferences::install(makeMemoryPreferenceStore());
    EXPECT_EQ(Preferences::GetInt("GameSound", 1), 1);
    EXPECT_EQ(Preferences::GetString("LastBonusTime"), "");
    Preferences::SetInt("GameSound", 0);
    Preferences::SetString("LastBonusTime", "133000000000000000");
    EXPECT_EQ(Preferences::GetInt("GameSound", 1), 0);
    // Reads the store directly to show that the front wrote through to it and keeps no separate
    // copy.
    EXPECT_EQ(Preferences::store().getString("LastBonusTime"), "133000000000000000");
    // A key of the other type reads as absent.
    EXPECT_EQ(Preferences::GetInt("LastBonusTime", -1), -1);
    EXPECT_EQ(Preferences::GetString("GameSound", "none"), "none");
    EXPECT_TRUE(Preferences::HasKey("GameSound"));
    Preferences::DeleteKey("GameSound");
    EXPECT_FALSE(Preferences::HasKey("GameSound"));
    Preferences::install(nullptr);  // back to an empty memory store
    EXPECT_FALSE(Preferences::HasKey("LastBonusTime"));
}

// ---- The file ----

TEST_F(PreferenceFileTest, ValuesSurviveARestart) {
    {
        // The inner scope closes this store before the next one opens, which stands in for a
        // restart.
        auto store = openFilePreferenceStore(path_);
        store->setInt("Player's Coin", 250);
        store->setString("LastBonusTime", "133485123450000000");
        store->setInt("gone", 1);
        store->deleteKey("gone");
    }
    // Starts as true so that the false below proves that the call set it.
    bool recovered = true;
    auto store = openFilePreferenceStore(path_, &recovered);
    EXPECT_FALSE(recovered);
    EXPECT_EQ(store->all(), (Entries{{"LastBonusTime", "133485123450000000"}, {"Player's Coin", 250}}));
    EXPECT_EQ(errorLineCount(), 0);
}

TEST_F(PreferenceFileTest, AWriteSurvivesTheProcessBeingKilledRightAfterIt) {
    // The writes happen in a child because the process that makes them has to die.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = openFilePreferenceStore(path_);
        store->setInt("Player's HighStage", 17);
        store->setString("LastBonusTime", "42");
        // SIGKILL cannot be caught, so no destructor runs and the store has no chance to save
        // anything late. Both values must already have been handed to the system by the set calls.
        raise(SIGKILL);  // no close, no checkpoint
        // Reached only if the signal could not be raised; the WIFSIGNALED check then fails the
        // test.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    auto store = openFilePreferenceStore(path_);
    EXPECT_EQ(store->getInt("Player's HighStage"), 17);
    EXPECT_EQ(store->getString("LastBonusTime"), "42");
}

// A batch is one commit: nothing of it is in the file until the outermost batch ends, reads see
// it at once, and a kill inside it keeps none of it.
TEST_F(PreferenceFileTest, ABatchReachesTheFileWholeWhenTheOutermostBatchEnds) {
    // The 500 is saved on its own first, so the outside connection has a known state of one row to
    // keep seeing while the batch is open.
    auto store = openFilePreferenceStore(path_);
    store->setInt("Player's Coin", 500);
    RawConnection other(path_);
    {
        store->beginBatch();
        store->setInt("Player's Coin", 250);
        {
            store->beginBatch();
            store->setInt("KnifeUnlock_3", 1);
            // Ending the inner batch must not commit: the outside connection still reads 500 and
            // one row below, although the store itself already answers 250.
            store->endBatch();
        }
        store->setInt("SelectedKnifeIndex", 3);
        EXPECT_EQ(store->getInt("Player's Coin"), 250);
        EXPECT_EQ(other.text("SELECT int_value FROM preferences WHERE key = 'Player''s Coin'"), "500");
        EXPECT_EQ(other.text("SELECT count(*) FROM preferences"), "1");
        // The outermost end writes all three changes at once: the coins become 250 and two new
        // keys make the count 3.
        store->endBatch();
    }
    EXPECT_EQ(other.text("SELECT count(*) FROM preferences"), "3");
    EXPECT_EQ(other.text("SELECT int_value FROM preferences WHERE key = 'Player''s Coin'"), "250");
    store->endBatch();  // an end without a begin does nothing
    EXPECT_EQ(errorLineCount(), 0);
}

TEST_F(PreferenceFileTest, AKillInsideABatchKeepsNoneOfItAndAfterItAllOfIt) {
    for (const bool killInside : {true, false}) {
        SCOPED_TRACE(killInside ? "killed inside the batch" : "killed after it");
        // The second round must start without the first round's file. The parent's store from that
        // round is closed by then, as it lives inside the loop body.
        fs::remove(path_);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto store = openFilePreferenceStore(path_);
            // Saved before the batch begins, so a kill inside it must bring back exactly this 500.
            store->setInt("Player's Coin", 500);
            // The batch below works through the static front, so the store is installed there
            // first. This happens in the child's memory and does not affect the parent.
            Preferences::install(std::move(store));
            {
                // The batch ends with this scope. A kill inside it means that the destructor never
                // runs, so nothing is committed; in the other round the scope closes first and
                // then the process is killed.
                Preferences::Batch purchase;
                Preferences::SetInt("Player's Coin", 250);
                Preferences::SetInt("KnifeUnlock_3", 1);
                Preferences::SetInt("SelectedKnifeIndex", 3);
                if (killInside) raise(SIGKILL);
            }
            raise(SIGKILL);
            _exit(1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        // Opening the file in the parent must give all or nothing: only the 500, or all three
        // values of the purchase.
        auto store = openFilePreferenceStore(path_);
        if (killInside)
            EXPECT_EQ(store->all(), (Entries{{"Player's Coin", 500}}));
        else
            EXPECT_EQ(store->all(), (Entries{{"KnifeUnlock_3", 1}, {"Player's Coin", 250}, {"SelectedKnifeIndex", 3}}));
    }
}

// A write survives the program being killed (above) without a flush to the medium per write.
TEST_F(PreferenceFileTest, FileIsInWalModeSyncedAtCheckpoints) {
    auto store = openFilePreferenceStore(path_);
    store->setInt("a", 1);
    RawConnection other(path_);
    // The WAL mode is recorded in the file, so any connection can report it.
    EXPECT_EQ(other.text("PRAGMA journal_mode"), "wal");
    auto* file = dynamic_cast<SqlitePreferenceStore*>(store.get());
    ASSERT_NE(file, nullptr);
    sqlite3_stmt* statement = nullptr;
    // The synchronous setting belongs to a connection and not to the file, so it has to be asked
    // over the store's own connection; a raw one would report its own value.
    ASSERT_EQ(sqlite3_prepare_v2(file->connection(), "PRAGMA synchronous", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), 1);  // NORMAL
    sqlite3_finalize(statement);
}

TEST_F(PreferenceFileTest, OddKeysAndValuesAreStoredVerbatim) {
    // Strings that would break or change an SQL statement if pasted into it, plus control
    // characters, other scripts and an empty key. The one with a NUL needs its length, 10, spelled
    // out, or it would end after "nul".
    const std::vector<std::string> odd = {
        "it's",
        "\"double\"",
        "'); DROP TABLE preferences; --",
        "x' OR '1'='1",
        "?1 :name @p $q %s",
        "line\nbreak\ttab",
        std::string("nul\0inside", 10),
        "Log_한글_ключ_naïve",
        "",
    };
    {
        auto store = openFilePreferenceStore(path_);
        // The value contains the key and further quotes, so the same awkward characters are tested
        // as key and as value.
        for (const auto& key : odd) store->setString(key, key + "|value'\"");
    }
    auto store = openFilePreferenceStore(path_);
    // Checked first, because a key cut short or merged with another would show up as a missing
    // entry.
    ASSERT_EQ(store->all().size(), odd.size());
    for (const auto& key : odd) EXPECT_EQ(store->getString(key), key + "|value'\"") << key;
    RawConnection other(path_);
    // The outside count shows that the table still exists and gained no extra rows.
    EXPECT_EQ(other.text("SELECT count(*) FROM preferences"), std::to_string(odd.size()));
    EXPECT_EQ(errorLineCount(), 0);
}

// ---- Damaged files ----

struct Damage {
    const char* name;
    /// Spoils the file at path (a store may have written it first).
    std::function<void(const std::string& path)> apply;
};

// 300 values of 200 bytes are 60000 bytes, more than 14 pages of 4096, so the file reaches well
// beyond the parts spoiled later. The store closes on return, before the damage is done.
void fillWithManyValues(const std::string& path) {
    auto store = openFilePreferenceStore(path);
    for (int i = 0; i < 300; ++i) store->setString("MeleeLevel_" + std::to_string(i), std::string(200, 'x'));
}

class DamagedPreferenceFile : public PreferenceFileTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedPreferenceFile, IsMovedAsideOnceAndAFreshFileWorks) {
    GetParam().apply(path_);
    // Copied before the open, because opening moves the file; the copy then proves that the moved
    // file was not altered.
    const std::string damagedBytes = readBytes(path_);
    // Preparing the damage may itself have used a store, so only lines from the open below are to
    // count.
    DebugLog::clear();

    PreferenceStoreOpenReport report;
    auto store = openFilePreferenceStore(path_, report);
    EXPECT_TRUE(report.movedAside);
    EXPECT_FALSE(report.memoryOnly);
    EXPECT_EQ(report.movedAsideTo, path_ + ".broken-1");
    // Compared inside EXPECT_TRUE so that a failure does not print the whole binary contents.
    EXPECT_TRUE(readBytes(path_ + ".broken-1") == damagedBytes) << "the moved-aside file differs";
    ASSERT_EQ(errorLineCount(), 1);
    EXPECT_NE(firstErrorLine().find(path_), std::string::npos) << firstErrorLine();
    EXPECT_NE(firstErrorLine().find(report.reason), std::string::npos) << firstErrorLine();
    EXPECT_TRUE(store->all().empty());

    store->setInt("Player's Coin", 5);
    // Closes the fresh file first, so that the next open proves the 5 was saved and the
    // replacement file is sound enough to need no second move.
    store.reset();
    bool recovered = true;
    store = openFilePreferenceStore(path_, &recovered);
    EXPECT_FALSE(recovered);
    EXPECT_EQ(store->getInt("Player's Coin"), 5);
    // The log was not cleared in between, so 1 means that the second open added no error line.
    EXPECT_EQ(errorLineCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedPreferenceFile,
    ::testing::Values(
        Damage{"GarbageBytes",
               [](const std::string& path) { using namespace std::string_literals;
                   writeBytes(path, "\x13\x37 this is no database at all \xff\xfe"s); }},
        Damage{"CorruptedPages",
               [](const std::string& path) {
                   // The spoiled range is 3 times 4096 bytes from offset 4096, bytes 4096 to
                   // 16383. The file still starts like a proper database, so the damage lies only
                   // in the later pages.
                   fillWithManyValues(path);
                   // Keep the header and the schema page, spoil the table's pages.
                   writeBytes(path, std::string(3 * 4096, '\xA5'), 4096);
               }},
        Damage{"TruncatedFile",
               [](const std::string& path) {
                   fillWithManyValues(path);
                   // Leaves 4196 bytes: the first page whole and 100 bytes of the second, while
                   // the header still describes a larger file.
                   fs::resize_file(path, 4096 + 100);
               }},
        Damage{"ZeroedFile", [](const std::string& path) {
                   fillWithManyValues(path);
                   // The size is read before writeBytes truncates the file, so the zeros cover
                   // exactly the old length.
                   writeBytes(path, std::string(fs::file_size(path), '\0'));
               }},
        Damage{"OnlyAnotherProgramsTables",
               [](const std::string& path) {
                   // This is a valid database, but it has no preferences table, and it must still
                   // be moved aside with its contents intact.
                   RawConnection other(path);
                   other.exec("CREATE TABLE scores (player TEXT, points INTEGER)");
                   other.exec("INSERT INTO scores VALUES ('ana', 12)");
               }},
        Damage{"ForeignTableLayout",
               [](const std::string& path) {
                   // The table has the expected name but other columns, so the name alone must not
                   // be enough to accept a file.
                   RawConnection other(path);
                   other.exec("CREATE TABLE preferences (name TEXT, data BLOB)");
               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceFileTest, MovedAsideFilesTakeTheNextFreeNumberAndLeaveNoOldLog) {
    // Number 1 is already taken, so the new file must become .broken-2 and the earlier one must
    // keep its contents.
    writeBytes(path_ + ".broken-1", "an earlier one");
    writeBytes(path_, "garbage, not a database");
    writeBytes(path_ + "-wal", "an old log");
    bool recovered = false;
    auto store = openFilePreferenceStore(path_, &recovered);
    EXPECT_TRUE(recovered);
    EXPECT_EQ(readBytes(path_ + ".broken-1"), "an earlier one");
    EXPECT_EQ(readBytes(path_ + ".broken-2"), "garbage, not a database");
    // SQLite itself drops a log it cannot use; what matters is that it is not replayed into the
    // fresh file.
    EXPECT_NE(readBytes(path_ + "-wal"), "an old log");
    EXPECT_EQ(errorLineCount(), 1);
    store->setInt("a", 1);
    // The first store is still open here, so this also shows that a second connection can read its
    // saved value.
    EXPECT_EQ(openFilePreferenceStore(path_)->getInt("a"), 1);
}

TEST_F(PreferenceFileTest, AFolderThatCannotHoldTheFileFallsBackToMemory) {
    // The parent folder does not exist, and the store must not create it: it falls back to memory
    // and leaves the disk as it was.
    const std::string nowhere = (dir_ / "missing" / "prefs.sqlite").string();
    PreferenceStoreOpenReport report;
    auto store = openFilePreferenceStore(nowhere, report);
    EXPECT_TRUE(report.memoryOnly);
    EXPECT_FALSE(report.movedAside);
    EXPECT_EQ(errorLineCount(), 1);
    store->setInt("a", 1);
    EXPECT_EQ(store->getInt("a"), 1);
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

// ---- Locks and failed writes ----

TEST_F(PreferenceFileTest, AFileLockedByAnotherConnectionIsLeftAloneWithoutAHang) {
    {
        // The file is built by hand so that it stays in rollback-journal mode; one made by the
        // store would be in WAL mode, where readers are not shut out.
        RawConnection setup(path_);
        setup.exec("CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
                   " int_value INTEGER, text_value TEXT)");
        setup.exec("INSERT INTO preferences VALUES ('Player''s Coin', 0, 99, NULL)");
    }
    RawConnection holder(path_);  // a rollback-journal file: an exclusive lock shuts out readers
    ASSERT_EQ(holder.exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    // The 100 is not committed yet, so the store must neither see it nor take the locked file for
    // a damaged one.
    ASSERT_EQ(holder.exec("UPDATE preferences SET int_value = 100"), SQLITE_OK);

    PreferenceStoreOpenReport report;
    auto store = openFilePreferenceStore(path_, report);
    EXPECT_TRUE(report.memoryOnly);
    EXPECT_FALSE(report.movedAside);
    EXPECT_FALSE(fs::exists(path_ + ".broken-1"));
    EXPECT_EQ(errorLineCount(), 1);
    store->setInt("Player's Coin", 1);  // memory only: the file keeps what it has
    EXPECT_EQ(store->getInt("Player's Coin"), 1);

    ASSERT_EQ(holder.exec("COMMIT"), SQLITE_OK);
    // The committed 100 is read from the file; the 1 set on the memory-only store must not show up
    // in it.
    store = openFilePreferenceStore(path_, report);
    EXPECT_FALSE(report.memoryOnly);
    EXPECT_EQ(store->getInt("Player's Coin"), 100);
}

TEST_F(PreferenceFileTest, AWriteBlockedByAnotherWriterStaysInMemoryAndIsSavedLater) {
    auto store = openFilePreferenceStore(path_);
    store->setInt("Player's Coin", 10);
    auto* file = dynamic_cast<SqlitePreferenceStore*>(store.get());
    ASSERT_NE(file, nullptr);

    RawConnection holder(path_);
    // In WAL mode this shuts out other writers while reads go on, so only the store's write fails.
    ASSERT_EQ(holder.exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    DebugLog::clear();
    store->setInt("Player's Coin", 20);
    EXPECT_EQ(store->getInt("Player's Coin"), 20);
    // The 20 is answered from memory and held as one unsaved change until a later write gets
    // through.
    EXPECT_EQ(file->unsavedChangeCount(), 1u);
    ASSERT_EQ(errorLineCount(), 1);
    EXPECT_NE(firstErrorLine().find("Player's Coin"), std::string::npos) << firstErrorLine();

    ASSERT_EQ(holder.exec("COMMIT"), SQLITE_OK);
    // This write is for another key, yet it must also save the held coins: the unsaved count falls
    // to 0 and no further error line appears.
    store->setInt("Player's HighStage", 3);
    EXPECT_EQ(file->unsavedChangeCount(), 0u);
    EXPECT_EQ(errorLineCount(), 1);
    store.reset();
    store = openFilePreferenceStore(path_);
    EXPECT_EQ(store->all(), (Entries{{"Player's Coin", 20}, {"Player's HighStage", 3}}));
}

TEST_F(PreferenceFileTest, AFullDiskKeepsTheValueInMemoryAndTheFileCatchesUp) {
    auto store = openFilePreferenceStore(path_);
    store->setInt("Player's Coin", 1);
    auto* file = dynamic_cast<SqlitePreferenceStore*>(store.get());
    ASSERT_NE(file, nullptr);
    // Cap the file at its present size: the next value that needs a page finds the disk full.
    ASSERT_EQ(sqlite3_exec(file->connection(), "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr), SQLITE_OK);
    DebugLog::clear();
    // 64 * 1024 is 65536 bytes, 16 pages of 4096, which cannot fit without growing the file.
    const std::string big(64 * 1024, 'k');
    store->setString("LastBonusTime", big);
    // Deleting needs no new page and succeeds, which ends the first spell of trouble; the next
    // failed write therefore gets a line of its own, making two.
    store->deleteAll();
    store->setString("LastBonusTime", big);
    EXPECT_EQ(store->getString("LastBonusTime"), big);
    EXPECT_EQ(errorLineCount(), 2);  // one line per failed write; the delete fit in the file
    ASSERT_EQ(sqlite3_exec(file->connection(), "PRAGMA max_page_count = 1000000", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // With the limit raised, this write also saves the big value that was held in memory. The
    // earlier coin value of 1 is gone through deleteAll(), so the file ends with 2.
    store->setInt("Player's Coin", 2);
    EXPECT_EQ(file->unsavedChangeCount(), 0u);
    store.reset();
    store = openFilePreferenceStore(path_);
    EXPECT_EQ(store->all(), (Entries{{"LastBonusTime", big}, {"Player's Coin", 2}}));
}

// ---- The data folder ----

struct FolderCase {
    DataFolderSources sources;
    std::string expected;
};

TEST(DataFolder, ChosenFromOverrideThenXdgThenHome) {
    // The first usable source wins. An override is taken exactly as given, the XDG folder gets
    // "/ringblade" added, and the home folder gets "/.local/share/ringblade"; with no source at
    // all the result is empty.
    const FolderCase cases[] = {
        {{"/games/rb", "/xdg", "/home/p"}, "/games/rb"},
        {{"", "/xdg", "/home/p"}, "/xdg/ringblade"},
        {{"", "relative/xdg", "/home/p"}, "/home/p/.local/share/ringblade"},  // XDG asks to ignore it
        {{"", "", "/home/p"}, "/home/p/.local/share/ringblade"},
        {{"", "", ""}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseDataFolder(c.sources), c.expected) << c.sources.overrideDir << "|" << c.sources.xdgDataHome;
}

TEST_F(PreferenceFileTest, DataFolderFromXdgDataHomeIsCreatedAndHoldsTheStore) {
    const std::string xdg = (dir_ / "xdg").string();
    ASSERT_EQ(setenv("XDG_DATA_HOME", xdg.c_str(), 1), 0);
    DataFolder folder = prepareDataFolder(DataFolderSources::fromEnvironment());
    // The environment belongs to the whole process, so the variable is removed right after use and
    // before any assertion can leave the test.
    unsetenv("XDG_DATA_HOME");
    // Neither the xdg folder nor the ringblade folder in it existed before, so both levels had to
    // be created.
    ASSERT_TRUE(folder.ready) << folder.error;
    EXPECT_EQ(folder.path, xdg + "/ringblade");
    EXPECT_TRUE(fs::is_directory(folder.path));
    EXPECT_EQ(preferenceFilePath(folder.path), xdg + "/ringblade/prefs.sqlite");
    // The temporary store is destroyed at the end of the statement, so the next line opens a
    // closed file and proves that the value was saved.
    openPlayerPreferenceStore(folder)->setInt("AgreementConfirm", 1);
    EXPECT_EQ(openPlayerPreferenceStore(folder)->getInt("AgreementConfirm"), 1);
    EXPECT_TRUE(fs::exists(xdg + "/ringblade/prefs.sqlite"));
}

TEST_F(PreferenceFileTest, ADataFolderThatCannotBeMadeIsOneErrorAndMemory) {
    // An ordinary file stands where a parent folder is needed, so the wanted folder cannot be
    // created whatever the user's rights.
    writeBytes((dir_ / "blocker").string(), "a file where the folder should go");
    const std::string wanted = (dir_ / "blocker" / "ringblade").string();
    DataFolder folder = prepareDataFolder({wanted, "", ""});
    EXPECT_FALSE(folder.ready);
    ASSERT_EQ(errorLineCount(), 1);
    EXPECT_NE(firstErrorLine().find(wanted), std::string::npos) << firstErrorLine();
    // Set to true beforehand so that the false below shows the call reported that nothing was
    // moved aside; falling back to memory is not a recovery.
    bool recovered = true;
    auto store = openPlayerPreferenceStore(folder, &recovered);
    EXPECT_FALSE(recovered);
    store->setInt("a", 1);
    EXPECT_EQ(store->getInt("a"), 1);
}

}  // namespace
