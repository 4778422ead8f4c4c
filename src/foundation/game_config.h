#pragma once
#include <string>

#include "foundation/fan_production.h"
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

    // ---- addresses of the front end ----
    /// The IP-geolocation endpoint of the first-run region check: answers a GET with a JSON
    /// object carrying a two-letter "countryCode".
    std::string regionQueryURL = "http://ip-api.com/json/?fields=countryCode";
    /// The store's details page, followed by androidPackageID.
    std::string storeDetailsURLPrefix = "https://play.google.com/store/apps/details?id=";
    std::string termsOfUseURLKorean = "https://ringblade.game/ko/terms";
    std::string termsOfUseURLEnglish = "https://ringblade.game/en/terms";
    std::string privacyPolicyURLKorean = "https://ringblade.game/ko/privacy";
    std::string privacyPolicyURLEnglish = "https://ringblade.game/en/privacy";
    /// The web build's page, where a shared replay code is watched (followed by "#replay=CODE").
    /// The browser build uses its own page's address instead.
    std::string webPlayURL = "https://ringblade.game/play/";
    /// The rewarded videos' placements (house placements by default; the basic_rv continue
    /// video has none, as it is never requested).
    FANProduction fanProduction{{
        {FANProduction::AdRewarded::end_rv_cash, "ringblade_end_rv_cash"},
        {FANProduction::AdRewarded::store_rv_cash, "ringblade_store_rv_cash"},
        {FANProduction::AdRewarded::store_rv_rewp, "ringblade_store_rv_rewp"},
        {FANProduction::AdRewarded::main_box_rv_time, "ringblade_main_box_rv_time"},
    }};
    /// The placement id of a slot, or "unused" when the table has no entry for it.
    std::string FANAOSRewardedVideo(FANProduction::AdRewarded slot) const;

    /// Registers this object as GameConfig::instance, replacing any earlier one.
    void onCreated() override;
};
