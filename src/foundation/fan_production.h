#pragma once
// The placements of the rewarded videos: one per reward slot.
#include <cstdint>
#include <map>
#include <string>

/// Maps each reward slot to the advert SDK's placement id. The same table serves every platform.
struct FANProduction {
    /// A reward slot: one rewarded video per slot.
    enum class AdRewarded : int32_t {
        basic_rv = 0,          // the continue video; never requested (the continue is free)
        end_rv_cash = 1,       // the result screen's free coins
        store_rv_cash = 2,     // the shop's rewarded coins
        store_rv_rewp = 3,     // the shop's one more draw
        main_box_rv_time = 4,  // an hour off the home screen's gift timer
    };
    /// The name of a slot ("end_rv_cash" …).
    static const char* Name(AdRewarded slot);

    std::map<AdRewarded, std::string> androidRewardeds;
};
