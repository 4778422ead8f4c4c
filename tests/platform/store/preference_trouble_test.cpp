// The player's file under trouble that is not damage (read-only file or folder, missing rights,
// folders and pipes where the file or its -wal/-shm go, a full disk, another process's lock): the
// file is never moved aside, its values are read where that can be done without writing, the
// changes of the run are saved once it can be written, and each trouble is one line naming it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "platform/core/log.h"
#include "platform/store/preferences.h"
#include "platform/store/sqlite_preference_store.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The child process takes this as both its user and its group id; root passes file mode checks, so
// those troubles need an id without privileges.
constexpr uid_t kOrdinaryUser = 65534;  // nobody

// A file that cannot be opened gives an empty string, not an error, so a caller comparing bytes
// sees a difference from any file that had content.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts from the last DebugLog::clear(), so a test clears the log just before the step whose
// lines it wants to count.
int errorLineCount() {
    int count = 0;
    for (const auto& line : DebugLog::lines()) count += line.isError ? 1 : 0;
    return count;
}

std::string firstErrorLine() {
    for (const auto& line : DebugLog::lines())
        if (line.isError) return line.text;
    return "";
}

/// Collects what went wrong, as text, so that a check can run in a child process.
struct Findings {
    // Grows by one line per check that failed; an empty text means that all of them held. A gtest
    // expectation failing in a forked child would not reach the parent's result, so the checks
    // write here instead.
    std::ostringstream text;
    template <typename A, typename B>
    void equal(const A& actual, const B& expected, const char* what) {
        // Both values go through operator<<, so only printable types can be compared, and a bool
        // shows as 1 or 0.
        if (!(actual == expected)) text << what << ": got " << actual << ", expected " << expected << "\n";
    }
    void truth(bool holds, const std::string& what) {
        if (!holds) text << what << "\n";
    }
};

/// Runs check as an ordinary user: as root, in a child process that has given root up (so that
/// file modes count, as they do for a player); otherwise here. Returns what went wrong.
std::string asOrdinaryUser(const fs::path& folder, const std::function<std::string()>& check) {
    // Without root there are no privileges to drop, so the check runs directly in this process.
    if (geteuid() != 0) return check();
    int channel[2];
    if (pipe(channel) != 0) return "no pipe";
    std::error_code ec;
    // Ownership must change before the fork, while the process is still root: the child has to own
    // the files to chmod them and to write in the folder. lchown changes a symbolic link itself
    // and not its target.
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) lchown(entry.path().c_str(), kOrdinaryUser, kOrdinaryUser);
    lchown(folder.c_str(), kOrdinaryUser, kOrdinaryUser);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        // The group goes first, because a process that has already given up root may no longer
        // change its group. If either step fails, the check does not run and the text says so.
        std::string result = setgid(kOrdinaryUser) == 0 && setuid(kOrdinaryUser) == 0 ? check() : "cannot drop root";
        // The pipe is the only way back: whatever the check changes in memory stays in the child's
        // copy.
        if (write(channel[1], result.data(), result.size()) < 0) _exit(2);
        // _exit skips exit handlers and the flushing of stdio buffers inherited from the parent,
        // so the child neither prints buffered test output twice nor continues as a second test
        // runner.
        _exit(0);
    }
    // The parent has to close its own write end, or the read loop below would never see the end of
    // the stream.
    close(channel[1]);
    std::string result;
    char buffer[4096];
    // Reading to the end comes before waitpid: a child whose findings exceed the pipe's capacity
    // blocks in write until someone reads, and waiting first would then hang both processes.
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) result.append(buffer, size_t(got));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A crashed child sends no text, which would look like success, so an abnormal end is itself
    // added as a finding.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result += "the check's process ended abnormally\n";
    return result;
}

// Gives each test a folder of its own and an empty log, and makes the folder removable again
// whatever mode the test left it in.
class TroubleFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ringblade-trouble-XXXXXX").string();
        // mkdtemp replaces the X's inside pattern, so afterwards pattern holds the real folder
        // name. A fatal failure in SetUp keeps the test body from running.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // mkdtemp creates the folder with mode 0700; 0755 lets other users enter it and is also
        // the mode that ReadOnlyFolder's undo restores.
        chmod(dir_.c_str(), 0755);
        path_ = (dir_ / "prefs.sqlite").string();
        DebugLog::clear();
    }
    void TearDown() override {
        std::error_code ec;
        // A test that stopped early may have left the folder at 0555, where an ordinary user could
        // not delete its entries, so the mode is restored before the removal.
        chmod(dir_.c_str(), 0755);
        fs::remove_all(dir_, ec);
    }
    /// A player's file with coins and a best stage, closed as the game leaves it.
    void writePlayersFile() {
        // The store closes when this function returns, so bytes read afterwards are those of a
        // finished file. The tests look for 42 and 7 again later.
        auto store = openFilePreferenceStore(path_);
        store->setInt("Player's Coin", 42);
        store->setInt("Player's HighStage", 7);
    }

    fs::path dir_;
    // The full-disk tests point this at a file inside the mounted folder before they call
    // writePlayersFile().
    std::string path_;
};

