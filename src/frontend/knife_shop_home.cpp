// What the shop tells the home screen; the game scene has none, and then nothing is called.
#include "frontend/knife_shop.h"
#include "frontend/main_menu.h"

void KnifeShop::refreshHomeWeapons() {
    if (MainMenu* home = MainMenu::instance.get()) home->UpdateNinjaWeapon();
}

void KnifeShop::notifyHomeWindowClosed() {
    if (MainMenu* home = MainMenu::instance.get()) home->OnUpperWindowClosed();
}
