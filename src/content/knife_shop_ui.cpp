// The weapon shop's objects and looks.
#include "content/knife_shop_ui.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/advert_content.h"
#include "content/art/art.h"
#include "content/art/frontend_art.h"
#include "content/game_scene_parts.h"
#include "content/knife_templates.h"
#include "foundation/game_manager.h"
#include "foundation/front_end_palette.h"
#include "foundation/helper.h"
#include "frontend/general_function.h"
#include "frontend/knife_shop.h"
#include "frontend/shop_item.h"
#include "platform/core/engine.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_grid_layout.h"
#include "platform/ui/ui_snap_list.h"

namespace content {
namespace {

using game_scene::addImage;
using game_scene::addText;
using game_scene::uiButton;
using game_scene::uiNode;
using game_scene::uiStretch;

// Builds the weapon shop's object tree and hands its parts to a KnifeShop component through that
// component's fields. buildKnifeShop makes the root, fills the catalogue, then builds the knife
// and longsword contents, the tabs, the buy row, the messages, the result view and the gift
// overlay. The tabs look the contents up by name, so those must exist first. Grid entries, pages
// and page buttons are not made here but stored as template functions that create one under a
// given parent. Three small components work in lateUpdate to keep message labels, equipped badges
// and the coin balance in step with the shop's state.
constexpr engine::Vec2 kCentre{0.5f, 0.5f};

/// Grids: 4 x 4 knives and 4 x 3 longswords to a page.
constexpr engine::Vec2 kGridSize{920, 700};
// Four columns of 220 and three gaps of 5 take 895 of the grid's 920 width; four rows of 170 and
// three gaps of 6 take 698 of its 700 height.
constexpr engine::Vec2 kKnifeCell{220, 170};
// Three rows of 226 and two gaps of 6 take 690 of the 700 height.
constexpr engine::Vec2 kSwordCell{220, 226};
// The viewport is masked at kGridSize, so a larger gap or cell would get the last row or column
// cut off.
constexpr engine::Vec2 kCellSpacing{5, 6};

/// A message's label fades with the message's image.
class FadeWithImage : public engine::Component {
public:
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Text> label;
    // Copies the alpha alone, so the label keeps its own colour and whatever fades the image need
    // not know of the label.
    void lateUpdate() override {
        if (image && label) label->color.a = image->color.a;
    }
};

/// Marks the equipped weapon of an entry's kind; the selection frame only says what is
/// previewed, which may be a locked weapon.
class EquippedBadge : public engine::Component {
public:
    engine::Ref<ShopItem> item;
    engine::Ref<engine::GameObject> badge;
    // Compares on every frame instead of waiting for an event, so the badge follows a new
    // selection wherever it was made.
    void lateUpdate() override {
        ShopItem* entry = item.get();
        if (!entry || !badge) return;
        // Knives and melee weapons have separate selected indexes, and the same number can be
        // equipped in both, so an entry is compared only with the index of its own kind.
        const int equipped = entry->IsMelee() ? GameManager::SelectedMeleeWeaponIndex() : GameManager::SelectedKnifeIndex();
        // A matching index is not enough: a locked entry shows no badge even when the selection
        // points at it.
        const bool on = entry->index == equipped && entry->IsUnlocked();
        // Switched only on a change, not on each frame.
        if (badge->activeSelf() != on) badge->setActive(on);
    }
};

/// While a drawn weapon is revealed its price shows as pending beside the balance; on OK the
/// balance counts down to what is left.
class PendingPrice : public engine::Component {
public:
    static constexpr double kCountDownSeconds = 0.6;
    engine::Ref<KnifeShop> shop;

