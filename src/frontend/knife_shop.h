#pragma once
// The weapon shop: paged grids of knives (16 to a page) and longswords (12 to a page), the
// preview of the selected entry, owned / total counters, equipping, and the random purchase of a
// locked weapon with its result screen. One per scene (home and game); each builds its own
// entries the first time it is shown.
#include <string>
#include <vector>

#include "foundation/game_object_template.h"
#include "foundation/front_end_palette.h"
#include "frontend/shop_item.h"
#include "platform/tween/curve.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_widgets.h"

namespace engine {
class SnapPageList;
class SkeletonGraphic;
class Text;
}  // namespace engine

class KnifeShop : public engine::Component {
public:
    /// The live shop (the one of the loaded scene).
    static engine::Ref<KnifeShop> instance;
    /// The selected knife entry and the selected longsword entry.
    static engine::Ref<ShopItem> selectedItem;
    static engine::Ref<ShopItem> selectedMeleeItem;

    // ---- set with the scene ----
    /// The panel and its backdrop; the shop is open while shopUIParent is shown.
    engine::Ref<engine::GameObject> shopUIParent, bg;
    /// Template of every entry (a ShopItem on its root).
    GameObjectTemplate shopKnifePrefab;
    /// The knife catalogue: the template thrown in play for each knife.
    std::vector<GameObjectTemplate> shopKnifeList;
    std::vector<ShopSprite> KnifeSprites, LongswordSprites, BigLongSwordSprites;
    engine::Ref<engine::Text> unlockKnifeCounterLbl, unlockSwordCounterLbl;
    engine::Ref<engine::Text> SwordLevelText, SwordPowerText, SwordCorePowerText;
    engine::Ref<engine::Image> selectedKnifeImageUnlock, selectedKnifeImageLock;
    engine::Ref<engine::Image> selectedSwordImageUnlock, selectedSwordImageLock;
    /// Coins one random weapon costs.
    int UnlockRandomPrice = 250;
    engine::Ref<engine::SnapPageList> KnifeSnap, LongswordSnap;
    /// Parents of the page objects.
    engine::Ref<engine::GameObject> KnifeContainerParentTm, LongswordParentTm;
    int MaxKnifeCountInContainer = 16;
    int MaxLongSwordCountInContainer = 12;
    GameObjectTemplate KnifeContainerPrefab, LongswordContainerPrefab;
    /// Page buttons (one per page, made from ScrollButtonPrefab: an Image and a Button) and their parents.
    engine::Ref<engine::GameObject> KnifeScrollButtonGroupTm, LongswordScrollButtonGroupTm;
    GameObjectTemplate ScrollButtonPrefab;
    /// The current page's button; the others are white.
    engine::Rgba SelectedContainerButtonColor = FrontEndPalette::kGoldText;
    /// The longsword grid.
    engine::Ref<engine::GameObject> SwordContent;
    engine::Ref<engine::Toggle> DaggerTab, SwordTab;
    /// The shop's rewarded-coins button, shown again whenever the shop opens.
    engine::Ref<engine::GameObject> AdCoinButton;
    /// The fading messages.
    engine::Ref<engine::Image> NotEnoughCoins, NoMoreWeapons;
    engine::AnimationCurve MessageAlphaCurve = engine::AnimationCurve::linear();
    engine::Ref<engine::GameObject> GetWeaponResultRoot, NewKnifeMsg, NewSwordMsg, LevelUpMsg;
    engine::Ref<engine::GameObject> ResultSwordTextRoot;
    engine::Ref<engine::Text> ResultSwordLevelText, ResultSwordPowerText, ResultSwordCorePowerText;
    engine::Ref<engine::GameObject> KnifeRoot, SwordRoot;
    engine::Ref<engine::Image> ResultKnifeImage, ResultSwordImage;
    /// One redraw after a rewarded video.
    engine::Ref<engine::GameObject> OneMoreSelectButton;
    engine::Ref<engine::GameObject> OkButton;
    engine::Ref<engine::GameObject> giftBlackScreen;
    engine::Ref<engine::SkeletonGraphic> giftCoinAnimation;
    std::string giftCoinAniName;
    engine::Ref<engine::Text> FreeGiftCoinCount;

    // ---- kept at run time ----
    /// The entries in index order; empty until the shop is first shown.
    std::vector<engine::Ref<ShopItem>> shopItems, shopMeleeItems;
    std::vector<engine::Ref<engine::GameObject>> KnifeContainers, LongswordContainers;
    std::vector<engine::Ref<engine::Image>> KnifeButtonImages, LongswordButtonImages;
    /// The weapon drawn last.
    engine::Ref<ShopItem> UserRandomSelectItem;
    /// The last tab that played its sound: 0 daggers, 1 longswords.
    int ClickedTabIndex = 0;

    /// Seconds from a drawn result to its OK (and redraw) button.
    static constexpr double kResultButtonsDelaySeconds = 3.0;
    /// How long a message takes to fade out.
    static constexpr double kMessageFadeSeconds = 1.0;

    void onStarted() override;

    /// The first selected knife entry / longsword entry, or nullptr.
    ShopItem* selectedShopItem() const;
    ShopItem* selectedMeleeWeapon() const;
    int TotalWeaponCount() const;
    int TotalUnlockWeaponCount() const;
    bool IsOpen() const;
    bool entriesBuilt() const { return built_; }

    void ShowShop();
    void SetupShop();
    engine::GameObject* GetKnifeContainer(int KnifeIndex);
    engine::GameObject* GetLongswordContainer(int MeleeIndex);
    void MoveToContainerSelectedWeapon();
    void UpdateUI();
    void CloseShop();
    void PlayToggleBtnSound(int index);

    void OnClickBuyRandomWeapon();
    /// A locked weapon at random (a knife when r from 1 to 999 is even, a longsword when odd,
    /// when both kinds are left), never ExceptItem; nullptr when nothing is left.
    ShopItem* GetRandomWeapon(const ShopItem* ExceptItem);
    void ShowGetWeaponResult(ShopItem& ResultShopItem, bool DisplayOneMoreButton);
    void GetRandomWeaponOneMore();
    void CloseGetWeaponResult();
    void GetAllWeapons();
    void ShowFreeCoin(int coin);

    /// The entry of the equipped knife / longsword (the index clamped into the catalogue), or nullptr.
    ShopItem* equippedKnifeEntry() const;
    ShopItem* equippedLongswordEntry() const;

private:
    void flashMessage(engine::Image* message);
    void colourPageButtons(const std::vector<engine::Ref<engine::Image>>& buttons, int page) const;
    engine::GameObject* containerFor(int index, int perPage, bool melee);
    /// The home screen's refreshes, reached only where a home screen exists.
    static void refreshHomeWeapons();
    static void notifyHomeWindowClosed();

    bool built_ = false;
};
