// The program's tables and font are found at run time: a program copied with them to another
// place runs from any folder, and missing or bad tables stop it with a message and a failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

/// A scratch folder per test holding a copy of the program (bin/ringblade) with or without its
/// tables beside it in share/ringblade/data, as an install lays them out.
class AssetsRun : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("ringblade-assets-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "bin");
        fs::copy_file(RINGBLADE_BINARY, dir_ / "bin" / "ringblade");
        fs::permissions(dir_ / "bin" / "ringblade", fs::perms::owner_all, fs::perm_options::add);
    }
    void TearDown() override { fs::remove_all(dir_); }

    void installTables() {
        fs::create_directories(tables());
        for (const auto& entry : fs::directory_iterator(fs::path(RINGBLADE_SOURCE_TABLES)))
            fs::copy_file(entry.path(), tables() / entry.path().filename());
    }
    fs::path tables() const { return dir_ / "share" / "ringblade" / "data"; }

    /// Runs the copied program from the scratch folder's "elsewhere" subfolder, with a scratch
    /// player data folder; returns its status and its stderr.
    int run(const std::string& arguments, std::string& errors) const {
        fs::create_directories(dir_ / "elsewhere");
        const std::string errFile = (dir_ / "err.txt").string();
        const std::string command = "cd '" + (dir_ / "elsewhere").string() + "' && '" + (dir_ / "bin" / "ringblade").string() +
                                    "' --headless --data-dir '" + (dir_ / "player").string() + "' " + arguments +
                                    " > /dev/null 2> '" + errFile + "'";
        const int status = std::system(command.c_str());
        std::ifstream in(errFile);
        std::stringstream text;
        text << in.rdbuf();
        errors = text.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir_;
};

TEST_F(AssetsRun, AnInstalledProgramFindsItsTablesFromAnyFolder) {
    installTables();
    std::string errors;
    EXPECT_EQ(run("--scene GameScene --run-for 1", errors), 0) << errors;
}

TEST_F(AssetsRun, AnAssetsFolderGivenByFlagIsUsed) {
    installTables();
    fs::rename(dir_ / "share" / "ringblade", dir_ / "moved");
    std::string errors;
    EXPECT_EQ(run("--scene GameScene --run-for 1 --assets-dir '" + (dir_ / "moved").string() + "'", errors), 0) << errors;
}

TEST_F(AssetsRun, MissingTablesStopTheProgramWithAMessageNamingWhereItLooked) {
    std::string errors;
    const fs::path nowhere = dir_ / "nowhere";
    EXPECT_EQ(run("--scene GameScene --run-for 1 --assets-dir '" + nowhere.string() + "'", errors), 2);
    EXPECT_NE(errors.find("cannot find the game's tables"), std::string::npos) << errors;
    EXPECT_NE(errors.find(nowhere.string()), std::string::npos) << errors;
}

TEST_F(AssetsRun, ABadTableStopsTheProgramWithTheFileAndField) {
    installTables();
    std::ofstream(tables() / "rotations.json") << "{ \"normal\": 7 }";
    std::string errors;
    EXPECT_EQ(run("--scene GameScene --run-for 1", errors), 2);
    EXPECT_NE(errors.find("bad table"), std::string::npos) << errors;
    EXPECT_NE(errors.find("rotations.json"), std::string::npos) << errors;
}

}  // namespace

namespace {

TEST_F(AssetsRun, ACopiedProgramDoesNotFallBackToTheSourceTree) {
    std::string errors;
    EXPECT_EQ(run("--scene GameScene --run-for 1", errors), 2);
    EXPECT_NE(errors.find("cannot find the game's tables"), std::string::npos) << errors;
    EXPECT_NE(errors.find("share/ringblade"), std::string::npos) << errors;
}

}  // namespace

namespace {

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// What `strings` would show of an installed program holds no folder of the machine that built
// it: no fallback to the source tree's tables, no debug paths.
TEST(InstalledProgram, NamesNeitherTheSourceNorTheBuildFolder) {
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
    GTEST_SKIP() << "a debug or sanitizer build names its source files in its checks; it is not one to install";
#endif
    std::string prefix = (fs::temp_directory_path() / "ringblade-install-XXXXXX").string();
    ASSERT_NE(mkdtemp(prefix.data()), nullptr);
    const std::string command = std::string("'") + RINGBLADE_CMAKE + "' --install '" + RINGBLADE_BUILD_TREE +
                                "' --prefix '" + prefix + "' > '" + prefix + "/install.log' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << fileBytes(fs::path(prefix) / "install.log");
    const fs::path program = fs::path(prefix) / "bin" / "ringblade";
    const std::string bytes = fileBytes(program);
    ASSERT_GT(bytes.size(), 100000u) << program;
    const std::string sourceTree = fs::path(RINGBLADE_SOURCE_TABLES).parent_path().string();
    const std::string buildTree = fs::path(RINGBLADE_BUILD_TREE).string();
    EXPECT_EQ(bytes.find(sourceTree), std::string::npos) << program << " names " << sourceTree;
    EXPECT_EQ(bytes.find(buildTree), std::string::npos) << program << " names " << buildTree;
    EXPECT_TRUE(fs::exists(fs::path(prefix) / "share" / "ringblade" / "data" / "rotations.json"));
    fs::remove_all(prefix);
}

}  // namespace
