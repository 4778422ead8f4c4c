/*
 * Publishes the newest configuration object and looks up placements; under the default table
 * basic_rv reads "unused".
 */
#include "foundation/game_config.h"

void GameConfig::onCreated() { instance = this; }

std::string GameConfig::FANAOSRewardedVideo(FANProduction::AdRewarded slot) const {
    const auto it = fanProduction.androidRewardeds.find(slot);
    return it == fanProduction.androidRewardeds.end() ? std::string("unused") : it->second;
}
