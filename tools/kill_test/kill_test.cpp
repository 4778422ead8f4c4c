// The kill test: the real game plays headless on one data folder (the bot, plus scripted taps
// that force game overs and restarts, so that coins and the best stage are written all the time)
// and is killed with SIGKILL at a random moment, again and again. While it runs, the file is read
// beside it: every value seen there was committed, so it must survive the kill. After each kill
// the store must open cleanly, nothing may have been moved aside, and coins and the best stage
// must not be below the last values seen.
//
//     ringblade_kill_test [--kills N] [--seed S] [--binary PATH] [--latest-ms MS] [--keep]
//     ringblade_kill_test --every-write [SCENARIO,...] [--most-kills N] [--binary PATH] [--keep]
// The second form kills each scenario at every write of the store in turn (every_write.h).
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "every_write.h"
#include "foundation/game_manager.h"
#include "platform/core/context.h"
#include "platform/store/player_data_folder.h"
#include "platform/store/preferences.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRunSeconds = 3600;
constexpr int kEarliestKillMs = 5;

struct Options {
    int kills = 1000;
    unsigned seed = 1;
    std::string binary = RINGBLADE_BINARY;
    bool keep = false;
    bool everyWrite = false;
    std::vector<std::string> scenarios;
    int mostKills = 0;
    /// The latest kill after the start, in milliseconds: well past the first writes (a sanitizer
    /// build starts slower and needs more).
    int latestKillMs = 800;
};

struct Progress {
    int coins = 0;
    int bestStage = 0;
};

/// Taps that throw at any moment (the bot's careful throws are spoiled by them, so runs fail)
/// and a press on the result screen's restart every second.
std::string restartScript() {
    std::string script = "# taps that end runs, and restarts\n";
    for (int tenth = 5; tenth < kRunSeconds * 10; tenth += 5) {
        char line[96];
        if (tenth % 10 == 0)
            std::snprintf(line, sizeof line, "%d.%d click Canvas/ResultView/RestartButton\n", tenth / 10, tenth % 10);
        else
            std::snprintf(line, sizeof line, "%d.%d tap\n", tenth / 10, tenth % 10);
        script += line;
    }
    return script;
}

/// Reads coins and the best stage as another process sees them: committed values only.
class Watcher {
public:
    explicit Watcher(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) close();
    }
    ~Watcher() { close(); }
    void close() {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    /// Raises seen to what the file holds now.
    void look(Progress& seen) {
        if (!db_) return;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT key, int_value FROM preferences WHERE kind = 0 AND key IN (?1, ?2)", -1,
                               &statement, nullptr) != SQLITE_OK)
            return;
        sqlite3_bind_text(statement, 1, GameManager::CoinKey, -1, SQLITE_STATIC);
        sqlite3_bind_text(statement, 2, GameManager::HighStageKey, -1, SQLITE_STATIC);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            const int value = sqlite3_column_int(statement, 1);
            int& slot = key == GameManager::CoinKey ? seen.coins : seen.bestStage;
            slot = std::max(slot, value);
        }
        sqlite3_finalize(statement);
    }

private:
    sqlite3* db_ = nullptr;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--keep") {
            o.keep = true;
            continue;
        }
        if (flag == "--every-write") {
            o.everyWrite = true;
            // An optional list of scenarios follows.
            if (i + 1 < argc && argv[i + 1][0] != '-') {
                std::string list = argv[++i];
                for (size_t start = 0; start <= list.size();) {
                    const size_t end = std::min(list.find(',', start), list.size());
                    if (end > start) o.scenarios.push_back(list.substr(start, end - start));
                    start = end + 1;
                }
            }
            continue;
        }
        if (i + 1 >= argc) return false;
        const std::string value = argv[++i];
        if (flag == "--kills") o.kills = std::max(1, std::atoi(value.c_str()));
        else if (flag == "--seed") o.seed = unsigned(std::strtoul(value.c_str(), nullptr, 10));
        else if (flag == "--binary") o.binary = value;
        else if (flag == "--most-kills") o.mostKills = std::max(0, std::atoi(value.c_str()));
        else if (flag == "--latest-ms") o.latestKillMs = std::max(kEarliestKillMs + 1, std::atoi(value.c_str()));
        else return false;
    }
    return true;
}

