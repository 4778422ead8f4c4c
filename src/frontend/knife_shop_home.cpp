// What the shop tells the home screen. The home screen is not part of the game yet: until it is,
// there is nothing to refresh, and the game scene never has one.
#include "frontend/knife_shop.h"

void KnifeShop::refreshHomeWeapons() {}
void KnifeShop::notifyHomeWindowClosed() {}
