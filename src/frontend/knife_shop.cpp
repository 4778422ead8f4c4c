/*
 * Builds the weapon shop when it is first opened, shows the selected knife and longsword, and
 * sells weapons drawn at random. ShowShop runs SetupShop once to fill shopItems and shopMeleeItems
 * page by page; later steps combine these lists with the indices that GameManager stores. A
 * purchase has two stages: OnClickBuyRandomWeapon draws a locked weapon and displays it, and
 * CloseGetWeaponResult takes the price and grants it. In between, UserRandomSelectItem holds the
 * draw, and a watched video may replace it.
 */
#include "frontend/knife_shop.h"

#include <algorithm>
#include <string>

#include "audio/sound_manager.h"
#include "foundation/game_config.h"
#include "foundation/game_manager.h"
#include "foundation/helper.h"
#include "foundation/timer.h"
#include "frontend/gift_coin_burst.h"
#include "frontend/shop_close_listener.h"
#include "platform/animation/animation_state.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_snap_list.h"
#include "platform/store/preferences.h"
#include "services/rewarded_video_button.h"

engine::Ref<KnifeShop> KnifeShop::instance;
engine::Ref<ShopItem> KnifeShop::selectedItem;
engine::Ref<ShopItem> KnifeShop::selectedMeleeItem;

namespace {

/// index clamped into a list of count entries: a stored index past the catalogue (a damaged or
/// hand-edited file) means its last entry, never a read past the end.
size_t clampedIndex(int index, size_t count) {
    // An empty list is handled apart because std::clamp is undefined when its upper bound (here
    // -1) lies below the lower one. With 5 entries, index 9 gives 4 and index -2 gives 0.
    if (count == 0) return 0;
    return size_t(std::clamp(index, 0, int(count) - 1));
}

template <class T>
T* entryAt(const std::vector<engine::Ref<T>>& list, int index) {
    // Null when the list is empty or the entry's object no longer exists, so callers test the
    // result.
    return list.empty() ? nullptr : list[clampedIndex(index, list.size())].get();
}

GameConstant constants() {
    // Without a GameConfig the default constants are used, so the stat labels can still be
    // written.
    if (GameConfig* config = GameConfig::instance.get()) return config->Constants;
    return GameConstant{};
}

void setText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.get()) t->text = text;
}

void writeSwordStats(int level, const engine::Ref<engine::Text>& levelText, const engine::Ref<engine::Text>& powerText,
                     const engine::Ref<engine::Text>& corePowerText) {
    const GameConstant c = constants();
    setText(levelText, "LEVEL : " + std::to_string(level));
    setText(powerText, "POWER : " + std::to_string(c.GetSwordBasicPower(level)));
    setText(corePowerText, "CORE POWER : " + std::to_string(c.GetSwordCorePower(level)));
}

ShopSprite spriteAt(const std::vector<ShopSprite>& sprites, int index) {
    // Unlike clampedIndex, an index out of range gives an empty ShopSprite and not the last one,
    // so another weapon's picture is not shown by mistake.
    return index >= 0 && size_t(index) < sprites.size() ? sprites[size_t(index)] : ShopSprite{};
}

}  // namespace

void KnifeShop::onStarted() {
    if (!instance) instance = this;
    // Sets the knife prefab from the stored index at start-up, before the shop has been opened;
    // UpdateUI sets it again later.
    if (!shopKnifeList.empty())
        GameManager::selectedKnifePrefab = shopKnifeList[clampedIndex(GameManager::SelectedKnifeIndex(), shopKnifeList.size())];
}

// ---- derived values ----

ShopItem* KnifeShop::selectedShopItem() const {
    // Goes by the entries' own selected state, while equippedKnifeEntry goes by the stored index.
    // A selected entry need not be owned: UpdateUI has a locked picture for that case.
    for (const auto& item : shopItems)
        if (item && item->selected()) return item.get();
    return nullptr;
}

ShopItem* KnifeShop::selectedMeleeWeapon() const {
    for (const auto& item : shopMeleeItems)
        if (item && item->selected()) return item.get();
    return nullptr;
}

