// A fresh engine is a fresh game: runs made one after the other in one process, each with its
// own seed, stage (and so scenery, faces and weapons), player and folders, end in the state a
// fresh process ends in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_options.h"
#include "headless_host.h"
#include "support/scratch_folder_test.h"

namespace {

namespace fs = std::filesystem;

struct HeadlessRun {
    const char* name;
    std::string arguments;  // besides the folders and the state file
    bool withoutFonts;      // an assets folder with the tables only
};

class FreshEngine : public ScratchFolderTest {
protected:
    FreshEngine() : ScratchFolderTest("ringblade-fresh-") {}

    /// The arguments of run as one process or the other makes it, its folders under where.
    std::vector<std::string> arguments(const HeadlessRun& run, const fs::path& where) const {
        fs::create_directories(where / "data");
        std::vector<std::string> args;
        std::istringstream words(run.arguments);
        for (std::string word; words >> word;) args.push_back(word);
        args.insert(args.end(), {"--headless", "--data-dir", (where / "data").string(), "--state-out",
                                 (where / "state.json").string()});
        if (run.withoutFonts) {
            fs::create_directories(where / "assets");
            fs::copy(RINGBLADE_SOURCE_TABLES, where / "assets" / "data", fs::copy_options::recursive);
            args.insert(args.end(), {"--assets-dir", (where / "assets").string()});
        }
        return args;
    }

    /// The state file, with the run's own folder written as a name of its own.
    static nlohmann::json stateOf(const fs::path& where) {
        std::ifstream in(where / "state.json");
        std::stringstream text;
        text << in.rdbuf();
        std::string state = text.str();
        const std::string folder = where.string();
        for (size_t at; (at = state.find(folder)) != std::string::npos;) state.replace(at, folder.size(), "RUN");
        return nlohmann::json::parse(state);
    }

};

TEST_F(FreshEngine, RunsOneAfterAnotherInOneProcessEndAsFreshProcessesDo) {
    const std::vector<HeadlessRun> runs = {
        {"human", "--scene GameScene --seed 11 --start-stage 6 --run-for 20 --autoplay human --skill 0.6", false},
        {"boss", "--scene GameScene --seed 12 --start-stage 5 --run-for 20 --autoplay", true},
        {"human-again", "--scene GameScene --seed 13 --start-stage 2 --run-for 20 --autoplay human --skill 1", false},
        {"log", "--scene CircleScene --seed 14 --run-for 12 --autoplay", false},
    };
    for (const HeadlessRun& run : runs) {
        const fs::path inProcess = dir_ / run.name / "in-process";
        std::string error;
        const auto options = parseCliOptions(arguments(run, inProcess), error);
        ASSERT_TRUE(options) << error;
        ASSERT_EQ(runHeadless(*options), 0) << run.name;
    }
    for (const HeadlessRun& run : runs) {
        const fs::path alone = dir_ / run.name / "alone";
        std::string command = RINGBLADE_BINARY;
        for (const std::string& word : arguments(run, alone)) command += " '" + word + "'";
        command += " > '" + (alone / "out.txt").string() + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << run.name;
        EXPECT_EQ(stateOf(dir_ / run.name / "in-process"), stateOf(alone)) << run.name;
    }
}

}  // namespace