// ---- a table of troubles ----

struct Trouble {
    // Becomes the last part of the test's name, where gtest accepts only letters, digits and
    // underscores.
    const char* name;
    /// Makes the trouble (as the ordinary user) and takes it away again.
    std::function<void(const fs::path& dir, const std::string& path)> make, undo;
    /// Whether the file's values can be read while the trouble lasts.
    bool valuesReadable;
    /// What the one line says of the file, where that is the point.
    std::string saying = "";
};

// gtest finds this by argument lookup and prints the name in failures; otherwise it would dump the
// struct's bytes.
void PrintTo(const Trouble& t, std::ostream* out) { *out << t.name; }

class PreferenceTrouble : public TroubleFolder, public ::testing::WithParamInterface<Trouble> {};

TEST_P(PreferenceTrouble, KeepsTheFileReadsWhatItCanAndSavesTheRunLater) {
    writePlayersFile();
    // Taken before the trouble starts, as the reference for the check that nothing reached the
    // file while the trouble lasted.
    const std::string original = readBytes(path_);
    const Trouble& t = GetParam();
    const std::string findings = asOrdinaryUser(dir_, [&] {
        Findings f;
        // Runs after root is given up, so the trouble is made by the file's owner, who may change
        // its mode and is then bound by it.
        t.make(dir_, path_);
        DebugLog::clear();
        PreferenceStoreOpenReport report;
        auto store = openFilePreferenceStore(path_, report);
        f.truth(!report.movedAside, "the file was moved aside");
        f.truth(report.memoryOnly, "the store did not say it plays on in memory");
        f.equal(report.valuesRead, t.valuesReadable, "values read");
        f.equal(errorLineCount(), 1, "error lines");
        f.truth(firstErrorLine().find(path_) != std::string::npos, "the line does not name the file: " + firstErrorLine());
        // The saying must follow the path directly, as in the path and then " cannot be written".
        // For entries without a saying this repeats the check above.
        f.truth(firstErrorLine().find(path_ + t.saying) != std::string::npos,
                "the line does not say '" + t.saying + "': " + firstErrorLine());
        f.truth(!fs::exists(path_ + ".broken-1"), "a .broken-1 file appeared");
        // -1 stands for an absent key: with an unreadable file the store starts without the 42 and
        // must not invent a value.
        f.equal(store->getInt("Player's Coin").value_or(-1), t.valuesReadable ? 42 : -1, "coins while in trouble");
        // Two writes while the trouble lasts: the later one must win in memory, and neither may
        // add a second error line.
        store->setInt("Player's Coin", 43);
        store->setInt("Player's Coin", 44);
        f.equal(store->getInt("Player's Coin").value_or(-1), 44, "coins in memory");
        f.equal(errorLineCount(), 1, "error lines after writes");
        // The undo has to come before the byte comparison, since a file with mode 0000 could not
        // be read, and before the store goes, so that its last attempt can succeed.
        t.undo(dir_, path_);
        f.truth(readBytes(path_) == original, "the file changed while in trouble");
        store.reset();  // the last attempt, at the end
        // A fresh store sees only what reached the disk. For ReadOnlyFile that is the run's 44;
        // for UnreadableFile it is still the old 42.
        auto after = openFilePreferenceStore(path_);
        // A file whose values were not read is not written over with this run's guesses.
        f.equal(after->getInt("Player's Coin").value_or(-1), t.valuesReadable ? 44 : 42, "coins after the trouble");
        f.equal(after->getInt("Player's HighStage").value_or(-1), 7, "best stage after the trouble");
        return f.text.str();
    });
    EXPECT_EQ(findings, "");
}

