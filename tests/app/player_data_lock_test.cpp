// One writer per player: a program started on a data folder that another one plays from is
// refused at once (exit 3, one line naming the folder) and leaves the player's data alone.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/store/data_folder_lock.h"
#include "platform/store/player_data_folder.h"
#include "platform/store/preferences.h"
#include "support/program_run.h"
#include "support/scratch_folder_test.h"

namespace {

namespace fs = std::filesystem;

class PlayerDataLock : public ScratchFolderTest {
protected:
    PlayerDataLock() : ScratchFolderTest("ringblade-lock-") {}

    /// A short headless run on the folder; returns the exit status, output gets stderr and stdout.
    int play(std::string& output) const {
        return runProgram(RINGBLADE_BINARY, "--headless --scene HomeScene --run-for 0.5 --data-dir '" + dir_.string() + "'",
                          path("out.txt"), output);
    }
};

TEST_F(PlayerDataLock, ASecondProgramOnTheSameDataIsRefusedAndWritesNothing) {
    engine::openFilePreferenceStore(engine::preferenceFilePath(dir_.string()))->setInt("Player's Coin", 1500);
    engine::DataFolderLock::Outcome outcome{};
    std::string reason;
    auto held = engine::DataFolderLock::acquire(dir_.string(), outcome, reason);
    ASSERT_EQ(outcome, engine::DataFolderLock::Outcome::Held) << reason;

    std::string output;
    EXPECT_EQ(play(output), 3);
    EXPECT_EQ(output, "ringblade: Ringblade is already running with the player data in " + dir_.string() + "\n");
    auto store = engine::openFilePreferenceStore(engine::preferenceFilePath(dir_.string()));
    EXPECT_EQ(store->all().size(), 1u) << "the refused program wrote nothing";
    store.reset();

    held.reset();
    EXPECT_EQ(play(output), 0) << output;
}

TEST_F(PlayerDataLock, TheLockIsHeldOnlyWhileItsHolderLives) {
    engine::DataFolderLock::Outcome outcome{};
    std::string reason;
    auto first = engine::DataFolderLock::acquire(dir_.string(), outcome, reason);
    ASSERT_EQ(outcome, engine::DataFolderLock::Outcome::Held) << reason;
    // Another open of the lock file is refused, as another process's would be.
    EXPECT_EQ(engine::DataFolderLock::acquire(dir_.string(), outcome, reason), nullptr);
    EXPECT_EQ(outcome, engine::DataFolderLock::Outcome::HeldElsewhere);
    first.reset();
    EXPECT_NE(engine::DataFolderLock::acquire(dir_.string(), outcome, reason), nullptr);
    EXPECT_EQ(outcome, engine::DataFolderLock::Outcome::Held);
}

}  // namespace