    // Works as a small state machine. During a reveal it shows the price and returns; on the first
    // frame after, it compares balances to tell a confirmed draw from a dropped one; after a
    // confirmed draw it writes the falling balance until the time is up. Without the shop, the
    // pending object or the balance label it does nothing and leaves its state as it was.
    void lateUpdate() override {
        KnifeShop* s = shop.get();
        GeneralFunction* front = GeneralFunction::instance.get();
        // The path must match the names of the coin counter's objects, or this component stays
        // idle.
        engine::GameObject* pending = front ? front->gameObject().findPath("CoinCounter/PendingPrice") : nullptr;
        engine::Text* balance = front ? front->appleLbl.get() : nullptr;
        if (!s || !pending || !balance) return;
        const bool revealing = s->IsOpen() && s->UserRandomSelectItem && Helper::IsGameObjectActive(s->GetWeaponResultRoot);
        const double now = engine::Engine::current().time();
        if (revealing) {
            // Taken once, on the reveal's first frame. The check after the reveal relies on this
            // being the balance before the price was taken.
            if (!revealing_) coinsBefore_ = GameManager::Coin();
            revealing_ = true;
            // A new reveal cancels a countdown still running from the draw before.
            countingFrom_ = -1;
            showPending(*pending, "-" + std::to_string(s->UnlockRandomPrice), 1);
            return;
        }
        // Entered once per reveal, on the first frame after it ends.
        if (revealing_) {
            revealing_ = false;
            // Confirmed (the price is taken): count down; dropped: the pending price just goes.
            if (GameManager::Coin() == coinsBefore_ - s->UnlockRandomPrice) {
                // With 1000 coins before and a price of 300, a balance of 700 gets here and the
                // count starts from 1000.
                countingFrom_ = coinsBefore_;
                countStart_ = now;
            } else {
                pending->setActive(false);
            }
        }
        // A negative value means that no countdown is running.
        if (countingFrom_ < 0) return;
        // Clamped so that a late frame still ends on exactly 1 and does not count past the
        // balance.
        const double t = std::clamp((now - countStart_) / kCountDownSeconds, 0.0, 1.0);
        // Read again on each frame, so the count ends on the true balance even if that changes on
        // the way.
        const int left = GameManager::Coin();
        // Falls in a straight line. From 1000 to 700, halfway through, 700 + 300 * 0.5 shows 850
        // with "-150" beside it, so the two always add up to what is left.
        const int shown = left + int(std::lround(double(countingFrom_ - left) * (1 - t)));
        balance->text = std::to_string(shown);
        showPending(*pending, "-" + std::to_string(shown - left), float(1 - t));
        // By now the label holds the actual balance, so the countdown can stop without a jump.
        if (t >= 1) {
            countingFrom_ = -1;
            pending->setActive(false);
        }
    }

private:
    bool revealing_ = false;
    int coinsBefore_ = 0;
    // The balance the countdown started from, or -1 when none is running.
    int countingFrom_ = -1;
    double countStart_ = 0;

