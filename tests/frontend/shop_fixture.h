#pragma once
// The weapon shop of the real game scene, opened from the result screen's SHOP button, headless
// at 1/60 s. Clicks and drags go through the engine's input and the real UI hit test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/art/art.h"
#include "foundation/game_manager.h"
#include "frontend/knife_shop.h"
#include "frontend/shop_item.h"
#include "platform/render/render_system.h"
#include "platform/render/render_target.h"
#include "platform/ui/ui_snap_list.h"
#include "platform/ui/ui_widgets.h"
#include "support/game_scene_fixture.h"

namespace shop_test {

inline const std::string kPanel = "Canvas/KnifeShop/Panel";
inline const std::string kKnifeGrid = kPanel + "/KnifeContent/KnifeSnap";
inline const std::string kSwordGrid = kPanel + "/SwordContent/SwordSnap";
inline const std::string kResult = kPanel + "/Result";

class ShopFixture : public game_test::GameSceneFixture {
protected:
    static int knifeCount() { return art::knifeCount(); }
    static int longswordCount() { return art::longswordCount(); }

    /// Path of a knife or longsword entry, on its page.
    static std::string knifePath(int index) {
        return kKnifeGrid + "/Content/KnifeContainer" + std::to_string(index / 16 + 1) + "/" + std::to_string(index);
    }
    static std::string swordPath(int index) {
        return kSwordGrid + "/Content/SwordContainer" + std::to_string(index / 12 + 1) + "/" + std::to_string(index);
    }

    /// Fails the first run on stage 1 and waits for the result screen.
    void reachResultScreen() {
        loadGameScene();
        ASSERT_GE(runUntilThrowable(), 0);
        placeKnifeObstacle();
        step();
        ASSERT_GE(throwAndWaitForContact(), 0);
        ASSERT_GE(runUntil([this] { return isShown("Canvas/ResultView"); }, 600), 0) << "no result screen";
    }
    /// The result screen's SHOP button.
    void openShop() {
        ASSERT_TRUE(click("Canvas/ResultView/ShopButton"));
        ASSERT_TRUE(isShown(kPanel)) << "the SHOP button did not open the shop";
    }
    void reachShop() {
        reachResultScreen();
        if (HasFatalFailure()) return;
        openShop();
    }
    KnifeShop& shop() {
        KnifeShop* s = KnifeShop::instance.get();
        EXPECT_NE(s, nullptr);
        return *s;
    }
    ShopItem& knifeEntry(int index) { return *shop().shopItems.at(size_t(index)); }
    ShopItem& swordEntry(int index) { return *shop().shopMeleeItems.at(size_t(index)); }
    engine::SnapPageList& knifeList() { return *shop().KnifeSnap; }

    /// Every weapon owned but those named: knives and longswords left locked.
    static void ownAllBut(std::initializer_list<int> lockedKnives, std::initializer_list<int> lockedSwords) {
        for (int i = 1; i < knifeCount(); ++i)
            GameManager::SetKnifeUnlocked(i, std::find(lockedKnives.begin(), lockedKnives.end(), i) == lockedKnives.end());
        for (int j = 0; j < longswordCount(); ++j)
            GameManager::SetMeleeLevel(j, std::find(lockedSwords.begin(), lockedSwords.end(), j) == lockedSwords.end() ? 1 : 0);
    }

    /// A drag as a finger makes it, in screen pixels: a press at from, a move each frame in a
    /// straight line for `seconds`, then the release at the end point.
    void drag(engine::Vec2 from, engine::Vec2 by, double seconds) {
        engine::Input& input = engine().input();
        input.feedPress(from);
        step();
        const int frames = std::max(1, int(std::lround(seconds * 60)));
        for (int f = 1; f <= frames; ++f) {
            input.feedMove(from + by * (float(f) / float(frames)));
            step();
        }
        input.feedRelease(from + by);
        step();
    }
    engine::Vec2 centreOf(const std::string& path) {
        engine::GameObject* object = find(path);
        EXPECT_NE(object, nullptr) << path;
        return object ? engine::UiEventSystem::screenCenterOf(*object) : engine::Vec2{};
    }
    void settleLists() {
        runUntil([this] { return !knifeList().isGliding() && !shop().LongswordSnap->isGliding(); }, 120);
    }

    /// Writes a screenshot of the current frame to $RINGBLADE_SHOTS/name.png when that variable is set.
    void screenshot(const std::string& name) {
        const char* dir = std::getenv("RINGBLADE_SHOTS");
        if (!dir) return;
        // Attached only for the shot, so the frames between cost nothing.
        auto& render = engine().system<engine::RenderSystem>();
        render.attachTarget(engine::RenderTarget::createSoftwareTarget(540, 960));
        EXPECT_TRUE(render.captureScreenshot(std::string(dir) + "/" + name + ".png"));
        render.detachTarget();
    }
};

}  // namespace shop_test
