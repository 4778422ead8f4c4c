/*
 * The first component takes the shared reference and survives loads; a later one destroys its
 * whole game object.
 */
#include "gameplay/battle_setting.h"

#include "platform/core/engine.h"

engine::Ref<BattleSetting> BattleSetting::instance;

void BattleSetting::onCreated() {
    if (instance && instance.get() != this) {
        engine::destroy(&gameObject());  // the first one stays
        return;
    }
    instance = this;
    engine::Engine::current().keepAcrossLoads(gameObject());
}
