#include "frontend/knife_shop.h"

engine::Ref<KnifeShop> KnifeShop::instance;

// The shop overlay comes with the weapon shop; until then no scene holds one, so this is only
// reached once it exists.
void KnifeShop::ShowShop() {}