// Each entry gives name, make, undo, whether the values stay readable, and optionally the saying.
// The -wal, -shm and -journal names are those SQLite uses beside a database, so a folder or pipe
// there blocks its own files. Opening a pipe can also wait forever for the other end, so those
// entries check for a hang too. fs::remove deletes an empty folder as well as a pipe.
const Trouble kTroubles[] = {
    {"ReadOnlyFile", [](const fs::path&, const std::string& p) { chmod(p.c_str(), 0444); },
     [](const fs::path&, const std::string& p) { chmod(p.c_str(), 0644); }, true, " cannot be written"},
    {"ReadOnlyFolder", [](const fs::path& d, const std::string&) { chmod(d.c_str(), 0555); },
     [](const fs::path& d, const std::string&) { chmod(d.c_str(), 0755); }, true},
    {"UnreadableFile", [](const fs::path&, const std::string& p) { chmod(p.c_str(), 0000); },
     [](const fs::path&, const std::string& p) { chmod(p.c_str(), 0644); }, false, " cannot be read"},
    {"FolderWhereTheLogGoes", [](const fs::path&, const std::string& p) { fs::create_directory(p + "-wal"); },
     [](const fs::path&, const std::string& p) { fs::remove(p + "-wal"); }, true},
    {"FolderWhereTheSharedMemoryGoes", [](const fs::path&, const std::string& p) { fs::create_directory(p + "-shm"); },
     [](const fs::path&, const std::string& p) { fs::remove(p + "-shm"); }, true},
    {"PipeWhereTheLogGoes", [](const fs::path&, const std::string& p) { mkfifo((p + "-wal").c_str(), 0644); },
     [](const fs::path&, const std::string& p) { fs::remove(p + "-wal"); }, true},
    {"PipeWhereTheSharedMemoryGoes", [](const fs::path&, const std::string& p) { mkfifo((p + "-shm").c_str(), 0644); },
     [](const fs::path&, const std::string& p) { fs::remove(p + "-shm"); }, true},
    {"PipeWhereTheRollbackJournalGoes", [](const fs::path&, const std::string& p) { mkfifo((p + "-journal").c_str(), 0644); },
     [](const fs::path&, const std::string& p) { fs::remove(p + "-journal"); }, true},
    {"FolderWhereTheRollbackJournalGoes", [](const fs::path&, const std::string& p) { fs::create_directory(p + "-journal"); },
     [](const fs::path&, const std::string& p) { fs::remove(p + "-journal"); }, true},
};

INSTANTIATE_TEST_SUITE_P(Kinds, PreferenceTrouble, ::testing::ValuesIn(kTroubles),
                         [](const auto& info) { return std::string(info.param.name); });

// Something that is not a file where the file goes: nothing to read, nothing written, no hang.
struct NotAFile {
    const char* name;
    // There is no undo: the obstacle stays for the whole test and TearDown removes it with the
    // folder.
    std::function<void(const std::string& path)> make;
};

void PrintTo(const NotAFile& n, std::ostream* out) { *out << n.name; }

class NotAFileInPlace : public TroubleFolder, public ::testing::WithParamInterface<NotAFile> {};

