// Background scene loads: preparation steps one a frame, progress, held activation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace {

TEST(SceneLoading, PreparationStepsRunOneAFrameAndCarryTheProgressToNineTenths) {
    std::vector<std::string> done;
    int builds = 0;
    engine::Engine e;  // scenes are registered with the engine that loads them
    engine::Engine::registerScene("Prepared", [&](engine::Scene&) { ++builds; });
    std::vector<engine::Engine::PreparationStep> steps;
    // Captures i by value because the steps run long after the loop has ended.
    for (int i = 0; i < 4; ++i) steps.push_back([&done, i] { done.push_back("step" + std::to_string(i)); });
    engine::Engine::registerScenePreparation("Prepared", steps);
    auto load = e.loadSceneAsync("Prepared");
    ASSERT_TRUE(load);
    // Held before the first frame, so the builder cannot run while the progress is being watched.
    load->allowSceneActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        e.step();
        progress.push_back(load->progress);
    }
    EXPECT_EQ(done, (std::vector<std::string>{"step0", "step1", "step2", "step3"}));
    // The four steps share 0.9 equally, 0.9 / 4 = 0.225 a frame. The last two frames have no step
    // left and stay at 0.9 while activation is held.
    const std::vector<float> expected{0.225f, 0.45f, 0.675f, 0.9f, 0.9f, 0.9f};
    ASSERT_EQ(progress.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(progress[i], expected[i], 1e-6) << "frame " << i;
    EXPECT_EQ(builds, 0);
    EXPECT_FALSE(load->isDone);
    load->allowSceneActivation = true;
    // One frame after the release is enough to build the scene and make it active.
    e.step();
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(e.activeScene().name(), "Prepared");
    // A plain load builds at once and leaves the preparation to the builder.
    done.clear();
    e.loadScene("Prepared");
    EXPECT_TRUE(done.empty());
    // The count went up without another step call.
    EXPECT_EQ(builds, 2);
}

TEST(SceneLoading, ASceneWithoutStepsStillTakesAFewFramesToNineTenths) {
    engine::Engine e;
    engine::Engine::registerScene("Plain", [](engine::Scene&) {});
    auto load = e.loadSceneAsync("Plain");
    load->allowSceneActivation = false;
    int frames = 0;
    // The limit of 100 keeps a stalled load from looping forever; the checks below accept 3 to 19
    // frames.
    while (load->progress < 0.9f && frames < 100) {
        e.step();
        ++frames;
    }
    EXPECT_GT(frames, 2);
    EXPECT_LT(frames, 20);
}

}  // namespace
