#pragma once
// What the weapon shop tells the game that opened it when it closes. The gameplay controller
// implements it and takes the role when created; the shop calls every player of the role, so it
// runs the same in a scene with no controller.
#include <vector>

#include "platform/core/roles.h"

class ShopCloseListener {
public:
    virtual ~ShopCloseListener() = default;
    /// The shop was closed.
    virtual void OnCloseKnifeShop() {}
};

/// The controllers to tell, oldest first.
inline std::vector<ShopCloseListener*> shopCloseListeners() { return engine::playersOf<ShopCloseListener>(); }
