#pragma once
// Who shows the coin reward animation for coins already granted (the persistent front end takes
// the role when it is created), so that a rewarded video can celebrate its coins from below.
#include <vector>

#include "platform/core/roles.h"

class CoinRewardPresenter {
public:
    virtual ~CoinRewardPresenter() = default;
    virtual void ShowCoinAni(int Coin) = 0;
};

inline std::vector<CoinRewardPresenter*> coinRewardPresenters() { return engine::playersOf<CoinRewardPresenter>(); }
