// The shop driven from outside, as anyone checking it would: the game binary run headless on the
// home screen with a script of clicks and drags, and its state file read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

const std::string kEntry16 = "Canvas/KnifeShop/Panel/KnifeContent/KnifeSnap/Content/KnifeContainer2/16";

struct ScriptCase {
    const char* name;
    const char* drag;  // the drag line, after the shop has opened
    bool onSecondPage;
};

class ShopScript : public testing::TestWithParam<ScriptCase> {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("ringblade-shop-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_P(ShopScript, ADragOnTheKnifeGridTurnsThePageOrNot) {
    // The grid's centre is at screen (540, 1110) on the 1080 x 1920 headless screen.
    std::ofstream((dir_ / "script.txt").string()) << "0.5 click Canvas/ShopButton\n"
                                                  << GetParam().drag << "\n"
                                                  << "3.0 click " << kEntry16 << "\n";
    const std::string command = "RINGBLADE_REGION_URL= " + std::string(RINGBLADE_BINARY) +
                                " --headless --scene HomeScene --seed 1 --run-for 4 --data-dir '" + (dir_ / "data").string() +
                                "' --script '" + (dir_ / "script.txt").string() + "' --state-out '" +
                                (dir_ / "state.json").string() + "' > '" + (dir_ / "out.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << std::ifstream((dir_ / "out.txt").string()).rdbuf();
    std::ifstream in((dir_ / "state.json").string());
    const nlohmann::json state = nlohmann::json::parse(in);
    const auto& objects = state["objects"];
    auto shown = [&](const std::string& path) { return std::find(objects.begin(), objects.end(), path) != objects.end(); };
    ASSERT_TRUE(shown("Canvas/KnifeShop/Panel")) << "the SHOP button opened the shop";
    // The click on knife 16 reaches it only when its page is the one shown.
    EXPECT_EQ(shown(kEntry16 + "/Selected"), GetParam().onSecondPage);
    EXPECT_EQ(shown("Canvas/KnifeShop/Panel/KnifeContent/Preview/Locked"), GetParam().onSecondPage);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShopScript,
                         testing::Values(ScriptCase{"MoreThanHalfAPage", "1.0 drag 900 1110 300 1110 0.8", true},
                                         ScriptCase{"QuickShortFlick", "1.0 drag 700 1110 520 1110 0.1", true},
                                         ScriptCase{"SmallSlowDrag", "1.0 drag 700 1110 520 1110 1.0", false},
                                         ScriptCase{"NoDrag", "# no drag", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