    static void showPending(engine::GameObject& pending, const std::string& text, float alpha) {
        if (!pending.activeSelf()) pending.setActive(true);
        if (auto* label = pending.getComponent<engine::Text>()) {
            label->text = text;
            label->color.a = alpha;
        }
    }
};

// Makes a bold line in a box 1.4 times as high as its font, so size 50 gets a height of 70. The
// text is not fitted to the width: a longer wording needs a smaller size or a wider box from the
// caller.
engine::Text& label(const std::string& name, engine::GameObject& parent, engine::Vec2 position, const std::string& text,
                    float fontSize, engine::Rgba color = {1, 1, 1, 1}, float width = 840) {
    engine::GameObject& object = uiNode(name, parent, kCentre, position, {width, fontSize * 1.4f});
    return addText(object, text, fontSize, true, color);
}

// Pictures take no presses unless the caller turns raycastTarget on afterwards, as the shop's
// frame does.
engine::Image& picture(const std::string& name, engine::GameObject& parent, engine::Vec2 position, engine::Vec2 size,
                       int lookId, engine::Rgba color = {1, 1, 1, 1}) {
    return addImage(uiNode(name, parent, kCentre, position, size), lookId, color, false);
}

// The Ref is looked up at the press, so a listener that outlives the shop does nothing.
std::function<void()> onShop(KnifeShop& shop, void (KnifeShop::*operation)()) {
    return [self = engine::Ref<KnifeShop>(&shop), operation] {
        if (KnifeShop* s = self.get()) (s->*operation)();
    };
}

/// One entry of a grid: a cell, the icon with its lock cover, and the selection frame.
GameObjectTemplate entryTemplate() {
    return [](engine::GameObject* parent) -> engine::GameObject& {
        engine::GameObject& root = engine::createObject("Item", parent);
        root.addComponent<engine::RectTransform>().sizeDelta = kKnifeCell;
        addImage(root, art::shopCellLookId(), {1, 1, 1, 1}, true);
        auto& button = root.addComponent<engine::Button>();
        button.pressScale = 0.93f;
        auto& item = root.addComponent<ShopItem>();

        engine::GameObject& icon = uiStretch("Icon", root);
        // The insets leave 184 x 142 of a 220 x 170 cell to the icon.
        icon.getComponent<engine::RectTransform>()->stretchToParent(18, 14, 18, 14);
        // No icon is chosen yet; the item reaches the image through this field.
        item.knifeImage = &addImage(icon, 0, {1, 1, 1, 1}, false);
        icon.addComponent<engine::RectMask>().setEnabled(false);
        // A child of the icon, so it covers the icon's area and not the whole cell, and the
        // padlock inside it is shown and hidden with it.
        engine::GameObject& cover = uiStretch("Cover", icon);
        // The tint is copied from the item's field once, so changing that field later does not
        // recolour the cover by itself.
        addImage(cover, 0, item.lockKnifeColor, false);
        engine::GameObject& lock = uiNode("Lock", cover, {1, 0}, {-22, 24}, {58, 58});
        addImage(lock, art::padlockLookId(), {1, 1, 1, 1}, false);
        cover.setActive(false);

        engine::GameObject& marker = uiStretch("Selected", root);
        addImage(marker, art::shopSelectionLookId(), {1, 1, 1, 1}, false);
        item.selectIamge = &marker;
        marker.setActive(false);
        engine::GameObject& equipped = uiNode("Equipped", root, {1, 1}, {-34, -34}, {52, 52});
        addImage(equipped, art::shopEquippedBadgeLookId(), {1, 1, 1, 1}, false);
        // Sits on the root and not on the badge, so it stays active while the badge is off and can
        // switch it on again.
        auto& badge = root.addComponent<EquippedBadge>();
        badge.item = &item;
        badge.badge = &equipped;
        equipped.setActive(false);

        // The listener keeps a Ref instead of a plain reference and does nothing once the entry is
        // gone.
        const engine::Ref<ShopItem> self = &item;
        button.onClick.addListener([self] {
            if (ShopItem* entry = self.get()) {
                entry->PlayBtnSound();
                entry->OnClick();
            }
        });
        // Lays the grid out again for each entry added, so the new one gets its cell at once.
        // Without a parent, or without a grid on it, the entry comes back unplaced.
        if (parent)
            if (auto* grid = parent->getComponent<engine::GridLayout>()) grid->layoutChildren();
        return root;
    };
}

// The cell size and row count are captured by value, so the template stays usable after this call
// returns. With the four columns set here, 4 rows give 16 places and 3 rows give 12.
GameObjectTemplate pageTemplate(engine::Vec2 cell, int rows) {
    return [cell, rows](engine::GameObject* parent) -> engine::GameObject& {
        engine::GameObject& page = engine::createObject("Page", parent);
        page.addComponent<engine::RectTransform>();
        auto& grid = page.addComponent<engine::GridLayout>();
        grid.columns = 4;
        grid.cellSize = cell;
        grid.spacing = kCellSpacing;
        grid.minRows = rows;
        return page;
    };
}

// Like an entry, a new button asks its parent's grid to lay itself out again, so the row is right
// after each one is added.
GameObjectTemplate pageButtonTemplate() {
    return [](engine::GameObject* parent) -> engine::GameObject& {
        engine::GameObject& dot = engine::createObject("PageButton", parent);
        dot.addComponent<engine::RectTransform>().sizeDelta = {64, 64};
        addImage(dot, art::pageDotLookId(), {1, 1, 1, 1}, true);
        dot.addComponent<engine::Button>().pressScale = 0.9f;
        if (parent)
            if (auto* row = parent->getComponent<engine::GridLayout>()) row->layoutChildren();
        return dot;
    };
}

/// A paged grid: the viewport with its list, the content strip, and the row of page buttons.
struct Grid {
    // The struct owns nothing; it only carries pointers from buildGrid to the code that stores
    // them in the shop.
    engine::SnapPageList* list;
    engine::GameObject* content;
    engine::GameObject* pageButtons;
};

// Makes the frame of a grid without any pages; the content strip stays empty until pages are
// created under it. The strip is a child of the masked viewport, so pages beside the current one
// are cut off, while the page buttons are placed under the parent, outside the mask, just below
// the viewport.
Grid buildGrid(const std::string& name, const std::string& pagesName, engine::GameObject& parent) {
    engine::GameObject& viewport = uiNode(name, parent, kCentre, {0, -150}, kGridSize);
    addImage(viewport, 0, FrontEndPalette::kClear, true);  // takes drags between the cells
    viewport.addComponent<engine::RectMask>();
    auto& list = viewport.addComponent<engine::SnapPageList>();
    engine::GameObject& content = engine::createObject("Content", &viewport);
    list.content = &content.addComponent<engine::RectTransform>();
    engine::GameObject& pages = uiNode(pagesName, parent, kCentre, {0, -535}, {700, 64});
    auto& row = pages.addComponent<engine::GridLayout>();
    row.columns = 10;
    row.cellSize = {64, 64};
    row.spacing = {26, 0};
    return {&list, &content, &pages};
}

// The tab carries two looks: the plain one on the object itself and the selected one on a child
// that fills it and serves as the toggle's graphic. The caption is added after both, so that it
// lies on top of either.
engine::Toggle& tab(const std::string& name, engine::GameObject& parent, float x, const std::string& text) {
    engine::GameObject& object = uiNode(name, parent, kCentre, {x, 530}, {420, 116});
    addImage(object, art::shopTabLookId(false), {1, 1, 1, 1}, true);
    auto& toggle = object.addComponent<engine::Toggle>();
    engine::GameObject& on = uiStretch("On", object);
    addImage(on, art::shopTabLookId(true), {1, 1, 1, 1}, false);
    toggle.graphic = &on;
    engine::GameObject& caption = uiStretch("Label", object);
    // 420 repeats the tab's width from above; change the two together or the caption is fitted to
    // the wrong room.
    game_scene::fitText(addText(caption, text, 50), 420 * (1 - game_scene::kButtonWordMargin));
    return toggle;
}

/// The large preview of the selected weapon: owned, and locked (a silhouette with a padlock).
void buildPreview(engine::GameObject& parent, engine::Vec2 at, engine::Vec2 size, engine::Ref<engine::Image>& unlocked,
                  engine::Ref<engine::Image>& locked) {
    // The two images go back through the reference parameters, so one builder fills either the
    // knife fields or the sword fields of the shop.
    engine::GameObject& preview = uiNode("Preview", parent, kCentre, at, size);
    // Square and sized from the width alone: a preview 270 wide gets a glow of 310.5. It is added
    // first, to lie behind the weapon.
    picture("Glow", preview, {0, 0}, {size.x * 1.15f, size.x * 1.15f}, art::rewardGlowLookId(), {1, 1, 1, 0.5f});
    unlocked = &addImage(uiStretch("Unlocked", preview), 0, {1, 1, 1, 1}, false);
    // Fills the same area as the owned picture, so only one of them should show at a time. The
    // padlock and the text are its children and come and go with it.
    engine::Image& silhouette = addImage(uiStretch("Locked", preview), 0, FrontEndPalette::kSilhouette, false);
    picture("Lock", silhouette.gameObject(), {0, -size.y * 0.1f}, {130, 130}, art::padlockLookId());
    // Placed from the bottom edge upwards: for a height of 270 that is -135 + 36, or 99 below the
    // centre.
    label("LockedText", silhouette.gameObject(), {0, -size.y * 0.5f + 36}, "LOCKED", 38, FrontEndPalette::kShopSoftText, 300);
    locked = &silhouette;
}

void buildKnifeContent(KnifeShop& shop, engine::GameObject& panel) {
    // buildTabs finds this object by its name; after a rename on one side only, the tab would no
    // longer switch it.
    engine::GameObject& content = uiStretch("KnifeContent", panel);
    buildPreview(content, {-230, 332}, {270, 270}, shop.selectedKnifeImageUnlock, shop.selectedKnifeImageLock);
    label("OwnedCaption", content, {230, 390}, "KNIVES OWNED", 44, FrontEndPalette::kShopSoftText, 440);
    // The counts here are starting text; the shop changes them through the stored label.
    shop.unlockKnifeCounterLbl = &label("OwnedCount", content, {230, 310}, "1 / 1", 84, FrontEndPalette::kGoldText, 440);
    const Grid grid = buildGrid("KnifeSnap", "KnifePages", content);
    shop.KnifeSnap = grid.list;
    shop.KnifeContainerParentTm = grid.content;
    shop.KnifeScrollButtonGroupTm = grid.pageButtons;
    // The row count belongs to the cell size: a fifth row of this cell would not fit the
    // viewport's height.
    shop.KnifeContainerPrefab = pageTemplate(kKnifeCell, 4);
}

void buildSwordContent(KnifeShop& shop, engine::GameObject& panel) {
    // Also found by name in buildTabs, and handed to the shop directly as SwordContent below.
    engine::GameObject& content = uiStretch("SwordContent", panel);
    buildPreview(content, {-260, 335}, {220, 290}, shop.selectedSwordImageUnlock, shop.selectedSwordImageLock);
    label("OwnedCaption", content, {190, 445}, "LONGSWORDS OWNED", 38, FrontEndPalette::kShopSoftText, 520);
    shop.unlockSwordCounterLbl = &label("OwnedCount", content, {190, 390}, "1 / 1", 60, FrontEndPalette::kGoldText, 520);
    shop.SwordLevelText = &label("LevelText", content, {190, 320}, "LEVEL : 1", 48, {1, 1, 1, 1}, 520);
    shop.SwordPowerText = &label("PowerText", content, {190, 264}, "POWER : 1", 40, FrontEndPalette::kShopSoftText, 520);
    shop.SwordCorePowerText = &label("CorePowerText", content, {190, 216}, "CORE POWER : 2", 40, FrontEndPalette::kShopSoftText, 520);
    const Grid grid = buildGrid("SwordSnap", "SwordPages", content);
    shop.LongswordSnap = grid.list;
    shop.LongswordParentTm = grid.content;
    shop.LongswordScrollButtonGroupTm = grid.pageButtons;
    // Longsword cells are taller, so a page takes three rows where the knives have four.
    shop.LongswordContainerPrefab = pageTemplate(kSwordCell, 3);
    shop.SwordContent = &content;
}

// Needs both contents to be in the panel already. They are looked up once, here, and a content
// built later would leave its tab with an empty Ref that switches nothing.
void buildTabs(KnifeShop& shop, engine::GameObject& panel) {
    auto& group = panel.addComponent<engine::ToggleGroup>();
    engine::Toggle& knives = tab("DaggerTab", panel, -215, "KNIVES");
    engine::Toggle& swords = tab("SwordTab", panel, 215, "LONGSWORDS");
    knives.group = &group;
    swords.group = &group;
    // Comes before the listeners are added, so choosing the first tab neither plays a sound nor
    // runs the content switch.
    knives.setIsOn(true, false);
    const engine::Ref<KnifeShop> self = &shop;
    const engine::Ref<engine::GameObject> knifeContent = panel.findChild("KnifeContent");
    const engine::Ref<engine::GameObject> swordContent = panel.findChild("SwordContent");
    // Runs for both turning on and turning off. The content follows the value, but the sound is
    // tied to turning on, so a change of tabs, which alters both toggles, plays it once.
    knives.onValueChanged.addListener([self, knifeContent](bool on) {
        if (knifeContent) knifeContent->setActive(on);
        if (on && self) self->PlayToggleBtnSound(0);
    });
    swords.onValueChanged.addListener([self, swordContent](bool on) {
        if (swordContent) swordContent->setActive(on);
        if (on && self) self->PlayToggleBtnSound(1);
    });
    shop.DaggerTab = &knives;
    shop.SwordTab = &swords;
}

void buildBuyRow(KnifeShop& shop, engine::GameObject& panel) {
    // The button's own label stays empty because its face is made of three separate children:
    // caption, coin and price.
    engine::Button& buy = uiButton("BuyButton", panel, kCentre, {-150, -705}, {600, 170}, "", art::ButtonRole::Primary,
                                   onShop(shop, &KnifeShop::OnClickBuyRandomWeapon));
    engine::GameObject& object = buy.gameObject();
    label("Caption", object, {0, 40}, "RANDOM WEAPON", 46, {1, 1, 1, 1}, 560);
    picture("Coin", object, {-90, -32}, {62, 62}, art::coinIconLookId());
    // Written from the price as it is at build time. The label is not stored in the shop, so a
    // price changed later would not show here.
    engine::Text& price = label("Price", object, {50, -32}, std::to_string(shop.UnlockRandomPrice), 64, FrontEndPalette::kGoldText, 200);
    // Starts the number right beside the coin however many digits it has; centred, a short price
    // would drift away from it.
    price.alignment = engine::TextAlign::Left;
    // A watched video pays the configured coins; the offer stays for the next one.
    shop.AdCoinButton =
        &uiButton("AdCoinButton", panel, kCentre, {330, -705}, {260, 170}, "FREE\nCOINS", art::ButtonRole::Reward, {})
             .gameObject();
    attachRewardedVideo(*shop.AdCoinButton, FANProduction::AdRewarded::store_rv_cash, true, false, nullptr, {-140, 0});
}

// Image and label start at alpha 0 and the object starts inactive. The caller gets the image,
// whose alpha then governs the whole message, as FadeWithImage passes it on to the label.
engine::Image& message(const std::string& name, engine::GameObject& panel, const std::string& text) {
    engine::GameObject& object = uiNode(name, panel, kCentre, {0, -330}, {860, 150});
    engine::Image& banner = addImage(object, art::buttonLookId(art::ButtonRole::Danger), {1, 1, 1, 0}, false);
    engine::Text& caption = label("Label", object, {0, 6}, text, 56, {1, 1, 1, 0}, 800);
    auto& fade = object.addComponent<FadeWithImage>();
    fade.image = &banner;
    fade.label = &caption;
    object.setActive(false);
    return banner;
}

// Has to come after the panel's other parts, so that its full-size dimmer lies over them and
// catches their presses.
void buildResult(KnifeShop& shop, engine::GameObject& panel) {
    engine::GameObject& root = uiStretch("Result", panel);
    addImage(root, 0, FrontEndPalette::kShopDim, true);  // nothing below it takes a press until OK
    engine::GameObject& box = uiNode("Panel", root, kCentre, {0, 40}, {880, 1240});
    addImage(box, art::panelLookId(), {1, 1, 1, 1}, false);
    // This and the longsword message share one place, as do the knife and sword pictures below, so
    // only one of each pair can show without overlapping.
    shop.NewKnifeMsg = &label("NewKnifeMsg", root, {0, 560}, "NEW KNIFE!", 90, FrontEndPalette::kGoldText).gameObject();
    shop.NewSwordMsg = &label("NewSwordMsg", root, {0, 560}, "NEW LONGSWORD!", 70, FrontEndPalette::kGoldText).gameObject();
    shop.LevelUpMsg = &label("LevelUpMsg", root, {0, 460}, "LEVEL UP!", 64, {0.5f, 1, 0.6f, 1}).gameObject();
    picture("Glow", root, {0, 170}, {640, 640}, art::rewardGlowLookId());
    engine::GameObject& knifeRoot = uiNode("KnifeRoot", root, kCentre, {0, 170}, {440, 440});
    shop.ResultKnifeImage = &addImage(uiStretch("Image", knifeRoot), 0, {1, 1, 1, 1}, false);
    shop.KnifeRoot = &knifeRoot;
    engine::GameObject& swordRoot = uiNode("SwordRoot", root, kCentre, {0, 170}, {300, 540});
    shop.ResultSwordImage = &addImage(uiStretch("Image", swordRoot), 0, {1, 1, 1, 1}, false);
    shop.SwordRoot = &swordRoot;
    // The three lines hang under one root so that they can be switched together when the drawn
    // weapon has no such values.
    engine::GameObject& stats = uiNode("ResultSwordTextRoot", root, kCentre, {0, -185}, {800, 200});
    shop.ResultSwordLevelText = &label("LevelText", stats, {0, 60}, "LEVEL : 0", 52);
    shop.ResultSwordPowerText = &label("PowerText", stats, {0, 0}, "POWER : 0", 42, FrontEndPalette::kShopSoftText);
    shop.ResultSwordCorePowerText = &label("CorePowerText", stats, {0, -55}, "CORE POWER : 0", 42, FrontEndPalette::kShopSoftText);
    shop.ResultSwordTextRoot = &stats;
    shop.OkButton = &uiButton("OkButton", root, kCentre, {0, -365}, {480, 150}, "OK", art::ButtonRole::Primary,
                              onShop(shop, &KnifeShop::CloseGetWeaponResult))
                         .gameObject();
    // Its reward (the redraw) is set when the result shows it; one redraw per draw.
    shop.OneMoreSelectButton = &game_scene::uiIconButton("OneMoreSelectButton", root, {0, -505}, {660, 120}, "ONE MORE DRAW",
                                                         art::frontIconLookId(art::FrontIcon::Video), art::ButtonRole::Reward, {})
                                    .gameObject();
    attachRewardedVideo(*shop.OneMoreSelectButton, FANProduction::AdRewarded::store_rv_rewp, false, true, nullptr, {0, -250});
    // PendingPrice watches whether this root is active: once it goes inactive the reveal counts as
    // over, and the price is counted down or dropped.
    shop.GetWeaponResultRoot = &root;
    root.setActive(false);
}

// Placed under the shop's root and not its panel, so it can show while the panel is hidden.
void buildGiftOverlay(KnifeShop& shop, engine::GameObject& root) {
    engine::GameObject& gift = uiStretch("GiftOverlay", root);
    engine::GameObject& blackScreen = uiStretch("GiftBlackScreen", gift);
    addImage(blackScreen, 0, FrontEndPalette::kShopDim, true);
    shop.FreeGiftCoinCount = &label("FreeGiftCoinCount", blackScreen, {0, -260}, "+0", 130, FrontEndPalette::kGoldText);
    shop.giftBlackScreen = &blackScreen;
    blackScreen.setActive(false);
    engine::GameObject& burstObject = uiNode("GiftCoinAnimation", gift, kCentre, {0, 80}, {700, 700});
    const art::EffectArt burst = art::attachCoinBurstArt(burstObject);
    // The cast gives null if the art made another kind of skeleton, so the field can be null.
    shop.giftCoinAnimation = dynamic_cast<engine::SkeletonGraphic*>(burst.skeleton);
    shop.giftCoinAniName = burst.animationName;
    // The dark screen and the burst are hidden one by one while their parent stays active, so
    // either can be shown without the other.
    burstObject.setActive(false);
}

// Keeps the lists parallel: knife i has its template and its icon at index i, and longsword j has
// its small and its large picture at index j. It appends, so a second run on the same shop would
// double each list.
void fillCatalogue(KnifeShop& shop) {
    for (int i = 0; i < art::knifeCount(); ++i) {
        shop.shopKnifeList.push_back(knifeTemplate(i));
        shop.KnifeSprites.push_back({"", art::shopKnifeIconLookId(i)});
    }
    for (int j = 0; j < art::longswordCount(); ++j) {
        shop.LongswordSprites.push_back({"", art::shopLongswordIconLookId(j)});
        shop.BigLongSwordSprites.push_back({"", art::longswordPreviewLookId(j)});
    }
    shop.shopKnifePrefab = entryTemplate();
    shop.ScrollButtonPrefab = pageButtonTemplate();
    // The message stays up for a moment, then fades quickly.
    shop.MessageAlphaCurve = engine::AnimationCurve({{0, 0, 0, 0}, {0.45f, 0.05f, 0, 0.5f}, {1, 1, 2.5f, 0}});
}

}  // namespace

// Returns the shop closed but ready, with its fields filled. The canvas holds the objects; the
// caller gets only a reference to the component.
KnifeShop& buildKnifeShop(engine::GameObject& canvas) {
    engine::GameObject& root = uiStretch("KnifeShop", canvas);
    auto& shop = root.addComponent<KnifeShop>();
    root.addComponent<PendingPrice>().shop = &shop;
    fillCatalogue(shop);

    engine::GameObject& backdrop = uiStretch("Backdrop", root);
    addImage(backdrop, 0, FrontEndPalette::kShopDim, true);
    shop.bg = &backdrop;
    engine::GameObject& panel = uiStretch("Panel", root);
    shop.shopUIParent = &panel;
    picture("Frame", panel, {0, -55}, {1030, 1560}, art::panelLookId()).raycastTarget = true;
    label("Title", panel, {0, 655}, "WEAPONS", 84, FrontEndPalette::kGoldText, 500);
    uiButton("CloseButton", panel, kCentre, {440, 655}, {120, 120}, "X", art::ButtonRole::Danger,
             onShop(shop, &KnifeShop::CloseShop));
    buildKnifeContent(shop, panel);
    buildSwordContent(shop, panel);
    buildTabs(shop, panel);
    buildBuyRow(shop, panel);
    // Added before the result view, so an open result lies over the messages.
    shop.NotEnoughCoins = &message("NotEnoughCoins", panel, "NOT ENOUGH COINS");
    shop.NoMoreWeapons = &message("NoMoreWeapons", panel, "YOU OWN EVERY WEAPON");
    buildResult(shop, panel);
    buildGiftOverlay(shop, root);

    // Only these two are hidden. The root stays active because it carries KnifeShop and
    // PendingPrice, and the latter must go on running for a countdown to finish after the shop has
    // closed.
    backdrop.setActive(false);
    panel.setActive(false);
    return shop;
}

}  // namespace content
