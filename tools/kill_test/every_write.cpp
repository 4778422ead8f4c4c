/*
 * Checks that the game's stored player data stays consistent when the process dies between two
 * writes. A table of scenarios pairs a scripted run with the data it starts from and a check of
 * what is left. For each scenario chosen, one uninterrupted run gives the final values; then the
 * game is started again from the same prepared data with a rising kill number, and the remains are
 * judged against the values before and after the full run. This comparison works because the seed,
 * the script and the stored times are the same in each run. The check functions share one
 * convention: an empty string means consistent, other text names the problem.
 */
#include "every_write.h"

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
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/game_manager.h"
#include "foundation/local_time.h"
#include "platform/store/player_data_folder.h"
#include "platform/store/preferences.h"

namespace fs = std::filesystem;

namespace {

using Values = std::map<std::string, engine::PreferenceValue>;

// A missing key and a key of another type both read as 0, so the checks can subtract counts
// without first asking whether the game has written them yet.
int intOf(const Values& values, const std::string& key) {
    auto it = values.find(key);
    if (it == values.end()) return 0;
    const int* number = std::get_if<int>(&it->second);
    return number ? *number : 0;
}

std::string textOf(const Values& values, const std::string& key) {
    auto it = values.find(key);
    if (it == values.end()) return "";
    const std::string* text = std::get_if<std::string>(&it->second);
    return text ? *text : "";
}

/// Weapons owned in after but not in before ("KnifeUnlock_3", "MeleeLevel_2").
std::vector<std::string> newWeapons(const Values& before, const Values& after) {
    // A melee weapon counts as new when its level rises, not just when its key first appears: a
    // stored level of 1 that stays 1 is skipped, while 1 to 2 is reported. A knife whose key is
    // absent before counts from 0.
    std::vector<std::string> found;
    for (const auto& [key, value] : after) {
        const bool weapon = key.rfind(GameManager::KnifeUnlockPrefix, 0) == 0 || key.rfind(GameManager::MeleeLevelPrefix, 0) == 0;
        if (weapon && intOf(after, key) > intOf(before, key)) found.push_back(key);
    }
    return found;
}

// Has to equal what the shop charges in the scenarios, or completed purchases are reported as
// inconsistent.
const int kPrice = 250;

/// A purchase is all or nothing: the price taken exactly when one weapon is granted and equipped.
std::string checkPurchase(const Values& before, const Values& after, const Values&) {
    // Positive when coins were taken: 1000 before and 750 after give 250. A gain gives a negative
    // number, which matches neither accepted case below.
    const int spent = intOf(before, GameManager::CoinKey) - intOf(after, GameManager::CoinKey);
    const std::vector<std::string> granted = newWeapons(before, after);
    // The kill came before the purchase was stored. The equipped weapon must then be the old one
    // too, since equipping without paying would be half a purchase.
    if (spent == 0 && granted.empty()) {
        if (intOf(after, GameManager::SelectedKnifeIndexKey) != intOf(before, GameManager::SelectedKnifeIndexKey) ||
            intOf(after, GameManager::SelectedMeleeWeaponIndexKey) != intOf(before, GameManager::SelectedMeleeWeaponIndexKey))
            return "a weapon equipped that was never bought";
        return "";
    }
    if (spent != kPrice || granted.size() != 1)
        return std::to_string(spent) + " coins taken for " + std::to_string(granted.size()) + " weapons";
    const std::string& key = granted.front();
    const bool knife = key.rfind(GameManager::KnifeUnlockPrefix, 0) == 0;
    // The weapon's number follows the first underscore, so "KnifeUnlock_3" gives 3. It is compared
    // with the selected knife or the selected melee weapon, depending on the prefix of the key.
    const int index = std::atoi(key.c_str() + key.find('_') + 1);
    const int selected = intOf(after, knife ? GameManager::SelectedKnifeIndexKey : GameManager::SelectedMeleeWeaponIndexKey);
    if (selected != index) return "bought " + key + " but " + std::to_string(selected) + " is equipped";
    return "";
}

/// The gift is paid exactly when the next one is moved a full wait ahead: never twice.
std::string checkGift(const Values& before, const Values& after, const Values&) {
    // Two outcomes pass: no coins and the same stored time, or 100 to 149 coins and a different
    // time. Two payments add up to at least 200 and so fall outside the range.
    const int paid = intOf(after, GameManager::CoinKey) - intOf(before, GameManager::CoinKey);
    const bool moved = textOf(after, GameManager::LastBonusTimeKey) != textOf(before, GameManager::LastBonusTimeKey);
    if (paid == 0 && !moved) return "";
    if (paid >= 100 && paid < 150 && moved) return "";
    return "gift of " + std::to_string(paid) + " coins with the next gift " + (moved ? "moved" : "not moved");
}

/// Every key holds what it held before or what the whole run left, and counts only go up: a
/// reward is never paid twice, nothing is lost.
std::string checkBetween(const Values& before, const Values& after, const Values& whole) {
    // Both ends are allowed. If the full run takes coins from 1000 to 1030, a killed run may hold
    // 1010, but 990 means a loss and 1040 a reward paid too often.
    for (const char* key : {GameManager::CoinKey, GameManager::HighStageKey}) {
        const int value = intOf(after, key);
        if (value < intOf(before, key) || value > intOf(whole, key))
            return std::string(key) + " is " + std::to_string(value) + ", outside " + std::to_string(intOf(before, key)) +
                   " .. " + std::to_string(intOf(whole, key));
    }
    for (const auto& [key, value] : after)
        if (key.rfind(GameManager::LogMarkerPrefix, 0) == 0 && !whole.count(key)) return key + " marked, never in the run";
    return "";
}

/// The boss reward and its clear marker go together.
std::string checkBossReward(const Values& before, const Values& after, const Values& whole) {
    if (std::string e = checkBetween(before, after, whole); !e.empty()) return e;
    const bool cleared = intOf(after, "Log_first_boss_clear") == 1;
    // The marker needs at least 5 coins beside it: starting from 1000, a marked clear with 1004
    // coins is reported and one with 1005 passes.
    const int gained = intOf(after, GameManager::CoinKey) - intOf(before, GameManager::CoinKey);
    if (cleared && gained < 5) return "the boss clear is marked without its reward";
    return "";
}

/// The first launch's writes at the home screen go together.
std::string checkFirstLaunch(const Values& before, const Values& after, const Values& whole) {
    if (std::string e = checkBetween(before, after, whole); !e.empty()) return e;
    // Neither write present is fine, as the kill may come before both; one without the other is
    // the failure. The scenario prepares no values, so a timer found here was written by the run.
    const bool entered = intOf(after, "Log_main_entry") == 1;
    const bool timer = after.count(GameManager::LastBonusTimeKey) != 0;
    if (entered != timer) return std::string("main_entry ") + (entered ? "marked" : "unmarked") + " but the gift timer " +
                                 (timer ? "started" : "not started");
    return "";
}

// One row of the table. An empty script means the game gets no script argument, and the check
// receives the values before the run, after the kill and after the full run, in that order.
struct Scenario {
    const char* name;
    std::vector<std::string> arguments;
    std::string script;
    /// The player data the run starts from.
    std::function<void(engine::PreferenceStore&)> prepare;
    std::function<std::string(const Values& before, const Values& after, const Values& whole)> check;
};

/// Someone who has played: agreement given, coins to spend, the gift due an hour ago.
/// The moment the test started: every fresh start of a scenario stores the same times.
LocalDateTime startOfTest() {
    // Being static, the time is taken at the first call and then reused. With a new time for each
    // fresh start, the stored gift time would differ from the one in the before values, and
    // checkGift would take it for a moved gift.
    static const LocalDateTime start = LocalClock::Now();
    return start;
}

void returningPlayer(engine::PreferenceStore& store) {
    store.setInt(GameManager::AgreementConfirmKey, 1);
    store.setInt(GameManager::CoinKey, 1000);
    const int64_t anHourAgo = FileTime::FromLocal(startOfTest() - std::chrono::hours(1));
    store.setString(GameManager::LastBonusTimeKey, FileTime::Format(anHourAgo));
    store.setInt(GameManager::MeleeLevelKey(0), 1);
}

// Script times must leave room for what comes between the clicks. In the redraw, a video started
// at 7 s and lasting 30 s ends at 37 s, before the click at 40 s and the end of the run at 42 s.
std::vector<Scenario> scenarios() {
    const std::vector<std::string> home = {"--scene", "HomeScene", "--run-for", "9"};
    // A house video lasts 15-30 s and closes itself at its end.
    const std::vector<std::string> homeWithVideo = {"--scene", "HomeScene", "--run-for", "42", "--ads", "watch"};
    const std::string openShopAndBuy = "0.5 click Canvas/ShopButton\n1.0 click Canvas/KnifeShop/Panel/BuyButton\n";
    return {
        {"purchase", home, openShopAndBuy + "4.5 click Canvas/KnifeShop/Panel/Result/OkButton\n", returningPlayer,
         checkPurchase},
        {"redraw", homeWithVideo,
         openShopAndBuy + "7 click Canvas/KnifeShop/Panel/Result/OneMoreSelectButton\n"
                          "40 click Canvas/KnifeShop/Panel/Result/OkButton\n",
         returningPlayer, checkPurchase},
        {"gift", home, "1.5 click Canvas/giftButton\n", returningPlayer, checkGift},
        {"gift-hour-video", homeWithVideo, "3 click Canvas/DecTimeButton\n",
         [](engine::PreferenceStore& store) {
             returningPlayer(store);
             // Puts the gift five hours ahead, in place of the hour-old time from returningPlayer,
             // so that there is waiting time left to shorten.
             const int64_t later = FileTime::FromLocal(startOfTest() + std::chrono::hours(5));
             store.setString(GameManager::LastBonusTimeKey, FileTime::Format(later));
         },
         [](const Values& before, const Values& after, const Values& whole) {
             // The full run supplies the one new time that is accepted, so the check need not
             // calculate it.
             const std::string t = textOf(after, GameManager::LastBonusTimeKey);
             if (t != textOf(before, GameManager::LastBonusTimeKey) && t != textOf(whole, GameManager::LastBonusTimeKey))
                 return std::string("the gift time is neither as it was nor an hour closer");
             return checkBetween(before, after, whole);
         }},
        {"shop-coin-video", homeWithVideo, "0.5 click Canvas/ShopButton\n3 click Canvas/KnifeShop/Panel/AdCoinButton\n",
         returningPlayer, checkBetween},
        // Taps ten times a second end a run at stage 11 soon; the continue is pressed while offered.
        {"continue", {"--scene", "GameScene", "--start-stage", "11", "--run-for", "40"},
         [] {
             std::string script;
             char line[96];
             // Taps run from 0.5 s to 39.9 s, inside the 40 s run. Every fifth one is followed by
             // a press 0.05 s later: tenth 10 writes a tap at 1.0 and a click at 1.05, which keeps
             // the lines in time order and the press between two taps.
             for (int tenth = 5; tenth < 400; ++tenth) {
                 std::snprintf(line, sizeof line, "%d.%d tap\n", tenth / 10, tenth % 10);
                 script += line;
                 if (tenth % 5 == 0) {
                     std::snprintf(line, sizeof line, "%d.%d5 click Canvas/ContinuePopup/ContinueAdFreeContButton\n",
                                   tenth / 10, tenth % 10);
                     script += line;
                 }
             }
             return script;
         }(),
         returningPlayer,
         [](const Values& before, const Values& after, const Values& whole) {
             // Without this marker the full run never reached the action under test, so the kills
             // would prove nothing about it; each one is then reported.
             if (!whole.count("Log_fail_continue")) return std::string("the run never continued");
             return checkBetween(before, after, whole);
         }},
        {"boss-reward", {"--scene", "GameScene", "--start-stage", "5", "--autoplay", "--run-for", "40"}, "", returningPlayer,
         checkBossReward},
        {"first-launch", {"--run-for", "8"}, "", [](engine::PreferenceStore&) {}, checkFirstLaunch},
        {"stage-clear", {"--scene", "GameScene", "--autoplay", "--run-for", "12"}, "", returningPlayer, checkBetween},
    };
}

Values readValues(const std::string& path) {
    Values values;
    for (auto& [key, value] : engine::openFilePreferenceStore(path)->all()) values[key] = value;
    return values;
}

// The starting text also stands when the statement cannot be prepared or yields no row, so those
// cases count as failures. Opening without the create flag makes a missing file an error instead
// of a new, empty database that would pass. The handle is closed even after a failed open, as
// SQLite requires.
std::string integrityOf(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db);
    return result;
}

