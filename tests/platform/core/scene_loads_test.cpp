// Scene loads: at once or at the frame's end, in the background with activation held back, and
// the objects kept across loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"

using namespace engine;

namespace {

constexpr double kStep = 1.0 / 60.0;

/// An engine with two scenes: "First" and "Second", each with one root object named after it.
class SceneLoads : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"First", "Second"})
            Engine::registerScene(name, [name](Scene& scene) { scene.createObject(std::string(name) + "Root"); });
        ASSERT_TRUE(engine_.loadScene("First"));
    }
    std::string active() { return engine_.activeScene().name(); }
    bool has(const char* path) { return engine_.activeScene().find(path) != nullptr; }

    Engine engine_{kStep};
};

TEST_F(SceneLoads, OutsideAFrameALoadReplacesTheSceneAtOnce) {
    EXPECT_EQ(active(), "First");
    EXPECT_TRUE(has("FirstRoot"));
    EXPECT_TRUE(engine_.loadScene("Second"));
    EXPECT_EQ(active(), "Second");
    EXPECT_FALSE(has("FirstRoot"));
    // An unregistered name makes the load return false and leaves the current scene in place.
    EXPECT_FALSE(engine_.loadScene("Nowhere"));
    EXPECT_EQ(active(), "Second");
}

struct LoaderInUpdate : Component {
    std::string scene;
    std::vector<std::string> seen;  // the active scene at each later hook of the frame
    void update() override {
        // An empty name means there is nothing to load. The name is cleared after use, so one
        // request causes one load.
        if (scene.empty()) return;
        Engine::current().loadScene(scene);
        seen.push_back(Engine::current().activeScene().name());
        scene.clear();
    }
    void lateUpdate() override { seen.push_back(Engine::current().activeScene().name()); }
};

TEST_F(SceneLoads, InsideAFrameTheLoadHappensAtTheFramesEnd) {
    GameObject& loaderObject = createObject("Loader");
    // Without this the loader would go with the first scene, and the test could not read its
    // record after the load.
    engine_.keepAcrossLoads(loaderObject);
    LoaderInUpdate& loader = loaderObject.addComponent<LoaderInUpdate>();
    engine_.step();
    // The first step already added an entry from lateUpdate; it is removed so that the list covers
    // the loading frame alone.
    loader.seen.clear();
    loader.scene = "Second";
    const Ref<GameObject> firstRoot(engine_.activeScene().find("FirstRoot"));
    engine_.step();
    // The first entry is written in update straight after the load call, the second in lateUpdate.
    // Both still see the old scene, and the change shows once the step has returned.
    EXPECT_EQ(loader.seen, (std::vector<std::string>{"First", "First"}));
    EXPECT_EQ(active(), "Second");
    EXPECT_FALSE(firstRoot);
}

TEST_F(SceneLoads, KeptObjectsSurviveLoadsAndTheOthersGo) {
    GameObject& kept = createObject("Kept");
    createObject("KeptChild", &kept);
    GameObject& other = createObject("Other");
    engine_.keepAcrossLoads(*kept.children().front());  // keeping a child keeps its whole tree
    const Ref<GameObject> keptRef(&kept), otherRef(&other);
    engine_.loadScene("Second");
    engine_.loadScene("First");
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(otherRef);
    // Keeping moves the whole tree into the persistent scene, where replacing the active scene
    // does not reach it.
    EXPECT_EQ(&keptRef->scene(), &engine_.persistentScene());
    EXPECT_EQ(keptRef->children().size(), 1u);
}

TEST_F(SceneLoads, ABackgroundLoadClimbsToNineTenthsAndWaitsForActivation) {
    const std::shared_ptr<AsyncSceneLoad> load = engine_.loadSceneAsync("Second");
    ASSERT_TRUE(load);
    // Cleared before the first step, so the load has no chance to activate while progress is being
    // watched.
    load->allowSceneActivation = false;
    float last = load->progress;
    for (int i = 0; i < 60; ++i) {
        engine_.step();
        // Progress may stand still from one frame to the next but must not go back.
        EXPECT_GE(load->progress, last);
        last = load->progress;
    }
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(active(), "First");

    load->allowSceneActivation = true;
    // One step is enough after the permission, because everything up to activation was finished
    // during the wait.
    engine_.step();
    EXPECT_TRUE(load->isDone);
    EXPECT_FLOAT_EQ(load->progress, 1.0f);
    EXPECT_EQ(active(), "Second");
}

TEST_F(SceneLoads, ABackgroundLoadAllowedFromTheStartTakesAFewFramesNotOne) {
    const std::shared_ptr<AsyncSceneLoad> load = engine_.loadSceneAsync("Second");
    ASSERT_TRUE(load);
    engine_.step();
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(active(), "First");
    // Starts at one to count the step already taken above.
    int frames = 1;
    // The limit of 60 keeps a load that never finishes from hanging the test; the check after the
    // loop then fails instead.
    while (!load->isDone && frames < 60) {
        engine_.step();
        ++frames;
    }
    EXPECT_TRUE(load->isDone);
    EXPECT_GT(frames, 2);
    EXPECT_EQ(active(), "Second");
}

}  // namespace