int KnifeShop::TotalWeaponCount() const { return int(shopItems.size() + shopMeleeItems.size()); }

int KnifeShop::TotalUnlockWeaponCount() const {
    int unlocked = 0;
    // Knives are owned by a flag, longswords from level 1 up.
    for (const auto& item : shopItems) unlocked += item && item->KnifeUnlock() ? 1 : 0;
    for (const auto& item : shopMeleeItems) unlocked += item && item->MeleeLevel() > 0 ? 1 : 0;
    return unlocked;
}

bool KnifeShop::IsOpen() const { return Helper::IsGameObjectActive(shopUIParent); }

ShopItem* KnifeShop::equippedKnifeEntry() const { return entryAt(shopItems, GameManager::SelectedKnifeIndex()); }

ShopItem* KnifeShop::equippedLongswordEntry() const {
    return entryAt(shopMeleeItems, GameManager::SelectedMeleeWeaponIndex());
}

// ---- opening, building, closing ----

void KnifeShop::ShowShop() {
    Helper::ActiveGameObject(shopUIParent, true);
    Helper::ActiveGameObject(bg, true);
    // This must come before the lookups below: until the entries are built, both lists are empty
    // and no equipped entry can be found.
    if (!built_) SetupShop();
    if (ShopItem* knife = equippedKnifeEntry(); knife && !knife->selected()) knife->setSelected(true);
    if (ShopItem* sword = equippedLongswordEntry(); sword && !sword->selected()) sword->setSelected(true);
    MoveToContainerSelectedWeapon();
    Helper::ActiveGameObject(AdCoinButton, true);
    UpdateUI();
    if (engine::Toggle* tab = DaggerTab.get()) tab->setIsOn(true);
    if (engine::Toggle* tab = SwordTab.get()) tab->setIsOn(false);
    Helper::ActiveGameObject(SwordContent, false);
    // Matches the tabs as just set, so PlayToggleBtnSound stays silent for index 0 until another
    // tab has been chosen.
    ClickedTabIndex = 0;
}

void KnifeShop::SetupShop() {
    // Set before the loops, so a build that stops early is not repeated at the next opening, which
    // would add entries and listeners a second time.
    built_ = true;
    for (int i = 0; i < int(shopKnifeList.size()); ++i) {
        engine::GameObject* page = GetKnifeContainer(i);
        // A failure ends the loop instead of skipping one entry. equippedKnifeEntry finds a knife
        // by its position in shopItems, so a gap would shift all the later ones.
        if (!page || !shopKnifePrefab) break;
        engine::GameObject& object = shopKnifePrefab(page);
        object.setName(std::to_string(i));
        ShopItem* item = object.getComponentInChildren<ShopItem>();
        if (!item) {
            engine::DebugLog::error("The shop's entry template has no ShopItem");
            break;
        }
        item->setup(i);
        shopItems.emplace_back(item);
    }
    // The number of longswords comes from their sprites. They share the knives' entry template,
    // and setupMelee is what turns an entry into a longsword.
    for (int j = 0; j < int(LongswordSprites.size()); ++j) {
        engine::GameObject* page = GetLongswordContainer(j);
        if (!page || !shopKnifePrefab) break;
        engine::GameObject& object = shopKnifePrefab(page);
        object.setName(std::to_string(j));
        ShopItem* item = object.getComponentInChildren<ShopItem>();
        if (!item) break;
        item->setupMelee(j);
        shopMeleeItems.emplace_back(item);
    }
    if (ShopItem* knife = equippedKnifeEntry()) knife->OnClick();
    if (ShopItem* sword = equippedLongswordEntry()) sword->OnClick();

    // The listeners hold a Ref, so a release that arrives after the shop is destroyed changes
    // nothing.
    const engine::Ref<KnifeShop> self = this;
    if (engine::SnapPageList* list = KnifeSnap.get())
        list->onRelease.addListener([self](int page) {
            if (KnifeShop* shop = self.get()) shop->colourPageButtons(shop->KnifeButtonImages, page);
        });
    if (engine::SnapPageList* list = LongswordSnap.get())
        list->onRelease.addListener([self](int page) {
            if (KnifeShop* shop = self.get()) shop->colourPageButtons(shop->LongswordButtonImages, page);
        });
}

