#pragma once
// A fixture whose every test gets a fresh scratch folder of its own under the system's temporary
// folder (named after the process and the test), removed after the test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

class ScratchFolderTest : public testing::Test {
protected:
    /// prefix names the folder's kind, as in "ringblade-run-".
    explicit ScratchFolderTest(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetUp() override {
        // A parameterised test's name holds a '/', which would nest the folder.
        std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '-');
        dir_ = std::filesystem::temp_directory_path() / (prefix_ + std::to_string(::getpid()) + "-" + test);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    /// The path of name inside the scratch folder.
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    /// text with every "DIR/" standing for the scratch folder.
    std::string withDir(std::string text) const {
        for (size_t at; (at = text.find("DIR/")) != std::string::npos;) text.replace(at, 4, dir_.string() + "/");
        return text;
    }

    std::filesystem::path dir_;

private:
    std::string prefix_;
};