// No mode bits are involved, so this runs in the test process itself, even as root.
TEST_P(NotAFileInPlace, IsLeftAloneAndPlayGoesOnInMemory) {
    GetParam().make(path_);
    PreferenceStoreOpenReport report;
    auto store = openFilePreferenceStore(path_, report);
    EXPECT_FALSE(report.movedAside);
    EXPECT_TRUE(report.memoryOnly);
    EXPECT_FALSE(report.valuesRead);
    EXPECT_EQ(errorLineCount(), 1);
    EXPECT_NE(firstErrorLine().find(path_), std::string::npos) << firstErrorLine();
    store->setInt("Player's Coin", 5);
    EXPECT_EQ(store->getInt("Player's Coin"), 5);
    // flush() reports false because the 5 has no file to go to, although reading it back from
    // memory works.
    EXPECT_FALSE(store->flush());
    store.reset();
    // Checked after the store is gone, so that closing it is also shown not to replace the folder
    // or pipe with a database.
    EXPECT_FALSE(fs::is_regular_file(path_));
    EXPECT_FALSE(fs::exists(path_ + ".broken-1"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotAFileInPlace,
                         ::testing::Values(NotAFile{"Folder", [](const std::string& p) { fs::create_directory(p); }},
                                           NotAFile{"Pipe", [](const std::string& p) { mkfifo(p.c_str(), 0644); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a full disk ----

/// A folder on a small file system of its own, where the test may mount one (root with the right
/// to mount); empty otherwise.
class SmallDisk {
public:
    explicit SmallDisk(const fs::path& where) : folder_(where) {
        fs::create_directory(folder_);
        // mount fails without the privilege, and mounted() then lets the test skip. With 512k, at
        // most 128 of the 4096-byte blocks that fill() writes fit on the disk.
        mounted_ = mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=512k") == 0;
    }
    ~SmallDisk() {
        // MNT_DETACH takes the mount away even while something in it is still open. The tests
        // declare the disk before their stores, so it is destroyed after them, yet before TearDown
        // deletes the folder.
        if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    /// Writes a filler file until the disk is full.
    void fill() const {
        std::FILE* filler = std::fopen((folder_ / "filler").c_str(), "wb");
        const std::string block(4096, 'f');
        // Flushing after each block hands it to the system at once, so a full disk shows up as a
        // failure here and not later from the stdio buffer. A filler that could not be opened ends
        // the loop immediately.
        while (filler && std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
        }
        if (filler) std::fclose(filler);
    }
    void makeRoom() const { fs::remove(folder_ / "filler"); }

private:
    fs::path folder_;
    bool mounted_ = false;
};

TEST_F(TroubleFolder, AFullDiskAtStartUpKeepsTheFileAndItsValues) {
    SmallDisk disk(dir_ / "small");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small file system here (needs root with the right to mount)";
    path_ = (dir_ / "small" / "prefs.sqlite").string();
    writePlayersFile();
    const std::string original = readBytes(path_);
    // The file has to be written and copied before the disk fills up, or there would be nothing to
    // protect or compare with.
    disk.fill();
    DebugLog::clear();

    PreferenceStoreOpenReport report;
    auto store = openFilePreferenceStore(path_, report);
    EXPECT_FALSE(report.movedAside) << report.reason;
    EXPECT_FALSE(fs::exists(path_ + ".broken-1"));
    EXPECT_EQ(store->getInt("Player's Coin"), 42) << report.reason;
    store->setInt("Player's Coin", 50);
    // 100000 bytes need more than 24 blocks of 4096, while fill() stops only when not even one
    // more block fits, so this value cannot reach the disk.
    store->setString("LastBonusTime", std::string(100000, '7'));
    EXPECT_EQ(errorLineCount(), 1) << firstErrorLine();
    EXPECT_NE(firstErrorLine().find(path_), std::string::npos) << firstErrorLine();
    EXPECT_EQ(readBytes(path_), original);

    disk.makeRoom();
    // With the filler gone there is room for both held changes, and flush() reports true once they
    // are saved.
    EXPECT_TRUE(store->flush());
    store.reset();
    auto after = openFilePreferenceStore(path_);
    EXPECT_EQ(after->getInt("Player's Coin"), 50);
    EXPECT_EQ(after->getString("LastBonusTime"), std::string(100000, '7'));
    EXPECT_EQ(after->getInt("Player's HighStage"), 7);
}

TEST_F(TroubleFolder, AFullDiskDuringPlayIsOneLineAndTheFileCatchesUp) {
    SmallDisk disk(dir_ / "small");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small file system here (needs root with the right to mount)";
    path_ = (dir_ / "small" / "prefs.sqlite").string();
    auto store = openFilePreferenceStore(path_);
    store->setInt("Player's Coin", 1);
    disk.fill();
    DebugLog::clear();
    // Twenty values of 8000 bytes, 160000 in all: too much for the full disk, but well within 512k
    // once the filler is gone. All these failures together may give only one error line.
    for (int i = 0; i < 20; ++i) store->setString("MeleeLevel_" + std::to_string(i), std::string(8000, 'x'));
    store->setInt("Player's Coin", 2);
    EXPECT_EQ(errorLineCount(), 1) << firstErrorLine();
    EXPECT_EQ(store->getInt("Player's Coin"), 2);
    disk.makeRoom();
    store->setInt("Player's Coin", 3);
    store.reset();
    PreferenceStoreOpenReport report;
    auto after = openFilePreferenceStore(path_, report);
    // An empty reason shows that the reopened file needed no special treatment after the failed
    // writes.
    EXPECT_EQ(report.reason, "");
    EXPECT_EQ(after->getInt("Player's Coin"), 3);
    EXPECT_EQ(after->getString("MeleeLevel_19"), std::string(8000, 'x'));
}

// ---- another process's lock ----

TEST_F(TroubleFolder, AnotherProcesssLockNeverHoldsAWriteForLongAndEachSpellIsOneLine) {
    auto store = openFilePreferenceStore(path_);
    store->setInt("Player's Coin", 10);
    // connection() and unsavedChangeCount() are reached through the concrete type; the cast also
    // proves that a real file store was opened.
    auto* file = dynamic_cast<SqlitePreferenceStore*>(store.get());
    ASSERT_NE(file, nullptr);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(file->connection(), "PRAGMA busy_timeout", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // A frame lasts 16 ms: a lock wait must end well inside one.
    EXPECT_LE(sqlite3_column_int(statement, 0), 8);
    sqlite3_finalize(statement);

    // Two pipes keep the processes in step: the child reports on the first that it has the lock,
    // and waits on the second until it may let go.
    int locked[2], release[2];
    ASSERT_EQ(pipe(locked), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        sqlite3* db = nullptr;
        // The child opens its own connection, because SQLite connections must not be used across a
        // fork. It leaves through _exit, so the inherited store is not destroyed there.
        sqlite3_open(path_.c_str(), &db);
        // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first change.
        const bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        char byte = ok ? 'y' : 'n';
        if (write(locked[1], &byte, 1) != 1 || read(release[0], &byte, 1) != 1) _exit(1);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(locked[0], &byte, 1), 1);
    // An 'n' means the child did not get the lock, and the writes below would then prove nothing.
    ASSERT_EQ(byte, 'y');
    DebugLog::clear();
    // All five writes meet the lock, but they share one key, so a single unsaved change with the
    // last value, 15, remains.
    for (int coins = 11; coins <= 15; ++coins) store->setInt("Player's Coin", coins);
    EXPECT_EQ(store->getInt("Player's Coin"), 15);
    EXPECT_EQ(file->unsavedChangeCount(), 1u);
    EXPECT_EQ(errorLineCount(), 1);
    ASSERT_EQ(write(release[1], "x", 1), 1);
    // Waiting for the child's exit ensures that its lock is gone; otherwise the next write could
    // still run into it.
    waitpid(holder, nullptr, 0);
    // Writing a different key must carry the held coins along, which brings the unsaved count from
    // 1 to 0.
    store->setInt("Player's HighStage", 3);
    EXPECT_EQ(file->unsavedChangeCount(), 0u);
    store.reset();
    auto after = openFilePreferenceStore(path_);
    EXPECT_EQ(after->getInt("Player's Coin"), 15);
    EXPECT_EQ(after->getInt("Player's HighStage"), 3);
}

// ---- stored values as they are ----

TEST_F(TroubleFolder, StoredValuesReadAsStoredAndAreNeverRepaired) {
    writePlayersFile();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        // The columns are key, kind (0 for an integer, 1 for a string), int_value and text_value.
        // 1099511627776 is 2 to the power of 40, too large for an int. SQLite keeps 'seven' as
        // text even in an integer column, and the last row claims to be a string but has none.
        const char* rows =
            "INSERT OR REPLACE INTO preferences VALUES ('Player''s Coin', 0, -5, NULL);"
            "INSERT OR REPLACE INTO preferences VALUES ('Player''s HighStage', 0, 1099511627776, NULL);"
            "INSERT OR REPLACE INTO preferences VALUES ('Player''s HighScore', 0, -1099511627776, NULL);"
            "INSERT OR REPLACE INTO preferences VALUES ('SelectedKnifeIndex', 0, 'seven', NULL);"
            "INSERT OR REPLACE INTO preferences VALUES ('LastBonusTime', 1, NULL, NULL);";
        ASSERT_EQ(sqlite3_exec(db, rows, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    PreferenceStoreOpenReport report;
    auto store = openFilePreferenceStore(path_, report);
    EXPECT_FALSE(report.movedAside);
    EXPECT_EQ(store->getInt("Player's Coin"), -5);
    EXPECT_EQ(store->getInt("Player's HighStage"), INT_MAX);  // beyond 32 bits: the nearest value
    EXPECT_EQ(store->getInt("Player's HighScore"), INT_MIN);
    EXPECT_FALSE(store->hasKey("SelectedKnifeIndex"));  // a value of the wrong kind reads as absent
    EXPECT_FALSE(store->hasKey("LastBonusTime"));
    // One line covers all the odd rows of the file together, not one line per row.
    EXPECT_EQ(errorLineCount(), 1);
    store.reset();
    // Nothing was written back on a guess.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // Asked over a raw connection, since the store would show clamped or absent values. Each
    // condition matches one row, so 2 means both are unchanged; had INT_MAX been written back, the
    // count would be 1.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM preferences WHERE (key = 'Player''s HighStage' AND int_value = 1099511627776)"
                                     " OR (key = 'SelectedKnifeIndex' AND int_value = 'seven')", -1, &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), 2);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

}  // namespace
