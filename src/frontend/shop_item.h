#pragma once
// One entry of the weapon shop's grid: a knife or a longsword, known only by its index in its
// catalogue. Its unlock flag (knives) or level (longswords) lives in the player-data store and is
// read from there every time.
#include <string>

#include "foundation/front_end_palette.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_widgets.h"

/// A picture an image can show: a registered sprite by name, or a procedural look (a draw
/// callback id of the renderer). Empty when neither is set.
struct ShopSprite {
    std::string name;
    int drawCallbackId = 0;

    bool isSet() const { return drawCallbackId > 0 || !name.empty(); }
    /// Makes image show this picture (nothing for a missing image).
    void showOn(engine::Image* image) const;
};

class ShopItem : public engine::Component {
public:
    /// Catalogue index, set by setup or setupMelee.
    int index = 0;
    /// The weapon icon. Its RectMask is on while the weapon is locked; its first child is the image
    /// that covers the icon while the weapon is locked.
    engine::Ref<engine::Image> knifeImage;
    /// Selection marker: the entry is selected exactly while this object is shown.
    engine::Ref<engine::GameObject> selectIamge;
    /// Colour of the covering image when the weapon is unlocked, and when it is locked.
    engine::Rgba unlockKnifeColor = FrontEndPalette::kUnlockedCover;
    engine::Rgba lockKnifeColor = FrontEndPalette::kLockedCover;

    /// A longsword entry: set up with a longsword icon and no knife icon.
    bool IsMelee() const;
    /// Knife 0 is always unlocked; any other reads its stored flag.
    bool KnifeUnlock() const;
    void SetKnifeUnlock(bool unlocked);
    /// The stored level, 0 when absent; longsword 0 reads as (and is stored at) level 1 the first
    /// time it would read 0.
    int MeleeLevel();
    void SetMeleeLevel(int level);
    /// Whether the selection marker is shown. Selecting an entry deselects the shop's previously
    /// selected entry of the same kind; deselecting never clears the shop's reference.
    bool selected() const;
    void setSelected(bool value);

    /// Knife entry i: the shop's KnifeSprites[i] on the icon.
    void setup(int i);
    /// Longsword entry weaponIndex: the shop's LongswordSprites[weaponIndex] on the icon.
    void setupMelee(int weaponIndex);
    /// Shows the lock cover (and its mask) exactly while the weapon is locked.
    void UpdateUIColor();
    /// The entry's button: the first tap on an unlocked weapon equips it, a second one closes the
    /// shop, a tap on a locked one only selects it for the preview. Refreshes the shop.
    void OnClick();
    /// The button sound.
    void PlayBtnSound();

    /// Unlocked: an unlocked knife, or a longsword above level 0.
    bool IsUnlocked();

private:
    ShopSprite KnifeIconSprite;
    ShopSprite LongswordIconSprite;
};

/// Markers of the two weapon kinds; they carry nothing.
class MeleeWeapon : public engine::Component {};
class RangedWeapon : public engine::Component {};
