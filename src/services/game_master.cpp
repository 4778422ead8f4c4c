/*
 * Keeps one object alive across scene loads and has it report app activations to the social SDK.
 * Creation and each return to the foreground both go through activate(), which initialises the SDK
 * first when needed and then activates from the completion callback.
 */
#include "services/game_master.h"

#include "platform/app/app_services.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/sdk/social_sdk.h"

void GameMaster::onCreated() {
    if (instance && instance != this) {
        engine::destroy(&gameObject());
        return;
    }
    instance = this;
    engine::AppServices::setSleepTimeout(engine::AppServices::kNeverSleep);
    activate();
    engine::Engine::current().keepAcrossLoads(gameObject());
}

void GameMaster::onDestroyed() {
    // A duplicate destroyed by onCreated() also gets here and must not clear the reference to the
    // kept object.
    if (instance == this) instance = nullptr;
}

void GameMaster::OnApplicationPause(bool pauseStatus) {
    if (!pauseStatus) activate();
}

void GameMaster::activate() {
    engine::SocialSdk& sdk = engine::SocialSdk::get();
    if (sdk.isInitialized()) {
        sdk.activateApp();
        return;
    }
    if (FbInitializing) return;
    engine::Ref<GameMaster> self(this);
    sdk.init([self] {
        GameMaster* master = self.get();
        if (!master) return;  // gone before the SDK answered
        engine::DebugLog::log(kInitialisedLine);
        master->FbInitializing = false;
        engine::SocialSdk::get().activateApp();
    });
    FbInitializing = true;
    engine::DebugLog::log("Initialising social SDK, app id " + sdk.appId());
}