engine::GameObject* KnifeShop::GetKnifeContainer(int KnifeIndex) {
    return containerFor(KnifeIndex, MaxKnifeCountInContainer, false);
}

engine::GameObject* KnifeShop::GetLongswordContainer(int MeleeIndex) {
    return containerFor(MeleeIndex, MaxLongSwordCountInContainer, true);
}

// Returns the page for an entry and creates it when it is the next one missing. One call adds at
// most one page, so indices must be asked for in rising order from 0: with 9 per page, index 8
// lies on page 0 and index 9 creates page 1. Asking for index 9 with no pages yet would create
// page 0 and return null.
engine::GameObject* KnifeShop::containerFor(int index, int perPage, bool melee) {
    auto& pages = melee ? LongswordContainers : KnifeContainers;
    auto& buttons = melee ? LongswordButtonImages : KnifeButtonImages;
    const GameObjectTemplate& pageTemplate = melee ? LongswordContainerPrefab : KnifeContainerPrefab;
    engine::GameObject* parent = (melee ? LongswordParentTm : KnifeContainerParentTm).get();
    engine::GameObject* buttonParent = (melee ? LongswordScrollButtonGroupTm : KnifeScrollButtonGroupTm).get();
    const engine::Ref<engine::SnapPageList> list = melee ? LongswordSnap : KnifeSnap;
    // The lower bound of 1 prevents a division by zero; a page size of 0 then means one entry per
    // page.
    const int page = index / std::max(1, perPage);
    if (int(pages.size()) < page + 1) {
        if (!pageTemplate) return nullptr;
        engine::GameObject& container = pageTemplate(parent);
        container.setName((melee ? "SwordContainer" : "KnifeContainer") + std::to_string(pages.size() + 1));
        pages.emplace_back(&container);
        if (engine::SnapPageList* snap = list.get()) snap->appendPage(container);
        if (ScrollButtonPrefab) {
            engine::GameObject& button = ScrollButtonPrefab(buttonParent);
            button.setName("PageButton" + std::to_string(pages.size()));
            if (auto* click = button.getComponent<engine::Button>()) {
                // Names count from 1 but page indices from 0: the first page is "KnifeContainer1"
                // with "PageButton1", and its button glides to page 0. The index is copied into
                // the listener because pages keeps growing.
                const int pageIndex = int(pages.size()) - 1;
                click->onClick.addListener([list, pageIndex] {
                    if (engine::SnapPageList* snap = list.get()) snap->glideToPage(pageIndex);
                });
            }
            // A button without an Image still takes a slot, so a button's position stays equal to
            // its page number; colourPageButtons passes over empty slots.
            buttons.emplace_back(button.getComponent<engine::Image>());
        }
    }
    return page < int(pages.size()) ? pages[size_t(page)].get() : nullptr;
}

void KnifeShop::colourPageButtons(const std::vector<engine::Ref<engine::Image>>& buttons, int page) const {
    for (size_t i = 0; i < buttons.size(); ++i)
        if (engine::Image* image = buttons[i].get())
            image->color = int(i) == page ? SelectedContainerButtonColor : FrontEndPalette::kWhite;
}

void KnifeShop::MoveToContainerSelectedWeapon() {
    // With 9 knives per page, stored index 13 leads to page 1.
    const int knifePage = GameManager::SelectedKnifeIndex() / std::max(1, MaxKnifeCountInContainer);
    const int swordPage = GameManager::SelectedMeleeWeaponIndex() / std::max(1, MaxLongSwordCountInContainer);
    // The lists' release events colour the page buttons; without a list they are coloured here.
    if (engine::SnapPageList* list = KnifeSnap.get())
        list->jumpToPage(knifePage);
    else
        colourPageButtons(KnifeButtonImages, knifePage);
    if (engine::SnapPageList* list = LongswordSnap.get())
        list->jumpToPage(swordPage);
    else
        colourPageButtons(LongswordButtonImages, swordPage);
    // After the jump the buttons are coloured again from currentPage, so the highlight follows the
    // page the list reports and not the one that was asked for.
    if (!built_) return;
    if (engine::SnapPageList* list = KnifeSnap.get()) colourPageButtons(KnifeButtonImages, list->currentPage());
    if (engine::SnapPageList* list = LongswordSnap.get()) colourPageButtons(LongswordButtonImages, list->currentPage());
}

