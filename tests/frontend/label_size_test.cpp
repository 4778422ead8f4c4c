// Every word the player can see is readable on a phone: walked screen by screen (home, shop on
// both tabs and its result card, settings, quit popup, agreement, HUD, continue, result, video,
// close question and end card), each shown label's glyphs are at least 12 CSS px tall on a
// 390 x 844 phone, where the 1080 x 1920 canvas's 9:16 view is 390 CSS px wide.
#include <cmath>
#include <string>
#include <vector>

#include "foundation/game_manager.h"
#include "front_end_fixture.h"
#include "frontend/agreement.h"
#include "gameplay/game_play_manager.h"
#include "platform/sdk/rewarded_video_sdk.h"
#include "platform/ui/ui_canvas.h"

namespace {

constexpr float kCssPixelsPerCanvasUnit = 390.0f / 1080.0f;
constexpr float kSmallestCssPixels = 12;

struct SmallLabel {
    std::string screen, path, text;
    float cssPixels;
};

class LabelSize : public front_test::FrontEndFixture {
protected:
    /// The label's em height in canvas units: its font size under every scale between it and its canvas.
    static float renderedSize(const engine::Text& text) {
        float scale = 1;
        for (const engine::GameObject* o = &text.gameObject(); o && !o->getComponent<engine::Canvas>(); o = o->parent())
            scale *= std::abs(o->transform().localScale().y);
        return text.fontSize * scale;
    }
    void walk(const std::string& screen, engine::GameObject& object) {
        if (!object.activeSelf()) return;
        if (const auto* text = object.getComponent<engine::Text>())
            if (text->enabled() && text->color.a > 0.05f && text->text.find_first_not_of(" \n") != std::string::npos) {
                ++seen_;
                const float css = renderedSize(*text) * kCssPixelsPerCanvasUnit;
                if (css < kSmallestCssPixels) small_.push_back({screen, object.path(), text->text, css});
            }
        for (engine::GameObject* child : object.children()) walk(screen, *child);
    }
    void measure(const std::string& screen) {
        const int before = seen_;
        for (engine::GameObject* root : engine().activeScene().roots()) walk(screen, *root);
        for (engine::GameObject* root : engine().persistentScene().roots()) walk(screen, *root);
        EXPECT_GT(seen_ - before, 0) << screen << " shows no label";
    }
    void expectAllReadable() {
        for (const SmallLabel& s : small_)
            ADD_FAILURE() << s.screen << ": " << s.path << " \"" << s.text << "\" is " << s.cssPixels << " CSS px";
        EXPECT_GT(seen_, 0);
    }
    int seen_ = 0;
    std::vector<SmallLabel> small_;
};

TEST_F(LabelSize, EveryFrontEndScreenReadsAtTwelveCssPixelsOrMore) {
    GameManager::SetCoin(1000);
    openHome();
    step(5);
    measure("home");
    ASSERT_TRUE(click("Canvas/ShopButton"));
    step(2);
    measure("shop, knives");
    ASSERT_TRUE(click("Canvas/KnifeShop/Panel/SwordTab"));
    step(2);
    measure("shop, longswords");
    ASSERT_TRUE(click("Canvas/KnifeShop/Panel/BuyButton"));
    step(3 * 60 + 5);
    measure("shop, result card");
    ASSERT_TRUE(click("Canvas/KnifeShop/Panel/Result/OkButton"));
    step();
    if (isShown("Canvas/KnifeShop/Panel")) {
        ASSERT_TRUE(click("Canvas/KnifeShop/Panel/CloseButton"));
    }
    ASSERT_TRUE(click("Canvas/SettingButton"));
    step(2);
    measure("settings");
    ASSERT_TRUE(click("Canvas/SettingUI/UIParent/CloseButton"));
    back();
    measure("quit popup");
    back();
    Agreement* agreement = GeneralFunction::instance->AgreementWindow.get();
    ASSERT_NE(agreement, nullptr);
    agreement->gameObject().setActive(true);
    agreement->Init();
    step();
    measure("agreement");
    agreement->gameObject().setActive(false);
    expectAllReadable();
}

TEST_F(LabelSize, EveryGameScreenReadsAtTwelveCssPixelsOrMore) {
    load(content::kGameSceneName);
    GamePlayManager* c = GamePlayManager::instance.get();
    ASSERT_NE(c, nullptr);
    c->ButtonSelectRates = {0, 1};  // the result screen shows its coin offer
    ASSERT_GE(runUntil([c] { return c->KnifeThrowable(); }), 0);
    step();
    measure("HUD");
    c->ShowContinuePopup();
    step(3 * 60 + 5);
    measure("continue");
    c->CancelAdsShow();
    step(70);
    measure("result");
    ASSERT_TRUE(click("Canvas/ResultView/FreeCoinButtonRoot"));
    step(30);
    measure("video");
    step(5 * 60);
    ASSERT_TRUE(click("RewardedVideoOverlay/CloseButton"));
    measure("video, close question");
    ASSERT_TRUE(click("RewardedVideoOverlay/CloseQuestion/Panel/KeepWatchingButton"));
    const engine::RewardedVideoAd* video = engine::RewardedVideoSdk::get().showing();
    ASSERT_NE(video, nullptr);
    step(int(video->lengthSeconds() * 60) + 5);
    ASSERT_TRUE(isShown("RewardedVideoOverlay/EndCard"));
    measure("end card");
    expectAllReadable();
}

}  // namespace
