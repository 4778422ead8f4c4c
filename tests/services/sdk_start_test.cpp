// Starting the SDKs: the analytics dependency check (ready, failed, hung, on a worker thread)
// and the social SDK's initialisation and activations.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/sdk/analytics_sdk.h"
#include "platform/app/app_services.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/sdk/social_sdk.h"
#include "services/fire_base_controller.h"
#include "services/game_master.h"

using namespace engine;

namespace {

// Each test configures the analytics SDK first and makes the controller second: the dependency
// check begins while the component is being added, so settings applied afterwards would come too
// late for it.
class AnalyticsStartTest : public ::testing::Test {
protected:
    static void withStatus(DependencyStatus status, bool completes = true, bool worker = false) {
        AnalyticsSdk::Settings s;
        s.dependencyStatus = status;
        s.checkCompletes = completes;
        s.completeOnWorkerThread = worker;
        AnalyticsSdk::configure(s);
    }
    // With a check that completes at once, its result is already visible when this returns, before
    // a single frame has run. Tests that look at the log or at ReadyToUse straight after the call
    // rely on that.
    FireBaseController& makeController() { return createObject("FireBase").addComponent<FireBaseController>(); }
    // Adding the bool counts 1 for an error line and 0 for an ordinary one.
    static int errorLines() {
        int n = 0;
        for (const auto& l : DebugLog::lines()) n += l.isError;
        return n;
    }