void KnifeShop::UpdateUI() {
    if (ShopItem* knife = selectedShopItem()) {
        const ShopSprite icon = spriteAt(KnifeSprites, knife->index);
        // Both the unlocked and the locked picture receive the icon, and ownership then decides
        // which of the two is active.
        icon.showOn(selectedKnifeImageUnlock.get());
        icon.showOn(selectedKnifeImageLock.get());
        const bool unlocked = knife->KnifeUnlock();
        Helper::ActiveGameObject(selectedKnifeImageUnlock, unlocked);
        Helper::ActiveGameObject(selectedKnifeImageLock, !unlocked);
    }
    // Kept outside the if because the stat labels further down need it too.
    ShopItem* sword = selectedMeleeWeapon();
    if (sword) {
        const ShopSprite preview = spriteAt(BigLongSwordSprites, sword->index);
        preview.showOn(selectedSwordImageUnlock.get());
        preview.showOn(selectedSwordImageLock.get());
        const int level = sword->MeleeLevel();
        Helper::ActiveGameObject(selectedSwordImageUnlock, level > 0);
        Helper::ActiveGameObject(selectedSwordImageLock, level < 1);
    }
    int knivesOwned = 0, swordsOwned = 0;
    for (const auto& item : shopItems) knivesOwned += item && item->KnifeUnlock() ? 1 : 0;
    for (const auto& item : shopMeleeItems) swordsOwned += item && item->MeleeLevel() > 0 ? 1 : 0;
    setText(unlockKnifeCounterLbl, std::to_string(knivesOwned) + " / " + std::to_string(shopItems.size()));
    setText(unlockSwordCounterLbl, std::to_string(swordsOwned) + " / " + std::to_string(shopMeleeItems.size()));
    // A locked longsword previews the figures it would have once bought, at level 1.
    if (sword) writeSwordStats(std::max(sword->MeleeLevel(), 1), SwordLevelText, SwordPowerText, SwordCorePowerText);
    // The prefab follows the stored index, not the entry that happens to be selected above.
    if (!shopKnifeList.empty())
        GameManager::selectedKnifePrefab = shopKnifeList[clampedIndex(GameManager::SelectedKnifeIndex(), shopKnifeList.size())];
    refreshHomeWeapons();
}

void KnifeShop::CloseShop() {
    // The window is hidden before the listeners are told, so IsOpen already reads false while they
    // run.
    Helper::ActiveGameObject(shopUIParent, false);
    Helper::ActiveGameObject(bg, false);
    for (ShopCloseListener* listener : shopCloseListeners()) listener->OnCloseKnifeShop();
    notifyHomeWindowClosed();
}

void KnifeShop::PlayToggleBtnSound(int index) {
    // Toggle changes while the shop is hidden, and a repeat of the current tab, make no sound.
    if (!IsOpen() || index == ClickedTabIndex) return;
    ClickedTabIndex = index;
    if (SoundManager* sound = SoundManager::instance) sound->PlaybtnSfx();
}

// ---- the random purchase ----

void KnifeShop::flashMessage(engine::Image* message) {
    if (!message) return;
    engine::GameObject& object = message->gameObject();
    object.setActive(true);
    // A second tap restarts the message: the running fade is stopped before alpha returns to 1, or
    // two fades would write the same colour. Nothing here deactivates the object once the fade has
    // ended.
    engine::tween::killAll(object);
    message->color = {1, 1, 1, 1};
    const engine::Ref<engine::Image> image = message;
    engine::tween::fade(
        object, [image] { return image ? image->color.a : 0.0f; },
        [image](float alpha) {
            if (engine::Image* i = image.get()) i->color.a = alpha;
        },
        0.0f, kMessageFadeSeconds)
        .setEase(engine::Easing(MessageAlphaCurve));
}