/// Runs the scenario once on folder; killAt 0 runs it whole. True when it ended by itself.
bool runOnce(const EveryWriteOptions& o, const Scenario& s, const std::string& folder, const std::string& script,
             int killAt) {
    // The fixed seed makes write n the same write in each run, which lets the kill number step
    // through them.
    std::vector<std::string> args = {o.binary, "--headless", "--seed", "7", "--data-dir", folder};
    args.insert(args.end(), s.arguments.begin(), s.arguments.end());
    if (!s.script.empty()) args.insert(args.end(), {"--script", script});
    const pid_t child = fork();
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        // Set after the fork, so it reaches this child alone. The number tells the game at which
        // write to die; no signal is sent from here.
        if (killAt > 0) setenv("RINGBLADE_KILL_AT_STORE_WRITE", std::to_string(killAt).c_str(), 1);
        setenv("RINGBLADE_REGION_URL", "", 1);
        // The pointers refer to the strings in args, which must stay unchanged until execv; the
        // list has to end with a null pointer.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached when execv fails. _exit leaves without flushing the output buffers copied from
        // the parent, which would otherwise be printed twice.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Death by SIGKILL is the one end that counts as a kill. Any other returns true, including
    // status 127 from a program that could not be started.
    return !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

}  // namespace

int runEveryWriteKills(const EveryWriteOptions& o) {
    std::string pattern = (fs::temp_directory_path() / "ringblade-every-write-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const fs::path root = pattern;
    int totalKills = 0, totalBad = 0, ran = 0;
    for (const Scenario& s : scenarios()) {
        if (!o.scenarios.empty() && std::find(o.scenarios.begin(), o.scenarios.end(), s.name) == o.scenarios.end()) continue;
        ++ran;
        const std::string script = (root / "script.txt").string();
        // The temporary stream is closed at the end of this statement, so the script is completely
        // written before a child reads it.
        std::ofstream(script) << s.script;
        const std::string folder = (root / "data").string();
        // Deletes the whole folder, not just the database, so that no journal left by a killed run
        // can be applied to the next one.
        auto fresh = [&] {
            fs::remove_all(folder);
            fs::create_directories(folder);
            auto store = engine::openFilePreferenceStore(engine::preferenceFilePath(folder));
            store->beginBatch();
            s.prepare(*store);
            store->endBatch();
        };
        fresh();
        const std::string path = engine::preferenceFilePath(folder);
        const Values before = readValues(path);
        runOnce(o, s, folder, script, 0);
        const Values whole = readValues(path);
        int kills = 0, bad = 0;
        // With four writes in a run, n = 1 to 4 are kills and the run with n = 5 ends by itself,
        // which closes the loop with kills at 4. A limit in mostKills stops it sooner.
        for (int n = 1; o.mostKills == 0 || kills < o.mostKills; ++n) {
            fresh();
            if (runOnce(o, s, folder, script, n)) break;
            ++kills;
            std::string problem;
            // Comes before the store is opened, because that opening may move a damaged file aside
            // and the check would no longer see it. The later steps are skipped once a problem is
            // known, so a kill is counted at most once.
            if (const std::string integrity = integrityOf(path); integrity != "ok") problem = "integrity check: " + integrity;
            engine::PreferenceStoreOpenReport report;
            if (problem.empty()) {
                engine::openFilePreferenceStore(path, report);
                if (!report.reason.empty() || report.movedAside) problem = "the store did not open cleanly: " + report.reason;
            }
            if (problem.empty()) problem = s.check(before, readValues(path), whole);
            if (!problem.empty()) {
                ++bad;
                std::printf("%s: killed before write %d: %s\n", s.name, n, problem.c_str());
            }
        }
        std::string changed;
        for (const auto& [key, value] : whole)
            if (!before.count(key) || before.at(key) != value) changed += (changed.empty() ? "" : ", ") + key;
        std::printf("%s: %d kills, %d inconsistent (the whole run changed %s; coins %+d)\n", s.name, kills, bad,
                    changed.c_str(), intOf(whole, GameManager::CoinKey) - intOf(before, GameManager::CoinKey));
        std::fflush(stdout);
        totalKills += kills;
        totalBad += bad;
        // Counted as a failure so that a scenario whose script no longer does anything, or a game
        // that does not start, cannot pass unnoticed.
        if (kills == 0) {
            std::printf("%s: the scenario wrote nothing; nothing was tested\n", s.name);
            ++totalBad;
        }
    }
    std::printf("every-write kills: %d scenarios, %d kills, %d inconsistent\n", ran, totalKills, totalBad);
    // The error code keeps a failed clean-up from throwing and hiding the result.
    std::error_code ec;
    if (!o.keep) fs::remove_all(root, ec);
    // A list of scenario names that matches nothing leaves ran at 0 and returns 1, so a misspelt
    // name does not look like success.
    return ran > 0 && totalBad == 0 ? 0 : 1;
}