    Engine engine_;
};

// No frame is needed for readiness here. The 600 frames afterwards are 10 s of game time, well
// past the 3 s limit, and show that a controller which became ready is not later marked as having
// given up.
TEST_F(AnalyticsStartTest, AvailableDependenciesMakeItReady) {
    FireBaseController& controller = makeController();
    EXPECT_TRUE(controller.ReadyToUse);
    EXPECT_TRUE(AnalyticsSdk::defaultAppCreated());
    EXPECT_TRUE(DebugLog::contains(FireBaseController::kAvailableLine));
    EXPECT_EQ(FireBaseController::instance.get(), &controller);
    for (int i = 0; i < 600; ++i) engine_.step();
    EXPECT_FALSE(controller.GaveUp());
}

TEST_F(AnalyticsStartTest, AFailedCheckLogsTheStatusStaysNotReadyAndGivesUpAtTheTimeOut) {
    withStatus(DependencyStatus::UnavailableMissing);
    FireBaseController& controller = makeController();  // created before frame 0: time 0
    ASSERT_EQ(errorLines(), 1);
    EXPECT_EQ(DebugLog::lines().back().text, "Could not resolve all Firebase dependencies: UnavailableMissing");
    EXPECT_FALSE(AnalyticsSdk::defaultAppCreated());
    // 3 s of game time at 1/60: not yet during frame 179, given up from frame 180 on.
    while (engine_.frameCount() < 180) {
        // The loop runs frames 0 to 179. The count has already moved on when the assertion reads
        // it, so a failure message names the next frame, not the one just run.
        engine_.step();
        ASSERT_FALSE(controller.GaveUp()) << engine_.frameCount();
    }
    engine_.step();  // frame 180, time 3.0
    EXPECT_TRUE(controller.GaveUp());
    EXPECT_FALSE(controller.ReadyToUse);
}

// Without an answer there is no status to report, and giving up writes nothing either, so the log
// has to stay empty.
TEST_F(AnalyticsStartTest, ACheckThatNeverAnswersAlsoGivesUp) {
    withStatus(DependencyStatus::Available, /*completes=*/false);
    FireBaseController& controller = makeController();
    // Changing the limit after creation still takes effect, so it is compared while frames run and
    // not fixed when the check starts. At 1/60 s a frame, 0.5 s is reached in frame 30, which is
    // the 31st step.
    controller.ReadyTimeoutSeconds = 0.5;
    for (int i = 0; i < 31; ++i) engine_.step();
    EXPECT_TRUE(controller.GaveUp());
    EXPECT_FALSE(controller.ReadyToUse);
    EXPECT_TRUE(DebugLog::lines().empty());
}

TEST_F(AnalyticsStartTest, ACompletionOnAWorkerThreadIsSafeToPollAndLogsOnTheMainThread) {
    withStatus(DependencyStatus::Available, true, /*worker=*/true);
    FireBaseController& controller = makeController();
    // Poll as the splash does; the worker answers a few milliseconds later.
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The worker runs in real time while the engine's clock moves by fixed steps. The sleep keeps
    // the frames from racing through the game-time limit before the worker answers, and the
    // wall-clock bound ends the loop if it never does.
    while (!controller.ReadyToUse && std::chrono::steady_clock::now() < giveUpAt) {
        engine_.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // ReadyToUse can be seen before the log line exists, because the worker's message is held for
    // the main thread. The log is therefore checked one frame later.
    ASSERT_TRUE(controller.ReadyToUse);
    engine_.step();  // the controller's next frame writes the worker's line
    EXPECT_TRUE(DebugLog::contains(FireBaseController::kAvailableLine));
}

TEST_F(AnalyticsStartTest, DestroyingTheControllerWaitsForItsWorker) {
    AnalyticsSdk::Settings s;
    s.completeOnWorkerThread = true;
    // The delay makes it likely that the worker is still busy when the object is destroyed, which
    // is the case under test.
    s.workerDelay = std::chrono::milliseconds(30);
    AnalyticsSdk::configure(s);
    GameObject& object = createObject("FireBase");
    object.addComponent<FireBaseController>();
    destroy(&object);  // must not leave the worker writing into freed memory (ASan checks)
    // No frame runs after destroy, so both the cleared instance and the written line must be the
    // work of the destruction itself: it waits for the answer and also writes out the pending
    // message.
    EXPECT_EQ(FireBaseController::instance.get(), nullptr);
    EXPECT_TRUE(DebugLog::contains(FireBaseController::kAvailableLine));
}

TEST_F(AnalyticsStartTest, ALaterControllerChecksForItselfButTheFirstStaysTheInstance) {
    FireBaseController& first = makeController();
    FireBaseController& second = makeController();
    EXPECT_EQ(FireBaseController::instance.get(), &first);
    EXPECT_TRUE(second.ReadyToUse);
}

class GameMasterTest : public ::testing::Test {
protected:
    GameMaster& makeMaster() { return createObject("GameMaster").addComponent<GameMaster>(); }

    Engine engine_;
};

// Adding the component starts one initialisation but no activation. The SDK becomes ready during
// the first frame, and the activation follows in that same frame.
TEST_F(GameMasterTest, StartsTheSocialSdkAndActivatesOnceItIsReady) {
    GameMaster& master = makeMaster();
    SocialSdk& sdk = SocialSdk::get();
    EXPECT_EQ(AppServices::sleepTimeout(), AppServices::kNeverSleep);
    EXPECT_TRUE(master.IsInitializing());
    EXPECT_EQ(sdk.initCallCount(), 1);
    EXPECT_EQ(sdk.activationCount(), 0);
    EXPECT_TRUE(DebugLog::contains(std::string("Initialising social SDK, app id ") + SocialSdk::kDefaultAppId));
    engine_.step();
    EXPECT_TRUE(sdk.isInitialized());
    EXPECT_FALSE(master.IsInitializing());
    EXPECT_EQ(sdk.activationCount(), 1);
    EXPECT_TRUE(DebugLog::contains(GameMaster::kInitialisedLine));
}

// The first frame gives activation 1 and the two returns to the foreground give 2 and 3.
// Initialisation is not repeated, since the SDK is already up.
TEST_F(GameMasterTest, EveryReturnToTheForegroundActivatesAgain) {
    GameMaster& master = makeMaster();
    engine_.step();
    master.OnApplicationPause(true);  // going to the background does nothing
    EXPECT_EQ(SocialSdk::get().activationCount(), 1);
    master.OnApplicationPause(false);
    master.OnApplicationPause(true);
    master.OnApplicationPause(false);
    EXPECT_EQ(SocialSdk::get().activationCount(), 3);
    EXPECT_EQ(SocialSdk::get().initCallCount(), 1);
}

// A return during start-up is neither a second initialisation nor an extra activation kept for
// later: once the SDK is ready the count is 1, not 2.
TEST_F(GameMasterTest, ReturningWhileTheSdkStillStartsStartsNoSecondInitialisation) {
    GameMaster& master = makeMaster();
    master.OnApplicationPause(false);
    EXPECT_EQ(SocialSdk::get().initCallCount(), 1);
    engine_.step();
    EXPECT_EQ(SocialSdk::get().activationCount(), 1);
}

TEST_F(GameMasterTest, OneForTheWholeRun) {
    GameMaster& first = makeMaster();
    EXPECT_EQ(&first.gameObject().scene(), &engine_.persistentScene());
    // The next scene builds its own GameMaster, as happens when a scene containing one is loaded
    // again. The first lives in the persistent scene, so it survives the load and meets the
    // duplicate.
    Engine::registerScene("GameMasterTest.Next", [](Scene&) {
        createObject("GameMaster").addComponent<GameMaster>();
    });
    engine_.loadScene("GameMasterTest.Next");
    engine_.step();
    EXPECT_EQ(GameMaster::instance.get(), &first);
    // The duplicate's whole object has to be gone, not just its component.
    EXPECT_EQ(engine_.activeScene().find("GameMaster"), nullptr);
    EXPECT_EQ(SocialSdk::get().initCallCount(), 1);  // the duplicate did nothing more
}

}  // namespace
