#pragma once
#include <string>

#include "foundation/game_constant.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

/// The configuration object of a scene: balance constants and store identifiers. The scene
/// builder sets the fields; every scene that needs configuration carries one.
class GameConfig : public engine::Component {
public:
    /// The configuration object created most recently. Not cleared when its scene unloads (it
    /// then reads empty): read it only while your own scene is loaded.
    static inline engine::Ref<GameConfig> instance;

    GameConstant Constants;
    /// Ad pacing, in seconds; nothing in the game reads it.
    int adPeriod = 60;
    /// Nothing in the game reads it.
    int rewardedVideoPeriod = 0;
    /// Coins granted by one rewarded video.
    int rewardedVideoAmount = 100;
    /// The game's package identifier (the store link opens its details page).
    std::string androidPackageID = "com.ringblade.game";
    /// The game's identifier on the other phone store; nothing in the game reads it.
    std::string iosAppID = "1600000000";

    /// Registers this object as GameConfig::instance, replacing any earlier one.
    void onCreated() override;
};
