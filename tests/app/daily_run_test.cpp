/*
 * Plays daily runs by starting the built program as a separate process and reading the JSON state
 * file it leaves behind. Each play names an install, whose data folder lasts for the whole test,
 * so a second play under the same name continues that player. The tests compare the logged draws,
 * saved preferences, daily record and analytics of such plays. The last test calls the seed and
 * option functions directly, without a process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/scratch_folder_test.h"
#include "daily_run.h"

namespace {

namespace fs = std::filesystem;

class DailyRun : public ScratchFolderTest {
protected:
    DailyRun() : ScratchFolderTest("ringblade-daily-") {}

    // Runs one bot-played session to its end and returns its parsed state. The state file is named
    // after the install, so a later play of the same install overwrites it; the returned value is
    // a copy that stays usable.
    nlohmann::json play(const std::string& arguments, const std::string& install) const {
        const std::string state = (dir_ / (install + ".json")).string();
        const std::string command = std::string(RINGBLADE_BINARY) + " --headless --autoplay " + arguments +
                                    " --data-dir '" + (dir_ / install).string() + "' --state-out '" + state +
                                    "' > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(state);
        return nlohmann::json::parse(in);
    }
};

// The turns every ring starts at, stage after stage through the first ten (the boss stages
// draw none): what the target maker drew.
std::vector<std::string> stageCompositions(const nlohmann::json& state, size_t count) {
    // Lines are kept in log order and cut off at count, so runs that got to different stages can
    // still be compared over the same opening stretch.
    std::vector<std::string> made;
    for (const auto& line : state["log"])
        if (line.get<std::string>().rfind("zAngle = ", 0) == 0 && made.size() < count) made.push_back(line);
    return made;
}

TEST_F(DailyRun, TwoInstallsPlayTheSameStagesThatDayAndOthersTheNextDay) {
    // The second install has played before: it has coins, a best stage and a history of draws.
    play("--scene GameScene --seed 5 --run-for 40", "played");
    const nlohmann::json fresh = play("--daily --date 2027-01-04 --run-for 90", "fresh");
    const nlohmann::json played = play("--daily --date 2027-01-04 --run-for 90", "played");
    const nlohmann::json nextDay = play("--daily --date 2027-01-05 --run-for 90", "nextDay");
    ASSERT_GE(fresh["stage"].get<int>(), 10);
    ASSERT_GE(played["stage"].get<int>(), 10);
    // The two installs must still differ in what they have saved, or equal stages would say
    // nothing about independence from the player.
    EXPECT_NE(fresh["prefs"].dump(), played["prefs"].dump());
    const auto today = stageCompositions(fresh, 7);
    ASSERT_EQ(today.size(), 7u);
    EXPECT_EQ(stageCompositions(played, 7), today);
    EXPECT_NE(stageCompositions(nextDay, 7), today);
}

TEST_F(DailyRun, AFinishedRunEntersTheRecordAndTheStateFileShowsIt) {
    const nlohmann::json first = play("masher --daily --date 2027-01-04 --run-for 120", "player");
    ASSERT_TRUE(first["isGameOver"].get<bool>());
    EXPECT_EQ(first["daily"]["date"], "2027-01-04");
    // This is the install's first daily run, so the stage it ended on is also the day's best.
    EXPECT_EQ(first["daily"]["bestStage"], first["stage"]);
    EXPECT_EQ(first["daily"]["streak"], 1);
    EXPECT_FALSE(first["daily"]["lastReplayCode"].get<std::string>().empty());
    std::vector<std::string> dailyEvents;
    for (const auto& event : first["analytics"])
        if (event["name"].get<std::string>().rfind("daily_", 0) == 0) dailyEvents.push_back(event.dump());
    // Other analytics events are filtered out by prefix; exactly one start and one end must
    // remain, in that order.
    ASSERT_EQ(dailyEvents.size(), 2u);
    // The library's default object type sorts its keys, so comparing dumped text does not depend
    // on the order in which fields were added.
    EXPECT_EQ(dailyEvents[0], R"({"name":"daily_start","params":{"date":"2027-01-04"}})");
    EXPECT_EQ(dailyEvents[1], nlohmann::json({{"name", "daily_end"}, {"params", {{"date", "2027-01-04"}, {"stage", first["stage"]}}}}).dump());
    const nlohmann::json next = play("masher --daily --date 2027-01-05 --run-for 120", "player");
    EXPECT_EQ(next["daily"]["date"], "2027-01-05");
    // The same install plays on the following date, so its streak grows from 1 to 2.
    EXPECT_EQ(next["daily"]["streak"], 2);
    // A normal run leaves the record as it is.
    const nlohmann::json normal = play("masher --scene GameScene --seed 3 --run-for 60", "player");
    EXPECT_EQ(normal["daily"], next["daily"]);
}

TEST_F(DailyRun, WithoutADateItIsTodaysRun) {
    // Three seconds are enough here, because the start event is logged as the run begins and the
    // run need not finish.
    const nlohmann::json today = play("masher --daily --run-for 3", "player");
    ASSERT_FALSE(today["analytics"].empty());
    EXPECT_EQ(today["analytics"][0].dump(), nlohmann::json({{"name", "daily_start"}, {"params", {{"date", localDateText()}}}}).dump());
}

TEST(DailySeed, FollowsTheDateAloneAndADailyRunTakesItsDateAndScene) {
    EXPECT_EQ(dailySeed("2027-01-04"), dailySeed("2027-01-04"));
    EXPECT_NE(dailySeed("2027-01-04"), dailySeed("2027-01-05"));
    CliOptions options;
    options.daily = true;
    options.date = "2027-01-04";
    options.seed = 3;
    const CliOptions daily = withDailyRun(options);
    // The date's seed replaces the 3 set above.
    EXPECT_EQ(daily.seed, dailySeed("2027-01-04"));
    EXPECT_EQ(daily.scene, "GameScene");
    options.date.clear();
    // An empty date is filled in; a date as YYYY-MM-DD has 10 characters.
    EXPECT_EQ(withDailyRun(options).date.size(), 10u);
}

}  // namespace
