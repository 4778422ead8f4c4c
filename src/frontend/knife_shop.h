#pragma once
#include "platform/core/object.h"

/// The weapon shop overlay; the game scene opens it from the result screen.
class KnifeShop : public engine::Component {
public:
    static engine::Ref<KnifeShop> instance;
    void ShowShop();
};