pid_t startGame(const Options& o, const std::string& folder, const std::string& script, int run) {
    const std::string seed = std::to_string(o.seed * 100003u + unsigned(run));
    const std::string runFor = std::to_string(kRunSeconds);
    const pid_t child = fork();
    if (child != 0) return child;
    const int quiet = ::open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    execl(o.binary.c_str(), o.binary.c_str(), "--headless", "--scene", "GameScene", "--autoplay", "--data-dir", folder.c_str(), "--script",
          script.c_str(), "--run-for", runFor.c_str(), "--seed", seed.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

std::vector<std::string> movedAsideFiles(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename().string().find(".broken-") != std::string::npos) found.push_back(entry.path().string());
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    engine::StandAloneContext context;  // the checks open the store without a game
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: ringblade_kill_test [--kills N] [--seed S] [--binary PATH] [--latest-ms MS] [--keep]\n"
                             "       ringblade_kill_test --every-write [SCENARIO,...] [--most-kills N] [--binary PATH] [--keep]\n");
        return 2;
    }
    if (o.everyWrite) return runEveryWriteKills({o.binary, o.scenarios, o.mostKills, o.keep});
    std::string folderPattern = (std::filesystem::temp_directory_path() / "ringblade-kill-XXXXXX").string();
    if (!mkdtemp(folderPattern.data())) return 1;
    const std::string folder = folderPattern;
    const std::string path = engine::preferenceFilePath(folder);
    const std::string script = folder + "/restarts.script";
    std::ofstream(script) << restartScript();
    // The file exists, in its journal, before the first run: the watcher never meets a fresh one.
    engine::openFilePreferenceStore(path)->setInt(GameManager::CoinKey, 0);

    std::mt19937 random(o.seed);
    std::uniform_int_distribution<int> killAfterMs(kEarliestKillMs, o.latestKillMs);
    Progress floor;
    int kills = 0, endedByThemselves = 0, losses = 0, unclean = 0, movedAside = 0;
    for (int run = 0; kills < o.kills; ++run) {
        Progress seen = floor;
        const auto killAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(killAfterMs(random));
        const pid_t child = startGame(o, folder, script, run);
        if (child < 0) {
            std::perror("fork");
            return 1;
        }
        bool exited = false;
        {
            Watcher watcher(path);
            while (std::chrono::steady_clock::now() < killAt) {
                watcher.look(seen);
                int status = 0;
                if (waitpid(child, &status, WNOHANG) == child) {
                    exited = true;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            watcher.look(seen);
        }
        if (!exited) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            ++kills;
        } else {
            ++endedByThemselves;
        }

        const std::vector<std::string> aside = movedAsideFiles(folder);
        movedAside += int(aside.size());
        for (const std::string& file : aside) fs::rename(file, file + ".seen");
        engine::PreferenceStoreOpenReport report;
        auto store = engine::openFilePreferenceStore(path, report);
        const Progress after{store->getInt(GameManager::CoinKey).value_or(0),
                             store->getInt(GameManager::HighStageKey).value_or(0)};
        if (!report.reason.empty() || report.movedAside) {
            ++unclean;
            std::printf("run %d: the store did not open cleanly: %s\n", run, report.reason.c_str());
        }
        if (after.coins < seen.coins || after.bestStage < seen.bestStage) {
            ++losses;
            std::printf("run %d: lost a write: coins %d (seen %d), best stage %d (seen %d)\n", run, after.coins, seen.coins,
                        after.bestStage, seen.bestStage);
        }
        floor = {std::max(after.coins, seen.coins), std::max(after.bestStage, seen.bestStage)};
        if ((kills + endedByThemselves) % 100 == 0)
            std::printf("%d kills, %d losses; coins %d, best stage %d\n", kills, losses, after.coins, after.bestStage);
        std::fflush(stdout);
    }
    std::printf("kill test: %d kills (%d runs ended by themselves), %d losses, %d unclean opens, %d files moved aside; "
                "coins %d, best stage %d\n",
                kills, endedByThemselves, losses, unclean, movedAside, floor.coins, floor.bestStage);
    std::error_code ec;
    if (!o.keep) fs::remove_all(folder, ec);
    if (floor.coins == 0 && floor.bestStage == 0) {
        std::printf("kill test: the game wrote neither coins nor a best stage; nothing was tested\n");
        return 1;
    }
    return losses == 0 && unclean == 0 && movedAside == 0 ? 0 : 1;
}
