/*
 * Draws one shop entry and turns taps on it into selection, equipping or closing the shop. Setup
 * stores the index, takes the picture from the shop's catalogue and then refreshes the lock cover.
 * The kind of weapon follows from which icon is set, so the icon must be in place before the
 * unlock state is asked for. Selection is shared through two static references in KnifeShop, one
 * for each kind, while ownership and the equipped index go through GameManager.
 */
#include "frontend/shop_item.h"

#include "audio/sound_manager.h"
#include "foundation/game_manager.h"
#include "frontend/knife_shop.h"

void ShopSprite::showOn(engine::Image* image) const {
    if (!image) return;
    image->sprite = name;
    image->drawCallbackId = drawCallbackId;
}

namespace {
// The sprite at index of a catalogue's pictures, or none past its end.
ShopSprite spriteAt(const std::vector<ShopSprite>& sprites, int index) {
    // The sign is tested before the cast, since -1 as size_t would become a huge index.
    return index >= 0 && size_t(index) < sprites.size() ? sprites[size_t(index)] : ShopSprite{};
}
}  // namespace

bool ShopItem::IsMelee() const { return !KnifeIconSprite.isSet() && LongswordIconSprite.isSet(); }

bool ShopItem::KnifeUnlock() const { return GameManager::IsKnifeUnlocked(index); }

void ShopItem::SetKnifeUnlock(bool unlocked) { GameManager::SetKnifeUnlocked(index, unlocked); }

int ShopItem::MeleeLevel() {
    const int level = GameManager::MeleeLevel(index);
    // A read can write: entry 0 at level 0 is stored as level 1, which is why this method is not
    // const.
    if (level == 0 && index == 0) {
        GameManager::SetMeleeLevel(0, 1);  // the first longsword is owned from the start
        return 1;
    }
    return level;
}

void ShopItem::SetMeleeLevel(int level) { GameManager::SetMeleeLevel(index, level); }

bool ShopItem::IsUnlocked() { return IsMelee() ? MeleeLevel() > 0 : KnifeUnlock(); }

bool ShopItem::selected() const {
    const engine::GameObject* marker = selectIamge.get();
    return marker && marker->activeSelf();
}

void ShopItem::setSelected(bool value) {
    if (value) {
        engine::Ref<ShopItem>& current = IsMelee() ? KnifeShop::selectedMeleeItem : KnifeShop::selectedItem;
        // The nested call passes false, so it skips this block and the recursion ends after one
        // step.
        if (ShopItem* previous = current.get(); previous && previous != this) previous->setSelected(false);
        current = this;
    }
    if (engine::GameObject* marker = selectIamge.get()) marker->setActive(value);
}

void ShopItem::setup(int i) {
    index = i;
    // With no live shop the entry keeps the icon it had.
    if (KnifeShop* shop = KnifeShop::instance.get()) KnifeIconSprite = spriteAt(shop->KnifeSprites, i);
    KnifeIconSprite.showOn(knifeImage.get());
    UpdateUIColor();
}

void ShopItem::setupMelee(int weaponIndex) {
    index = weaponIndex;
    if (KnifeShop* shop = KnifeShop::instance.get()) LongswordIconSprite = spriteAt(shop->LongswordSprites, weaponIndex);
    LongswordIconSprite.showOn(knifeImage.get());
    UpdateUIColor();
}

void ShopItem::UpdateUIColor() {
    const bool unlocked = IsUnlocked();
    engine::Image* icon = knifeImage.get();
    if (!icon) return;
    if (auto* mask = icon->getComponent<engine::RectMask>()) mask->setEnabled(!unlocked);
    const auto& children = icon->gameObject().children();
    if (children.empty()) return;
    engine::GameObject& cover = *children.front();
    if (auto* image = cover.getComponent<engine::Image>()) {
        // The cover is coloured and given the icon's picture before it is shown or hidden, so
        // setup must put the picture on the icon first.
        image->color = unlocked ? unlockKnifeColor : lockKnifeColor;
        // The cover is the icon's own shape, darkened: a locked weapon shows as a silhouette.
        image->sprite = icon->sprite;
        image->drawCallbackId = icon->drawCallbackId;
    }
    cover.setActive(!unlocked);
}

void ShopItem::OnClick() {
    KnifeShop* shop = KnifeShop::instance.get();
    // Read before the selection changes, and used for both the tap and the equipping below.
    const bool unlocked = IsUnlocked();
    if (unlocked && selected()) {
        if (shop) shop->CloseShop();
    } else if (!selected()) {
        setSelected(true);
    }
    // This also runs on the tap that closes the shop, which stores the same index again.
    if (unlocked) {
        if (IsMelee())
            GameManager::SetSelectedMeleeWeaponIndex(index);
        else
            GameManager::SetSelectedKnifeIndex(index);
    }
    if (shop) shop->UpdateUI();
}

void ShopItem::PlayBtnSound() {
    if (SoundManager* sound = SoundManager::instance) sound->PlaySingle(sound->btnSfx, 1.0f);
}