void KnifeShop::OnClickBuyRandomWeapon() {
    // Ownership is tested before the price, so a player who has everything is told so even when
    // short of coins. A shop with no entries also ends here, as 0 equals 0.
    if (TotalWeaponCount() == TotalUnlockWeaponCount()) {
        flashMessage(NoMoreWeapons.get());
        return;
    }
    // A balance of exactly the price is enough. Nothing is taken yet; the price is charged when
    // the result is closed.
    if (GameManager::Coin() < UnlockRandomPrice) {
        flashMessage(NotEnoughCoins.get());
        return;
    }
    ShopItem* drawn = GetRandomWeapon(nullptr);
    if (!drawn) {
        engine::DebugLog::error("GetRandomWeapon is null");
        return;
    }
    // Marks the draw as pending for CloseGetWeaponResult, which grants whatever is held here.
    UserRandomSelectItem = drawn;
    ShowGetWeaponResult(*drawn, true);
}

// Draws from the weapons still locked, leaving out ExceptItem; null excludes nothing. The result
// is null when no candidate is left.
ShopItem* KnifeShop::GetRandomWeapon(const ShopItem* ExceptItem) {
    std::vector<ShopItem*> knives, swords;
    for (const auto& item : shopItems)
        if (item && !item->KnifeUnlock() && item.get() != ExceptItem) knives.push_back(item.get());
    for (const auto& item : shopMeleeItems)
        if (item && item->MeleeLevel() == 0 && item.get() != ExceptItem) swords.push_back(item.get());
    if (knives.empty() && swords.empty()) return nullptr;
    engine::Random& random = engine::Random::shared();
    const std::vector<ShopItem*>* chosen = knives.empty() ? &swords : &knives;
    // When both kinds have candidates, the kind is drawn first, at nearly even odds. One locked
    // longsword beside nine locked knives therefore comes up about half the time, not one time in
    // ten.
    if (!knives.empty() && !swords.empty()) chosen = random.range(1, 1000) % 2 == 0 ? &knives : &swords;
    if (chosen->size() == 1) return chosen->front();
    // Relies on range leaving out its upper bound: for 3 candidates the index must be 0, 1 or 2.
    return (*chosen)[size_t(random.range(0, int(chosen->size())))];
}

// Only displays the weapon; nothing is unlocked or charged here.
void KnifeShop::ShowGetWeaponResult(ShopItem& ResultShopItem, bool DisplayOneMoreButton) {
    if (SoundManager* sound = SoundManager::instance) sound->PlayGetWeapon();
    Helper::ActiveGameObject(GetWeaponResultRoot, true);
    const bool melee = ResultShopItem.IsMelee();
    const int level = melee ? ResultShopItem.MeleeLevel() : 0;
    Helper::ActiveGameObject(LevelUpMsg, melee && level > 1);
    Helper::ActiveGameObject(NewKnifeMsg, !melee);
    Helper::ActiveGameObject(NewSwordMsg, melee);
    Helper::ActiveGameObject(ResultSwordTextRoot, melee);
    if (melee) {
        writeSwordStats(level, ResultSwordLevelText, ResultSwordPowerText, ResultSwordCorePowerText);
        Helper::ActiveGameObject(SwordRoot, true);
        Helper::ActiveGameObject(KnifeRoot, false);
        spriteAt(BigLongSwordSprites, ResultShopItem.index).showOn(ResultSwordImage.get());
    } else {
        Helper::ActiveGameObject(KnifeRoot, true);
        Helper::ActiveGameObject(SwordRoot, false);
        spriteAt(KnifeSprites, ResultShopItem.index).showOn(ResultKnifeImage.get());
    }
    const int remaining = TotalWeaponCount() - TotalUnlockWeaponCount();
    // Hidden again for each result, since a second draw reuses a window whose buttons are already
    // showing. The timed call below brings them back.
    Helper::ActiveGameObject(OneMoreSelectButton, false);
    Helper::ActiveGameObject(OkButton, false);
    const engine::Ref<KnifeShop> self = this;
    Timer::Schedule(*this, kResultButtonsDelaySeconds, [self, DisplayOneMoreButton, remaining] {
        KnifeShop* shop = self.get();
        if (!shop) return;
        Helper::ActiveGameObject(shop->OkButton, true);
        // The weapon on display is not granted yet, so remaining still includes it. With 2 left
        // there is one other to draw; with 1 left a video would have nothing to offer.
        if (!DisplayOneMoreButton || remaining < 2) return;
        // A watched video draws one more weapon in place of this one.
        if (engine::GameObject* button = shop->OneMoreSelectButton.get())
            if (RewardedVideoButton* video = button->getComponent<RewardedVideoButton>())
                video->OnAdRewarded = [self] {
                    if (KnifeShop* s = self.get()) s->GetRandomWeaponOneMore();
                };
        Helper::ActiveGameObject(shop->OneMoreSelectButton, true);
    });
}

