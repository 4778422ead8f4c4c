#pragma once
// Lives for the whole run of the program: starts the social SDK, reports an app activation at
// launch and at every return to the foreground, and keeps the screen awake.
#include "platform/core/object.h"
#include "platform/core/ref.h"

/// One per program run: the first one created becomes instance and is kept across scene loads;
/// a later one destroys its own object at once and does nothing else. Main thread only.
class GameMaster : public engine::Component {
public:
    /// The one object, or null when none exists.
    static inline engine::Ref<GameMaster> instance;
    /// Debug line when the social SDK's initialisation completes.
    static constexpr const char* kInitialisedLine = "Social SDK initialised";

    void onCreated() override;
    void onDestroyed() override;

    /// The host calls this when the program goes to the background (true) and when it comes back
    /// to the foreground (false); coming back runs the activation step again.
    void OnApplicationPause(bool pauseStatus);

    /// An initialisation of the social SDK is under way (for tests).
    bool IsInitializing() const { return FbInitializing; }

private:
    void activate();

    bool FbInitializing = false;
};