void KnifeShop::GetRandomWeaponOneMore() {
    // The current draw is still locked and could come up again, so it is excluded.
    ShopItem* drawn = GetRandomWeapon(UserRandomSelectItem.get());
    if (!drawn) {
        engine::DebugLog::error("GetRandomWeapon is null");
        return;
    }
    UserRandomSelectItem = drawn;
    // Passing false keeps the video button hidden this time, so the offer is not repeated.
    ShowGetWeaponResult(*drawn, false);
}

void KnifeShop::CloseGetWeaponResult() {
    ShopItem* item = UserRandomSelectItem.get();
    // With no draw pending the window just closes, so a second tap on the button does not charge
    // again.
    if (!item) {
        Helper::ActiveGameObject(GetWeaponResultRoot, false);
        return;
    }
    const bool melee = item->IsMelee();
    {
        // The price, the weapon and its selection are kept together or not at all.
        engine::Preferences::Batch purchase;
        GameManager::SetCoin(GameManager::Coin() - UnlockRandomPrice);
        if (melee) {
            // Draws are taken from longswords at level 0, so the purchase raises this one to level
            // 1.
            item->SetMeleeLevel(item->MeleeLevel() + 1);
            GameManager::SetSelectedMeleeWeaponIndex(item->index);
        } else {
            item->SetKnifeUnlock(true);
            GameManager::SetSelectedKnifeIndex(item->index);
        }
    }
    UserRandomSelectItem.reset();  // one confirmation per draw
    // Runs once the weapon is unlocked and stored, so the entry is recoloured and clicked as an
    // owned one.
    item->UpdateUIColor();
    item->OnClick();
    if (engine::Toggle* tab = DaggerTab.get()) tab->setIsOn(!melee);
    if (engine::Toggle* tab = SwordTab.get()) tab->setIsOn(melee);
    // The stored index changed with the purchase, so the lists now turn to the new weapon's page.
    MoveToContainerSelectedWeapon();
    Helper::ActiveGameObject(GetWeaponResultRoot, false);
}

// ---- other actions ----

void KnifeShop::GetAllWeapons() {
    // Reaches only entries that SetupShop has built; before the first opening both lists are
    // empty. No coins are taken and the stored selection is left alone.
    for (const auto& item : shopItems)
        if (ShopItem* i = item.get()) {
            i->SetKnifeUnlock(true);
            i->UpdateUIColor();
        }
    for (const auto& item : shopMeleeItems)
        if (ShopItem* i = item.get()) {
            // Only a locked longsword is raised to level 1; one that is already higher keeps its
            // level.
            if (i->MeleeLevel() == 0) i->SetMeleeLevel(1);
            i->UpdateUIColor();
        }
}

void KnifeShop::ShowFreeCoin(int coin) {
    // Uses the shop's own screen, label and animation for the burst. Unlike
    // GeneralFunction::ShowCoinAni, it does not pick a sound by amount.
    PlayGiftCoinBurst(giftBlackScreen.get(), FreeGiftCoinCount.get(), giftCoinAnimation.get(), giftCoinAniName, coin);
}
